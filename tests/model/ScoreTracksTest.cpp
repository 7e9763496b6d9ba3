// Tracks in the score: inserting tracks of each setup, deleting and moving them with their staves
// and track-bars, brackets, and notes drawn across staves.
#include "PassFixture.h"

#include "model/ScoreFlowHost.h"
#include "model/TrkBarArray.h"
#include "notation/KeySig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint8_t kBrace = 1;
constexpr uint8_t kBracket = 2;
constexpr uint8_t kContinuation = 7;
constexpr uint8_t kKindSymbol = 22;

// A score of `tracks` named tracks ("T0", "T1"...), 8 bars, 2 bars to a system, 2 systems to a
// page, whose first track-bars each hold a marker: a symbol whose subtype is the track's number.
class CTrackScore : public CPassScore
{
public:
    explicit CTrackScore(int tracks) : CPassScore(TScoreShape{tracks, 8, 4, 4, 2, 2})
    {
        for (int t = 0; t < tracks; ++t) {
            Track(t).SetName(("T" + std::to_string(t)).c_str());
            AddTrackItem(t, 0, kKindSymbol, 0, uint8_t(t));
        }
        Refresh();
    }

    std::string Name(int t)
    {
        char buffer[48];
        return Track(t).GetName(buffer, true);
    }

    // The marker's code in track t's first track-bar (-1 when it has none).
    int Marker(int t)
    {
        for (CBarItem* item : Items(t, 0, kKindSymbol))
            return item->Bytes()[kSubtypeOffset];
        return -1;
    }
};

class ScoreTracks : public ::testing::Test
{
protected:
    void TearDown() override { GetScoreFlowHost().SetCurrentBar(0, false); }
};

// A note in track t of bar b with one head of the pitch on the line, drawn `staves` staves away.
CRawNote& AddCrossNote(CPassScore& score, int t, int b, int pitch, int line, int staves)
{
    TNoteFields fields;
    fields.line = line;
    CRawNote& note = score.AddNote(t, b, fields);
    THeadRec head = note.GetHead(0);
    head.pitch = uint8_t(pitch);
    head.trill = uint8_t((staves & 7) << 5);
    note.SetHead(0, head);
    return note;
}

TEST_F(ScoreTracks, PianoPairAtTheTopBracesItsStavesAndMovesTheOldTracksDown)
{
    CTrackScore score(2);
    CScore& s = score.Score();
    ASSERT_TRUE(s.InsertTrack(0, 6));

    ASSERT_EQ(s.GetTrackCount(), 4);
    EXPECT_EQ(score.Track(0).GetClef(), 0);
    EXPECT_EQ(score.Track(1).GetClef(), 1);
    EXPECT_EQ(score.Name(2), "T0");
    EXPECT_EQ(score.Name(3), "T1");
    // The track-bars went with their tracks; the new ones are empty.
    EXPECT_EQ(score.Marker(2), 0);
    EXPECT_EQ(score.Marker(3), 1);
    EXPECT_EQ(score.Marker(0), -1);
    for (int t = 0; t < 4; ++t)
        for (int b = 0; b < s.GetBarCount(); ++b) {
            EXPECT_EQ(score.TrkBar(t, b).GetTrackIndex(), t);
            EXPECT_EQ(score.TrkBar(t, b).GetBarIndex(), b);
        }
    for (int l = 0; l < s.GetLineCount(); ++l) {
        ASSERT_EQ(score.Line(l).GetStaffCount(), 4);
        const TBracketSlot brace = score.Staff(l, 0).GetBracket(0);
        EXPECT_EQ(brace.kind, kBrace) << "system " << l;
        EXPECT_EQ(brace.span, 1);
        EXPECT_TRUE(score.Staff(l, 0).Rec().flagsA & kStaffAJoined);
        EXPECT_FALSE(score.Staff(l, 1).Rec().flagsA & kStaffAJoined);
        EXPECT_EQ(score.Staff(l, 1).GetClef(), 1);
    }
    EXPECT_TRUE(s.CheckConsistency());
}

