// The lyric window: how typed text splits into syllables, the verse it stores, Apply, Insert and
// Delete as undoable steps, and how the application shows and hides it with the scores.
#include "ScoreWindowFixture.h"

#include "editing/CommandIds.h"
#include "editing/LyricTask.h"
#include "editing/Preferences.h"
#include "notation/FontChoices.h"
#include "model/LyricArray.h"
#include "model/TrkBar.h"
#include "notation/Lyric.h"
#include "notation/LyricLine.h"
#include "notation/Note.h"
#include "notation/RawNote.h"
#include "platform/ui/CmdUI.h"
#include "shell/ChordWnd.h"
#include "shell/Desktop.h"
#include "shell/TextBlock.h"
#include "shell/TextEdit.h"
#include "shell/ZinApp.h"
#include "shell/dialogs/LyricWnd.h"

#include <QTabBar>
#include <QTextEdit>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// "text:kind" for every syllable the parser finds, separated by spaces ("\r" shown as "CR").
std::string LyricWndParse(const std::string& text)
{
    // Walks the text the way a caller of the parser has to: each call starts where the previous
    // syllable says the next one begins, until the parser returns false. Characters the parser
    // swallows turn up in no part.
    std::string result;
    TParsedSyllable syllable;
    // The parser asks for the separators by text position; here the answer is the default set
    // everywhere.
    auto separators = [](int) { return TLyricSeparators{}; };
    for (int at = 0; CLyricWnd::ParseSyllable(text, at, separators, nullptr, syllable);
         at = syllable.next) {
        // The syllable covers start up to but not including end, so the difference is its length.
        std::string part =
            text.substr(std::size_t(syllable.start), std::size_t(syllable.end - syllable.start));
        if (part == "\r")
            part = "CR";
        // An extra space is itself a syllable, so it prints as a blank before its colon. "a  b"
        // therefore gives two blanks after "a:0", one joining the parts and one being the part.
        result += (result.empty() ? "" : " ") + part + ":" + std::to_string(syllable.kind);
        // A parser that did not move on would loop here for ever. The syllable has already been
        // added, so the comparison still shows where it got stuck.
        if (syllable.next <= at)
            break;
    }
    return result;
}

} // namespace

