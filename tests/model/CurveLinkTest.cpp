// Curves linked to the notes of a score: ties kept on their notes when a note is tied on across
// the bar line, a tie deleted across the bar line, a slur flipped over and back, a tuplet deleted
// from its notes, rests of two voices kept apart, and heads added to a chord at the cursor.
#include "ScoreFixture.h"

#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "notation/Note.h"
#include "notation/Ottava.h"
#include "notation/Pedal.h"
#include "notation/RawNote.h"
#include "notation/Rest.h"
#include "notation/Slur.h"
#include "notation/Tie.h"
#include "notation/Tuplet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Adds a note with one head at a position of half its time, so a note at 480 stands at 240; the
// positions expected in the tests follow from this. The pitch 60 and the head's duration 480 are
// fixed, whatever value code is passed.
CBarItem& AddNote(CTrkBar& trkBar, int16_t time, int valueCode, int line, int voice = 0,
                  uint8_t ties = 0)
{
    CBarItem* item = trkBar.InsertNewItem(CNote::kKind, time);
    // An ASSERT cannot be used here, because it returns without a value and this function returns
    // a reference.
    EXPECT_NE(item, nullptr);
    item->InitAt(voice, time, int16_t(time / 2));
    auto& chord = item->As<CRawNote>();
    chord.SetValueCode(valueCode);
    chord.Rec().headCount = 1;
    THeadRec head{};
    head.line = int8_t(line);
    head.pitch = 60;
    head.ties = ties;
    head.duration = 480;
    chord.SetHead(0, head);
    return *item;
}

// Returns the first item of the kind whose deleted state matches, or null when the walk reaches
// the end item. Deleted items stay in the list, so the flag chooses between the live and the
// deleted ones. The kind selects the item and TView only how it is viewed, so the caller must pass
// a pair that fits.
template <class TView> TView* Find(CTrkBar& trkBar, uint8_t kind, bool deleted = false)
{
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext())
        if (item->Header().kind == kind && item->IsDeleted() == deleted)
            return &item->As<TView>();
    return nullptr;
}

// Starts with two notes already tied across the bar line, then lengthens the first by tying it on.
// The half note at 1440 lasts 960 and so runs over the bar line; its remainder becomes a new note
// in front of the second bar. The old tie must then leave from that new note, and a new tie must
// fill the gap it left.
TEST(CurveLinks, TiesStayOnTheirNotesWhenANoteIsTiedOn)
{
    CTestScore score;
    CTrkBar& first = score.TrkBar(0, 0);
    CTrkBar& second = score.TrkBar(0, 1);
    AddNote(second, 600, kValueQuarter, 0, 0, kHeadTieEnd);
    CBarItem& half = AddNote(first, 1440, kValueHalf, 0, 0, kHeadTieStart);
    // The tie is built in this buffer, which therefore has to outlive the reference to it; the
    // checks look at the items found in the bars instead.
    std::vector<unsigned char> bytes(64, 0);
    auto& tie = ConstructItemOfClass(kClassTie, bytes.data())->As<CTie>();
    tie.Setup(0, 1440, 720, 300, 0, 0, true, true, false);
    ASSERT_NE(first.InsertItemCopy(tie), nullptr);
    // The tie has the same time as the note, 1440, so the test relies on the note coming first in
    // the list.
    CBarItem* note = first.GetItems();
    ASSERT_TRUE(first.ExtendWithTies(note));
    (void)half;

    // This bar: the new tie to the next bar's first note; the old one is gone from here.
    CTie* across = Find<CTie>(first, CTie::kKind);
    ASSERT_NE(across, nullptr);
    EXPECT_EQ(across->Rec().curve.endBarOffset, 1);
    EXPECT_EQ(across->Rec().curve.endPosition, 0);
    // The old tie is only marked deleted in this bar, so it can still be found by asking for
    // deleted items.
    EXPECT_NE(Find<CTie>(first, CTie::kKind, true), nullptr);
    // The next bar: the note's last part starts it, and the old tie starts there.
    CBarItem* continued = second.GetItems();
    ASSERT_TRUE(continued->IsNote());
    EXPECT_EQ(continued->Rec().time, 0);
    const THeadRec head = continued->As<CRawNote>().GetHead(0);
    // This note is the end of the new tie and the start of the old one, so its head carries both
    // flags.
    EXPECT_NE(head.ties & kHeadTieEnd, 0);
    EXPECT_NE(head.ties & kHeadTieStart, 0);
    CTie* kept = Find<CTie>(second, CTie::kKind);
    ASSERT_NE(kept, nullptr);
    // The old tie's start moved from 720 in the first bar to 0 here. Its end did not move: the
    // note at time 600 is at 300, now in the same bar as the start, hence the bar offset 0.
    EXPECT_EQ(kept->Rec().curve.item.position, 0);
    EXPECT_EQ(kept->Rec().curve.endBarOffset, 0);
    EXPECT_EQ(kept->Rec().curve.endPosition, 300);
    EXPECT_FALSE(kept->IsDeleted());
}

