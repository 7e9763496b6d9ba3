/*
 * Lets the user choose which MIDI devices are open, with the global port lists changed while the
 * dialog is still up. InitControls lists the open ports and the other known devices, then
 * Apply(false) opens all of them so that input lights and output tests work for unselected rows
 * too. OK runs Apply(true), which keeps the selected ones and saves them. Run remembers the
 * earlier port names and reopens them on Cancel. The light and test panels are drawn row by row
 * beside the lists, led by m_litRow and m_pressedRow.
 */
#include "shell/dialogs/MidiPortsDlg.h"

#include "editing/AppHost.h"
#include "editing/CommandIds.h"
#include "foundation/Messages.h"
#include "foundation/Ticks.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/MessageBox.h"
#include "platform/ResourceStrings.h"
#include "platform/Text1252.h"
#include "sequencer/Midi.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/MidiInPorts.h"
#include "sequencer/MidiOutPorts.h"
#include "sequencer/MidiPreferences.h"
#include "editing/Preferences.h"

#include <QApplication>
#include <QCursor>
#include <QListWidget>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr int16_t kNoOutputsNotice = 279;
constexpr int16_t kNoInputsNotice = 280;
constexpr int16_t kStrDeviceBusy = 10024;
constexpr int16_t kStrSomeDevicesBusy = 10025;
constexpr int16_t kStrNamedDeviceBusy = 10026;
constexpr int kLightTicks = 5;

// The length is bounded by the field size, so a name that fills the field without a terminator is
// still read correctly.
std::string PortsDlgName(const TPortRecord& record)
{
    return std::string(record.name, strnlen(record.name, kPortNameSize));
}

std::vector<std::string> PortsDlgNames(const CDevices& ports)
{
    std::vector<std::string> names;
    for (int i = 0; i < ports.GetCount(); ++i)
        names.push_back(PortsDlgName(*ports.GetAt(i)));
    return names;
}

// Thru follows the new ports: no thru patch, and the current track's output again.
void PortsDlgResetThru()
{
    // The setting is held both in the program's preferences and in the engine's copy, and the two
    // are changed together before the command goes out.
    gPreferences.thruPatch = -1;
    gMidiPreferences.thruPatch = -1;
    GetAppHost().OnAppCommand(kCmdThruFollowsTrack);
}

// Sets the list's entries in order, each selected or not.
void PortsDlgFill(CMidiPortsDlg& dlg, int16_t list, const std::vector<std::string>& names,
                  const std::vector<bool>& selected)
{
    // Both vectors must have the same length. Each selection uses the index ListAddString
    // returned, not the position in the vector.
    dlg.ClearCombo(list);
    for (size_t i = 0; i < names.size(); ++i) {
        const int index = dlg.ListAddString(list, names[i].c_str());
        dlg.ListSetSel(list, index, selected[i]);
    }
}

} // namespace

bool CMidiPortsDlg::Run()
{
    // The names have to be taken before the dialog runs, since Apply empties both port lists. They
    // are what the Cancel path rebuilds from.
    const std::vector<std::string> inputs = PortsDlgNames(gMidiInPorts);
    const std::vector<std::string> outputs = PortsDlgNames(gMidiOutPorts);
    CMidiPortsDlg dlg;
    dlg.m_thru = gPreferences.keyboardThru != 0;
    if (dlg.RunModal(kTemplateId)) {
        if (gMidi)
            gMidi->ConfigurePorts(0);
        if (gMidiOutPorts.GetCount() == 1) {
            // the one output plays the clicks and the thru echo
            const uint16_t id = gMidiOutPorts.GetIdAt(0);
            gPreferences.accentClick.port = gPreferences.normalClick.port = int16_t(id);
            gPreferences.thruPort = int16_t(id);
            gMidiPreferences.accentClick.port = gMidiPreferences.normalClick.port = int16_t(id);
            gMidiPreferences.thruPort = id;
        }
        gPreferences.keyboardThru = dlg.m_thru ? 1 : 0;
        gMidiPreferences.thruOn = dlg.m_thru;
        if (gMidi)
            gMidi->UpdateThru();
        if (dlg.m_thru)
            PortsDlgResetThru();
        GetAppHost().OnAppCommand(kCmdTrackOutputChanged);
        // The result is false after OK and true once Cancel has put the earlier ports back.
        return false;
    }
    {
        // The send lock is held while the lists are emptied and refilled, so that a sender that
        // takes it does not meet a half-built list. The block ends before the engine is
        // configured.
        std::lock_guard guard(GetMidiSendLock());
        gMidiInPorts.RemoveAll();
        for (const std::string& name : inputs)
            gMidiInPorts.AddPortByName(name.c_str());
        gMidiOutPorts.RemoveAll();
        for (const std::string& name : outputs)
            gMidiOutPorts.AddPortByName(name.c_str());
    }
    if (gMidi) {
        gMidi->ConfigurePorts(0);
        gMidi->UpdateThru();
    }
    if (gPreferences.keyboardThru)
        PortsDlgResetThru();
    return true;
}

