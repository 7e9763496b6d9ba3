// The transcription of performed notes: starts rounded to the grid, chords of notes played
// together, tuplets, notes that overlap dealt out over voices, and notes held across the bar
// line tied.
#include "model/DocTestSupport.h"

#include "foundation/Errors.h"
#include "interchange/Transcriber.h"
#include "model/PerformedNote.h"
#include "model/TrkBar.h"
#include "model/TrkBarItems.h"
#include "notation/RawNote.h"
#include "notation/Rest.h"
#include "notation/Tie.h"
#include "notation/Tuplet.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct TTranscribedNote
{
    int bar;
    int time;
    int heads;
    bool tiedOn;
    int value;   // note-value code
    int divisor; // tuplet ratio, 0 when not in a tuplet
    int multiplier;
    int voice;
};

class TranscriberTest : public ::testing::Test
{
protected:
    void SetUp() override { MakeScore(4, 4); }
    void MakeScore(int numerator, int denominator)
    {
        TScoreShape shape;
        shape.bars = 3;
        shape.numerator = numerator;
        shape.denominator = denominator;
        m_doc = MakeDocument(shape);
    }
    CScore& Score() { return m_doc->GetScore(); }
    void Play(int bar, int time, int pitch, int duration)
    {
        TPerformedNote played;
        played.time = int16_t(time);
        played.pitch = uint8_t(pitch);
        played.playedDuration = duration;
        ASSERT_TRUE(Score().GetTrkBar(0, int16_t(bar))->AddRawNote(played));
    }
    std::vector<TTranscribedNote> Transcribe(bool severalVoices = false)
    {
        gTranscriber.Setup(&Score(), 120, true, true, severalVoices);
        EXPECT_EQ(gTranscriber.TranscribeBars(0, 0, 2, 0), kErrNone);
        std::vector<TTranscribedNote> notes;
        for (int16_t b = 0; b < Score().GetBarCount(); ++b) {
            for (CBarItem* item = Score().GetTrkBar(0, b)->GetItems(); item->Rec().item.kind != 255;
                 item = item->GetNext()) {
                if (item->IsDeleted())
                    continue;
                EXPECT_NE(item->Rec().item.kind, trkbar::kKindRawNote);
                if (item->Rec().item.kind != trkbar::kKindNote)
                    continue;
                auto& note = *static_cast<CRawNote*>(item);
                notes.push_back({b, item->Rec().time, note.GetHeadCount(),
                                 (note.GetHead(0).ties & kHeadTieStart) != 0, note.GetValueCode(),
                                 note.Rec().head.tupletDivisor, note.Rec().head.tupletMultiplier,
                                 item->GetVoice()});
            }
        }
        return notes;
    }
    // The live items of the kind in the bar.
    std::vector<CBarItem*> ItemsOf(int bar, uint8_t kind)
    {
        std::vector<CBarItem*> items;
        for (CBarItem* item = Score().GetTrkBar(0, int16_t(bar))->GetItems(); !item->IsEnd();
             item = item->GetNext())
            if (!item->IsDeleted() && item->Rec().item.kind == kind)
                items.push_back(item);
        return items;
    }
    // Every voice of the bar adds up to the bar's length again after the transcription.
    void ExpectBarsFilled()
    {
        for (int16_t b = 0; b < Score().GetBarCount(); ++b)
            EXPECT_EQ(Score().GetTrkBar(0, b)->Retime(), 0) << "bar " << b;
    }
    std::unique_ptr<CZinDoc> m_doc;
};

TEST_F(TranscriberTest, RoundToGrid)
{
    gTranscriber.Setup(&Score(), 120, true, true, false);
    struct Case
    {
        int time;
        int rounded;
    };
    const Case kCases[] = {{58, 0}, {61, 0}, {62, 120}, {480 + 61, 480}, {480 + 62, 600}, {0, 0}};
    for (const Case& c : kCases)
        EXPECT_EQ(gTranscriber.RoundToGrid(c.time), c.rounded) << c.time;
}

