// The lyric task: a verse's syllables placed onto the notes of its voice (hyphens, extenders,
// extra spaces, tied notes, surplus syllables), the old syllables it replaces, and undo.
#include "TaskFixture.h"
#include "notation/LyricTestSupport.h"

#include "editing/LyricTask.h"
#include "model/LyricArray.h"
#include "notation/Lyric.h"
#include "editing/Preferences.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// One syllable of a test verse: "-" a hyphen, "_" an extender, " " an extra space, else text.
struct TLyricTaskSyllable
{
    std::string text;
    int16_t width = 0;
};

class LyricTaskTest : public TaskFixture
{
protected:
    void TearDown() override
    {
        gPreferences.skipTiedInLyrics = 1;
        TaskFixture::TearDown();
    }

    // Appends a verse of the syllables for track and voice from bar startBar; its index.
    int16_t AddVerse(const std::vector<TLyricTaskSyllable>& syllables, int track = 0,
                     int verseNumber = 0, int startBar = 0, int voice = 0)
    {
        std::string text;
        std::vector<TTestSyllable> records;
        for (const TLyricTaskSyllable& s : syllables) {
            const uint8_t kind = s.text == "-"   ? kSeparatorHyphen
                                 : s.text == "_" ? kSeparatorExtender
                                 : s.text == " " ? kSeparatorSpace
                                                 : kSeparatorNone;
            records.push_back({int16_t(text.size()), uint8_t(s.text.size()), 0, s.width, kind});
            text += s.text;
        }
        std::vector<unsigned char> verse =
            MakeVerse(text, {{0, {0, 12, 0, 0}}}, records, uint8_t(verseNumber), "Verse");
        AsVerse(verse).Rec().track = uint8_t(track);
        AsVerse(verse).Rec().startBar = int16_t(startBar);
        AsVerse(verse).Rec().voice = uint8_t(voice);
        EXPECT_NE(Score().GetLyricArray()->Add(verse.data()), nullptr);
        return int16_t(Score().GetLyricLineCount() - 1);
    }
    static std::vector<TLyricTaskSyllable> Words(std::initializer_list<const char*> texts)
    {
        std::vector<TLyricTaskSyllable> syllables;
        for (const char* text : texts)
            syllables.push_back({text, 0});
        return syllables;
    }

    // Runs the task for the verse on track; the task goes on the undo list when it succeeds.
    bool Apply(int16_t line, int16_t track = 0, bool relayout = true)
    {
        auto* task = new CLyricTask;
        task->Init(m_doc.get(), track, line);
        if (!task->ApplyLyrics(line, relayout, true)) {
            delete task;
            return false;
        }
        Doc().AddUndoTask(task);
        return true;
    }

    // The live sung syllables of the track, by bar and time.
    std::vector<CLyric*> Lyrics(int track)
    {
        std::vector<CLyric*> found;
        for (int16_t b = 0; b < Score().GetBarCount(); ++b)
            for (CBarItem* item = Score().GetTrkBar(int16_t(track), b)->GetItems();
                 item && !item->IsEnd(); item = item->GetNext())
                if (!item->IsDeleted() && item->Header().kind == CLyric::kKind)
                    found.push_back(&item->As<CLyric>());
        return found;
    }

    // What each voice-0 note of the track carries: the texts of its syllables in verse order,
    // notes separated by "|".
    std::string Placement(int track = 0)
    {
        std::string result;
        for (int16_t b = 0; b < Score().GetBarCount(); ++b) {
            CTrkBar& trkBar = *Score().GetTrkBar(int16_t(track), b);
            for (CBarItem* note = trkBar.GetItems(); note && !note->IsEnd();
                 note = note->GetNext()) {
                if (note->IsDeleted() || !note->IsNote() || note->GetVoice() != 0)
                    continue;
                std::map<std::pair<int, int>, std::string> texts; // by verse, syllable
                for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd();
                     item = item->GetNext()) {
                    if (item->IsDeleted() || item->Header().kind != CLyric::kKind ||
                        item->Rec().time != note->Rec().time)
                        continue;
                    const TLyricRec& rec = item->As<CLyric>().Rec();
                    const CLyricLine* verse = Score().GetLyricLine(rec.verse);
                    const TLyricSyllable* syllable =
                        verse ? verse->GetSyllable(rec.syllable) : nullptr;
                    texts[{rec.verse, rec.syllable}] =
                        syllable ? verse->GetSyllableText(*syllable) : "?";
                }
                for (const auto& [index, text] : texts)
                    result += text;
                result += "|";
            }
        }
        return result;
    }

    // Marks the n-th voice-0 note of the track-bar as continuing a tie.
    void TieIn(int bar, int n)
    {
        CRawNote& note = Items(0, bar).at(std::size_t(n))->As<CRawNote>();
        THeadRec head = note.GetHead(0);
        head.ties |= kHeadTieEnd;
        note.SetHead(0, head);
    }
};

