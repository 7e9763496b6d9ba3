/*
 * Assigns instruments to pairs of output port and channel. One list has a row for each pair,
 * numbered port * 16 + channel, and the other has the instruments; choosing an instrument assigns
 * it to the selected rows at once. OK then saves the assignments if the box is checked, while
 * Cancel reads the map file again. ShowSelectionInstrument brings the instrument list back in line
 * after each change.
 */
#include "shell/dialogs/AssignInstrumentsDlg.h"

#include "InstrMgr/InstrMap.h"
#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/InstrMgrHostApp.h"
#include "InstrMgr/InstrText.h"
#include "InstrMgr/Instrument.h"
#include "foundation/Strings.h"
#include "platform/ResourceStrings.h"
#include "shell/dialogs/InstrumentTreeDlg.h"
#include "shell/dialogs/ListBoxPairLine.h"

#include <QListWidget>

#include <cstdio>
#include <vector>

namespace {

constexpr int kPortChannelList = 8806;
constexpr int kInstrumentList = 8807;
constexpr int kSaveChangesBox = 8808;
constexpr int kDefineButton = 8809;
constexpr int kChannels = 16;
constexpr UINT kCloseText = 28009;

// Gives null when the control is absent or isn't a list widget, so callers test the result.
QListWidget* AssignList(const CDialog& dlg, int id)
{
    return qobject_cast<QListWidget*>(dlg.GetDlgItem(id));
}

std::vector<int> ChosenRows(const CDialog& dlg)
{
    std::vector<int> rows;
    QListWidget* list = AssignList(dlg, kPortChannelList);
    if (!list)
        return rows;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            rows.push_back(row);
    return rows;
}

} // namespace

// Static, so the state of the box carries over to the next time the dialog opens; both OK and
// Cancel update it.
bool CAssignInstrumentsDlg::s_saveChanges = true;

CAssignInstrumentsDlg::CAssignInstrumentsDlg(int port, int channel,
                                             const std::filesystem::path& mapFile)
    : m_port(port), m_channel(channel), m_mapFile(mapFile)
{
}

bool CAssignInstrumentsDlg::OnInitDialog()
{
    IInstrMgrHostApp& host = GetInstrMgrHost();
    const int ports = host.GetOutputCount();
    // This nesting sets the row numbering that other methods divide back: port 1, channel 3,
    // counted from zero, is row 1 * 16 + 3 = 19 and reads "2: name / 4".
    for (int port = 0; port < ports; ++port) {
        const std::string name = host.GetOutputName(port);
        for (int channel = 0; channel < kChannels; ++channel) {
            char row[160];
            std::snprintf(row, sizeof row, "%d: %s / %d", port + 1, name.c_str(), channel + 1);
            ListAddString(kPortChannelList, row);
        }
    }
    // Several rows can be selected together, so one choice of instrument can serve many channels.
    if (QListWidget* rows = AssignList(*this, kPortChannelList))
        rows->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (QListWidget* instruments = AssignList(*this, kInstrumentList))
        instruments->setSortingEnabled(true);
    FillInstruments();
    ListSetCurSel(kPortChannelList, m_port * kChannels + m_channel);
    CheckDlgButton(kSaveChangesBox, s_saveChanges ? 1 : 0);
    QListWidget* rows = AssignList(*this, kPortChannelList);
    QListWidget* instruments = AssignList(*this, kInstrumentList);
    if (rows && instruments)
        m_pairLine = new CListBoxPairLine(*rows, *instruments);
    // Comes after both lists are filled and the starting row is selected, because it reads the
    // selection and searches the instrument names.
    ShowSelectionInstrument();
    EnableDlgItem(kDefineButton, ListGetCount(kPortChannelList) > 0);
    return true;
}

void CAssignInstrumentsDlg::FillInstruments()
{
    // Emptying the list first lets OnDefine call this again without doubling the names.
    ListReset(kInstrumentList);
    const TInstruments& instruments = GetInstruments();
    for (int i = 0; i < instruments.GetCount(); ++i)
        ListAddString(kInstrumentList, instruments.GetAt(i)->GetName().c_str());
    if (QListWidget* list = AssignList(*this, kInstrumentList))
        list->sortItems();
}