// The tie is stored in the first bar only, but its two ends are flags on heads in different bars.
// Deleting it must clear both, or a head would still claim a tie that is gone.
TEST(CurveLinks, DeletingATieAcrossTheBarLineClearsBothNotes)
{
    CTestScore score;
    CTrkBar& first = score.TrkBar(0, 0);
    AddNote(first, 1440, kValueHalf, 2);
    ASSERT_TRUE(first.ExtendWithTies(first.GetItems()));
    // MarkDeleted is not told which bar it works in, so the bar is made current before the call.
    first.MakeCurrent();
    CTie* tie = Find<CTie>(first, CTie::kKind);
    ASSERT_NE(tie, nullptr);
    tie->MarkDeleted();
    EXPECT_TRUE(tie->IsDeleted());
    EXPECT_EQ(first.GetItems()->As<CRawNote>().GetHead(0).ties & kHeadTieStart, 0);
    EXPECT_EQ(score.TrkBar(0, 1).GetItems()->As<CRawNote>().GetHead(0).ties & kHeadTieEnd, 0);
}

// Two flips restore the side of the slur but not its old shape: the lines and heights are worked
// out again from the notes, and the vertical offsets return to 0. Only the horizontal control
// positions are carried through.
TEST(CurveLinks, SlurFlippedTwiceComesBackWithFreshHeights)
{
    CTestScore score;
    CTrkBar& trkBar = score.TrkBar(0, 0);
    AddNote(trkBar, 0, kValueHalf, 0);
    AddNote(trkBar, 960, kValueHalf, 3);
    CBarItem* firstNote = trkBar.GetItems();
    firstNote->As<CRawHead>().SetSlurStart(true);
    // The slur is not in the bar yet, so the item after the first note is surely the second note.
    firstNote->GetNext()->As<CRawHead>().SetSlurEnd(true);
    std::vector<unsigned char> bytes(64, 0);
    auto& made = ConstructItemOfClass(kClassSlur, bytes.data())->As<CSlur>();
    made.InitAt(0, 0, 0);
    // The second note's position, half of its time 960.
    made.Rec().curve.endPosition = 480;
    made.Rec().curve.startLine = 5; // over the notes
    made.Rec().curve.endLine = 7;
    made.Rec().curve.linkFlags = kCurveUp;
    // Not zero, so that the check after the flips can tell a reset offset from one that was kept.
    made.Rec().curve.startY = -30;
    made.Rec().controlPosition[0] = 256;
    made.Rec().controlPosition[1] = 768;
    ASSERT_NE(trkBar.InsertItemCopy(made), nullptr);
    trkBar.MakeCurrent();
    CSlur* slur = Find<CSlur>(trkBar, CSlur::kKind);
    ASSERT_NE(slur, nullptr);

    slur->Flip(0);
    EXPECT_FALSE(slur->IsCurveUp());
    EXPECT_LT(slur->Rec().curve.startLine, 0);
    EXPECT_GT(slur->Rec().controlHeight[0], 0);
    slur->Flip(0);
    EXPECT_TRUE(slur->IsCurveUp());
    EXPECT_GT(slur->Rec().curve.startLine, 0);
    EXPECT_EQ(slur->Rec().curve.startY, 0);
    EXPECT_EQ(slur->Rec().curve.endY, 0);
    EXPECT_EQ(slur->Rec().controlPosition[0], 256);
    // A short slur stands two steps clear of the highest mark line of its notes.
    int highest = -100;
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext())
        if (item->IsNote())
            highest = std::max(highest, item->As<CRawHead>().GetMarkAnchorLine(true, false));
    // A start line exactly two above the highest mark line gives height 0, and a line further up
    // gives 60, so the heights follow from the line the flip has chosen.
    EXPECT_EQ(slur->Rec().controlHeight[0], (slur->Rec().curve.startLine - highest - 2) * 60);
    EXPECT_EQ(slur->Rec().controlHeight[1], slur->Rec().controlHeight[0]);
}