TEST_F(TranscriberTest, StartsLandOnTheGridAndKeepTheirPlayedTime)
{
    Play(0, 480 + 58, 60, 400);
    Play(0, 960 + 61, 62, 400);
    Play(0, 1440 + 62, 64, 300);
    const auto notes = Transcribe();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].time, 480);
    EXPECT_EQ(notes[1].time, 960);
    EXPECT_EQ(notes[2].time, 1560);
    // The played start is time plus offset.
    CBarItem* first = Score().GetTrkBar(0, 0)->GetItems();
    while (first->Rec().item.kind != trkbar::kKindNote)
        first = first->GetNext();
    EXPECT_EQ(first->Rec().time + static_cast<CRawNote*>(first)->GetHead(0).startOffset, 538);
}

TEST_F(TranscriberTest, NotesPlayedTogetherMakeAChord)
{
    Play(0, 0, 60, 470);
    Play(0, 20, 64, 470);
    Play(0, 10, 67, 470);
    const auto notes = Transcribe();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].heads, 3);
}

TEST_F(TranscriberTest, ANoteAcrossTheBarLineBecomesTwoTiedNotes)
{
    Play(0, 1440, 60, 960);
    const auto notes = Transcribe();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].bar, 0);
    EXPECT_EQ(notes[0].time, 1440);
    EXPECT_TRUE(notes[0].tiedOn);
    EXPECT_EQ(notes[1].bar, 1);
    EXPECT_EQ(notes[1].time, 0);
}

TEST_F(TranscriberTest, EvenNotesInTheTimeOfTwoBecomeTriplets)
{
    // Played about a third of a beat apart (or of two beats), each held most of its third.
    struct Case
    {
        const char* name;
        std::vector<int> starts;
        int length;   // played, ticks
        int value;    // note-value code of the tuplet notes
        bool bracket; // a tuplet mark over the notes (beamed eighths show the number on the beam)
    };
    const Case kCases[] = {
        {"eighths", {0, 160, 320}, 150, kValueEighth, false},
        {"eighths played unevenly", {5, 150, 335}, 140, kValueEighth, false},
        {"quarters", {0, 320, 640}, 300, kValueQuarter, true},
        {"quarters on the third beat", {960, 1280, 1600}, 300, kValueQuarter, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        MakeScore(4, 4);
        for (std::size_t n = 0; n < c.starts.size(); ++n)
            Play(0, c.starts[n], 60 + 2 * int(n), c.length);
        const auto notes = Transcribe();
        ASSERT_EQ(notes.size(), c.starts.size());
        const int unit = c.value == kValueEighth ? 160 : 320;
        for (std::size_t n = 0; n < notes.size(); ++n) {
            EXPECT_EQ(notes[n].time, c.starts[0] / unit * unit + int(n) * unit) << n;
            EXPECT_EQ(notes[n].value, c.value) << n;
            EXPECT_EQ(notes[n].divisor, 3) << n;
            EXPECT_EQ(notes[n].multiplier, 2) << n;
        }
        const auto tuplets = ItemsOf(0, CTuplet::kKind);
        ASSERT_EQ(tuplets.size(), c.bracket ? 1u : 0u);
        if (c.bracket) {
            EXPECT_EQ(tuplets[0]->Rec().time, c.starts[0]);
            EXPECT_EQ(tuplets[0]->As<CTuplet>().Rec().first, 3);
            EXPECT_EQ(tuplets[0]->As<CTuplet>().Rec().second, 2);
        }
        ExpectBarsFilled();
    }
}

TEST_F(TranscriberTest, ATripletWithOneNoteImpliesItsRests)
{
    // Held for one third, in the middle of a half note's time: rests fill the other thirds.
    Play(0, 320, 64, 320);
    const auto notes = Transcribe();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].time, 320);
    EXPECT_EQ(notes[0].value, kValueQuarter);
    EXPECT_EQ(notes[0].divisor, 3);
    ASSERT_EQ(ItemsOf(0, CTuplet::kKind).size(), 1u);
    const auto rests = ItemsOf(0, trkbar::kKindRest);
    ASSERT_FALSE(rests.empty());
    EXPECT_EQ(rests[0]->Rec().time, 0);
    EXPECT_EQ(rests[0]->As<CRest>().Rec().tupletDivisor, 3);
    ExpectBarsFilled();
}

