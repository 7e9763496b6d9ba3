// The New Score dialog: the choices every opening starts from, the key scroll bar, the meter and
// tempo-note panels, the score types and their lists, and the settings OK leaves behind.
#include "foundation/FileLocator.h"
#include "platform/ui/MouseState.h"
#include "shell/NewDocDlg.h"
#include "editing/Preferences.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs each test against one dialog and a private program folder. SetUp resets the global
// preferences and points the global file locator at an empty temporary folder; TearDown puts the
// locator back. Tests add any templates, open the dialog, work its controls by id and read
// GetSettings, which stays readable after the dialog has closed.
class NewDocDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gPreferences = TPreferences();
        // The old folder must be read before SetProgramFolder replaces it, or TearDown would have
        // nothing to restore.
        m_savedFolder = gFileLocator.GetProgramFolder();
        // The process id keeps test processes running side by side out of each other's folders.
        // Tests in one process share the name, so whatever is left there is removed first.
        m_folder = fs::temp_directory_path() / ("zin-newdoc-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        gFileLocator.SetProgramFolder(m_folder.string().c_str());
    }
    void TearDown() override
    {
        CMouseState::SetSource({});
        // Tests that end with OK or Cancel have already closed the dialog; the others leave it
        // open, and it is cancelled here while its folder still exists.
        if (dlg.IsOpen())
            dlg.EndDialog(IDCANCEL);
        gFileLocator.SetProgramFolder(m_savedFolder.c_str());
        fs::remove_all(m_folder);
    }
    void Open() { ASSERT_TRUE(dlg.Create(CNewDocDlg::kTemplateId)); }
    // The cast is unchecked, so the id must belong to a button. Qt's click() does nothing on a
    // disabled button, whereas SendCommand does not go through the button.
    void Click(int id) { static_cast<QAbstractButton*>(dlg.GetDlgItem(id))->click(); }
    // A press in a panel, x pixels from its left edge.
    void ClickPanel(int16_t panel, int x)
    {
        const QRect rect = dlg.GetItemRect(panel);
        const QPoint screen = dlg.ClientToScreen(QPoint(rect.left() + x, rect.top() + 5));
        CMouseState::SetSource([screen] { return CMouseState::TSample{screen, true, false}; });
        dlg.SendCommand(unsigned(panel), BN_CLICKED);
        CMouseState::SetSource({});
    }
    // A slash in the relative path makes a subfolder. The Templates folder itself first appears
    // here, so a test that never calls this has none.
    void AddTemplate(const std::string& relative)
    {
        const fs::path file = m_folder / "Templates" / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }

    CNewDocDlg dlg;
    fs::path m_folder;
    std::string m_savedFolder;
};

} // namespace

TEST_F(NewDocDlgTest, EveryOpeningStartsFromTheSameChoices)
{
    // The second run is the real check: it opens the same dialog object after the first run has
    // changed the settings and accepted them.
    for (int run = 0; run < 2; ++run) {
        Open();
        const TNewScoreSettings& s = dlg.GetSettings();
        EXPECT_EQ(s.scoreType, CNewDocDlg::kPiano) << run;
        EXPECT_TRUE(dlg.IsChecked(CNewDocDlg::kPiano)) << run;
        EXPECT_EQ(s.meterCell, 4) << run;
        EXPECT_EQ(s.tempo, 96) << run;
        EXPECT_EQ(dlg.GetDlgItemText(CNewDocDlg::kTempo), "96") << run;
        EXPECT_EQ(s.tempoNoteCell, 2) << run;
        EXPECT_EQ(s.tempoDotted, 0) << run;
        EXPECT_EQ(s.key, 0) << run;
        EXPECT_EQ(dlg.GetScrollPos(CNewDocDlg::kKeyScroll), 7) << run;
        EXPECT_EQ(s.pickup, 0) << run;
        // No instrument is chosen yet, although the list already shows its row 0 as selected.
        EXPECT_EQ(s.instrument, -1) << run;
        EXPECT_EQ(dlg.GetDlgItemText(CNewDocDlg::kTitle), "Title") << run;
        EXPECT_EQ(dlg.GetComboSel(CNewDocDlg::kInstrumentList), 0) << run;
        // Change everything, then leave with OK: the next opening forgets it.
        dlg.SetScrollPos(CNewDocDlg::kKeyScroll, 2);
        // Cells are 22 pixels wide, so 150 falls in cell 6 (132 to 153), away from the initial 4.
        // In the next panel 140 also falls in cell 6, which there is the dot.
        ClickPanel(CNewDocDlg::kMeterPanel, 150);
        ClickPanel(CNewDocDlg::kTempoNotePanel, 140);
        Click(CNewDocDlg::kPickup);
        Click(CNewDocDlg::kPianoVoice);
        dlg.SetText(CNewDocDlg::kTempo, "120");
        Click(IDOK);
        ASSERT_FALSE(dlg.IsOpen());
        // While the dialog is open the score type is compared with the radio button's control id;
        // after OK it is compared with the kNewScore constants.
        EXPECT_EQ(dlg.GetSettings().scoreType, kNewScorePianoVoice);
        EXPECT_EQ(dlg.GetSettings().tempo, 120);
        EXPECT_EQ(dlg.GetSettings().pickup, 1);
        EXPECT_EQ(dlg.GetSettings().tempoDotted, 1);
    }
}