TEST_F(LyricTaskTest, SyllablesGoOnTheNotesByTheirSeparators)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> syllables;
        std::vector<int> tiedIn; // notes of bar 0 that continue a tie
        bool skipTied;
        const char* placement; // bars 0 and 1, four quarters each
    };
    const Case kCases[] = {
        {"hyphens share the note before",
         {"Ky", "-", "ri", "-", "e", "e", "-", "le", "-", "i", "-", "son"},
         {},
         true,
         "Ky-|ri-|e|e-|le-|i-|son||"},
        {"extenders take notes of their own",
         {"love", "_", "_", "me"},
         {},
         true,
         "love|_|_|me|||||"},
        {"an extra space skips a note", {"a", " ", "b"}, {}, true, "a||b||||||"},
        {"surplus syllables are dropped",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         {},
         true,
         "1|2|3|4|5|6|7|8|"},
        {"tied notes are skipped", {"a", "b", "c"}, {1, 2}, true, "a|||b|c||||"},
        {"tied notes take syllables when not skipped",
         {"a", "b", "c"},
         {1, 2},
         false,
         "a|b|c||||||"},
        {"an extended syllable goes on over tied notes", {"a", "_", "b"}, {1}, true, "a|_|b||||||"},
        {"a hyphen after a space takes its own note",
         {"a", " ", "-", "b"},
         {},
         true,
         "a||-|b|||||"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Build({"tracks 1 bars 2", "0 0: n60 n62 n64 n65", "0 1: n67 n69 n71 n72"});
        Settle();
        for (int n : c.tiedIn)
            TieIn(0, n);
        gPreferences.skipTiedInLyrics = c.skipTied ? 1 : 0;
        std::vector<TLyricTaskSyllable> syllables;
        for (const char* text : c.syllables)
            syllables.push_back({text, 0});
        const int16_t line = AddVerse(syllables);
        ASSERT_TRUE(Apply(line));
        EXPECT_EQ(Placement(), c.placement);
    }
}

TEST_F(LyricTaskTest, ItemsCarryTheirVerseSyllableAndConnectors)
{
    Build({"tracks 1 bars 2", "0 0: n60 n62 n64", "0 1: n67 n69 n71 n72"});
    Settle();
    // Syllable widths in editor pixels: the hyphen inside a bar sits shifted by a quarter of
    // the difference of its neighbours (truncated toward zero), and keeps that shift through the
    // spacing of its bars that follows.
    const int16_t line = AddVerse({{"Ky", 8},
                                   {"-", 4},
                                   {"ri", 21},
                                   {"-", 4},
                                   {"e", 6},
                                   {"-", 4},
                                   {"son", 30},
                                   {"_", 0},
                                   {"a", 4}},
                                  0, 2);
    ASSERT_TRUE(Apply(line));
    struct Expected
    {
        int16_t syllable;
        uint8_t connector;
        int16_t centreShift;
        int16_t time;
    };
    const Expected kExpected[] = {
        {0, 0, 0, 0},
        {1, kLyricCentred, (8 - 21) / 4, 0},
        {2, 0, 0, 480},
        {3, kLyricCentred, (21 - 6) / 4, 480},
        {4, kLyricNextBar, 0, 960},                 // the next note is in bar 1
        {5, kLyricCentred | kLyricNextBar, 0, 960}, // no shift across the barline
        {6, kLyricLine, 0, 0},                      // held on by the extender
        {7, 0, 0, 480},
        {8, 0, 0, 960},
    };
    std::vector<CLyric*> lyrics = Lyrics(0);
    std::sort(lyrics.begin(), lyrics.end(),
              [](CLyric* a, CLyric* b) { return a->Rec().syllable < b->Rec().syllable; });
    ASSERT_EQ(lyrics.size(), std::size(kExpected));
    for (std::size_t i = 0; i < lyrics.size(); ++i) {
        SCOPED_TRACE(i);
        const TLyricRec& rec = lyrics[i]->Rec();
        EXPECT_EQ(rec.syllable, kExpected[i].syllable);
        EXPECT_EQ(rec.connector, kExpected[i].connector);
        EXPECT_EQ(rec.centreShift, kExpected[i].centreShift);
        EXPECT_EQ(rec.item.time, kExpected[i].time);
        EXPECT_EQ(rec.verse, line);
        EXPECT_EQ(rec.row, 2);
        EXPECT_EQ(lyrics[i]->GetVoice(), 0);
    }
}