TEST_F(TranscriberTest, ATupletsLastNoteHeldOnIsTiedToAPlainNote)
{
    // Quarter triplets whose last note sounds until the fourth beat's end.
    Play(0, 0, 60, 300);
    Play(0, 320, 62, 300);
    Play(0, 640, 64, 760);
    const auto notes = Transcribe();
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[2].divisor, 3);
    EXPECT_TRUE(notes[2].tiedOn);
    EXPECT_EQ(notes[3].time, 960);
    EXPECT_EQ(notes[3].divisor, 0);
    EXPECT_EQ(notes[3].value, kValueQuarter);
    EXPECT_EQ(ItemsOf(0, CTie::kKind).size(), 1u);
    ExpectBarsFilled();
}

TEST_F(TranscriberTest, NotesOffTheThirdsStayPlain)
{
    // Eighths, a dotted rhythm, and a third whose only note is at its start (a plain note).
    struct Case
    {
        const char* name;
        std::vector<int> starts;
        std::vector<int> lengths;
    };
    const Case kCases[] = {
        {"eighths", {0, 240, 480, 720}, {200, 200, 200, 200}},
        {"dotted", {0, 360, 480}, {340, 100, 400}},
        {"swing held long", {0, 320, 480, 800}, {300, 150, 300, 150}},
        {"one note held a third", {0}, {320}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        MakeScore(4, 4);
        for (std::size_t n = 0; n < c.starts.size(); ++n)
            Play(0, c.starts[n], 60, c.lengths[n]);
        for (const TTranscribedNote& note : Transcribe())
            EXPECT_EQ(note.divisor, 0) << note.time;
        EXPECT_TRUE(ItemsOf(0, CTuplet::kKind).empty());
        ExpectBarsFilled();
    }
}

TEST_F(TranscriberTest, FiveNotesInADottedQuarterOfSixEight)
{
    // 720 / 5 = 144 ticks apart make five sixteenths in the time of six; a tick closer, none.
    struct Case
    {
        int apart;
        int divisor;
    };
    for (const Case& c : {Case{144, 5}, Case{143, 0}}) {
        SCOPED_TRACE(c.apart);
        MakeScore(6, 8);
        for (int n = 0; n < 5; ++n)
            Play(0, n * c.apart, 60 + n, 100);
        const auto notes = Transcribe();
        ASSERT_EQ(notes.size(), 5u);
        for (int n = 0; n < 5; ++n) {
            EXPECT_EQ(notes[n].divisor, c.divisor) << n;
            if (c.divisor != 0) {
                EXPECT_EQ(notes[n].time, n * 144);
                EXPECT_EQ(notes[n].multiplier, 6);
                EXPECT_EQ(notes[n].value, kValueEighth + 1);
            }
        }
        ExpectBarsFilled();
    }
}

TEST_F(TranscriberTest, OverlappingNotesGoToOtherVoices)
{
    // A high half note; a low quarter entering while it sounds takes voice 1. A note starting
    // where both end goes to the voice whose last note is nearest in pitch.
    struct Case
    {
        int pitch;
        int voice;
    };
    for (const Case& c : {Case{50, 1}, Case{76, 0}}) {
        SCOPED_TRACE(c.pitch);
        MakeScore(4, 4);
        Play(0, 0, 72, 950);
        Play(0, 480, 55, 470);
        Play(0, 960, c.pitch, 470);
        const auto notes = Transcribe(true);
        ASSERT_EQ(notes.size(), 3u);
        EXPECT_EQ(notes[0].time, 0);
        EXPECT_EQ(notes[0].voice, 0);
        EXPECT_EQ(notes[0].value, kValueHalf);
        EXPECT_EQ(notes[1].time, 480);
        EXPECT_EQ(notes[1].voice, 1);
        EXPECT_EQ(notes[2].time, 960);
        EXPECT_EQ(notes[2].voice, c.voice);
        ExpectBarsFilled();
    }
}

TEST_F(TranscriberTest, OneVoiceCutsOverlappingNotes)
{
    // Without several voices the half note ends where the next note begins.
    Play(0, 0, 72, 950);
    Play(0, 480, 55, 470);
    const auto notes = Transcribe(false);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].value, kValueQuarter);
    EXPECT_EQ(notes[1].voice, 0);
}