// Position 7 is the middle, key 0. To the right the key is the position less 7, giving one to
// seven flats (9 gives 2). To the left it is 14 less the position, giving sharps as 8 to 14 (5
// gives 9).
TEST_F(NewDocDlgTest, ScrollPositionsGiveKeys)
{
    struct Case
    {
        int16_t pos;
        int32_t key;
        const char* name;
    };
    const Case kCases[] = {
        {7, 0, "C Major/A Minor"},    {9, 2, "Bb Major/G Minor"},   {5, 9, "D Major/B Minor"},
        {8, 1, "F Major/D Minor"},    {14, 7, "Cb Major/Ab Minor"}, {6, 8, "G Major/E Minor"},
        {0, 14, "C# Major/A# Minor"},
    };
    Open();
    for (const Case& c : kCases) {
        dlg.SetScrollPos(CNewDocDlg::kKeyScroll, c.pos);
        EXPECT_EQ(dlg.GetSettings().key, c.key) << c.pos;
        EXPECT_EQ(dlg.GetDlgItemText(CNewDocDlg::kKeyName), c.name) << c.pos;
    }
    // The arrows of the bar step the position, and so the key.
    dlg.SetScrollPos(CNewDocDlg::kKeyScroll, 7);
    auto* bar = static_cast<QScrollBar*>(dlg.GetDlgItem(CNewDocDlg::kKeyScroll));
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(dlg.GetSettings().key, 1);
    // Two steps back from position 8 pass 7 and reach 6, so the key goes from 1 through 0 to 8.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(dlg.GetSettings().key, 8);
}

TEST_F(NewDocDlgTest, PanelClicksPickCellsOf22Pixels)
{
    Open();
    // 242 pixels make eleven meter cells and 154 make seven tempo-note cells.
    EXPECT_EQ(dlg.GetItemRect(CNewDocDlg::kMeterPanel).size(), QSize(242, 22));
    EXPECT_EQ(dlg.GetItemRect(CNewDocDlg::kTempoNotePanel).size(), QSize(154, 22));
    struct Case
    {
        int x;
        int cell;
    };
    // The pairs 21 and 22 test the border between cells 0 and 1, and 241 is the last pixel of the
    // last cell.
    for (const Case& c : {Case{50, 2}, Case{0, 0}, Case{21, 0}, Case{22, 1}, Case{241, 10}}) {
        ClickPanel(CNewDocDlg::kMeterPanel, c.x);
        EXPECT_EQ(dlg.GetSettings().meterCell, c.cell) << c.x;
    }
    ClickPanel(CNewDocDlg::kTempoNotePanel, 70);
    EXPECT_EQ(dlg.GetSettings().tempoNoteCell, 3);
    // The seventh cell is the dot: it toggles and leaves the note value alone.
    ClickPanel(CNewDocDlg::kTempoNotePanel, 6 * 22 + 3);
    EXPECT_EQ(dlg.GetSettings().tempoDotted, 1);
    EXPECT_EQ(dlg.GetSettings().tempoNoteCell, 3);
    ClickPanel(CNewDocDlg::kTempoNotePanel, 6 * 22 + 3);
    EXPECT_EQ(dlg.GetSettings().tempoDotted, 0);
}

