// The Preferences sheet: what its pages show of the record, what OK stores and what Cancel puts
// back, and the libraries the Libraries page offers.
#include "FontListScope.h"

#include "foundation/FileLocator.h"
#include "platform/FontDialog.h"
#include "platform/ui/DialogAnswers.h"
#include "platform/ui/PropertySheet.h"
#include "editing/Preferences.h"
#include "model/Score.h"
#include "shell/dialogs/PrefPage.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every test here works on the process-wide gPreferences, because the sheet reads and stores that
// record. The fixture gives each test an empty program folder and an empty answer queue, then puts
// the record and the folder setting back. It does not cover gNewScoreTextStyles, so a test that
// changes those styles has to restore them itself.
struct PrefPageFixture : testing::Test
{
    // Copied when the fixture is constructed, before SetUp and the test body, so it holds the
    // record as it was before the test touched it.
    std::unique_ptr<TPreferences> saved = std::make_unique<TPreferences>(gPreferences);
    std::string savedFolder = gFileLocator.GetProgramFolder();
    // The process id keeps test programs running at the same time apart. Tests in one process
    // share the path, which is why SetUp removes it before creating it.
    fs::path folder = fs::temp_directory_path() / ("zin-prefpage-" + std::to_string(::getpid()));

    void SetUp() override
    {
        ClearDialogAnswers();
        fs::remove_all(folder);
        fs::create_directories(folder);
        gFileLocator.SetProgramFolder(folder.string().c_str());
    }
    void TearDown() override
    {
        ClearDialogAnswers();
        std::memcpy(&gPreferences, saved.get(), sizeof gPreferences);
        // The locator is pointed back before the folder is deleted, so it does not name a folder
        // that is gone.
        gFileLocator.SetProgramFolder(savedFolder.c_str());
        fs::remove_all(folder);
    }
    void WriteLibrary(const std::string& name, const std::string& bytes)
    {
        // The Libraries folder comes into being with the first library written. A test that never
        // calls this runs without one, and the auto-save test relies on that.
        fs::create_directories(folder / "Libraries");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when the sheet looks for it.
        std::ofstream(folder / "Libraries" / name, std::ios::binary) << bytes;
    }
    // Runs the whole sheet with one page's answer.
    static bool Run(UINT page, std::vector<std::pair<int, std::string>> values, bool ok = true)
    {
        // The answer has to be queued first, since RunPreferences returns only once the sheet has
        // been answered. Each pair holds a control id and the text to enter there; the result is
        // true for OK and false for Cancel.
        QueueDialogAnswer({page, std::move(values), ok, "test"});
        return RunPreferences();
    }
};

// A sheet open modeless on one page, as the user sees it.
struct PrefPageOpenSheet
{
    // Declared before the sheet, which keeps a pointer to it: members are destroyed in reverse
    // order, so the page outlives the sheet.
    CPrefPage page;
    CPropertySheet sheet{"Preferences"};

    PrefPageOpenSheet(int index, UINT templateId) : page(index, templateId)
    {
        sheet.AddPage(&page);
        sheet.Create();
    }
    // The window goes while both members still exist, as a destructor's body runs before its
    // members are destroyed.
    ~PrefPageOpenSheet() { sheet.DestroyWindow(); }
    std::string Shown(int combo) const
    {
        return page.ListGetText(combo, page.ListGetCurSel(combo));
    }
};

TEST_F(PrefPageFixture, RemapChannelOutOfRangeShowsTheLastChannelAndStoresIt)
{
    // Channels are stored from 0 and shown from 1, so 20 is beyond the last one; it appears as
    // "16" and OK stores 15.
    gPreferences.remapChannel = 20;
    {
        PrefPageOpenSheet open(0, CPrefPage::kGeneralPage);
        EXPECT_EQ(open.Shown(6), "16");
        open.sheet.SendCommand(IDOK, BN_CLICKED);
        EXPECT_EQ(open.sheet.GetResult(), IDOK);
    }
    EXPECT_EQ(gPreferences.remapChannel, 15);
}

