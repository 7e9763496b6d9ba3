// The Notate As commands on small selections: what each makes of the selected notes and rests,
// and that undo brings the score back.
#include "TaskFixture.h"

#include "editing/NotateAsTask.h"
#include "model/Bar.h"
#include "notation/Clef.h"
#include "notation/Tuplet.h"

namespace {

class NotateAsTest : public TaskFixture
{
protected:
    // Builds one bar of one track from the items, selects the items from `from` to `to` of it
    // (by index among the notes and rests) and runs the command.
    void RunOn(const char* items, int command, int from = 0, int to = 1000, int dotted = -1)
    {
        Build({"tracks 1 bars 2", items});
        if (dotted >= 0)
            Items(0, 0).at(std::size_t(dotted))->As<CRawHead>().SetDots(1);
        Settle();
        m_before = Saved();
        auto list = Items(0, 0);
        for (int n = 0; n < int(list.size()); ++n)
            if (n >= from && n <= to)
                list[std::size_t(n)]->Rec().flags |= kItemSelected;
        Selection().Range() = TSelectRange{};
        Selection().Range().firstTrack = 0;
        Selection().Range().lastTrack = 0;
        Selection().Range().firstBar = 0;
        Selection().Range().lastBar = 0;
        Command(command);
    }
    // The live notes and rests of the bar as "value code.dots@time" with "r" for rests.
    std::string Shape()
    {
        std::string shape;
        for (CBarItem* item : Items(0, 0)) {
            auto& head = item->As<CRawHead>();
            if (!shape.empty())
                shape += ' ';
            shape += (item->IsRest() ? "r" : "n") + std::to_string(head.GetValueCode());
            if (head.GetDots() > 0)
                shape += "." + std::to_string(head.GetDots());
            if (head.Rec().tupletDivisor != 0)
                shape += "t";
            shape += "@" + std::to_string(item->Rec().time);
        }
        return shape;
    }
    void ExpectUndoRestores()
    {
        ASSERT_GE(Doc().GetUndoCount(), 1);
        Command(kCmdUndo);
        EXPECT_EQ(Saved(), m_before);
    }
    TBytes m_before;
};

TEST_F(NotateAsTest, EachCommandRewritesTheSelection)
{
    struct Case
    {
        const char* items;
        int command;
        int from;
        int to;
        int dotted; // the item made dotted first, or -1
        const char* shape;
    };
    const Case kCases[] = {
        // an eighth and an eighth rest on the beat: a quarter
        {"0 0: n60/4 r/4 n62/2 n64", CNotateAsTask::kReducedRests, 0, 1, -1, "n3@0 n2@480 n3@1440"},
        // a quarter and a quarter rest: only when those two alone are selected
        {"0 0: n60 r n62/2", CNotateAsTask::kReducedRests, 0, 1, -1, "n2@0 n2@960"},
        {"0 0: n60 r n62 r", CNotateAsTask::kReducedRests, 0, 3, -1, "n3@0 r3@480 n3@960 r3@1440"},
        // a dotted eighth and a sixteenth on a beat: two eighths at the beat and the half beat
        {"0 0: n60/4 n62/5 n64 n65/2", CNotateAsTask::kSwingEighths, 0, 1, 0,
         "n4@0 n4@240 n3@480 n2@960"},
        // two notes over 480 ticks, the second at 360: a triplet quarter and eighth
        {"0 0: n60/4 n62/5 n64 n65/2", CNotateAsTask::kTriplets, 0, 1, 0,
         "n3t@0 n4t@320 n3@480 n2@960"},
        // three notes whose span is twice a note value: three triplets of that value
        {"0 0: n60 n62/4 n64/4 n65/2", CNotateAsTask::kTriplets, 0, 2, -1,
         "n3t@0 n3t@320 n3t@640 n2@960"},
        // an arpeggio over a rest: the chord sounds through to the last note, the rest goes
        {"0 0: n60 r n64 n65", CNotateAsTask::kArpeggio, 0, 3, -1, "n1@0"},
        // over a half and an eighth: a half chord, and an eighth rest before what follows
        {"0 0: n60/2 n62/4 r/4 r/2", CNotateAsTask::kArpeggio, 0, 1, -1,
         "n2@0 r4@960 r4@1200 r2@1440"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.items);
        SCOPED_TRACE(c.command);
        RunOn(c.items, c.command, c.from, c.to, c.dotted);
        EXPECT_EQ(Shape(), c.shape);
        ExpectUndoRestores();
    }
}

TEST_F(NotateAsTest, TripletsAreSpacedByTheirValuesUnderOneTuplet)
{
    RunOn("0 0: n60/4 n62/5 n64 n65/2", CNotateAsTask::kTriplets, 0, 1, 0);
    ASSERT_EQ(Shape(), "n3t@0 n4t@320 n3@480 n2@960");
    std::vector<int> positions;
    const CBarItem* tuplet = nullptr;
    for (CBarItem* item : Items(0, 0))
        positions.push_back(item->Rec().position);
    for (CBarItem* item = Score().GetTrkBar(0, 0)->GetItems(); !item->IsEnd();
         item = item->GetNext())
        if (!item->IsDeleted() && item->Header().kind == CTuplet::kKind)
            tuplet = item;
    ASSERT_NE(tuplet, nullptr);
    EXPECT_EQ(tuplet->Rec().position, positions[0]);
    EXPECT_EQ(tuplet->GetEndPosition(), positions[1]);
    // The bar is spaced as its notes now are: spacing it again moves nothing.
    ASSERT_TRUE(Score().GetBar(0)->Respace(0, 0));
    std::vector<int> respaced;
    for (CBarItem* item : Items(0, 0))
        respaced.push_back(item->Rec().position);
    EXPECT_EQ(respaced, positions);
    ExpectUndoRestores();
}

TEST_F(NotateAsTest, ADottedQuarterSplitsIntoTiedNotesByItsPlace)
{
    // On the beat: a quarter tied to an eighth.
    RunOn("0 0: n60/3 n62/4 n64/2", CNotateAsTask::kTwoTiedNotes, 0, 0, 0);
    EXPECT_EQ(Shape(), "n3@0 n4@480 n4@720 n2@960");
    EXPECT_NE(Items(0, 0)[0]->As<CRawNote>().GetHead(0).ties & kHeadTieStart, 0);
    EXPECT_NE(Items(0, 0)[1]->As<CRawNote>().GetHead(0).ties & kHeadTieEnd, 0);
    ExpectUndoRestores();

    // Off the beat: an eighth tied to a quarter.
    RunOn("0 0: n62/4 n60/3 n64/2", CNotateAsTask::kTwoTiedNotes, 1, 1, 1);
    EXPECT_EQ(Shape(), "n4@0 n4@240 n3@480 n2@960");
    ExpectUndoRestores();
}

TEST_F(NotateAsTest, TrillAndTurnCombineNotesIntoOneMarkedChord)
{
    RunOn("0 0: n60/4 n62/4 n60/4 n64/4 n65/2", CNotateAsTask::kTrill, 0, 2);
    auto items = Items(0, 0);
    ASSERT_EQ(items.size(), 3u);
    auto& chord = items[0]->As<CRawNote>();
    ASSERT_EQ(chord.GetHeadCount(), 3);
    EXPECT_FALSE(CRawNote::IsHeadHidden(chord.GetHead(0)));
    EXPECT_TRUE(CRawNote::IsHeadHidden(chord.GetHead(1)));
    EXPECT_TRUE(CRawNote::IsHeadHidden(chord.GetHead(2)));
    EXPECT_EQ(chord.GetHead(2).startOffset, 480);
    ASSERT_EQ(chord.GetMarkCount(), 1);
    EXPECT_EQ(chord.GetMark(0)->code, 0);
    EXPECT_EQ(chord.GetValueCode(), kValueQuarter);
    EXPECT_EQ(chord.GetDots(), 1);
    ExpectUndoRestores();

    // Five notes, the fifth longer than the first: the turn's variant.
    RunOn("0 0: n60/5 n62/5 n60/5 n59/5 n60/3 n64/2", CNotateAsTask::kTurn, 0, 4);
    auto turned = Items(0, 0);
    ASSERT_EQ(turned.size(), 2u);
    auto& turn = turned[0]->As<CRawNote>();
    ASSERT_EQ(turn.GetMarkCount(), 1);
    EXPECT_EQ(turn.GetMark(0)->code, 6);
    EXPECT_NE(turn.GetMark(0)->flags & 0x02, 0);
}

} // namespace