TEST(LyricWndParser, SplitsTextAtItsSeparators)
{
    struct Case
    {
        const char* text;
        const char* syllables;
    };
    // In these results 0 marks plain text, 1 an underscore, 2 a hyphen, and 3 an extra space or a
    // line break with no word before it. A space straight after an underscore counts as extra, so
    // "love_ _ me" gives six parts.
    const Case kCases[] = {
        {"Ky-ri-e", "Ky:0 -:2 ri:0 -:2 e:0"},
        {"a b", "a:0 b:0"},      // one space between words is swallowed
        {"a  b", "a:0  :3 b:0"}, // every further one is an extra space
        {"love_ _ me", "love:0 _:1  :3 _:1  :3 me:0"},
        {"o_.h", "o:0 _:1 h:0"}, // a full stop after an extender goes with it
        {"a\r\nb", "a:0 b:0"},   // a line break ends a word
        {"\rb", "CR:3 b:0"},
        {"", ""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(LyricWndParse(c.text), c.syllables) << c.text;
}

TEST(LyricWndParser, JapaneseCharactersAreSyllablesUnlessJoined)
{
    TLyricSeparators japanese;
    japanese.japanese = true;
    auto separators = [&](int) { return japanese; };
    // A fixed width for whatever is measured, so the joined width can be checked without a real
    // font.
    auto width = [](const std::string&) { return 5; };
    // The caret ties its neighbours together: b and c become the one syllable "b^c", while a and d
    // stand alone.
    const std::string text = "ab^cd";
    std::vector<std::string> found;
    TParsedSyllable syllable;
    int joined = 0;
    for (int at = 0; CLyricWnd::ParseSyllable(text, at, separators, width, syllable);
         at = syllable.next) {
        found.push_back(
            text.substr(std::size_t(syllable.start), std::size_t(syllable.end - syllable.start)));
        joined += syllable.joinedWidth;
        // The flag follows from the Japanese setting and not from the characters, which are plain
        // letters here.
        EXPECT_TRUE(syllable.doubleByte);
    }
    // The three joined widths add up to 5, a single measurement, as there is one join in the text.
    EXPECT_EQ(found, (std::vector<std::string>{"a", "b^c", "d"}));
    EXPECT_EQ(joined, 5);
}

namespace {

// Puts a lyric window on a new score and works it as a user would, through button commands, fields
// and the editor. Text typed or fields set stay in the window until StoreVerse or the Apply button
// moves them into the verse.
class LyricWndTest : public ScoreWindowTest
{
protected:
    void SetUp() override
    {
        // The base comes first because it provides the frame the window is created in. The window
        // is given its document before it is shown, and Pump then lets the pending events run.
        ScoreWindowTest::SetUp();
        m_doc = OpenNew();
        ASSERT_NE(m_doc, nullptr);
        m_window = std::make_unique<CLyricWnd>();
        ASSERT_TRUE(m_window->Create(m_frame.get()));
        m_window->SetDocument(m_doc);
        m_window->Show();
        Pump();
    }
    void TearDown() override
    {
        // The window holds a pointer to the document, so it goes before the base class takes down
        // the rest.
        m_window.reset();
        ScoreWindowTest::TearDown();
    }

    CScore& Score() { return m_doc->GetScore(); }
    CLyricWnd& Window() { return *m_window; }
    void Press(int16_t id) { m_window->SendCommand(unsigned(id), BN_CLICKED); }
    // Replaces the whole text; nothing is appended.
    void Type(const std::string& text) { m_window->GetEditor()->ReplaceAll(text); }
    void Field(int16_t id, const char* text) { m_window->SetText(id, text); }

    // Quarter notes of voice 0 in track 0, one after another from the start of the bar.
    void AddNotes(int16_t bar, int count)
    {
        CTrkBar& trkBar = *Score().GetTrkBar(0, bar);
        for (int n = 0; n < count; ++n) {
            // Positions lie a quarter note of 480 apart, so four notes start at 0, 480, 960 and
            // 1440.
            CBarItem* item = trkBar.InsertNewItem(CNote::kKind, int16_t(480 * n));
            ASSERT_NE(item, nullptr);
            auto& note = item->As<CRawNote>();
            note.SetVoice(0);
            note.SetValueCode(kValueQuarter);
            note.Rec().headCount = 1;
            THeadRec head{};
            // Pitches climb by semitones from 60, which makes each note of a bar different.
            head.pitch = uint8_t(60 + n);
            head.velocity = 64;
            head.duration = 480;
            note.SetHead(0, head);
        }
    }
    // The verse index of every live sung syllable of track 0, in order.
    std::vector<int> SungVerses()
    {
        // Verses are counted from 0 here, while the window's field counts from 1. Deleted items
        // can still stand in a bar's list and are passed over, and the list stops at its end
        // marker.
        std::vector<int> verses;
        for (int16_t b = 0; b < Score().GetBarCount(); ++b)
            for (CBarItem* item = Score().GetTrkBar(0, b)->GetItems(); item && !item->IsEnd();
                 item = item->GetNext())
                if (!item->IsDeleted() && item->Header().kind == CLyric::kKind)
                    verses.push_back(item->As<CLyric>().Rec().verse);
        // Sorting drops the order within the bars, so tests compare how many syllables each verse
        // has and not where they sit.
        std::sort(verses.begin(), verses.end());
        return verses;
    }
    // A new verse after the current one, with the text and verse number, applied.
    void AddAppliedVerse(const std::string& text, int verseNumber)
    {
        // Insert makes the new verse the current one, so the field and the text that follow belong
        // to it.
        Press(CLyricWnd::kInsertButton);
        Field(CLyricWnd::kVerseField, std::to_string(verseNumber).c_str());
        Type(text);
        Press(CLyricWnd::kApplyButton);
    }

    CZinDoc* m_doc = nullptr;
    std::unique_ptr<CLyricWnd> m_window;
};

} // namespace

TEST_F(LyricWndTest, AStoredVerseKeepsItsFieldsTextAndSyllables)
{
    // Puts the preferences back when the test ends, also when a failed ASSERT leaves it early;
    // they are global and would affect later tests.
    struct TStylesKept
    {
        TPreferences saved = gPreferences;
        ~TStylesKept() { gPreferences = saved; }
    } kept;
    for (TFontSpec& style : gPreferences.textStyles)
        style = TFontSpec{0, 0, 0, 0};
    // Without a verse the current index is -1 and the editor is hidden.
    EXPECT_EQ(Window().GetCurrentVerse(), -1);
    EXPECT_FALSE(Window().IsDlgItemVisible(CLyricWnd::kEditorFrame));
    Press(CLyricWnd::kInsertButton);
    ASSERT_EQ(Window().GetVerseCount(), 1);
    EXPECT_EQ(Window().GetVerse(0)->GetName(), "Lyrics 1");
    Field(CLyricWnd::kNameField, "A name that runs on for more than thirty characters");
    Field(CLyricWnd::kTrackField, "2");
    Field(CLyricWnd::kMeasureField, "3");
    Field(CLyricWnd::kVoiceField, "4");
    Field(CLyricWnd::kVerseField, "5");
    Type("love_ _ me");
    ASSERT_TRUE(Window().StoreVerse());

    const CLyricLine& verse = *Window().GetVerse(0);
    EXPECT_EQ(verse.GetName(), std::string("A name that runs on for more than thirty characters")
                                   .substr(0, CLyricWnd::kNameLength));
    // The fields count from 1 and the record from 0, so track "2" is stored as 1, and likewise for
    // measure, voice and verse.
    EXPECT_EQ(verse.Rec().track, 1);
    EXPECT_EQ(verse.Rec().startBar, 2);
    EXPECT_EQ(verse.Rec().voice, 3);
    EXPECT_EQ(verse.Rec().verse, 4);
    // The space right after each extender is no syllable of its own.
    const uint8_t kinds[] = {kSeparatorNone, kSeparatorExtender, kSeparatorExtender,
                             kSeparatorNone};
    // The parser finds six parts in "love_ _ me"; leaving out the two spaces after the underscores
    // makes four.
    ASSERT_EQ(verse.Rec().syllableCount, 4);
    for (int j = 0; j < 4; ++j) {
        const TLyricSyllable& syllable = *verse.GetSyllable(j);
        // The low bits carry the separator kind and the higher bits the font index, so the font
        // has to be masked off before comparing.
        EXPECT_EQ(syllable.fontAndFlag & kSyllableCarriedBits, kinds[j]) << j;
        EXPECT_GT(syllable.width, 0) << j;
    }
    EXPECT_EQ(verse.GetSyllableText(*verse.GetSyllable(3)), "me");
    // With no lyric style in the preferences the verse is written in the program's text face.
    int fontCount = 0;
    const TLyricFont* fonts = verse.GetFontTable(fontCount);
    ASSERT_GE(fontCount, 1);
    EXPECT_EQ(int(fonts[0].font.font), int(gTextFont.font));
    EXPECT_EQ(int(fonts[0].font.size), 12);
    // 48 bytes of fields, the text block, six bytes a syllable.
    std::vector<uint8_t> block;
    int16_t alignment = 0;
    // The editor still holds the text that was stored, so its block has the size of the one in the
    // record. Four syllables add 24 bytes to that and the 48 of fields.
    Window().GetEditor()->GetTextBlock(block, alignment);
    EXPECT_EQ(verse.Header().length, 48 + int(block.size()) + 6 * 4);
    EXPECT_EQ(Window().GetTabBar()->tabText(0).toStdString(), verse.GetName());

    // Coming back to the verse brings its text and fields back.
    Window().SelectVerse(0);
    std::string text;
    Window().GetEditor()->GetAllText(text);
    EXPECT_EQ(text, "love_ _ me");
    EXPECT_EQ(Window().GetNumber(CLyricWnd::kVerseField), 5);
}

TEST_F(LyricWndTest, TheStyleBoxesStyleTheSelectionAndTheVerseKeepsItsRuns)
{
    Press(CLyricWnd::kInsertButton);
    Type("Glo-ri-a");
    // Counting from 0, "Glo-" takes positions 0 to 3, so the selection from 4 to 8 is "ri-a".
    Window().GetEditor()->SetSel(4, 8);
    Window().SetComboSel(CLyricWnd::kStyleBox, 1); // Bold
    // Setting the selection from code sends no notice, so the change is reported by hand, as the
    // box would after a user's pick.
    Window().SendCommand(CLyricWnd::kStyleBox, CBN_SELCHANGE);
    ASSERT_TRUE(Window().StoreVerse());
    const CLyricLine& verse = *Window().GetVerse(0);
    int fontCount = 0;
    const TLyricFont* fonts = verse.GetFontTable(fontCount);
    // One font entry covers the text from the start and the second begins at position 4. Hyphens
    // count as syllables, so the list runs Glo, -, ri, -, a and "ri" has index 2.
    ASSERT_EQ(fontCount, 2);
    EXPECT_EQ(fonts[1].first, 4);
    EXPECT_EQ(fonts[1].font.style & 1, 1);
    // "ri" (the third syllable) starts in the bold run.
    EXPECT_EQ(verse.GetSyllable(2)->fontAndFlag >> kSyllableFontShift, 1);
    EXPECT_EQ(verse.GetSyllable(0)->fontAndFlag >> kSyllableFontShift, 0);

    // Shown again, the text has its runs back.
    Window().GetEditor()->ReplaceAll("");
    Window().SelectVerse(0);
    std::vector<uint8_t> block;
    int16_t alignment = 0;
    Window().GetEditor()->GetTextBlock(block, alignment);
    std::string text;
    std::vector<TTextRun> runs;
    ASSERT_TRUE(ReadTextBlock(block, text, runs));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].start, 4);
    EXPECT_EQ(runs[1].font.style & 1, 1);
}

