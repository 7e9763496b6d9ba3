// Entry, rests and performed notes: the gaps of a voice, the rests a gap is filled with, heads
// added to a note, performed notes as played and split between two tracks.
#include "ScoreFixture.h"

#include "model/PerformedNote.h"
#include "model/ScorePos.h"
#include "notation/Note.h"
#include "notation/RawNote.h"
#include "notation/Rest.h"
#include "notation/Tie.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Adds a note with one head to a voice and returns the record inside the bar. Value codes run 1
// for a whole, 2 for a half, 3 for a quarter and 4 for an eighth. Later inserts and resizes may
// move records, so the tests fetch a note again through GetItems or take the pointer a call
// returns. The position is simply half the time, not what the bar's TimeToPos gives.
CBarItem& AddChord(CTrkBar& trkBar, int16_t time, int valueCode, int line = 0, int voice = 0,
                   int divisor = 0, int multiplier = 0)
{
    CBarItem* item = trkBar.InsertNewItem(CNote::kKind, time);
    EXPECT_NE(item, nullptr);
    item->InitAt(voice, time, int16_t(time / 2));
    auto& chord = item->As<CRawNote>();
    chord.SetValueCode(valueCode);
    chord.Rec().head.tupletDivisor = uint8_t(divisor);
    chord.Rec().head.tupletMultiplier = uint8_t(multiplier);
    chord.Rec().headCount = 1;
    THeadRec head{};
    head.line = int8_t(line);
    // The pitch is the same whatever line is asked for, so a test can tell this note from an
    // entered one by its 60.
    head.pitch = 60;
    chord.SetHead(0, head);
    return *item;
}

// A rest reduced to what the cases compare. The defaulted equality lets EXPECT_EQ compare whole
// lists, including their length and order.
struct TRestSeen
{
    int time;
    int valueCode;
    int dots;
    int divisor;
    int multiplier;
    bool operator==(const TRestSeen&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup and uses it in failure messages;
// without it the values would appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const TRestSeen& r)
{
    return out << "{" << r.time << ", " << r.valueCode << ", " << r.dots << ", " << r.divisor << ":"
               << r.multiplier << "}";
}

// Lists the rests of one voice in record order. Deleted records can still stand in the chain, so
// they are skipped; the walk stops at the end record, which is not an item of the music.
std::vector<TRestSeen> Rests(CTrkBar& trkBar, int voice = 0)
{
    std::vector<TRestSeen> seen;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsRest() || item->GetVoice() != voice)
            continue;
        const auto& rest = item->As<CRest>();
        seen.push_back(TRestSeen{item->Rec().time, rest.GetValueCode(), rest.GetDots(),
                                 rest.Rec().tupletDivisor, rest.Rec().tupletMultiplier});
    }
    return seen;
}