namespace {

TEST_F(NotateAsTest, TiedPairsJoinAndCueNotesShrink)
{
    // Two tied eighths on the beat: one quarter holding both heads' played time.
    Build({"tracks 1 bars 2", "0 0: n60/4 n60/4 n62/2 n64"});
    auto& first = Items(0, 0)[0]->As<CRawNote>();
    THeadRec head = first.GetHead(0);
    head.ties |= kHeadTieStart;
    first.SetHead(0, head);
    for (int n : {0, 1})
        Items(0, 0)[std::size_t(n)]->Rec().flags |= kItemSelected;
    Selection().Range() = TSelectRange{};
    Command(CNotateAsTask::kSingleNote);
    EXPECT_EQ(Shape(), "n3@0 n2@480 n3@1440");
    EXPECT_EQ(Items(0, 0)[0]->As<CRawNote>().GetHead(0).duration, 480);

    RunOn("0 0: n60 r n62/2", CNotateAsTask::kCueNotes, 0, 1);
    EXPECT_EQ(Items(0, 0)[0]->GetSizePercent(), 50);
    EXPECT_EQ(Items(0, 0)[1]->GetSizePercent(), 50);
    EXPECT_NE(Items(0, 0)[2]->GetSizePercent(), 50);
    ExpectUndoRestores();
}

} // namespace