TEST_F(TranscriberTest, NoteLengthsAreCutIntoPlainValuesThatShowTheBeats)
{
    // Start, limit (the next note), played end; the pieces' bars, starts and lengths.
    struct Piece
    {
        int bar;
        int start;
        int length;
    };
    struct Case
    {
        const char* name;
        int numerator;
        int denominator;
        int start;
        int limit;
        int end;
        std::vector<Piece> pieces;
    };
    const Case kCases[] = {
        {"five sixteenths last to the dotted quarter", 4, 4, 0, 1920, 600, {{0, 0, 720}}},
        {"off the beat up to the beat", 4, 4, 120, 1920, 480, {{0, 120, 360}}},
        {"syncopated across the middle beat", 4, 4, 240, 1920, 960, {{0, 240, 720}}},
        {"a half from the second beat", 4, 4, 480, 1920, 1440, {{0, 480, 960}}},
        {"five eighths: a half and an eighth", 4, 4, 0, 1440, 1200, {{0, 0, 960}, {0, 960, 240}}},
        {"from a beat's last sixteenth over the next",
         4,
         4,
         360,
         1920,
         600,
         {{0, 360, 120}, {0, 480, 240}}},
        {"held past the last beat into the next bar",
         4,
         4,
         1440,
         3840,
         2400,
         {{0, 1440, 480}, {1, 0, 480}}},
        {"held a little past its half note", 4, 4, 0, 1920, 1000, {{0, 0, 960}}},
        {"a dotted quarter of six-eight", 6, 8, 0, 1440, 720, {{0, 0, 720}}},
        {"five eighths of six-eight", 6, 8, 0, 1440, 1200, {{0, 0, 720}, {0, 720, 480}}},
        {"cut at the last bar's end", 4, 4, 1440, 9999, 9000, {{2, 1440, 480}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        MakeScore(c.numerator, c.denominator);
        gTranscriber.Setup(&Score(), 120, true, true, false);
        const int bar = std::string(c.name).find("last bar") != std::string::npos ? 2 : 0;
        const auto pieces =
            gTranscriber.SplitDuration(int16_t(bar), c.start, c.limit, c.start, c.end);
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t n = 0; n < pieces.size(); ++n) {
            EXPECT_EQ(pieces[n].bar, c.pieces[n].bar) << n;
            EXPECT_EQ(pieces[n].start, c.pieces[n].start) << n;
            EXPECT_EQ(pieces[n].length, c.pieces[n].length) << n;
            EXPECT_EQ(pieces[n].tiedFrom, n > 0) << n;
            EXPECT_EQ(pieces[n].tiedTo, n + 1 < pieces.size()) << n;
        }
    }
}

TEST_F(TranscriberTest, ALongNoteIsWrittenAsTiedPiecesWithARestAfter)
{
    // Five eighths before a note on the fourth beat: a half tied to an eighth, then a rest.
    Play(0, 0, 60, 1200);
    Play(0, 1440, 62, 400);
    const auto notes = Transcribe();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].time, 0);
    EXPECT_EQ(notes[0].value, kValueHalf);
    EXPECT_TRUE(notes[0].tiedOn);
    EXPECT_EQ(notes[1].time, 960);
    EXPECT_EQ(notes[1].value, kValueEighth);
    EXPECT_FALSE(notes[1].tiedOn);
    EXPECT_EQ(notes[2].time, 1440);
    EXPECT_EQ(ItemsOf(0, CTie::kKind).size(), 1u);
    const auto rests = ItemsOf(0, trkbar::kKindRest);
    ASSERT_EQ(rests.size(), 1u);
    EXPECT_EQ(rests[0]->Rec().time, 1200);
    // The last piece keeps the played length; the tied piece lasts to the next.
    CBarItem* first = Score().GetTrkBar(0, 0)->GetItems();
    while (first->IsDeleted() || first->Rec().item.kind != trkbar::kKindNote)
        first = first->GetNext();
    EXPECT_EQ(first->As<CRawNote>().GetHead(0).duration, 959);
    ExpectBarsFilled();
}