void CAssignInstrumentsDlg::ShowSelectionInstrument()
{
    const CInstrument* shared = nullptr;
    bool same = true;
    for (int row : ChosenRows(*this)) {
        const CInstrument* instrument = GetInstrumentFor(row / kChannels, row % kChannels);
        if (shared && instrument != shared)
            same = false;
        shared = instrument;
    }
    int index = -1;
    if (shared && same) {
        for (int i = 0; i < ListGetCount(kInstrumentList); ++i) {
            // The list is sorted, so its index says nothing about the position in GetInstruments;
            // the entry is found by name, ignoring case. Without a match the index stays -1.
            if (EqualNoCase(ListGetText(kInstrumentList, i), shared->GetName())) {
                index = i;
                break;
            }
        }
    }
    ListSetCurSel(kInstrumentList, index);
    if (m_pairLine)
        m_pairLine->update();
}

void CAssignInstrumentsDlg::OnInstrumentChosen()
{
    const int index = ListGetCurSel(kInstrumentList);
    CInstrument* instrument = nullptr;
    // The chosen entry is also traced back by name. With no entry or no match nothing is assigned,
    // but the list is still refreshed below.
    if (index >= 0 &&
        FindByName(GetInstruments(), ListGetText(kInstrumentList, index).c_str(), instrument))
        for (int row : ChosenRows(*this))
            AssignInstrument(row / kChannels, row % kChannels, instrument);
    ShowSelectionInstrument();
}

void CAssignInstrumentsDlg::OnDefine()
{
    const int index = ListGetCurSel(kInstrumentList);
    CInstrument* chosen = nullptr;
    if (index >= 0)
        FindByName(GetInstruments(), ListGetText(kInstrumentList, index).c_str(), chosen);
    CInstrumentTreeDlg define(chosen, m_mapFile.parent_path() / "MASTER.INS");
    define.DoModal();
    // The definitions may have changed in the inner dialog, so the names are rebuilt. That empties
    // the list, which is why the selection is shown again afterwards.
    FillInstruments();
    char close[32] = {};
    LoadStringA(GetProgramInstance(), kCloseText, close, sizeof close);
    SetDlgItemText(IDCANCEL, close);
    ShowSelectionInstrument();
    if (QWidget* rows = GetDlgItem(kPortChannelList))
        rows->setFocus();
}

bool CAssignInstrumentsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low 16 bits hold the control id and the high 16 the notification: 0x00012267 is id 8807
    // with code 1, LBN_SELCHANGE.
    const int id = static_cast<int>(wParam & 0xFFFF);
    const unsigned code = static_cast<unsigned>(wParam >> 16);
    if (id == kPortChannelList && code == LBN_SELCHANGE) {
        ShowSelectionInstrument();
        return true;
    }
    if (id == kInstrumentList && code == LBN_SELCHANGE) {
        OnInstrumentChosen();
        return true;
    }
    // A double click only confirms: OnOK assigns nothing itself and relies on the choice having
    // been handled as a selection change.
    if (id == kInstrumentList && code == LBN_DBLCLK) {
        OnOK();
        return true;
    }
    if (id == kDefineButton && code == BN_CLICKED) {
        OnDefine();
        return true;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CAssignInstrumentsDlg::Remember()
{
    s_saveChanges = IsDlgButtonChecked(kSaveChangesBox) != 0;
}

void CAssignInstrumentsDlg::OnOK()
{
    // Must run first, since the next test uses the box's state. A failed write is reported but
    // doesn't keep the dialog open, and the host is notified whether or not anything was saved.
    Remember();
    if (s_saveChanges && !WriteInstrMap(m_mapFile))
        GetInstrMgrHost().ShowMessage(
            ("The instrument assignments could not be written to " + m_mapFile.string()).c_str());
    GetInstrMgrHost().OnDefinitionsChanged();
    EndDialog(IDOK);
}

void CAssignInstrumentsDlg::OnCancel()
{
    Remember();
    // Choices were applied as they were made, so leaving without them means going back to what the
    // map file holds.
    ReadInstrMap(m_mapFile);
    EndDialog(IDCANCEL);
}

void RunAssignInstrumentsDialog(int port, int channel, const std::filesystem::path& mapFile)
{
    CAssignInstrumentsDlg dlg(port, channel, mapFile);
    dlg.DoModal();
}