// Both lists are read from the controls, so they must be filled first. With final false every row
// is opened; with final true unselected rows are skipped. The result is false when a port could
// not be added or the user turned back at a notice about missing devices.
bool CMidiPortsDlg::Apply(bool final)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool opened = true;
    std::vector<std::string> failed;
    {
        std::lock_guard guard(GetMidiSendLock());
        struct TSide
        {
            int16_t list;
            bool input;
        };
        for (TSide side : {TSide{kInputs, true}, TSide{kOutputs, false}}) {
            if (side.input)
                gMidiInPorts.RemoveAll();
            else
                gMidiOutPorts.RemoveAll();
            for (int i = 0; i < ListGetCount(side.list); ++i) {
                if (final && !ListGetSel(side.list, i))
                    continue;
                const std::string name = ListGetText(side.list, i);
                const bool added = side.input ? gMidiInPorts.AddPortByName(name.c_str())
                                              : gMidiOutPorts.AddPortByName(name.c_str());
                if (!added) {
                    opened = false;
                    // Failures are only collected here and reported later, when the lock has been
                    // released and the wait cursor is gone.
                    failed.push_back(name);
                }
            }
        }
    }
    QApplication::restoreOverrideCursor();
    if (final) {
        char tail[256] = {};
        LoadStringA(GetProgramInstance(), kStrNamedDeviceBusy, tail, sizeof tail);
        for (const std::string& name : failed)
            ShowMessage(kSeverityNote, (name + tail).c_str(), MB_OK);
        // The notice runs only when no input is open, and the user's answer decides whether to go
        // on without one. The same holds for outputs below. Turning back leaves before anything is
        // saved.
        if (gMidiInPorts.GetCount() == 0 && ReportNoDevices(true))
            return false;
        if (gMidiOutPorts.GetCount() == 0 && ReportNoDevices(false))
            return false;
        gMidiInPorts.SaveToProfile();
        gMidiOutPorts.SaveToProfile();
        // The first output in list order becomes the default, which is why MoveSelectedToTop
        // matters. With no outputs the default is 0.
        gMidiPreferences.defaultOutputPort =
            gMidiOutPorts.GetCount() > 0 ? gMidiOutPorts.GetIdAt(0) : uint16_t(0);
        gMidiPreferences.defaultChannel = 0;
    }
    return opened;
}

bool CMidiPortsDlg::ReportNoDevices(bool inputs)
{
    CStdDlg notice;
    // Accepting the notice gives false, meaning carry on; dismissing it gives true, which makes
    // Apply stop.
    return !notice.RunModal(inputs ? kNoInputsNotice : kNoOutputsNotice);
}

void CMidiPortsDlg::InitControls()
{
    AddPanel(kLights, 0);
    AddPanel(kTests, 0);
    // Index 0 is the input side and index 1 the output side. The ports already open come first and
    // start selected.
    std::vector<std::string> names[2] = {PortsDlgNames(gMidiInPorts), PortsDlgNames(gMidiOutPorts)};
    std::vector<bool> selected[2] = {std::vector<bool>(names[0].size(), true),
                                     std::vector<bool>(names[1].size(), true)};
    if (gMidiDevices) {
        for (int i = 0; i < gMidiDevices->GetCount(); ++i) {
            const TPortRecord& device = *gMidiDevices->GetAt(i);
            const int side = gMidiDevices->IsInputPort(device.id) ? 0 : 1;
            const std::string name = PortsDlgName(device);
            bool listed = false;
            // The list being searched grows as devices are added, so a second device with the same
            // name, in whatever case, gets no row of its own.
            for (const std::string& entry : names[side])
                listed |= strncasecmp(entry.c_str(), name.c_str(), name.size()) == 0;
            if (!listed) {
                names[side].push_back(name);
                selected[side].push_back(false);
            }
        }
    }
    PortsDlgFill(*this, kInputs, names[0], selected[0]);
    PortsDlgFill(*this, kOutputs, names[1], selected[1]);
    // The rows must be in place before this call, because Apply takes the names from the lists.
    if (!Apply(false))
        ShowMessageId(kSeverityNote, kStrSomeDevicesBusy, MB_OK);
    SetCheck(kThru, m_thru ? 1 : 0);
    if (gMidi)
        gMidi->ConfigurePorts(0);
}