TEST_F(ScoreTracks, SetupsGiveTheirKindsClefsAndLines)
{
    struct Case
    {
        int setup;
        int tracks;
        int kind;
        int clef;
        uint16_t lineMask;
    };
    const Case kCases[] = {
        {0, 1, kTrackPitched, 0, 0x7C0},     {3, 1, kTrackPitched, 3, 0x7C0},
        {4, 1, kTrackPercussion, 11, 0x7C0}, {5, 1, kTrackTablature, 13, 0x7E0},
        {7, 3, kTrackPitched, 0, 0x7C0},
    };
    for (const Case& c : kCases) {
        CTrackScore score(1);
        ASSERT_TRUE(score.Score().InsertTrack(1, c.setup));
        EXPECT_EQ(score.Score().GetTrackCount(), 1 + c.tracks) << "setup " << c.setup;
        const CTrack& track = score.Track(1);
        EXPECT_EQ(track.GetKind(), c.kind) << "setup " << c.setup;
        EXPECT_EQ(track.GetClef(), c.clef) << "setup " << c.setup;
        EXPECT_EQ(track.Rec().lineMask, c.lineMask) << "setup " << c.setup;
        EXPECT_EQ(score.Staff(0, 1).Rec().lineMask, int16_t(c.lineMask));
        EXPECT_TRUE(score.Score().CheckConsistency());
    }
    // A voice above a braced pair: the brace starts at the second new staff.
    CTrackScore score(1);
    ASSERT_TRUE(score.Score().InsertTrack(1, 7));
    EXPECT_EQ(score.Staff(0, 1).GetBracket(0).kind, 0);
    EXPECT_EQ(score.Staff(0, 2).GetBracket(0).kind, kBrace);
    EXPECT_EQ(score.Track(3).GetClef(), 1);
}

TEST_F(ScoreTracks, TablatureUnderABassStaffHasFourLinesAndAQuarterMoreSize)
{
    CTrackScore score(1);
    score.Track(0).Rec().staffSize = 80;
    score.Track(0).SetClef(1);
    ASSERT_TRUE(score.Score().InsertTrack(1, 5));
    EXPECT_EQ(score.Track(1).Rec().lineMask, 0x3C0);
    EXPECT_EQ(score.Track(1).Rec().staffSize, 100);
    EXPECT_TRUE(score.Track(1).Rec().staffFlags & kStaffHideClefs);
    EXPECT_FALSE(score.Track(1).Rec().staffFlags & kStaffFilledRests);

    // A very large staff above does not wrap the size round.
    CTrackScore large(1);
    large.Track(0).Rec().staffSize = 240;
    ASSERT_TRUE(large.Score().InsertTrack(1, 5));
    EXPECT_EQ(large.Track(1).Rec().staffSize, 250);
}

TEST_F(ScoreTracks, NewTrackIsHiddenBeforeTheCurrentSystem)
{
    CTrackScore score(1);
    GetScoreFlowHost().SetCurrentBar(4, false); // bar 4 starts system 2
    ASSERT_TRUE(score.Score().InsertTrack(1, 0));
    for (int l = 0; l < score.Score().GetLineCount(); ++l)
        EXPECT_EQ(score.Staff(l, 1).IsVisible(), l >= 2) << "system " << l;
}

TEST_F(ScoreTracks, NewTracksCopyTheKeyChangesAsEntered)
{
    CTrackScore score(1);
    CKeySig& key = score.AddTrackItem(0, 2, CTestScore::kKindKeySig, 0, 9).As<CKeySig>();
    key.Rec().concertKey = 2; // shown transposed in track 0
    score.Refresh();
    ASSERT_TRUE(score.Score().InsertTrack(1, 0));

    std::vector<CBarItem*> copies = score.Items(1, 2, CTestScore::kKindKeySig);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->As<CKeySig>().Rec().key, 2);
    // The key signature the copy came from still shows its own key.
    EXPECT_EQ(score.Items(0, 2, CTestScore::kKindKeySig)[0]->As<CKeySig>().Rec().key, 9);
}