// An answered sheet is told as its page: a script's report names the page it answered.
TEST_F(PrefPageFixture, AnAnsweredSheetIsReportedAsItsPage)
{
    // Results pile up over the process, so they are cleared to make the count of one below exact.
    ClearDialogAnswerResults();
    EXPECT_TRUE(Run(CPrefPage::kGeneralPage, {}));
    ASSERT_EQ(GetDialogAnswerResults().size(), 1u);
    EXPECT_EQ(GetDialogAnswerResults()[0].templateId, UINT(CPrefPage::kGeneralPage));
    EXPECT_EQ(GetDialogAnswerResults()[0].outcome, EDialogAnswerOutcome::kOK);
}

TEST_F(PrefPageFixture, EngraverNumbersAreHeldToTheirRangesAndStoredInRecordUnits)
{
    const struct
    {
        int edit;
        const char* typed;
        // A pointer to member lets a single loop check a different field of the record in each
        // case.
        int16_t TEngraverSettings::*field;
        int16_t stored;
    } kCases[] = {
        {27, "0", &TEngraverSettings::m_beamThickness, 5},    // one quarter point
        {27, "40", &TEngraverSettings::m_beamThickness, 160}, // 32 quarter points
        {29, "9", &TEngraverSettings::m_staffLineThickness, 40},
        {13, "0", &TEngraverSettings::m_barlineToClef, 30}, // one quarter space
        {3, "250", &TEngraverSettings::m_staffSpace, 99 * 120},
        {9, "x", &TEngraverSettings::m_systemsPerPage, 1},
    };
    // The record is not reset between cases, so each starts from what the one before stored. For
    // the beam, one quarter point is 5 units: a typed 0 is raised to 1 and stored as 5, while 40
    // is lowered to 32 and stored as 160.
    for (const auto& c : kCases) {
        EXPECT_TRUE(Run(CPrefPage::kEngraverPage, {{c.edit, c.typed}})) << c.typed;
        EXPECT_EQ(gPreferences.engraver.*c.field, c.stored) << c.edit << " " << c.typed;
    }
    // Cancel leaves the record as it was, though the page held a new number.
    const TEngraverSettings before = gPreferences.engraver;
    // On OK the 7 would have been stored as 35, so comparing the bytes shows whether Cancel let it
    // through.
    EXPECT_FALSE(Run(CPrefPage::kEngraverPage, {{27, "7"}}, false));
    EXPECT_EQ(std::memcmp(&before, &gPreferences.engraver, sizeof before), 0);
}

TEST_F(PrefPageFixture, SpinControlsStepTheirNumberWithinTheirRange)
{
    gPreferences.engraver.m_beamThickness = 160; // 32 quarter points, the top of the range
    gPreferences.engraver.m_stemThickness = 5;   // 1, the bottom
    PrefPageOpenSheet open(1, CPrefPage::kEngraverPage);
    CPrefPage& page = open.page;
    // Control 28 steps the number in 27, and 32 the one in 31. A step past an end is dropped, not
    // saved up: after the refused step up from 32, one step down gives 31 at once.
    page.OnScrollBar(28, SB_LINEUP, 0);
    EXPECT_EQ(page.GetDlgItemText(27), "32");
    page.OnScrollBar(28, SB_LINEDOWN, 0);
    EXPECT_EQ(page.GetDlgItemText(27), "31");
    page.OnScrollBar(32, SB_LINEDOWN, 0);
    EXPECT_EQ(page.GetDlgItemText(31), "1");
    page.OnScrollBar(32, SB_LINEUP, 0);
    EXPECT_EQ(page.GetDlgItemText(31), "2");
}