TEST_F(LyricWndTest, ALongVerseFitsItsRecord)
{
    Press(CLyricWnd::kInsertButton);
    std::string text;
    // Each "a-" gives two syllables, 2400 in all. At six bytes each they take 14400 bytes, to
    // which the fields and the text block are added.
    for (int n = 0; n < 1200; ++n)
        text += "a-";
    Type(text);
    ASSERT_TRUE(Window().StoreVerse());
    EXPECT_EQ(Window().GetVerse(0)->Rec().syllableCount, 2400);
}

TEST_F(LyricWndTest, ApplyPlacesTheVerseAndUndoTakesItBack)
{
    // Eight notes over two bars leave room for seven sung syllables, so the verse has to run on
    // into the second bar.
    AddNotes(0, 4);
    AddNotes(1, 4);
    Press(CLyricWnd::kInsertButton);
    // With a single verse there is nothing to switch between, and the tabs are hidden.
    EXPECT_FALSE(Window().IsDlgItemVisible(CLyricWnd::kTabs));
    Type("Ky-ri-e e-le-i-son");
    Press(CLyricWnd::kApplyButton);
    // Seven syllables and five hyphens.
    EXPECT_EQ(SungVerses().size(), 12u);
    EXPECT_EQ(m_doc->GetUndoTask()->GetNameId(), CLyricTask::kNameId);

    // An emptied verse takes its syllables away.
    Type("");
    Press(CLyricWnd::kApplyButton);
    EXPECT_TRUE(SungVerses().empty());
    // Undo brings the syllables back with the text they were made from.
    m_doc->UndoLastTask();
    // One undo restores both sides, the lyric items in the bars and the verse in the window, so
    // the two cannot drift apart.
    EXPECT_EQ(SungVerses().size(), 12u);
    std::string text;
    Window().GetEditor()->GetAllText(text);
    EXPECT_EQ(text, "Ky-ri-e e-le-i-son");
    EXPECT_EQ(Window().GetVerse(0)->Rec().syllableCount, 12);

    // A measure outside the score cannot be applied.
    Field(CLyricWnd::kMeasureField, "999");
    // Refreshes the button from the new field value before it is checked.
    Window().UpdateControls();
    EXPECT_FALSE(Window().GetDlgItem(CLyricWnd::kApplyButton)->isEnabled());
}