TEST_F(LyricTaskTest, ApplyingAgainReplacesTheVerseAndSameNumberedVerses)
{
    Build({"tracks 2 bars 1", "0 0: n60 n62 n64 n65", "1 0: n48 n50 n52 n53"});
    Settle();
    const int16_t first = AddVerse(Words({"a", "b", "c", "d"}));
    const int16_t other = AddVerse(Words({"x", "y"}), 1, 1);
    ASSERT_TRUE(Apply(first));
    ASSERT_TRUE(Apply(other, 1));
    EXPECT_EQ(Doc().GetVerseCount(), 2); // the pages make room for two verse lines
    ASSERT_TRUE(Apply(first));
    EXPECT_EQ(Placement(0), "a|b|c|d|");
    EXPECT_EQ(Lyrics(0).size(), 4u);

    // The verse moved to track 1: its syllables leave track 0; there the other verse of verse
    // number 1 is kept, and on track 0 nothing remains.
    Score().GetLyricLine(first)->Rec().track = 1;
    ASSERT_TRUE(Apply(first, 1));
    EXPECT_EQ(Lyrics(0).size(), 0u);
    EXPECT_EQ(Placement(1), "ax|by|c|d|");

    // A verse of the same verse number in the span is replaced.
    const int16_t same = AddVerse(Words({"p", "q"}), 1, 1);
    ASSERT_TRUE(Apply(same, 1));
    EXPECT_EQ(Placement(1), "ap|bq|c|d|");

    // An emptied verse takes its syllables away.
    Score().GetLyricArray()->SetAt(same, MakeVerse("", {}, {}, 1, "Verse").data());
    ASSERT_TRUE(Apply(same, 1));
    EXPECT_EQ(Placement(1), "a|b|c|d|");
}

TEST_F(LyricTaskTest, UndoAndRedoSwapTheSyllablesAndTheVerses)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62 n64 n65"});
    Settle();
    const int16_t line = AddVerse(Words({"Glo", "-", "ri", "-", "a"}));
    const TBytes before = Saved();
    ASSERT_TRUE(Apply(line));
    const TBytes after = Saved();
    EXPECT_NE(before, after);
    Doc().UndoLastTask();
    EXPECT_EQ(Saved(), before);
    Doc().RedoNextTask();
    EXPECT_EQ(Saved(), after);
    EXPECT_EQ(Placement(), "Glo-|ri-|a||");
}

TEST_F(LyricTaskTest, AVoiceWithoutNotesOrAMissingVerseChangesNothing)
{
    Build({"tracks 1 bars 2", "0 0: n60 n62 n64 n65"});
    Settle();
    const int16_t line = AddVerse(Words({"a", "b"}), 0, 0, 1);
    const TBytes before = Saved();
    EXPECT_TRUE(Apply(line));
    EXPECT_EQ(Saved(), before);
    auto* task = new CLyricTask;
    task->Init(m_doc.get(), 0, 5);
    EXPECT_FALSE(task->ApplyLyrics(5, true, true));
    delete task;
    EXPECT_EQ(Saved(), before);
}

} // namespace