TEST(FillGap, RestsSplitAtTheBeats)
{
    struct Case
    {
        const char* what;
        int numerator;
        int denominator;
        int16_t start;
        int16_t end;
        std::vector<TRestSeen> rests;
    };
    // A quarter is 480 ticks and a 4/4 bar 1920. From 240 an eighth reaches the beat at 480 and a
    // quarter goes on to 960. A gap of 640 is 960 * 2 / 3, a half in 3:2. The 3/4 bar has 1440
    // ticks, yet its rest is a whole one, while the same 1440 in a 4/4 bar split into a half and a
    // quarter.
    const Case kCases[] = {
        {"to the beat, then to the end of the beat pair",
         4,
         4,
         240,
         960,
         {{240, 4, 0, 0, 0}, {480, 3, 0, 0, 0}}},
        {"640 ticks off the beat: a triplet half", 4, 4, 320, 960, {{320, 2, 0, 3, 2}}},
        {"a compound beat: a dotted quarter", 6, 8, 0, 720, {{0, 3, 1, 0, 0}}},
        {"the second half of the bar", 4, 4, 960, 1920, {{960, 2, 0, 0, 0}}},
        {"the whole bar: a whole rest from its start", 3, 4, 0, 1440, {{0, 1, 0, 0, 0}}},
        {"three beats from the start", 4, 4, 0, 1440, {{0, 2, 0, 0, 0}, {960, 3, 0, 0, 0}}},
        {"a triplet eighth's gap", 4, 4, 0, 320, {{0, 3, 0, 3, 2}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TScoreShape shape;
        shape.numerator = c.numerator;
        shape.denominator = c.denominator;
        // A new score for each case, so that the rests of one case do not fill the gaps of the
        // next.
        CTestScore score(shape);
        CTrkBar& trkBar = score.TrkBar(0, 0);
        EXPECT_TRUE(trkBar.FillGap(0, c.start, c.end, 0));
        EXPECT_EQ(Rests(trkBar), c.rests);
    }
}

TEST(FillGap, NewRestsAreMarkedAndPlacedByTheirValue)
{
    CTestScore score;
    CTrkBar& trkBar = score.TrkBar(0, 0);
    ASSERT_TRUE(trkBar.FillGap(3, 240, 960, 8));
    const CBarItem* first = trkBar.GetItems();
    ASSERT_TRUE(first->IsRest());
    EXPECT_EQ(first->GetVoice(), 3);
    EXPECT_NE(first->Rec().flags & kItemNew, 0);
    EXPECT_EQ(first->Rec().position, score.Bar(0).TimeToPos(240));
    // The gap starts with an eighth, value code 4, so the default line is that of an eighth rest.
    // The last argument of FillGap is added to it.
    EXPECT_EQ(first->As<CRest>().GetLine(), CRest::GetDefaultLine(4) + 8);
}

TEST(FindGaps, GapsBetweenAndAfterTheNotes)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<int>> notes; // time, value code, tuplet divisor, multiplier
        std::vector<std::pair<int, int>> gaps;
    };
    // An empty voice reports no gap at all, not one from 0 to 1920. An eighth in 3:2 lasts 240 * 2
    // / 3 = 160 ticks, so three of them end exactly at 480, and without the middle one the hole
    // runs from 160 to 320.
    const Case kCases[] = {
        {"an empty voice", {}, {}},
        {"a quarter at the start", {{0, 3, 0, 0}}, {{480, 1920}}},
        {"a hole in the middle", {{0, 3, 0, 0}, {1440, 3, 0, 0}}, {{480, 1440}}},
        {"a full triplet", {{0, 4, 3, 2}, {160, 4, 3, 2}, {320, 4, 3, 2}}, {{480, 1920}}},
        {"a triplet missing its middle note",
         {{0, 4, 3, 2}, {320, 4, 3, 2}},
         {{160, 320}, {480, 1920}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CTestScore score;
        CTrkBar& trkBar = score.TrkBar(0, 0);
        for (const auto& n : c.notes)
            AddChord(trkBar, int16_t(n[0]), n[1], 0, 0, n[2], n[3]);
        AddChord(trkBar, 0, 3, 0, 1); // another voice does not count
        // The caller provides room for kMaxGaps entries. FindGaps returns how many it filled, and
        // entries beyond that count are uninitialised and must not be read.
        int16_t starts[CTrkBar::kMaxGaps];
        int16_t ends[CTrkBar::kMaxGaps];
        const int count = trkBar.FindGaps(0, starts, ends, false);
        std::vector<std::pair<int, int>> gaps;
        for (int i = 0; i < count; ++i)
            gaps.emplace_back(starts[i], ends[i]);
        EXPECT_EQ(gaps, c.gaps);
    }
}

TEST(FindGaps, ReplacedRestsLeaveTheirGaps)
{
    CTestScore score;
    CTrkBar& trkBar = score.TrkBar(0, 0);
    AddChord(trkBar, 0, 3);
    ASSERT_TRUE(trkBar.FillGap(0, 480, 1920, 0));
    int16_t starts[CTrkBar::kMaxGaps];
    int16_t ends[CTrkBar::kMaxGaps];
    // With false, rests count as filling their time, so nothing is open after the quarter.
    EXPECT_EQ(trkBar.FindGaps(0, starts, ends, false), 0);
    // With true, the rests are taken out and their time is reported as one gap from 480 to 1920,
    // however many rests stood in it. The call changes the bar, as the last check shows.
    EXPECT_EQ(trkBar.FindGaps(0, starts, ends, true), 1);
    EXPECT_EQ(starts[0], 480);
    EXPECT_EQ(ends[0], 1920);
    EXPECT_TRUE(Rests(trkBar).empty());
}

TEST(InsertHeads, HeadsGoAfterTheHeadsAndMarksMoveUp)
{
    CTestScore score;
    CTrkBar& trkBar = score.TrkBar(0, 0);
    CBarItem* note = &AddChord(trkBar, 0, 3, 2);
    // One 8-byte mark after the head.
    note = trkBar.ResizeItem(note, 8);
    ASSERT_NE(note, nullptr);
    note->As<CRawNote>().SetMarkCount(1);
    // Marks follow the heads, so with one head the first mark starts one head size after the fixed
    // part. A mark begins with its length in two bytes, followed by its code; memcpy avoids an
    // unaligned write.
    unsigned char* mark = note->Bytes() + CRawNote::kFixedLength + CRawNote::kHeadSize;
    const int16_t markLength = 8;
    std::memcpy(mark, &markLength, 2);
    mark[2] = 44;
    // A second record behind the first shows whether growing the first one keeps the chain intact.
    AddChord(trkBar, 480, 3);
    THeadRec heads[2]{};
    heads[0].line = 4;
    heads[1].line = 6;
    // The added note may have moved the first one, so it is taken from GetItems again. The two
    // heads need room in front of the mark, which has to move up by two head sizes.
    note = trkBar.InsertHeads(trkBar.GetItems(), heads, 2);
    ASSERT_NE(note, nullptr);
    const auto& chord = note->As<CRawNote>();
    EXPECT_EQ(chord.GetHeadCount(), 3);
    EXPECT_EQ(chord.GetHead(0).line, 2);
    EXPECT_EQ(chord.GetHead(1).line, 4);
    EXPECT_EQ(chord.GetHead(2).line, 6);
    // The mark is found again by way of the new head count; had its bytes stayed in place, a head
    // would have overwritten the code 44.
    ASSERT_NE(chord.GetMark(0), nullptr);
    EXPECT_EQ(chord.GetMark(0)->code, 44);
    EXPECT_EQ(note->GetNext()->Rec().time, 480); // the next record follows the grown one
}

TEST(AddRawNote, PerformedNoteAsPlayed)
{
    CTestScore score;
    CTrkBar& trkBar = score.TrkBar(0, 0);
    TPerformedNote played;
    played.time = 480;
    played.pitch = 66; // F sharp
    played.velocity = 90;
    played.releaseVelocity = 40;
    played.playedDuration = 300;
    played.voice = 1;
    ASSERT_TRUE(trkBar.AddRawNote(played));
    CBarItem* item = trkBar.GetItems();
    ASSERT_TRUE(item->IsRawNote());
    const auto& chord = item->As<CRawNote>();
    EXPECT_EQ(item->GetVoice(), 1);
    EXPECT_EQ(item->Rec().position, score.Bar(0).TimeToPos(480));
    EXPECT_NE(chord.Rec().notation & kNotationPerformed, 0);
    // The 300 ticks played lie between an eighth, 240, and a quarter, 480, and are written as a
    // quarter. The head keeps the 300 as its duration.
    EXPECT_EQ(chord.GetValueCode(), kValueQuarter);
    const THeadRec head = chord.GetHead(0);
    EXPECT_EQ(head.pitch, 66);
    EXPECT_EQ(head.velocity, 90);
    // The release velocity is stored in the head's performance field.
    EXPECT_EQ(head.performance, 40);
    EXPECT_EQ(head.duration, 300);
    // Pitch 66 is written as F with a sharp: the accidental carries the half step, and the line
    // stays that of F, one below the G at -2.
    EXPECT_EQ(CRawNote::GetAccidental(head), kAccSharp);
    EXPECT_TRUE(CRawNote::IsAccidentalShown(head));
    EXPECT_EQ(head.line, -3); // F, the treble staff's lowest space
}

TEST(SplitRawNotes, LowNotesGoToTheNextTrack)
{
    TScoreShape shape;
    shape.tracks = 2;
    CTestScore score(shape);
    CTrkBar& upper = score.TrkBar(0, 0);
    // The assertion inside the lambda leaves just the lambda when it fails, so the test itself
    // would go on with the next note.
    auto play = [&](int16_t time, uint8_t pitch, int32_t duration) {
        TPerformedNote played;
        played.time = time;
        played.pitch = pitch;
        played.playedDuration = duration;
        ASSERT_TRUE(upper.AddRawNote(played));
    };
    play(0, 72, 400);   // high: stays
    play(0, 50, 400);   // low: moves
    play(480, 55, 300); // below the split, but a note far below it sounds with it: stays
    play(480, 40, 300);
    play(960, 58, 400); // below the split with a note far above it: goes down
    play(960, 80, 400);
    play(1440, 62, 200); // at the split pitch: stays
    // The split pitch of 60 is not the whole rule, since notes that sound together are judged by
    // their distance too. At 480 the pair is 55 and 40, 15 half steps apart, and 55 stays though
    // it is below 60; at 960 the pair is 58 and 80, and 58 goes down.
    ASSERT_TRUE(upper.SplitRawNotes(score.Track(0), 60));
    std::vector<int> stayed;
    std::vector<int> moved;
    for (CBarItem* item = upper.GetItems(); !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted())
            stayed.push_back(item->As<CRawNote>().GetHead(0).pitch);
    CTrkBar& lower = score.TrkBar(1, 0);
    for (CBarItem* item = lower.GetItems(); !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted())
            moved.push_back(item->As<CRawNote>().GetHead(0).pitch);
    EXPECT_EQ(stayed, (std::vector<int>{72, 55, 80, 62}));
    EXPECT_EQ(moved, (std::vector<int>{50, 40, 58}));
}

TEST(ExtendWithTies, NoteAcrossTheBarLineBecomesTwoTiedNotes)
{
    CTestScore score;
    CTrkBar& first = score.TrkBar(0, 0);
    // A half at 1440 lasts 960 ticks and ends at 2400, which is 480 past the end of the bar. It
    // therefore becomes a quarter up to 1920 and a quarter in the next bar.
    CBarItem& half = AddChord(first, 1440, kValueHalf, 2);
    THeadRec head = half.As<CRawNote>().GetHead(0);
    // The duration played is shorter than the 960 written. It is divided at the bar line as well:
    // 480 for the first note and the remaining 420 for the second.
    head.duration = 900;
    head.accidental = kAccShown;
    half.As<CRawNote>().SetHead(0, head);
    ASSERT_TRUE(first.ExtendWithTies(&half));

    std::vector<CBarItem*> items;
    for (CBarItem* item = first.GetItems(); !item->IsEnd(); item = item->GetNext())
        items.push_back(item);
    // The first bar holds the shortened note and the tie. The tie belongs to the bar it starts in
    // and reaches its end through a bar offset of 1 and position 0 there.
    ASSERT_EQ(items.size(), 2u);
    const auto& start = items[0]->As<CRawNote>();
    EXPECT_EQ(start.GetValueCode(), kValueQuarter);
    EXPECT_EQ(start.GetHead(0).duration, 480);
    EXPECT_NE(start.GetHead(0).ties & kHeadTieStart, 0);
    ASSERT_TRUE(items[1]->IsTie());
    const auto& tie = items[1]->As<CTie>();
    EXPECT_EQ(tie.Rec().curve.item.time, 1440);
    EXPECT_EQ(tie.Rec().curve.endBarOffset, 1);
    EXPECT_EQ(tie.Rec().curve.endPosition, 0);
    EXPECT_EQ(tie.Rec().curve.startLine, 2);

    CBarItem* next = score.TrkBar(0, 1).GetItems();
    ASSERT_TRUE(next->IsNote());
    const auto& end = next->As<CRawNote>();
    EXPECT_EQ(next->Rec().time, 0);
    EXPECT_EQ(next->Rec().position, 0);
    EXPECT_EQ(end.GetValueCode(), kValueQuarter);
    EXPECT_EQ(end.GetHead(0).duration, 900 - 480);
    EXPECT_NE(end.GetHead(0).ties & kHeadTieEnd, 0);
    // An accidental is not repeated on the note a tie leads to, so it shows on the first note
    // alone.
    EXPECT_FALSE(CRawNote::IsAccidentalShown(end.GetHead(0)));
    EXPECT_TRUE(next->GetNext()->IsEnd());
}

TEST(ExtendWithTies, NoteWithinItsBarIsLeftAlone)
{
    CTestScore score;
    CTrkBar& first = score.TrkBar(0, 0);
    // The edge case: 960 + 960 = 1920 ends exactly on the bar line, which still counts as within
    // the bar. The call succeeds without changing anything.
    CBarItem& half = AddChord(first, 960, kValueHalf);
    ASSERT_TRUE(first.ExtendWithTies(&half));
    EXPECT_EQ(first.GetItems()->As<CRawNote>().GetValueCode(), kValueHalf);
    EXPECT_TRUE(first.GetItems()->GetNext()->IsEnd());
    EXPECT_TRUE(score.TrkBar(0, 1).GetItems()->IsEnd());
}

// Builds an entry point as a click would give it. The position comes from bar 0, whichever bar the
// entry is used in, so a test with another bar or place sets it itself.
TScorePos Entry(CTestScore& score, double time, int noteValue, int step)
{
    TScorePos entry;
    entry.time = time;
    entry.position = int16_t(score.Bar(0).TimeToPos(int(time)));
    entry.noteValue = int16_t(noteValue);
    entry.staffStep = int16_t(step);
    entry.playedDuration = 400;
    return entry;
}

TEST(EntryAtCursor, NotesAndRestsAdvanceTheEntry)
{
    CTestScore score;
    CTrkBar& trkBar = score.TrkBar(0, 0);
    TScorePos entry = Entry(score, 0, kValueQuarter, -2); // G on the treble staff
    ASSERT_TRUE(trkBar.AddNoteAtCursor(entry, false, 0));
    // The entry moves on by the written value, 480, not by the 400 played, so the next note or
    // rest follows without a gap.
    EXPECT_DOUBLE_EQ(entry.time, 480);
    CBarItem* note = trkBar.GetItems();
    ASSERT_TRUE(note->IsNote());
    EXPECT_NE(note->Rec().flags & kItemNew, 0);
    EXPECT_EQ(note->As<CRawNote>().GetHead(0).pitch, 67);
    EXPECT_EQ(note->As<CRawNote>().GetHead(0).duration, 400);

    // Rests share the noteValue field with notes and are told apart by kRestPaletteBase, which is
    // added to the value code. Starting at entry.time places the rest where the note ended.
    TScorePos rest = Entry(score, entry.time, kRestPaletteBase + kValueHalf, 0);
    ASSERT_TRUE(trkBar.AddRestAtCursor(rest));
    EXPECT_DOUBLE_EQ(rest.time, 480 + 960);
    CBarItem* item = trkBar.GetItems()->GetNext();
    ASSERT_TRUE(item->IsRest());
    EXPECT_EQ(item->Rec().time, 480);
    EXPECT_EQ(item->As<CRest>().GetValueCode(), kValueHalf);
}

TEST(EntryAtCursor, GraceNoteIsSmallAndPlayedBeforeTheBeat)
{
    CTestScore score;
    CTrkBar& trkBar = score.TrkBar(0, 0);
    TScorePos entry = Entry(score, 480, kValueEighth, 0);
    entry.grace = 1;
    entry.voice = 5;
    ASSERT_TRUE(trkBar.AddNoteAtCursor(entry, false, 0));
    const auto& grace = trkBar.GetItems()->As<CRawNote>();
    EXPECT_TRUE(grace.IsGrace());
    EXPECT_EQ(grace.Header().sizePercent, 60);
    // The negative offset makes the note sound before the beat at 480 where it was entered.
    EXPECT_EQ(grace.GetHead(0).startOffset, -401);
    EXPECT_FALSE(grace.IsStemUp());
}

TEST(FillWithRests, GapsAfterTheNotesFilled)
{
    CTestScore score;
    CTrkBar& trkBar = score.TrkBar(0, 0);
    AddChord(trkBar, 0, kValueQuarter);
    ASSERT_TRUE(trkBar.FillWithRests(0, false));
    // The 1440 ticks after the quarter are divided at the middle of the bar: a quarter to 960,
    // then a half, not one dotted half.
    EXPECT_EQ(Rests(trkBar), (std::vector<TRestSeen>{{480, 3, 0, 0, 0}, {960, 2, 0, 0, 0}}));
    // An empty voice of a full bar gets none.
    ASSERT_TRUE(trkBar.FillWithRests(2, false));
    EXPECT_TRUE(Rests(trkBar, 2).empty());
}

TEST(MergeNote, CopyJoinsAChordOrTakesAFreeVoice)
{
    CTestScore score;
    CTrkBar& trkBar = score.TrkBar(0, 0);
    AddChord(trkBar, 0, kValueQuarter, 0);
    std::vector<unsigned char> bytes(64, 0);
    // The note to be merged is a record outside any bar, built in zeroed bytes that the vector
    // owns. It has to be constructed as a note before As and SetHead can be used on it.
    auto* copy = reinterpret_cast<CBarItem*>(bytes.data());
    copy->Header().length = 38;
    ConstructItemOfKind(CNote::kKind, copy);
    copy->InitAt(0, 0, 0);
    copy->As<CRawNote>().SetValueCode(kValueQuarter);
    THeadRec head{};
    head.pitch = 76; // E
    copy->As<CRawNote>().SetHead(0, head);

    // Same time and same value as the quarter in the bar, so the pitch 76 becomes a second head of
    // that chord instead of a new record.
    CBarItem* joined = trkBar.MergeNote(*copy, 480, -1);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->As<CRawNote>().GetHeadCount(), 2);

    // A longer copy at another time: a voice of its own, tied on.
    copy->Rec().time = 960;
    // 1200 ticks from 960 reach 2160, past the bar's end at 1920, so the note cannot hold its
    // whole length and its head has to start a tie.
    CBarItem* alone = trkBar.MergeNote(*copy, 1200, 3);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetVoice(), 3);
    EXPECT_NE(alone->As<CRawNote>().GetHead(0).ties & kHeadTieStart, 0);
}