TEST_F(ScoreTracks, InsertingBetweenCrossStaffNotesSendsTheirHeadsHome)
{
    CTrackScore score(2);
    score.Track(1).SetClef(1);
    for (int l = 0; l < score.Score().GetLineCount(); ++l)
        score.Staff(l, 1).SetClef(1);
    // Middle C of track 0 drawn on the bass staff below (line 6 there); a note of track 1 drawn
    // on the treble staff above stays put when tracks go in below both.
    AddCrossNote(score, 0, 1, 60, 6, 1);
    score.Refresh();

    CTrackScore kept(2);
    AddCrossNote(kept, 0, 1, 60, -6, 1);
    ASSERT_TRUE(kept.Score().InsertTrack(2, 0));
    EXPECT_EQ(CRawNote::GetStaffOffset(kept.Items(0, 1)[0]->As<CRawNote>().GetHead(0)), 1);

    ASSERT_TRUE(score.Score().InsertTrack(1, 0));
    const THeadRec head = score.Items(0, 1)[0]->As<CRawNote>().GetHead(0);
    EXPECT_EQ(CRawNote::GetStaffOffset(head), 0);
    EXPECT_EQ(head.line, -6); // middle C on the treble staff
    EXPECT_EQ(head.pitch, 60);
}

TEST_F(ScoreTracks, DeletingAStaffShrinksOrRemovesTheBracketsOverIt)
{
    CTrackScore score(4);
    for (int l = 0; l < score.Score().GetLineCount(); ++l) {
        score.Line(l).AddBracket(kBracket, 0, 0, true); // over staff 0 only
        score.Line(l).AddBracket(kBrace, 2, 3, true);   // over staves 2 and 3
    }
    CTrackScore other(4);
    for (int l = 0; l < other.Score().GetLineCount(); ++l)
        other.Line(l).AddBracket(kBracket, 0, 0, true);

    ASSERT_TRUE(other.Score().DeleteTrack(0));
    EXPECT_EQ(other.Staff(0, 0).GetBracket(0).kind, 0);

    ASSERT_TRUE(score.Score().DeleteTrack(2));
    ASSERT_EQ(score.Score().GetTrackCount(), 3);
    for (int l = 0; l < score.Score().GetLineCount(); ++l) {
        const TBracketSlot moved = score.Staff(l, 2).GetBracket(0);
        EXPECT_EQ(moved.kind, kBrace) << "system " << l;
        EXPECT_EQ(moved.span, 0);
        EXPECT_EQ(score.Staff(l, 0).GetBracket(0).kind, kBracket);
    }
    EXPECT_EQ(score.Name(2), "T3");
    EXPECT_EQ(score.Marker(2), 3);
    EXPECT_TRUE(score.Score().GetTrkBarArray(3)->GetCount() == 0);
    EXPECT_TRUE(score.Score().CheckConsistency());
}

TEST_F(ScoreTracks, DeletingTheOnlyVisibleStaffShowsItsNeighbour)
{
    CTrackScore score(3);
    for (int l = 0; l < score.Score().GetLineCount(); ++l) {
        score.Staff(l, 0).SetVisible(false);
        score.Staff(l, 2).SetVisible(false);
    }
    ASSERT_TRUE(score.Score().DeleteTrack(1));
    for (int l = 0; l < score.Score().GetLineCount(); ++l)
        EXPECT_TRUE(score.Staff(l, 1).IsVisible()) << "system " << l;
    EXPECT_FALSE(score.Staff(0, 0).IsVisible());
}

TEST_F(ScoreTracks, DeletingDownToOneTrackMarksTheScoreSingleTrack)
{
    CTrackScore score(2);
    EXPECT_FALSE(score.Score().Switches().singleTrack);
    ASSERT_TRUE(score.Score().DeleteTrack(0));
    EXPECT_TRUE(score.Score().Switches().singleTrack);
    EXPECT_EQ(score.Name(0), "T1");
    // The last track stays.
    EXPECT_TRUE(score.Score().DeleteTrack(0));
    EXPECT_EQ(score.Score().GetTrackCount(), 1);
}