TEST_F(LyricWndTest, InsertingBetweenVersesRenumbersTheirSyllables)
{
    // Both verses are set to the same four notes, so they differ only in their verse index.
    AddNotes(0, 4);
    AddAppliedVerse("a b c d", 1);
    AddAppliedVerse("e f g h", 2);
    ASSERT_EQ(Window().GetVerseCount(), 2);
    EXPECT_EQ(SungVerses(), (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}));

    // Changing the tab bar directly has to move the window to that verse as well.
    Window().GetTabBar()->setCurrentIndex(0);
    EXPECT_EQ(Window().GetCurrentVerse(), 0);
    Press(CLyricWnd::kInsertButton);
    EXPECT_EQ(Window().GetVerseCount(), 3);
    EXPECT_EQ(Window().GetCurrentVerse(), 1);
    EXPECT_EQ(Window().GetTabBar()->count(), 3);
    // The empty new verse takes index 1 and has no syllables, so the verse after it moves from 1
    // to 2 and its four sung syllables move with it. Otherwise they would belong to the wrong
    // verse.
    EXPECT_EQ(SungVerses(), (std::vector<int>{0, 0, 0, 0, 2, 2, 2, 2}));

    m_doc->UndoLastTask();
    EXPECT_EQ(Window().GetVerseCount(), 2);
    EXPECT_EQ(Window().GetTabBar()->count(), 2);
    // The renumbering belongs to the same undo step as the insertion.
    EXPECT_EQ(SungVerses(), (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}));
}

