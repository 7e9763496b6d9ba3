// Assign Instruments: its rows, assignment on choosing, and what OK and Cancel do with
// INSTRMAP.INI. The application's side is a host with two output ports.
#include "InstrMgr/InstrMap.h"
#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/InstrMgrHostApp.h"
#include "InstrMgr/Instrument.h"
#include "shell/dialogs/AssignInstrumentsDlg.h"
#include "shell/dialogs/ListBoxPairLine.h"
#include "InstrMgr/BankNumberDlg.h"
#include "InstrMgr/PatchNumberDlg.h"
#include "platform/MessageBox.h"
#include "platform/ui/DialogAnswers.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Drives the Assign Instruments dialog and the bank and patch number dialogs through their
// controls, then checks the instrument manager's assignments, the map file and the line drawn
// between the two lists. This host supplies two output ports, which with 16 channels each give the
// dialog its 32 rows. Choosing an instrument changes the manager at once; OK or Cancel afterwards
// decides between the assignments in memory and those in the file.
class CTwoPortHost : public IInstrMgrHostApp
{
public:
    int16_t GetOutputCount() override { return 2; }
    std::string GetOutputName(int i) override { return i == 0 ? "Synth A" : "Synth B"; }
    void ShowStatus(const std::string&) override {}
    void ShowMessage(const char*) override {}
    void OnDefinitionsChanged() override {}
};

// Gives each test a manager with two instruments and a map file path where no file exists yet. The
// fixture hands the instruments to the manager and never deletes them; its pointers serve for
// comparison.
class AssignInstruments : public testing::Test
{
protected:
    void SetUp() override
    {
        InitInstrMgr();
        SetInstrMgrHost(&m_host);
        // The process id in the name keeps test processes that run side by side from sharing a
        // file.
        m_map = fs::temp_directory_path() / ("zin-assign-" + std::to_string(getpid()) + ".ini");
        fs::remove(m_map);
        m_piano = new CInstrument("Piano");
        AddInstrument(m_piano);
        m_drums = new CInstrument("Drums");
        AddInstrument(m_drums);
        // The flag is static and outlives a dialog. The Cancel test leaves it false, so it is set
        // again before each test.
        CAssignInstrumentsDlg::s_saveChanges = true;
    }
    void TearDown() override
    {
        // The manager lets go of the host, a member of this fixture, before it is shut down.
        SetInstrMgrHost(nullptr);
        ShutdownInstrMgr();
        fs::remove(m_map);
    }
    // Chooses rows first..last of the port/channel list, then (when given) the instrument.
    static void Choose(CAssignInstrumentsDlg& dlg, int first, int last, const char* instrument)
    {
        auto* rows = qobject_cast<QListWidget*>(dlg.GetDlgItem(8806));
        rows->clearSelection();
        for (int row = first; row <= last; ++row)
            rows->item(row)->setSelected(true);
        // The dialog is notified once the whole range is selected, so it judges all the rows
        // together.
        dlg.SendCommand(8806, LBN_SELCHANGE);
        // Without an instrument the right list is left as the dialog set it, which lets a test
        // read what it shows for the rows.
        if (!instrument)
            return;
        auto* names = qobject_cast<QListWidget*>(dlg.GetDlgItem(8807));
        const auto found = names->findItems(instrument, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        names->setCurrentItem(found[0]);
        dlg.SendCommand(8807, LBN_SELCHANGE);
    }
    CTwoPortHost m_host;
    fs::path m_map;
    CInstrument* m_piano = nullptr;
    CInstrument* m_drums = nullptr;
};

} // namespace

TEST_F(AssignInstruments, RowsNamePortAndChannelAndChoosingAssigns)
{
    CAssignInstrumentsDlg dlg(0, 0, m_map);
    ASSERT_TRUE(dlg.Create(953));
    // A row is port * 16 + channel, both from 0, but its text counts from 1: row 17 is port 1,
    // channel 1, shown as "2: Synth B / 2".
    ASSERT_EQ(dlg.ListGetCount(8806), 32);
    EXPECT_EQ(dlg.ListGetText(8806, 17), "2: Synth B / 2");
    ASSERT_EQ(dlg.ListGetCount(8807), 3);
    EXPECT_EQ(dlg.ListGetText(8807, 0), "<default>");
    // Piano stands last although Drums was added after it, so the list does not follow the order
    // of adding.
    EXPECT_EQ(dlg.ListGetText(8807, 2), "Piano");
    EXPECT_EQ(dlg.ListGetText(8807, dlg.ListGetCurSel(8807)), "<default>");

    Choose(dlg, 0, 15, "Piano");
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ(GetInstrumentFor(0, channel), m_piano) << channel;
    EXPECT_EQ(GetInstrumentFor(1, 0), GetDefaultInstrument());
    Choose(dlg, 15, 16, nullptr); // Piano and <default>: no instrument chosen
    EXPECT_EQ(dlg.ListGetCurSel(8807), -1);
    Choose(dlg, 9, 9, nullptr);
    EXPECT_EQ(dlg.ListGetText(8807, dlg.ListGetCurSel(8807)), "Piano");

    EXPECT_EQ(dlg.GetDlgItemText(2), "Cancel");
    // The answer has to be queued before the button is pressed, since the command opens the other
    // dialog.
    QueueDialogAnswer({954, {}, false, "test"}); // Define Instruments closed with Esc
    dlg.SendCommand(8809, BN_CLICKED);
    EXPECT_EQ(dlg.GetDlgItemText(2), "Close");
    dlg.SendCommand(IDOK, BN_CLICKED);
    EXPECT_EQ(dlg.GetResult(), IDOK);
    std::string written;
    std::ifstream in(m_map, std::ios::binary);
    // Reading up to a zero byte takes in the whole text file, and binary mode keeps its CR LF
    // pairs for the search below.
    std::getline(in, written, '\0');
    EXPECT_NE(written.find("\r\n15=Piano\r\n"), std::string::npos) << written;
}

