// The "Music Font Map" dialog on the font-map library, and the score's Font Map command: a map
// edited on a copy that the score takes only on OK.
#include "libraries/LibraryFixture.h"
#include "model/DocTestSupport.h"

#include "libraries/FontLib.h"
#include "notation/FontChoices.h"
#include "notation/FontMapEntry.h"
#include "platform/FileDialog.h"
#include "shell/dialogs/FontLibDlg.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace {

// Differs from font 1, which the tests give to single characters, so a change of font shows in an
// entry.
constexpr int kFontMapTestFont = 3;

// Once the next modal dialog is open: acts, then presses OK or Cancel.
void ActOnNextFontMapDialog(std::function<void()> action, bool ok)
{
    // The command that opens the dialog blocks until the dialog closes, so the work is left to a
    // timer that the dialog's own event loop runs. It has no parent and frees itself.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // Captured by value: this function has returned long before the timer first fires.
    QObject::connect(timer, &QTimer::timeout, [timer, action, ok] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the action, so that events handled during it cannot run it a second time;
        // deletion waits because the timer is still emitting its signal.
        timer->stop();
        timer->deleteLater();
        action();
        if (ok)
            dialog->accept();
        else
            dialog->reject();
    });
    timer->start();
}

// Runs the dialog without a modal loop, straight on the fixture's font library. Selections count
// from the space, so the character with code c is selected as c - 32, while EntryOf takes the code
// itself.
class FontLibDlgTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // The selection is static and outlives any one dialog; TearDown puts it back so that no
        // test changes another's start.
        m_savedSelected = CFontLibDlg::GetSelected();
        Libs().Font().TakeMap(nullptr);
        ASSERT_TRUE(m_dialog.Create(CFontLibDlg::kTemplateId));
        m_dialog.Attach(Libs().Font(), TLibraryFile{});
        m_dialog.InitControls();
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        CFontLibDlg::SetSelected(m_savedSelected);
        ClearRecordedFileDialogs();
        LibraryFixture::TearDown();
    }
    // Refers to the library's own entry, so each call sees the edits made so far.
    const TFontMapEntry& EntryOf(int code)
    {
        return *static_cast<const TFontMapEntry*>(Libs().Font().GetEntry(code));
    }

    CFontLibDlg m_dialog;
    int16_t m_savedSelected = -1;
};

TEST_F(FontLibDlgTest, TheStripShowsWholeColumnsAndItsScrollBarTheRest)
{
    const int columns = m_dialog.GetVisibleColumns();
    ASSERT_GT(columns, 1);
    // A column is 54 pixels wide. With 10 columns the strip is 540 wide, the scroll maximum 224 -
    // 10 = 214 and the page 9; 224 is the number of codes from 32 to 255.
    EXPECT_EQ(m_dialog.GetItemRect(CFontLibDlg::kStrip).width(), columns * 54);
    EXPECT_EQ(m_dialog.GetScrollMax(CFontLibDlg::kScroll), 224 - columns);
    EXPECT_EQ(m_dialog.GetScrollPage(CFontLibDlg::kScroll), columns - 1);
    m_dialog.SetScrollPos(CFontLibDlg::kScroll, 40);
    EXPECT_EQ(CFontLibDlg::GetFirstColumn(), 40);
    // The first column is static too, so it is scrolled back for the tests that follow.
    m_dialog.SetScrollPos(CFontLibDlg::kScroll, 0);
}

TEST_F(FontLibDlgTest, MappingTheSpaceGivesEveryMappingItsFont)
{
    const int16_t unmappedFont = EntryOf(66).font;
    // Code 65 is selection 33.
    CFontLibDlg::SetSelected(65 - 32);
    m_dialog.MapSelected(200, 1);
    EXPECT_EQ(EntryOf(65).enabled, 1);
    EXPECT_EQ(EntryOf(65).glyph, 200);
    // Mapping a character other than the space leaves its neighbour's font alone.
    EXPECT_EQ(EntryOf(66).font, unmappedFont);

    // Selection 0 is the space, code 32. Its font becomes the default and replaces even the font 1
    // just given to code 65.
    CFontLibDlg::SetSelected(0);
    m_dialog.MapSelected(40, kFontMapTestFont);
    EXPECT_EQ(Libs().Font().GetDefaultFont(), kFontMapTestFont);
    for (int code : {32, 65, 66, 255})
        EXPECT_EQ(EntryOf(code).font, kFontMapTestFont) << code;
    EXPECT_EQ(EntryOf(31).font, unmappedFont); // below the mappable codes
    EXPECT_EQ(EntryOf(66).enabled, 0);         // a font alone maps nothing
    EXPECT_TRUE(Libs().Font().IsModified());
}