TEST(MergeNote, ATiedNoteLastsToTheEndOfItsChain)
{
    // A whole note tied to a quarter at the start of the next bar sounds to 2400; a half note
    // copied to time 0 for 2400 ticks joins it, and is tied on since the whole is shorter.
    CTestScore score;
    CTrkBar& first = score.TrkBar(0, 0);
    CTrkBar& second = score.TrkBar(0, 1);
    AddChord(second, 0, kValueQuarter);
    AddChord(first, 0, kValueWhole);
    for (CTrkBar* trkBar : {&first, &second}) {
        auto& chord = trkBar->GetItems()->As<CRawNote>();
        THeadRec head = chord.GetHead(0);
        // Each side of the tie is marked on its own head: the start in the first bar, the end in
        // the second. The tie record inserted below completes the chain.
        head.ties |= trkBar == &first ? kHeadTieStart : kHeadTieEnd;
        chord.SetHead(0, head);
    }
    std::vector<unsigned char> tieBytes(64, 0);
    auto& tie = ConstructItemOfClass(kClassTie, tieBytes.data())->As<CTie>();
    tie.Setup(0, 0, 0, 0, 0, 0, true, true, false);
    ASSERT_NE(first.InsertItemCopy(tie), nullptr);

    std::vector<unsigned char> bytes(64, 0);
    auto* copy = reinterpret_cast<CBarItem*>(bytes.data());
    copy->Header().length = 38;
    ConstructItemOfKind(CNote::kKind, copy);
    copy->InitAt(0, 0, 0);
    copy->As<CRawNote>().SetValueCode(kValueHalf);
    THeadRec head{};
    head.pitch = 76;
    copy->As<CRawNote>().SetHead(0, head);

    // The chain lasts 1920 + 480 = 2400 ticks, the same as the length given here, so the copy can
    // join the whole note even though its own value is a half.
    CBarItem* joined = first.MergeNote(*copy, 2400, -1);
    ASSERT_NE(joined, nullptr);
    ASSERT_EQ(joined->As<CRawNote>().GetHeadCount(), 2);
    EXPECT_EQ(joined->As<CRawNote>().GetValueCode(), kValueWhole);
    // The joined chord keeps the value of the whole note, 1920 ticks, which leaves 480 of the
    // copy's 2400 for the tie on the new head.
    EXPECT_NE(joined->As<CRawNote>().GetHead(1).ties & kHeadTieStart, 0);
}

} // namespace