TEST_F(AssignInstruments, CancelReadsTheFileBackAndAClearedBoxWritesNothing)
{
    AssignInstrument(0, 9, m_drums);
    ASSERT_TRUE(WriteInstrMap(m_map));
    {
        CAssignInstrumentsDlg dlg(0, 9, m_map);
        ASSERT_TRUE(dlg.Create(953));
        // Rows 9 and 10 both become Piano in memory, while the file names only Drums on channel 9.
        // That difference shows what Cancel restores and what it leaves alone.
        Choose(dlg, 9, 10, "Piano");
        EXPECT_EQ(GetInstrumentFor(0, 9), m_piano);
        dlg.SendCommand(IDCANCEL, BN_CLICKED);
    }
    EXPECT_EQ(GetInstrumentFor(0, 9), m_drums);  // named in the file
    EXPECT_EQ(GetInstrumentFor(0, 10), m_piano); // not named: stays
    {
        CAssignInstrumentsDlg dlg(0, 0, m_map);
        ASSERT_TRUE(dlg.Create(953));
        dlg.CheckDlgButton(8808, 0);
        Choose(dlg, 0, 0, "Drums");
        dlg.SendCommand(IDOK, BN_CLICKED);
    }
    EXPECT_EQ(GetInstrumentFor(0, 0), m_drums);
    EXPECT_FALSE(CAssignInstrumentsDlg::s_saveChanges);
    InitInstrMgr();
    // Drums must exist again before the map is read; otherwise channel 0 would come out as the
    // default even if the file did name Drums for it.
    AddInstrument(new CInstrument("Drums"));
    ReadInstrMap(m_map);
    EXPECT_EQ(GetInstrumentFor(0, 0), GetDefaultInstrument()); // the file was not written
}

TEST(NumberDialogs, TheBankNumberKeepsToItsRange)
{
    struct Case
    {
        const char* text;
        bool accepted;
    };
    // The accepted range is -1 to 16383. Both ends are tried along with the numbers just outside
    // them, and text that is no number is refused too.
    const Case kCases[] = {{"-2", false},   {"16384", false}, {"-1", true},
                           {"16383", true}, {"x", false},     {"", false}};
    for (const Case& c : kCases) {
        CBankNumberDlg dlg;
        ASSERT_TRUE(dlg.Create(955));
        dlg.SetDlgItemText(8812, c.text);
        dlg.SendCommand(IDOK, BN_CLICKED);
        EXPECT_EQ(dlg.GetResult() == IDOK, c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(dlg.m_number, std::atoi(c.text));
        }
    }
    CPatchNumberDlg patch;
    // The number is set before Create, which puts it into the edit field.
    patch.m_number = 4;
    ASSERT_TRUE(patch.Create(956));
    EXPECT_EQ(patch.GetDlgItemText(8811), "4");
    patch.SetDlgItemText(8811, "128");
    patch.SendCommand(IDOK, BN_CLICKED);
    // 128 is refused, so OK leaves the result at -1.
    EXPECT_EQ(patch.GetResult(), -1);
}

TEST_F(AssignInstruments, ThePairLineJoinsTheChosenRowsAndMeetsAScrolledRowAtTheEdge)
{
    CAssignInstrumentsDlg dlg(0, 0, m_map);
    ASSERT_TRUE(dlg.Create(953));
    CListBoxPairLine* line = dlg.GetPairLine();
    ASSERT_NE(line, nullptr);
    auto* rows = qobject_cast<QListWidget*>(dlg.GetDlgItem(8806));
    auto* names = qobject_cast<QListWidget*>(dlg.GetDlgItem(8807));
    // The band lies between the two lists.
    EXPECT_EQ(line->geometry().left(), rows->geometry().right() + 1);
    EXPECT_EQ(line->geometry().right(), names->geometry().left() - 1);

    Choose(dlg, 2, 2, "Piano");
    // Gives the height of a row's middle in the line's own coordinates: from the list's viewport
    // to the lists' parent, then less the line's top.
    const auto middleOf = [line](QListWidget* list, int row) {
        const QRect box = list->visualItemRect(list->item(row));
        return list->viewport()->mapTo(list->parentWidget(), box.center()).y() - line->y();
    };
    std::vector<QPoint> points = line->GetLinePoints();
    // The line runs level from the left edge to the middle of the band, changes height there, and
    // runs level again to the right edge.
    ASSERT_EQ(points.size(), 4u);
    const int middle = (line->width() - 1) / 2;
    EXPECT_EQ(points[0], QPoint(0, middleOf(rows, 2)));
    EXPECT_EQ(points[1], QPoint(middle, middleOf(rows, 2)));
    const int pianoRow = names->currentRow();
    EXPECT_NEAR(points[3].y(), middleOf(names, pianoRow), 1);
    EXPECT_EQ(points[3].x(), line->width() - 1);

    // Rows with different instruments choose none on the right: no line.
    Choose(dlg, 2, 20, nullptr);
    EXPECT_TRUE(line->GetLinePoints().empty());

    // The chosen row scrolled out of view below: the line starts at the list's bottom, in the
    // middle of the band, with no stub on the left.
    Choose(dlg, 31, 31, nullptr);
    rows->scrollToTop();
    points = line->GetLinePoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x(), middle);
    // Compared in the parent's coordinates: the viewport's top plus its height is the list's lower
    // edge.
    EXPECT_EQ(points[0].y() + line->y(),
              rows->viewport()->mapTo(rows->parentWidget(), QPoint(0, 0)).y() +
                  rows->viewport()->height());
}