TEST_F(TranscriberTest, AChordPlayedAcrossAGridLineTakesItsLaterNotesLine)
{
    // Two keys played 50 ticks apart on either side of a grid line make one chord on the later
    // line; at the bar's start, a chord whose first key was played well before goes back to the
    // bar line.
    struct Case
    {
        int first;
        int second;
        int time;
    };
    for (const Case& c : {Case{30, 80, 0}, Case{300, 355, 360}}) {
        SCOPED_TRACE(c.first);
        MakeScore(4, 4);
        Play(0, c.first, 60, 900);
        Play(0, c.second, 64, 900);
        const auto notes = Transcribe();
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes[0].time, c.time);
        for (const TTranscribedNote& note : notes)
            EXPECT_EQ(note.heads, 2) << note.time;
        ExpectBarsFilled();
    }
}

TEST_F(TranscriberTest, AChordsHeadsAreSpelledApart)
{
    // F with F sharp: the sharp goes to the next line as G flat. C sharp with B flat in C
    // major: the sharp is spelled flat.
    struct Case
    {
        int low;
        int high;
    };
    for (const Case& c : {Case{65, 66}, Case{61, 70}}) {
        SCOPED_TRACE(c.high);
        MakeScore(4, 4);
        Play(0, 0, c.low, 900);
        Play(0, 5, c.high, 900);
        Transcribe();
        const auto chords = ItemsOf(0, trkbar::kKindNote);
        ASSERT_EQ(chords.size(), 1u);
        const auto& chord = chords[0]->As<CRawNote>();
        ASSERT_EQ(chord.GetHeadCount(), 2);
        EXPECT_NE(chord.GetHead(0).line, chord.GetHead(1).line);
        for (int h = 0; h < 2; ++h) {
            EXPECT_NE(CRawNote::GetAccidental(chord.GetHead(h)), kAccSharp) << h;
            EXPECT_FALSE(CRawNote::IsHeadSelected(chord.GetHead(h))) << h;
        }
    }
}

TEST_F(TranscriberTest, ATupletsLastNoteHeldIntoTheNextBarIsTiedThere)
{
    // Quarter triplets on the last half of the bar, the last held through the next beat.
    Play(0, 960, 60, 300);
    Play(0, 1280, 62, 300);
    Play(0, 1600, 64, 800);
    const auto notes = Transcribe();
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[2].divisor, 3);
    EXPECT_TRUE(notes[2].tiedOn);
    EXPECT_EQ(notes[3].bar, 1);
    EXPECT_EQ(notes[3].time, 0);
    EXPECT_EQ(notes[3].divisor, 0);
    EXPECT_EQ(notes[3].value, kValueQuarter);
    ExpectBarsFilled();
}

TEST_F(TranscriberTest, AVoiceEnteringLateKeepsItsPlaceWhenAnotherIsBeamed)
{
    // Three voices: a held note, a bass, and a third voice entering on the second beat, while
    // the first goes on in eighths that are beamed.
    Play(0, 0, 72, 900);
    Play(0, 0, 43, 1900);
    Play(0, 480, 74, 400);
    Play(0, 960, 72, 230);
    Play(0, 1200, 74, 230);
    Play(0, 1440, 76, 230);
    Play(0, 1680, 77, 230);
    const auto notes = Transcribe(true);
    bool found = false;
    for (const TTranscribedNote& note : notes)
        if (note.voice == 2) {
            EXPECT_EQ(note.time, 480);
            found = true;
        }
    EXPECT_TRUE(found);
    ExpectBarsFilled();
}

} // namespace