#include "NoteLinkFixture.h"

namespace {

class NotateAsTieTest : public NoteLinkFixture
{
protected:
    // The live ties of the track-bar as (start position, end position).
    std::vector<std::pair<int, int>> Ties()
    {
        std::vector<std::pair<int, int>> ties;
        for (CBarItem* item = TrkBar(0, 0).GetItems(); item && !item->IsEnd();
             item = item->GetNext())
            if (!item->IsDeleted() && item->Header().kind == CTie::kKind)
                ties.emplace_back(int(item->Rec().position),
                                  int(item->As<CTie>().Rec().curve.endPosition));
        return ties;
    }
    void SelectNotes(int from, int to)
    {
        auto items = Items(0, 0);
        for (int n = from; n <= to; ++n)
            items.at(std::size_t(n))->Rec().flags |= kItemSelected;
        Selection().Range() = TSelectRange{};
    }
};

TEST_F(NotateAsTieTest, ACombinedChordKeepsTheTiesIntoAndOutOfItsNotes)
{
    // A tied into B, B tied to C, D tied out to E; B, C and D become one arpeggiated chord.
    Build({"tracks 1 bars 2", "0 0: n60 n60/4 n60/4 n62/4 n62/4 n64"});
    Settle();
    Tie(0, 0, *Items(0, 0)[0], 0, *Items(0, 0)[1], false);
    Tie(0, 0, *Items(0, 0)[1], 0, *Items(0, 0)[2], false);
    Tie(0, 0, *Items(0, 0)[3], 0, *Items(0, 0)[4], false);
    const TBytes before = Saved();
    const int a = Items(0, 0)[0]->Rec().position;
    const int chordPosition = Items(0, 0)[1]->Rec().position;
    const int e = Items(0, 0)[4]->Rec().position;
    SelectNotes(1, 3);
    Command(CNotateAsTask::kArpeggio);

    ASSERT_EQ(Items(0, 0).size(), 4u);
    auto& chord = Items(0, 0)[1]->As<CRawNote>();
    ASSERT_EQ(chord.GetHeadCount(), 2);
    for (int h = 0; h < 2; ++h) {
        const THeadRec head = chord.GetHead(h);
        if (head.pitch == 60) {
            // B and C are one head now, sounding from B's start for both.
            EXPECT_EQ(head.startOffset, 0);
            EXPECT_EQ(head.duration, 480);
            EXPECT_NE(head.ties & kHeadTieEnd, 0);
        } else {
            EXPECT_EQ(head.startOffset, 480);
            EXPECT_NE(head.ties & kHeadTieStart, 0);
        }
    }
    EXPECT_EQ(Ties(), (std::vector<std::pair<int, int>>{{a, chordPosition}, {chordPosition, e}}));
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(NotateAsTieTest, TwoTiedNotesAreJoinedByATie)
{
    Build({"tracks 1 bars 2", "0 0: n60/2 n60/2"});
    Settle();
    SelectNotes(0, 0);
    Command(CNotateAsTask::kTwoTiedNotes);
    ASSERT_EQ(Items(0, 0).size(), 3u);
    const int first = Items(0, 0)[0]->Rec().position;
    const int second = Items(0, 0)[1]->Rec().position;
    const int third = Items(0, 0)[2]->Rec().position;
    EXPECT_EQ(Ties(), (std::vector<std::pair<int, int>>{{first, second}}));

    // Single Note joins them again: the tie between them goes, the one out of the second now
    // leaves the joined note.
    Tie(0, 0, *Items(0, 0)[1], 0, *Items(0, 0)[2], false);
    SelectNotes(0, 1);
    Command(CNotateAsTask::kSingleNote);
    ASSERT_EQ(Items(0, 0).size(), 2u);
    EXPECT_EQ(Items(0, 0)[0]->As<CRawHead>().GetValueCode(), kValueHalf);
    EXPECT_NE(Items(0, 0)[0]->As<CRawNote>().GetHead(0).ties & kHeadTieStart, 0);
    EXPECT_EQ(Ties(), (std::vector<std::pair<int, int>>{{first, third}}));
}

// A clef standing after a half note and governing music of a later time (placed left of where
// the bar's spacing puts the half's middle, as an earlier layout left it): the second of the two
// tied quarters stands before the clef, not under it among the music it governs.
TEST_F(NotateAsTieTest, TheSecondOfTwoTiedNotesStandsBeforeAClefOfALaterTime)
{
    Build({"tracks 1 bars 2", "0 0: n60/2 r/2"});
    Settle();
    CTrkBar& store = TrkBar(0, 0);
    store.MakeCurrent();
    const int half = Items(0, 0)[0]->Rec().position;
    CBarItem* clef = store.InsertNewItem(CClef::kKind, 960);
    ASSERT_NE(clef, nullptr);
    clef->Rec().position = int16_t(half + 10);
    clef->As<CClef>().Rec().clef = 1;
    SelectNotes(0, 0);
    Command(CNotateAsTask::kTwoTiedNotes);
    ASSERT_EQ(Items(0, 0).size(), 3u);
    const CBarItem& second = *Items(0, 0)[1];
    EXPECT_EQ(second.Rec().time, 480);
    EXPECT_GT(second.Rec().position, half);
    for (CBarItem* item = store.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsClef()) {
            EXPECT_LT(second.Rec().position, item->Rec().position);
            EXPECT_EQ(item->Rec().time, 960);
        }
}

// A pedal line standing right after a quarter, of a later time than the quarter's middle (the
// start of a pedal after the bar's last note, as an earlier layout left it): the second of the
// two tied eighths stands before the line's start, not after it.
TEST_F(NotateAsTieTest, TheSecondOfTwoTiedNotesStandsBeforeALineOfALaterTime)
{
    constexpr uint8_t kPedalKind = 35;
    Build({"tracks 1 bars 2", "0 0: n60/2 n62/3 n64/3"});
    Settle();
    CTrkBar& store = TrkBar(0, 0);
    store.MakeCurrent();
    const int last = Items(0, 0)[2]->Rec().position;
    CBarItem* pedal = store.InsertNewItem(kPedalKind, 1800);
    ASSERT_NE(pedal, nullptr);
    pedal->Rec().position = int16_t(last + 1);
    SelectNotes(2, 2);
    Command(CNotateAsTask::kTwoTiedNotes);
    ASSERT_EQ(Items(0, 0).size(), 4u);
    const CBarItem& second = *Items(0, 0)[3];
    EXPECT_EQ(second.Rec().time, 1680);
    for (CBarItem* item = store.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->Header().kind == kPedalKind)
            EXPECT_LT(second.Rec().position, item->Rec().position);
}

// A chord of two heads of one pitch on one line (a drum's, as an import may make it) tied on
// from both heads: the search by line finds the first tie for both, and the second stayed where
// the chord had stood, on no head. Both ties leave the combined chord.
TEST_F(NotateAsTieTest, ACombinedChordTakesAlongTwoTiesOfOneLine)
{
    Build({"tracks 1 bars 2", "0 0: n60 n62 n64 n71+71", "0 1: n71+71/1"});
    Settle();
    Tie(0, 0, *Items(0, 0)[3], 1, *Items(0, 1)[0], false, 0);
    Tie(0, 0, *Items(0, 0)[3], 1, *Items(0, 1)[0], false, 1);
    SelectNotes(0, 3);
    Command(CNotateAsTask::kTurn);
    const auto ties = Ties();
    ASSERT_EQ(ties.size(), 2u);
    for (CBarItem* item : Items(0, 0))
        if (item->IsNote()) {
            EXPECT_EQ(ties[0].first, item->Rec().position);
            EXPECT_EQ(ties[1].first, item->Rec().position);
        }
}

} // namespace