TEST_F(NewDocDlgTest, ChoosingAnInstrumentMakesASingleStaff)
{
    Open();
    dlg.SetComboSel(CNewDocDlg::kInstrumentList, 1);
    // The test sends the notification that a user's choice in the list would cause; the switch to
    // a single staff is checked after it.
    dlg.SendCommand(CNewDocDlg::kInstrumentList, CBN_SELCHANGE);
    EXPECT_EQ(dlg.GetSettings().scoreType, CNewDocDlg::kSingleStaff);
    EXPECT_TRUE(dlg.IsChecked(CNewDocDlg::kSingleStaff));
    EXPECT_FALSE(dlg.IsChecked(CNewDocDlg::kPiano));
    dlg.SetText(CNewDocDlg::kTitle, "A title much longer than the thirty-two characters");
    Click(IDOK);
    ASSERT_FALSE(dlg.IsOpen());
    EXPECT_EQ(dlg.GetSettings().scoreType, kNewScoreSingleStaff);
    EXPECT_EQ(dlg.GetSettings().instrument, 1); // the bass clef staff
    // The title is cut to its first 32 characters.
    EXPECT_EQ(std::string(dlg.GetSettings().title), "A title much longer than the thi");
}

TEST_F(NewDocDlgTest, TemplatesComeFromTheProgramFolder)
{
    AddTemplate("Quartet.zin");
    AddTemplate("Band/Big Band.zin");
    AddTemplate("notes.txt");
    // Names lose their extension, subfolders are joined with a backslash, and other file types are
    // left out. The file directly in the folder comes before the one in a subfolder, though Band
    // sorts before Quartet.
    EXPECT_EQ(CNewDocDlg::ListTemplates((m_folder / "Templates").string()),
              (std::vector<std::string>{"Quartet", "Band\\Big Band"}));
    Open();
    dlg.ListSetCurSel(CNewDocDlg::kTemplateList, 1);
    dlg.SendCommand(CNewDocDlg::kTemplateList, LBN_SELCHANGE);
    EXPECT_TRUE(dlg.IsChecked(CNewDocDlg::kTemplate));
    Click(IDOK);
    ASSERT_FALSE(dlg.IsOpen());
    EXPECT_EQ(dlg.GetSettings().scoreType, kNewScoreTemplate);
    // The setting holds the full path with its extension, not the name shown in the list.
    EXPECT_EQ(std::string(dlg.GetSettings().templateFile.path),
              (m_folder / "Templates" / "Band" / "Big Band.zin").string());
}

TEST_F(NewDocDlgTest, DoubleClickingATemplateChoosesIt)
{
    AddTemplate("Quartet.zin");
    Open();
    // This is a global that outlives the test, so it goes back to 0 right after the command.
    gClickState = 2;
    dlg.SendCommand(CNewDocDlg::kTemplateList, LBN_DBLCLK);
    gClickState = 0;
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_EQ(dlg.GetResult(), IDOK);
    EXPECT_EQ(dlg.GetSettings().scoreType, kNewScoreTemplate);
}

TEST_F(NewDocDlgTest, WithoutTemplatesTheTemplateTypeCannotBeAccepted)
{
    Open();
    EXPECT_EQ(dlg.ListGetCount(CNewDocDlg::kTemplateList), 0);
    Click(CNewDocDlg::kTemplate);
    // The test polls by hand after each change of type, before it reads whether OK is enabled.
    dlg.OnPoll();
    EXPECT_FALSE(dlg.GetDlgItem(IDOK)->isEnabled());
    // Click would not do here, since a disabled button ignores it; the command reaches the dialog
    // directly, which must refuse it and stay open.
    dlg.SendCommand(IDOK, BN_CLICKED); // Enter arrives all the same
    EXPECT_TRUE(dlg.IsOpen());
    Click(CNewDocDlg::kPiano);
    dlg.OnPoll();
    EXPECT_TRUE(dlg.GetDlgItem(IDOK)->isEnabled());
}

TEST_F(NewDocDlgTest, TheStartUpCheckBoxIsThePreference)
{
    gPreferences.newScoreAtStartup = 1;
    Open();
    EXPECT_TRUE(dlg.IsChecked(CNewDocDlg::kOpenAtStartup));
    Click(CNewDocDlg::kOpenAtStartup);
    Click(IDOK);
    EXPECT_EQ(gPreferences.newScoreAtStartup, 0);
    // Cancel leaves it alone.
    Open();
    // The box now starts unchecked, so this click checks it; had Cancel stored it, the preference
    // would be 1.
    Click(CNewDocDlg::kOpenAtStartup);
    Click(IDCANCEL);
    EXPECT_EQ(gPreferences.newScoreAtStartup, 0);
}