TEST(CurveLinks, DeletedTupletLeavesItsNotes)
{
    CTestScore score;
    CTrkBar& trkBar = score.TrkBar(0, 0);
    // Three eighths of 240 in the time of two last 160 each, which gives these start times.
    for (int16_t time : {0, 160, 320}) {
        CBarItem& note = AddNote(trkBar, time, kValueEighth, 0);
        note.As<CRawHead>().Rec().rhythm |= kRhythmInTuplet;
        note.As<CRawHead>().Rec().tupletDivisor = 3;
        note.As<CRawHead>().Rec().tupletMultiplier = 2;
    }
    CBarItem* item = trkBar.InsertNewItem(CTuplet::kKind, 0);
    ASSERT_NE(item, nullptr);
    TTupletPlacement placement;
    // The last note's position: its time 320 halved.
    placement.endPosition = 160;
    placement.hook = 120;
    placement.bracket = kBracketStraight;
    item->As<CTuplet>().Setup(placement);
    trkBar.SortItems(); // the tuplet before the notes it covers
    trkBar.MakeCurrent();
    // Sorting changes the order of the items, so the tuplet is looked up again instead of using
    // the pointer from before.
    item = Find<CTuplet>(trkBar, CTuplet::kKind);
    ASSERT_NE(item, nullptr);
    item->MarkDeleted();
    EXPECT_TRUE(item->IsDeleted());
    for (CBarItem* note = trkBar.GetItems(); !note->IsEnd(); note = note->GetNext()) {
        if (note->IsNote()) {
            EXPECT_FALSE(note->As<CRawHead>().IsInTuplet()) << note->Rec().time;
        }
    }
}

// Each voice has a half note at 0 and gets rests for what is left of the bar. With both voices
// present, a rest moves 8 lines from its default, up for voice 0 and down for voice 1, so two
// rests of the same value end up 16 lines apart.
TEST(CurveLinks, RestsOfTwoVoicesKeepToTheirSides)
{
    CTestScore score;
    CTrkBar& trkBar = score.TrkBar(0, 0);
    AddNote(trkBar, 0, kValueHalf, 6, 0);
    AddNote(trkBar, 0, kValueHalf, -4, 1);
    ASSERT_TRUE(trkBar.FillWithRests(0, false));
    ASSERT_TRUE(trkBar.FillWithRests(1, false));
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
        if (!item->IsRest())
            continue;
        const auto& rest = item->As<CRest>();
        const int raise = item->GetVoice() == 0 ? 8 : -8;
        // The default line depends on the rest's value, so it is asked for per rest.
        EXPECT_EQ(rest.GetLine(), CRest::GetDefaultLine(rest.GetValueCode()) + raise);
    }
}