TEST_F(LyricWndTest, DeletingAVerseTakesItsSyllablesAndLastlyTheControls)
{
    AddNotes(0, 4);
    AddAppliedVerse("a b", 1);
    AddAppliedVerse("c d", 2);
    Window().GetTabBar()->setCurrentIndex(0);
    Press(CLyricWnd::kDeleteButton);
    EXPECT_EQ(Window().GetVerseCount(), 1);
    // The two syllables left are those of "c d", whose verse moved from index 1 to 0 when the
    // first was deleted.
    EXPECT_EQ(SungVerses(), (std::vector<int>{0, 0}));
    m_doc->UndoLastTask();
    EXPECT_EQ(SungVerses(), (std::vector<int>{0, 0, 1, 1}));
    // Redo removes the first verse again, so the next Delete takes the last one.
    m_doc->RedoNextTask();

    Press(CLyricWnd::kDeleteButton);
    EXPECT_EQ(Window().GetVerseCount(), 0);
    EXPECT_EQ(Window().GetCurrentVerse(), -1);
    EXPECT_EQ(Window().GetTabBar()->count(), 0);
    EXPECT_TRUE(SungVerses().empty());
    for (int16_t id : {CLyricWnd::kDeleteButton, CLyricWnd::kApplyButton, CLyricWnd::kNameField,
                       CLyricWnd::kVerseField})
        EXPECT_FALSE(Window().GetDlgItem(id)->isEnabled()) << id;
    // Insert stays enabled, as it is what starts a new verse when none is left.
    EXPECT_TRUE(Window().GetDlgItem(CLyricWnd::kInsertButton)->isEnabled());
}

namespace {

// Runs the application object with its desktop and lyric window, to test the command that shows
// the window and the way its visibility follows the open scores.
class LyricWndAppTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // These settings are global, so they are reset before new scores are made from them.
        gNewScoreSettings.SetDefaults();
        m_assembly = std::make_unique<CAssembly>(app);
        auto desktop = std::make_unique<CDesktop>();
        // The frame is loaded while the test still owns the desktop; after the move below the
        // local pointer is empty.
        ASSERT_TRUE(desktop->LoadFrame(128));
        app.UseDesktop(std::move(desktop));
        app.RegisterDocTemplate();
        ASSERT_TRUE(app.CreateLyricWindow());
    }
    void TearDown() override
    {
        // Documents are closed while the assembly still stands.
        app.CloseAllDocuments();
        m_assembly.reset();
    }
    // Whether the command is enabled and checked.
    std::pair<bool, bool> State(UINT id)
    {
        // Records what the command's update handler says instead of changing a menu or button.
        struct CProbe : CCmdUI
        {
            void Enable(bool on) override
            {
                enabled = on;
                // As in MFC, this tells DoUpdate that a handler has decided, so its own default
                // does not override the answer.
                m_bEnableChanged = true;
            }
            void SetCheck(int check) override { checked = check; }
            bool enabled = false;
            int checked = 0;
        } probe;
        probe.m_nID = id;
        // With true, a command that nobody handles comes out disabled.
        probe.DoUpdate(&app, true);
        return {probe.enabled, probe.checked != 0};
    }
    void Send(UINT id) { app.OnCmdMsg(id, CN_COMMAND, nullptr); }

    // The assembly is built on the application, so it is declared after it and would be destroyed
    // before it.
    CZinApp app;
    std::unique_ptr<CAssembly> m_assembly;
};

} // namespace

TEST_F(LyricWndAppTest, ShownForTheActiveScoreAndHiddenWithTheLastOne)
{
    CLyricWnd& window = *app.GetLyricWnd();
    // The window already exists from SetUp, but stays hidden until the command shows it.
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(State(kCmdLyricsWindow), std::make_pair(false, false));

    CZinDoc* doc = app.NewDocumentFile();
    ASSERT_NE(doc, nullptr);
    app.SetActiveDoc(doc);
    // An active score enables the command, yet does not open the window by itself.
    EXPECT_EQ(State(kCmdLyricsWindow), std::make_pair(true, false));
    Send(kCmdLyricsWindow);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(window.GetDocument(), doc);
    EXPECT_EQ(State(kCmdLyricsWindow), std::make_pair(true, true));

    // The chord palette and the lyric window take turns.
    Send(37003);
    // Asked for only after the command that shows the palette.
    CChordWnd* palette = app.GetDesktop()->GetChordWnd();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->IsVisible());
    EXPECT_FALSE(window.IsVisible());
    Send(kCmdLyricsWindow);
    EXPECT_FALSE(palette->IsVisible());
    EXPECT_TRUE(window.IsVisible());

    app.CloseAllDocuments();
    EXPECT_FALSE(window.IsVisible());
    // The window lets go of its document, as the pointer would otherwise outlive the closed score.
    EXPECT_EQ(window.GetDocument(), nullptr);
}