TEST_F(TranscriberTest, ATiedChainSoundsAsLongAsItWasPlayed)
{
    // The player follows a chain's ties to its last piece and lets that sound for its heads'
    // durations: the chain sounds from where the note was played for as long as it was held,
    // whichever pieces and held-on tuplet notes it was cut into.
    struct Case
    {
        int time;     // played, ticks from the start of bar 0
        int duration; // played
        int pieces;
    };
    const Case cases[] = {
        {0, 5280, 3},    // a whole, a whole, a half tied on
        {1440, 2880, 3}, // a quarter, a whole and a quarter
        {470, 2400, 2},  // a little early
        {130, 1000, 3},  // a little late
        {1600, 800, 2},  // the last of quarter triplets held into the next bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        MakeScore(4, 4);
        if (c.time == 1600) {
            Play(0, 960, 60, 300);
            Play(0, 1280, 62, 300);
        }
        Play(0, c.time, 67, c.duration);
        Transcribe();
        CTrkBar& trkBar = *Score().GetTrkBar(0, 0);
        trkBar.MakeCurrent();
        CRawNote* first = nullptr;
        for (CBarItem* note : ItemsOf(0, trkbar::kKindNote))
            if (!first && note->As<CRawNote>().GetHead(0).pitch == 67)
                first = &note->As<CRawNote>();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Rec().head.item.time + first->GetHead(0).startOffset, c.time);
        EXPECT_EQ(trkBar.GetTiedDuration(*first, 0), c.duration);
        int pieces = 0;
        for (int b = 0; b < 3; ++b)
            for (CBarItem* note : ItemsOf(b, trkbar::kKindNote))
                pieces += note->As<CRawNote>().GetHead(0).pitch == 67 ? 1 : 0;
        EXPECT_EQ(pieces, c.pieces);
        ExpectBarsFilled();
    }

    // A chord whose notes were let go apart: each head sounds its own length, the shorter one
    // not tied on past its sound.
    MakeScore(4, 4);
    Play(0, 0, 67, 2880);
    Play(0, 0, 64, 1440);
    Transcribe();
    CTrkBar& trkBar = *Score().GetTrkBar(0, 0);
    trkBar.MakeCurrent();
    std::vector<CBarItem*> notes = ItemsOf(0, trkbar::kKindNote);
    ASSERT_FALSE(notes.empty());
    auto& chord = notes.front()->As<CRawNote>();
    ASSERT_EQ(chord.GetHeadCount(), 2);
    for (int h = 0; h < 2; ++h)
        EXPECT_EQ(trkBar.GetTiedDuration(chord, h), chord.GetHead(h).pitch == 67 ? 2880 : 1440)
            << "key " << int(chord.GetHead(h).pitch);
}

TEST_F(TranscriberTest, TheHeadsTiedOnAreTheOnesStillSounding)
{
    // A chord cut into tied pieces ties on the heads still sounding, whatever order they were
    // played in; two heads of one key (a unison) each keep their own length.
    struct TPlayed
    {
        int time;
        int pitch;
        int duration;
    };
    const std::vector<std::vector<TPlayed>> cases = {
        // two short notes played just before a chord of two longer ones: the long ones go on
        {{795, 44, 45}, {795, 32, 45}, {840, 33, 360}, {840, 45, 300}},
        // a unison held on for two lengths, after a note just before it
        {{795, 37, 45}, {840, 38, 300}, {840, 38, 360}},
    };
    for (const std::vector<TPlayed>& played : cases) {
        SCOPED_TRACE(played.back().pitch);
        MakeScore(4, 4);
        for (const TPlayed& note : played)
            Play(0, note.time, note.pitch, note.duration);
        Transcribe();
        CTrkBar& trkBar = *Score().GetTrkBar(0, 0);
        trkBar.MakeCurrent();
        std::vector<CBarItem*> notes = ItemsOf(0, trkbar::kKindNote);
        ASSERT_FALSE(notes.empty());
        auto& chord = notes.front()->As<CRawNote>();
        ASSERT_EQ(chord.GetHeadCount(), int(played.size()));
        // Each head sounds from where it was played (its offset from the chord's time) to where
        // it was let go.
        const int time = chord.Rec().head.item.time;
        std::multiset<std::pair<int, int>> sounded;
        std::multiset<std::pair<int, int>> expected;
        for (int h = 0; h < chord.GetHeadCount(); ++h)
            sounded.insert({chord.GetHead(h).pitch,
                            chord.GetHead(h).startOffset + trkBar.GetTiedDuration(chord, h)});
        for (const TPlayed& note : played)
            expected.insert({note.pitch, note.time - time + note.duration});
        EXPECT_EQ(sounded, expected);
        ExpectBarsFilled();
    }
}