TEST(CurveLinks, HeadAddedToTheChordAtTheCursor)
{
    CTestScore score;
    CTrkBar& trkBar = score.TrkBar(0, 0);
    TScorePos entry;
    entry.time = 0;
    entry.position = 0;
    entry.noteValue = kValueQuarter;
    entry.staffStep = -2;
    ASSERT_TRUE(trkBar.AddNoteAtCursor(entry, false, 0));
    TScorePos chord = entry;
    // The chord is looked for near the entry's position, so the position is taken from the note as
    // it was placed.
    chord.position = trkBar.GetItems()->Rec().position;
    chord.staffStep = 2;
    ASSERT_TRUE(trkBar.AddNoteAtCursor(chord, true, 0));
    const auto& note = trkBar.GetItems()->As<CRawNote>();
    EXPECT_EQ(note.GetHeadCount(), 2);
    // The call writes the time after the chord back into the entry: the start 0 plus a quarter of
    // 480.
    EXPECT_DOUBLE_EQ(chord.time, 480);

    // A rest found near the entry takes no head.
    TScorePos rest = entry;
    rest.time = 480;
    rest.noteValue = kRestPaletteBase + kValueQuarter;
    ASSERT_TRUE(trkBar.AddRestAtCursor(rest));
    TScorePos onRest = entry;
    onRest.position = trkBar.GetItems()->GetNext()->Rec().position;
    // The item near this position is a rest, so the call fails instead of falling back to a
    // separate note.
    EXPECT_FALSE(trkBar.AddNoteAtCursor(onRest, true, 0));

    // With no chord near the entry the note stands on its own.
    TScorePos alone = entry;
    alone.time = 960;
    // Far from the items placed so far, so that no chord is found although one is asked for.
    alone.position = 1000;
    ASSERT_TRUE(trkBar.AddNoteAtCursor(alone, true, 0));
    int notes = 0;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        notes += item->IsNote() && !item->IsDeleted() ? 1 : 0;
    // The chord counts once, since its second head made no new note; the lone note is the other
    // one.
    EXPECT_EQ(notes, 2);
    EXPECT_DOUBLE_EQ(alone.time, 1440);
}

// Membership needs both the voice and the position. The end counts as inside, so the note at 160
// is taken and the one at 240 is not.
TEST(CurveLinks, AddedTupletTakesTheNotesOfItsVoiceBetweenItsEnds)
{
    CTestScore score;
    CTrkBar& trkBar = score.TrkBar(0, 0);
    for (int16_t time : {0, 160, 320, 480}) // positions 0, 80, 160 and 240
        AddNote(trkBar, time, kValueEighth, 0);
    AddNote(trkBar, 160, kValueEighth, 0, 1); // another voice inside the range
    TTupletPlacement placement;
    placement.endPosition = 160;
    placement.hook = 120;
    placement.bracket = kBracketStraight;
    // The pair ends up on the notes as divisor and multiplier, three in the time of two.
    placement.first = 3;
    placement.second = 2;
    ASSERT_TRUE(trkBar.AddTuplet(placement));

    const CTuplet* tuplet = Find<CTuplet>(trkBar, CTuplet::kKind);
    ASSERT_NE(tuplet, nullptr);
    EXPECT_EQ(tuplet->Rec().first, 3);
    EXPECT_EQ(tuplet->GetEndPosition(), 160);
    std::vector<int> members;
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
        if (!item->IsNote())
            continue;
        const TRawHeadRec& head = item->As<CRawHead>().Rec();
        if (head.rhythm & kRhythmInTuplet) {
            EXPECT_EQ(head.tupletDivisor, 3);
            EXPECT_EQ(head.tupletMultiplier, 2);
            // Puts voice and position into one number: the note of voice 1 at position 80 would
            // show up as 1080 if it were taken by mistake.
            members.push_back(item->GetVoice() * 1000 + item->Rec().position);
        }
    }
    EXPECT_EQ(members, (std::vector<int>{0, 80, 160}));
}