// A note entered at a bar's start before the note a tie comes in to from the left (the click
// landing left of it, where a performed note stands) makes that note the second of its voice: the
// tie has nothing to come from any more, and it goes with the end mark on its note.
TEST(EntryAtCursor, ANoteEnteredBeforeTheEndOfATieFromTheLeftTakesTheTieAway)
{
    CTestScore score;
    CTrkBar& trkBar = score.TrkBar(0, 1);
    CBarItem& tied = AddChord(trkBar, 0, kValueQuarter);
    constexpr int16_t kTiedAt = 40;
    tied.Rec().position = kTiedAt;
    THeadRec head = tied.As<CRawNote>().GetHead(0);
    head.ties |= kHeadTieEnd;
    tied.As<CRawNote>().SetHead(0, head);
    CBarItem* item = trkBar.InsertNewItem(CTie::kKind, 0);
    ASSERT_NE(item, nullptr);
    // The tie starts at 40 - 256 = -216, left of this bar's beginning, and ends at the note's
    // position.
    item->InitAt(0, 0, int16_t(kTiedAt - 256));
    item->As<CTie>().Setup(0, 0, int16_t(kTiedAt - 256), kTiedAt, 0, 0, false, true, false);
    trkBar.MakeCurrent();

    TScorePos entry = Entry(score, 0, kValueQuarter, -2);
    // Both notes are at time 0, so the position decides their order: 0 is left of 40, and the
    // entered note comes first.
    entry.position = 0;
    ASSERT_TRUE(trkBar.AddNoteAtCursor(entry, false, 0));
    trkBar.MakeCurrent();
    int ties = 0;
    int notes = 0;
    for (CBarItem* it = trkBar.GetItems(); it && !it->IsEnd(); it = it->GetNext()) {
        if (it->IsDeleted())
            continue;
        ties += it->IsTie();
        if (!it->IsNote())
            continue;
        ++notes;
        const THeadRec seen = it->As<CRawNote>().GetHead(0);
        // Pitch 60 is the note from AddChord; the entered one, at step -2, is a G. The tie's end
        // mark must be gone from the old note along with the tie record.
        if (seen.pitch == 60) {
            EXPECT_EQ(seen.ties & kHeadTieEnd, 0);
        }
    }
    EXPECT_EQ(notes, 2);
    EXPECT_EQ(ties, 0);
}