TEST_F(ScoreTracks, DeletingTheStaffANoteIsDrawnOnSendsItsHeadHome)
{
    CTrackScore score(3);
    AddCrossNote(score, 0, 3, 67, 0, 2); // drawn two staves down, across track 1
    AddCrossNote(score, 2, 3, 62, -3, -1);
    score.Refresh();
    ASSERT_TRUE(score.Score().DeleteTrack(1));
    EXPECT_EQ(CRawNote::GetStaffOffset(score.Items(0, 3)[0]->As<CRawNote>().GetHead(0)), 0);
    EXPECT_EQ(CRawNote::GetStaffOffset(score.Items(1, 3)[0]->As<CRawNote>().GetHead(0)), 0);
    EXPECT_EQ(score.Items(1, 3)[0]->As<CRawNote>().GetHead(0).line, -3); // both treble staves
}

TEST_F(ScoreTracks, MovingATrackTakesItsStavesAndTrackBarsAlong)
{
    CTrackScore score(3);
    CScore& s = score.Score();
    ASSERT_GE(s.GetLineCount(), 2);
    for (int l = 0; l < s.GetLineCount(); ++l)
        for (int t = 0; t < 3; ++t) {
            score.Staff(l, t).SetSizePercent(70 + 10 * t);
            score.Staff(l, t).SetDistance(int16_t(1000 + 100 * t));
        }
    s.MoveTrack(0, 2);

    const char* const kOrder[] = {"T1", "T2", "T0"};
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(score.Name(t), kOrder[t]);
        EXPECT_EQ(score.Marker(t), kOrder[t][1] - '0');
        EXPECT_EQ(score.Track(t).GetIndex(), t);
        for (int b = 0; b < s.GetBarCount(); ++b)
            EXPECT_EQ(score.TrkBar(t, b).GetTrackIndex(), t);
    }
    for (int l = 0; l < s.GetLineCount(); ++l) {
        for (int t = 0; t < 3; ++t) {
            EXPECT_EQ(score.Staff(l, t).GetDistance(), 1000 + 100 * t) << "system " << l;
            EXPECT_EQ(score.Staff(l, t).GetIndex(), t);
        }
    }
    // The staff that was track 0's (the smallest) is now the last on every system.
    for (int l = 0; l < s.GetLineCount(); ++l)
        EXPECT_LT(score.Staff(l, 2).Rec().staffHeight, score.Staff(l, 0).Rec().staffHeight);
    EXPECT_TRUE(s.CheckConsistency());

    s.MoveTrack(2, 0);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(score.Name(t), "T" + std::to_string(t));
}

TEST_F(ScoreTracks, RemovingABracketMovesTheOuterOnesIn)
{
    CTrackScore score(3);
    for (int l = 0; l < score.Score().GetLineCount(); ++l) {
        score.Line(l).AddBracket(kBrace, 0, 1, true);
        score.Line(l).AddBracket(kBracket, 0, 2, true);
    }
    const TBracketSlot inner = score.Staff(0, 0).GetBracket(0);
    const TBracketSlot outer = score.Staff(0, 0).GetBracket(1);
    ASSERT_EQ(inner.kind, kBrace);
    ASSERT_EQ(outer.kind, kBracket);

    score.Score().RemoveBracket(0, 0);
    for (int l = 0; l < score.Score().GetLineCount(); ++l) {
        const TBracketSlot moved = score.Staff(l, 0).GetBracket(0);
        EXPECT_EQ(moved.kind, kBracket) << "system " << l;
        EXPECT_EQ(moved.span, 2);
        EXPECT_EQ(moved.x, std::min(outer.x - inner.x, -120));
        EXPECT_EQ(score.Staff(l, 0).GetBracket(1).kind, 0);
        // The outer bracket's continuation on the staff below moved up a slot too.
        EXPECT_EQ(score.Staff(l, 1).GetBracket(0).kind, kContinuation);
        EXPECT_EQ(score.Staff(l, 1).GetBracket(1).kind, 0);
    }
}

} // namespace