// The line shifts notes of its own voice from position 256 to 768, both ends included. An end that
// is not in this bar sets no limit: with only the last end here, a note at 100 is already shifted,
// and with only the first end, a note at 900 still is.
TEST(CurveLinks, OttavaShiftHoldsBetweenTheLinesEnds)
{
    CTestScore score({.bars = 2});
    CTrkBar& trkBar = score.TrkBar(0, 0);
    COttava& line = score.AddTrackItem(0, 0, COttava::kKind, 480, 0).As<COttava>();
    line.Rec().item.position = 256;
    line.Rec().endPosition = 768;
    line.Rec().flags = kOttavaFirst | kOttavaLast;
    line.Rec().link = 7;
    line.Rec().transposition = 12;
    struct Case
    {
        int voice;
        int position;
        uint8_t ends; // which of the line's ends lie in this bar
        int shift;
    };
    const Case kCases[] = {
        {0, 100, kOttavaFirst | kOttavaLast, 0},
        {0, 256, kOttavaFirst | kOttavaLast, 12},
        {0, 768, kOttavaFirst | kOttavaLast, 12},
        {0, 900, kOttavaFirst | kOttavaLast, 0},
        {0, 100, kOttavaLast, 12},
        {0, 900, kOttavaFirst, 12},
        {1, 512, kOttavaFirst | kOttavaLast, 0},
    };
    std::vector<unsigned char> bytes(64, 0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << c.voice << " at " << c.position << " ends " << int(c.ends));
        COttava& held = *Find<COttava>(trkBar, COttava::kKind);
        held.Rec().flags = c.ends;
        // This note is not put into the bar; the shift is asked for a voice and position alone.
        // The buffer is used again on the next pass.
        CBarItem& item = ConstructItemOfClass(kClassNote, bytes.data())->As<CBarItem>();
        item.InitAt(c.voice, 0, int16_t(c.position));
        EXPECT_EQ(trkBar.GetOttavaShift(item), c.shift);
    }

    // The line's item in a bar is found by its link number.
    COttava& later = score.AddTrackItem(0, 1, COttava::kKind, 0, 0).As<COttava>();
    // The same number as the line in the first bar, which makes the two items parts of one line;
    // changing it to 8 below breaks the match.
    later.Rec().link = 7;
    EXPECT_EQ(trkBar.FindOttava(later), Find<COttava>(trkBar, COttava::kKind));
    later.Rec().link = 8;
    EXPECT_EQ(trkBar.FindOttava(later), nullptr);
}

// Being at the right position is not enough for a note to be a curve's start: it must carry the
// link bit for that kind of item. The third case gives a pedal line's note the slur bit, which
// must not count.
TEST(CurveLinks, SlursAndLinesStartOnTheNotesThatCarryTheirLinks)
{
    struct Case
    {
        const char* name;
        uint8_t kind;
        uint8_t link; // the note's link bit for the item's start
    };
    const Case kCases[] = {
        {"slur", CSlur::kKind, kLinkSlurStart},
        {"pedal line", CPedal::kKind, kLinkLineStart},
        {"pedal line on a slur's link", CPedal::kKind, kLinkSlurStart},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CTestScore score;
        CTrkBar& trkBar = score.TrkBar(0, 0);
        AddNote(trkBar, 480, kValueQuarter, 0);
        CBarItem& curve = score.AddTrackItem(0, 0, c.kind, 480, 0);
        // Half of 480, the position AddNote gave the note, so that only the link bit decides the
        // outcome.
        curve.Rec().position = 240;
        // Hidden beforehand, so that a visible curve after relinking proves its start note was
        // found; an unlinked one must stay hidden.
        curve.Rec().flags |= kItemInvisible;
        CRawNote& note = *Find<CRawNote>(trkBar, CNote::kKind);
        note.Rec().head.rhythm |= kRhythmSlash;
        // The note is already in place here but has no link bit yet.
        EXPECT_EQ(trkBar.FindTieStartNote(curve), nullptr);
        note.Rec().links |= c.link;
        const bool linked =
            c.kind == CSlur::kKind ? c.link == kLinkSlurStart : c.link == kLinkLineStart;
        EXPECT_EQ(trkBar.FindTieStartNote(curve), linked ? &note : nullptr);
        // Relinking shows the curves whose start notes are found, with the note's slash bit.
        trkBar.RelinkTies();
        CBarItem& relinked = *Find<CBarItem>(trkBar, c.kind);
        EXPECT_EQ((relinked.Rec().flags & kItemInvisible) == 0, linked);
        // Slur and pedal line are both read through the tie record here; its lowest anchor bit
        // repeats the slash bit set on the note above.
        EXPECT_EQ((relinked.As<CTieType>().Rec().anchorFlags & 1) != 0, linked);
    }
}

} // namespace