void CMidiPortsDlg::OnControl(int16_t id)
{
    // The base handler runs first, so that the 0 written to m_currentControl after a failed Apply
    // is not overwritten by it.
    CStdDlg::OnControl(id);
    switch (id) {
    case IDOK:
        m_thru = IsChecked(kThru);
        if (!Apply(true))
            m_currentControl = 0; // stays open
        break;
    case kMoveToTop:
        MoveSelectedToTop();
        break;
    case kTests:
        TestOutput(RowUnderPointer());
        break;
    default:
        break;
    }
}

void CMidiPortsDlg::MoveSelectedToTop()
{
    std::vector<std::string> names;
    std::vector<bool> selected;
    // Two passes keep the order within each group: with B and C selected, A B C D becomes B C A D.
    // The selection is carried along with the names.
    for (bool pass : {true, false})
        for (int i = 0; i < ListGetCount(kOutputs); ++i)
            if (ListGetSel(kOutputs, i) == pass) {
                names.push_back(ListGetText(kOutputs, i));
                selected.push_back(pass);
            }
    PortsDlgFill(*this, kOutputs, names, selected);
    RedrawPanel(kTests);
}

void CMidiPortsDlg::TestOutput(int row)
{
    // RowUnderPointer gives -1 when the pointer is on no row, and the click then ends here.
    if (row < 0 || row >= ListGetCount(kOutputs))
        return;
    // The row's button is drawn sunken while the notes play and is released at the end on both
    // paths, also when the device could not be used.
    m_pressedRow = row;
    RedrawPanel(kTests);
    const std::string name = ListGetText(kOutputs, row);
    const uint16_t port = gMidiOutPorts.FindByName(name.c_str());
    if (port != kNoPort && gMidiOutPorts.IsOpen(port) && gMidi) {
        // Three short notes on key 67 are followed by a longer one on key 63, held for 20 ticks
        // instead of 4. Each note-on (0x90) is paired with a note-off (0x80) on the same key.
        for (int i = 0; i < 3; ++i) {
            gMidi->SendShortMessage(port, 0x90, 67, 64);
            WaitTicks(4);
            gMidi->SendShortMessage(port, 0x80, 67, 0);
            WaitTicks(4);
        }
        gMidi->SendShortMessage(port, 0x90, 63, 64);
        WaitTicks(20);
        gMidi->SendShortMessage(port, 0x80, 63, 0);
    } else {
        ShowMessageId(kSeverityNote, kStrDeviceBusy, MB_OK);
    }
    m_pressedRow = -1;
    RedrawPanel(kTests);
}

int CMidiPortsDlg::BlinkInputLight()
{
    // The exchange reads and clears the activity mark in one step, so input that arrives while the
    // light is on marks it again for the next poll.
    if (!gMidi || !gMidi->m_inputActivity.exchange(0))
        return -1;
    const int32_t handle = int32_t(gLastInputDevice.load());
    for (int i = 0; i < ListGetCount(kInputs); ++i) {
        const std::string name = ListGetText(kInputs, i);
        TPortRecord* record = nullptr;
        gMidiInPorts.FindByName(name.c_str(), &record);
        if (!record || record->handle != handle)
            continue;
        // A list can hold more entries than the panel has room for, and such a row is left without
        // a blink.
        if (i >= RowsShown(kLights, kInputs))
            return -1; // no light for it
        // The light is drawn, held for kLightTicks and drawn again unlit, so m_litRow is back at
        // -1 before the row is returned.
        m_litRow = i;
        RedrawPanel(kLights);
        WaitTicks(kLightTicks);
        m_litRow = -1;
        RedrawPanel(kLights);
        return i;
    }
    return -1;
}