TEST_F(PrefPageFixture, FontsChosenOnTheFontsPageStayOnOkAndGoBackOnCancel)
{
    CFontListScope fonts({"Arial", "Brevalt New", "Times New Roman"});
    const TScoreTextStyles newScoreStyles = gNewScoreTextStyles;
    for (const bool ok : {false, true}) {
        // Both the record and the new-score styles are reset, so the OK round does not start from
        // anything the Cancel round left.
        std::memcpy(&gPreferences, saved.get(), sizeof gPreferences);
        gNewScoreTextStyles = newScoreStyles;
        const TFontSpec before = gPreferences.textStyles[6];
        // The answer gives the size in tenths: 170 is stored as size 17. The bold flag is stored
        // as style 1.
        QueueFontDialogAnswer(TFontDialogAnswer{"Arial", 170, true, false, false});
        // The user goes to the Fonts page, picks the track names' font, then closes the sheet.
        auto* timer = new QTimer;
        // RunPreferences blocks in the sheet's own event loop, so the user's part has to run from
        // a timer inside that loop. It tries every 5 ms until the sheet is up.
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, ok] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before anything is clicked, so that no further tick can run these steps
            // twice. The timer is still emitting its signal here, hence deleteLater and not
            // delete.
            timer->stop();
            timer->deleteLater();
            auto* tabs = dialog->findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            tabs->setCurrentIndex(2);
            // The buttons in their order: Bar Numbers, Endings, Tempo, Tablature, Track Names...
            const QList<QPushButton*> buttons = tabs->widget(2)->findChildren<QPushButton*>();
            // The button is picked by position alone, so a changed number of buttons must fail
            // here before index 4 means another style.
            ASSERT_EQ(buttons.size(), 12);
            // The click takes the queued font answer, so the new font is already chosen when the
            // sheet is accepted or rejected.
            buttons[4]->click();
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
        timer->start();
        EXPECT_EQ(RunPreferences(), ok);
        const TFontSpec* styles = gPreferences.textStyles;
        if (ok) {
            EXPECT_EQ(styles[6].font, gFontList->FindFace("Arial", false));
            EXPECT_EQ(styles[6].size, 17);
            EXPECT_EQ(styles[6].style, 1);
            // One button sets two entries of the record, 6 and 7.
            EXPECT_EQ(std::memcmp(&styles[7], &styles[6], sizeof styles[6]), 0); // TrackAbbr
            // New scores name their tracks in the chosen font, in both track-name styles.
            EXPECT_EQ(std::memcmp(&gNewScoreTextStyles.trackName, &styles[6], sizeof styles[6]),
                      0);
            EXPECT_EQ(std::memcmp(&gNewScoreTextStyles.trackName2, &styles[6], sizeof styles[6]),
                      0);
            // The bar numbers' font was not touched, yet it must match the record too: OK hands on
            // the other styles as well as the chosen one.
            EXPECT_EQ(std::memcmp(&gNewScoreTextStyles.barNumber, &styles[5], sizeof styles[5]),
                      0);
        } else {
            EXPECT_EQ(std::memcmp(&styles[6], &before, sizeof before), 0);
            EXPECT_EQ(std::memcmp(&gPreferences, saved.get(), sizeof gPreferences), 0);
            EXPECT_EQ(std::memcmp(&gNewScoreTextStyles, &newScoreStyles, sizeof newScoreStyles),
                      0);
        }
    }
    // TearDown does not restore these styles.
    gNewScoreTextStyles = newScoreStyles;
}

TEST_F(PrefPageFixture, LibraryNamesAndAutoSaveChangeOnlyThroughTheLibrariesPage)
{
    std::strcpy(gPreferences.libraryNames[0], "My Allotments");
    gPreferences.autoSaveLibraries = 1;
    // Never shown: nothing of it is stored.
    EXPECT_TRUE(Run(CPrefPage::kGeneralPage, {{3, "1"}}));
    EXPECT_STREQ(gPreferences.libraryNames[0], "My Allotments");
    EXPECT_EQ(gPreferences.autoSaveLibraries, 1);
    // Shown without a libraries folder: the switch still shows the record.
    EXPECT_TRUE(Run(CPrefPage::kLibrariesPage, {}));
    EXPECT_STREQ(gPreferences.libraryNames[0], "My Allotments");
    EXPECT_EQ(gPreferences.autoSaveLibraries, 1);
    // Shown and changed: stored as shown.
    EXPECT_TRUE(Run(CPrefPage::kLibrariesPage, {{9, "0"}}));
    EXPECT_EQ(gPreferences.autoSaveLibraries, 0);
}