TEST_F(FontLibDlgTest, BackspaceUnmapsButKeepsFontAndOffsets)
{
    CFontLibDlg::SetSelected(70 - 32);
    m_dialog.MapSelected(99, kFontMapTestFont);
    m_dialog.MoveSelected(7, -3);
    EXPECT_EQ(m_dialog.GetNumber(CFontLibDlg::kXOffset), 7);
    EXPECT_EQ(m_dialog.GetNumber(CFontLibDlg::kYOffset), -3);
    // Key code 8 is Backspace; the result tells whether the dialog used the key.
    EXPECT_TRUE(m_dialog.OnKey(8, 0));
    EXPECT_EQ(EntryOf(70).enabled, 0);
    EXPECT_EQ(EntryOf(70).glyph, 0);
    EXPECT_EQ(EntryOf(70).font, kFontMapTestFont);
    EXPECT_EQ(EntryOf(70).dx, 7);
    EXPECT_EQ(EntryOf(70).dy, -3);
    // An unmapped character shows no offsets; other keys are left to the dialog.
    EXPECT_EQ(m_dialog.GetNumber(CFontLibDlg::kXOffset), 0);
    EXPECT_FALSE(m_dialog.OnKey('a', 0));
}

TEST_F(FontLibDlgTest, OffsetFieldsApplyOnLeavingAndClearAllUnmapsEverything)
{
    CFontLibDlg::SetSelected(80 - 32);
    m_dialog.MapSelected(90, 1);
    m_dialog.SetNumber(CFontLibDlg::kXOffset, 0, -12, -288, 288, 0);
    m_dialog.SetNumber(CFontLibDlg::kYOffset, 0, 500, -288, 288, 0);
    EXPECT_EQ(EntryOf(80).dx, 0); // typing alone does not apply
    m_dialog.OnEditKillFocus(CFontLibDlg::kXOffset);
    m_dialog.OnEditKillFocus(CFontLibDlg::kYOffset);
    EXPECT_EQ(EntryOf(80).dx, -12);
    // The 500 typed lies beyond the field's limit of 288, and the entry ends at that limit.
    EXPECT_EQ(EntryOf(80).dy, 288);
    m_dialog.RunControl(CFontLibDlg::kClearAll);
    // Code 80 held offsets until now; 0 and 255 are the ends of the table, 0 lying below the codes
    // the strip shows.
    for (int code : {0, 80, 255}) {
        EXPECT_EQ(EntryOf(code).enabled, 0) << code;
        EXPECT_EQ(EntryOf(code).dx, 0) << code;
    }
}

TEST_F(FontLibDlgTest, LoadTakesAMapFileAndNamesIt)
{
    // A separate library writes the file, so glyph 33 can reach the dialog's library only through
    // the load.
    CFontLib saved;
    static_cast<TFontMapEntry*>(saved.GetEntry(100))->enabled = 1;
    static_cast<TFontMapEntry*>(saved.GetEntry(100))->glyph = 33;
    ASSERT_TRUE(saved.Save(FileOf("Jazz.lib")));
    // Queued before the button runs, since the load asks for its file at once.
    QueueFileDialogAnswer(PathOf("Jazz.lib"));
    m_dialog.RunControl(CFontLibDlg::kLoad);
    EXPECT_EQ(EntryOf(100).glyph, 33);
    EXPECT_STREQ(m_dialog.GetShownName(), "Jazz");
}

TEST_F(FontLibDlgTest, ScoreFontMapIsEditedOnACopyAndCreatedOnlyOnOk)
{
    std::unique_ptr<CZinDoc> doc = MakeDocument();
    ASSERT_EQ(doc->GetFontMap(), nullptr);
    // Cancel goes first, on the same score: it must leave the score without a map, so the OK pass
    // starts from none as well.
    for (bool ok : {false, true}) {
        // Set up before the command, which does not return until the dialog is closed.
        ActOnNextFontMapDialog(
            [this] {
                // In the second pass this also shows that the entry enabled before Cancel has not
                // lingered in the library.
                EXPECT_EQ(EntryOf(90).enabled, 0); // a score without a map shows none mapped
                // (The offset fields apply to the selected character on OK: none here.)
                CFontLibDlg::SetSelected(-1);
                auto* entry = static_cast<TFontMapEntry*>(Libs().Font().GetEntry(90));
                entry->enabled = 1;
                entry->glyph = 120;
                entry->dx = 7;
                // The entry is written directly, past the dialog's own editing, so the change has
                // to be flagged by hand.
                Libs().Font().SetModified(true);
            },
            ok);
        doc->DoCommand(33014);
        if (!ok) {
            EXPECT_EQ(doc->GetFontMap(), nullptr);
            continue;
        }
        ASSERT_NE(doc->GetFontMap(), nullptr);
        EXPECT_EQ(doc->GetFontMap()->entries[90].glyph, 120);
        // With no earlier map to take it from, the new map's default is the current music font.
        EXPECT_EQ(doc->GetFontMap()->defaultFont, gMusicFont.font);
        EXPECT_TRUE(doc->IsModified());
    }
    // Offsets are kept in fifths in the score file: 7 comes back as 5.
    std::unique_ptr<CZinDoc> reread = MakeDocument();
    ASSERT_EQ(LoadBytes(*reread, SaveBytes(*doc)), 0);
    ASSERT_NE(reread->GetFontMap(), nullptr);
    EXPECT_EQ(reread->GetFontMap()->entries[90].dx, 5);
}

} // namespace