void CMidiPortsDlg::OnPoll()
{
    BlinkInputLight();
}

int CMidiPortsDlg::RowHeight(int16_t list) const
{
    auto* widget = qobject_cast<QListWidget*>(GetDlgItem(list));
    if (!widget)
        return 16;
    // An empty list has no row to measure, so the font height stands in. RowsShown divides by this
    // result, which is why a hint of 0 is not passed on.
    const int height = widget->count() > 0 ? widget->sizeHintForRow(0) : 0;
    return height > 0 ? height : widget->fontMetrics().height();
}

int CMidiPortsDlg::RowsShown(int16_t panel, int16_t list) const
{
    // Only whole rows count: a panel 100 pixels high with rows of 16 has room for 6. The number of
    // entries and kMaxLights limit it further.
    const int fit = GetItemRect(panel).height() / RowHeight(list);
    return std::min({fit, ListGetCount(list), kMaxLights});
}

QRect CMidiPortsDlg::RowRect(int16_t panel, int row) const
{
    const QRect area = GetItemRect(panel);
    // Taking the height from the list that belongs to the panel keeps lights and buttons level
    // with their entries. With a height of 16, row 2 starts 32 pixels below the panel's top.
    const int height = RowHeight(panel == kLights ? kInputs : kOutputs);
    return QRect(area.left(), area.top() + row * height, area.width(), height);
}

int CMidiPortsDlg::RowUnderPointer() const
{
    if (!m_widget)
        return -1;
    const QPoint point = m_widget->mapFromGlobal(QCursor::pos());
    // Only rows that are drawn are searched, so an entry without a button can't be tested.
    for (int row = 0; row < RowsShown(kTests, kOutputs); ++row)
        if (RowRect(kTests, row).contains(point))
            return row;
    return -1;
}

namespace {

// Light from the upper left makes the edge look raised; swapping the two colors makes it look
// sunken. The lines run along the last pixels inside the rectangle, hence the - 1, and the
// artist's color is restored afterwards.
void PortsDlgEdge(CArtist& artist, const QRect& r, bool sunken)
{
    const int right = r.left() + r.width() - 1;
    const int bottom = r.top() + r.height() - 1;
    artist.PushColor();
    artist.SetColor(sunken ? kColorButtonShadow : kColorButtonHighlight);
    artist.DrawLine(r.left(), r.top(), right, r.top());
    artist.DrawLine(r.left(), r.top(), r.left(), bottom);
    artist.SetColor(sunken ? kColorButtonHighlight : kColorButtonShadow);
    artist.DrawLine(r.left(), bottom, right, bottom);
    artist.DrawLine(right, r.top(), right, bottom);
    artist.PopColor();
}

RECT PortsDlgInside(const QRect& r, int margin)
{
    // The far sides are computed from the width and height because QRect::right() is one less than
    // left + width. For left 10, width 20 and margin 2 the result runs from 12 to 28.
    return RECT{r.left() + margin, r.top() + margin, r.left() + r.width() - margin,
                r.top() + r.height() - margin};
}

} // namespace

void CMidiPortsDlg::DrawPanel(int16_t id)
{
    CArtist* artist = gCurrentArtist;
    if (!artist || (id != kLights && id != kTests))
        return;
    const QRect area = GetItemRect(id);
    // The whole panel is cleared first, so rows that have gone since the last drawing leave
    // nothing behind.
    artist->FillRectIndex(PortsDlgInside(area, 0), kColorButtonFace);
    const bool lights = id == kLights;
    for (int row = 0; row < RowsShown(id, lights ? kInputs : kOutputs); ++row) {
        const QRect rect = RowRect(id, row);
        if (lights) {
            // Lights are always sunken and change only their fill, while test buttons keep their
            // fill and change only their edge.
            artist->FillRectIndex(PortsDlgInside(rect, 2),
                                  row == m_litRow ? kColorRed : kColorWhite);
            PortsDlgEdge(*artist, rect, true);
        } else {
            artist->FillRectIndex(PortsDlgInside(rect, 2), kColorButtonFace);
            PortsDlgEdge(*artist, rect, row == m_pressedRow);
        }
    }
}