TEST_F(PrefPageFixture, LibrariesPageListsEachLibraryUnderItsKindOnly)
{
    // The first four bytes decide the kind, not the file name. Small and Wide share a tag and so
    // share a list, whatever follows it; Short is too brief to hold a tag.
    WriteLibrary("Small.lib", "ZATL and the rest");
    WriteLibrary("Wide.lib", "ZATLxx");
    WriteLibrary("Jazz.lib", "ZCSL");
    WriteLibrary("Foreign.lib", "ABCD1234");
    WriteLibrary("Fonts.lib", "FMAP");
    WriteLibrary("Short.lib", "ZN");
    WriteLibrary("Notes.txt", "ZNIL");
    std::strcpy(gPreferences.libraryNames[0], "Wide");
    std::strcpy(gPreferences.libraryNames[1], "Big Band"); // no file of that name
    std::strcpy(gPreferences.libraryNames[4], "Orchestral");
    {
        PrefPageOpenSheet open(3, CPrefPage::kLibrariesPage);
        // Combo 3 + i belongs to libraryNames[i]. Where files of the kind exist, only they are
        // listed, and a stored name without a file, such as "Big Band", is still shown as the
        // text. Where there are none, the stored name is the only item.
        const struct
        {
            int combo;
            std::vector<std::string> items;
            const char* shown;
        } kCases[] = {
            {3, {"Small", "Wide"}, "Wide"},
            {4, {"Jazz"}, "Big Band"},
            {5, {gPreferences.libraryNames[2]}, gPreferences.libraryNames[2]},
            {7, {"Orchestral"}, "Orchestral"}, // a text file is no library
        };
        for (const auto& c : kCases) {
            std::vector<std::string> items;
            for (int i = 0; i < open.page.ListGetCount(c.combo); ++i)
                items.push_back(open.page.ListGetText(c.combo, i));
            EXPECT_EQ(items, c.items) << c.combo;
            // Read as the control's text and not as the selected item, because "Big Band" is shown
            // without being in the list.
            EXPECT_EQ(open.page.GetDlgItemText(c.combo), c.shown) << c.combo;
        }
    }
    // A typed name that is no item's is not stored; an item's is.
    EXPECT_TRUE(Run(CPrefPage::kLibrariesPage, {{3, "Foreign"}, {4, "Jazz"}}));
    // Each combo is judged by itself: "Foreign" is refused and "Wide" stays, while "Jazz" from the
    // same OK is stored.
    EXPECT_STREQ(gPreferences.libraryNames[0], "Wide");
    EXPECT_STREQ(gPreferences.libraryNames[1], "Jazz");
    EXPECT_TRUE(Run(CPrefPage::kLibrariesPage, {{3, "Small"}}));
    EXPECT_STREQ(gPreferences.libraryNames[0], "Small");
}

TEST_F(PrefPageFixture, SheetOpensOnThePageShownLast)
{
    EXPECT_TRUE(Run(CPrefPage::kPlaybackPage, {{4, "0"}}));
    EXPECT_EQ(gPreferences.playDynamics, 0);
    EXPECT_EQ(CPrefPage::GetRememberedPage(), 4);
    EXPECT_TRUE(Run(CPrefPage::kDynamicsPage, {{3, "200"}, {29, "0"}}));
    // Levels are held to 1 to 127, so 200 becomes 127 and the 0 typed for level 13 becomes 1.
    EXPECT_EQ(gPreferences.dynamicLevels[0], 127);
    EXPECT_EQ(gPreferences.dynamicLevels[13], 1);
    EXPECT_EQ(CPrefPage::GetRememberedPage(), 5);
}

} // namespace

TEST_F(PrefPageFixture, EnterInAPageFieldIsTheSheetsOk)
{
    PrefPageOpenSheet open(0, CPrefPage::kEngraverPage);
    QWidget* field = nullptr;
    for (QWidget* child : open.page.GetWidget()->findChildren<QWidget*>())
        if (child->inherits("QLineEdit")) {
            field = child;
            break;
        }
    ASSERT_NE(field, nullptr);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the result can be read straight after.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(field, &enter);
    EXPECT_EQ(open.sheet.GetResult(), IDOK);
}
