// The Tie commands: which heads get ties, where the ties run and bend, and that Undo brings the
// score back, also when the tie reaches a bar beyond the selection and when another task ties
// inside its own change.
#include "TaskFixture.h"

#include "editing/AddTieTask.h"
#include "model/Track.h"
#include "notation/Tie.h"

namespace {

class AddTieTaskTest : public TaskFixture
{
protected:
    // Selects note n of track 0's bar (every head, as a click on the note does).
    void SelectNote(int bar, int n)
    {
        CBarItem* note = Items(0, bar).at(std::size_t(n));
        Selection().SelectItem(note, CSelect::kWholeItem, Score().GetTrkBar(0, int16_t(bar)),
                               false);
    }
    std::vector<CTie*> Ties(int bar)
    {
        std::vector<CTie*> ties;
        for (CBarItem* item = Score().GetTrkBar(0, int16_t(bar))->GetItems();
             item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->Header().kind == CTie::kKind)
                ties.push_back(&item->As<CTie>());
        return ties;
    }
    uint8_t TieBits(int bar, int n, int head = 0)
    {
        return Items(0, bar).at(std::size_t(n))->As<CRawNote>().GetHead(head).ties &
               (kHeadTieStart | kHeadTieEnd);
    }
    // Gives note n of the bar two more heads, the pitches above it (a chord), stem as asked.
    void MakeChord(int bar, int n, std::initializer_list<int> pitches, bool stemUp)
    {
        CTrkBar& trkBar = *Score().GetTrkBar(0, int16_t(bar));
        CBarItem* note = Items(0, bar).at(std::size_t(n));
        for (int pitch : pitches) {
            THeadRec head = note->As<CRawNote>().GetHead(0);
            head.pitch = uint8_t(pitch);
            head.line = int8_t(head.line + (pitch - note->As<CRawNote>().GetHead(0).pitch) / 2);
            note = trkBar.InsertHeads(note, &head, 1);
            ASSERT_NE(note, nullptr);
        }
        trkBar.MakeCurrent();
        note->As<CRawHead>().SetStemUp(stemUp);
        note->LayoutHeads();
    }
};

TEST_F(AddTieTaskTest, ThreeEqualNotesGetTwoTiesAndUndoRestores)
{
    Build({"tracks 1 bars 2", "0 0: n60 n60 n60 n62"});
    Settle();
    const TBytes before = Saved();
    for (int n = 0; n < 3; ++n)
        SelectNote(0, n);
    Command(CAddTieTask::kTie);
    const auto ties = Ties(0);
    ASSERT_EQ(ties.size(), 2u);
    const int16_t p0 = Items(0, 0)[0]->Rec().position;
    const int16_t p1 = Items(0, 0)[1]->Rec().position;
    const int16_t p2 = Items(0, 0)[2]->Rec().position;
    EXPECT_EQ(ties[0]->CBarItem::Rec().position, p0);
    EXPECT_EQ(ties[0]->Rec().curve.endPosition, p1);
    EXPECT_EQ(ties[1]->CBarItem::Rec().position, p1);
    EXPECT_EQ(ties[1]->Rec().curve.endPosition, p2);
    EXPECT_EQ(ties[0]->GetKey(), 60);
    EXPECT_FALSE(ties[0]->IsDotted());
    EXPECT_EQ(TieBits(0, 0), kHeadTieStart);
    EXPECT_EQ(TieBits(0, 1), kHeadTieStart | kHeadTieEnd);
    EXPECT_EQ(TieBits(0, 2), kHeadTieEnd);
    EXPECT_EQ(TieBits(0, 3), 0);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(AddTieTaskTest, ALoneNoteTiesIntoTheNextBarOrRunsOff)
{
    struct Case
    {
        const char* bar0;
        const char* bar1;
        int n;             // the note selected in bar 0
        int startPosition; // the tie's start, or -1: the note's position less 256
        int endPosition;   // -1: the note's own position
        int barsSpanned;   // of the tie
        uint8_t headBits;  // of the selected note
        uint8_t nextBits;  // of bar 1's first note
    };
    const Case kCases[] = {
        // the next bar opens with the pitch: tied into it
        {"0 0: n62 n62 n62 n60", "0 1: n60 n64 n64 n64", 3, 0, 0, 1, kHeadTieStart, kHeadTieEnd},
        // another pitch there: a tie off to the right of the bar
        {"0 0: n62 n62 n62 n60", "0 1: n64 n64 n64 n64", 3, 0, 0, 1, kHeadTieStart, 0},
        // the first note of a bar: a tie in from the left
        {"0 0: n60 n62 n62 n62", "0 1: n60 n64 n64 n64", 0, -1, -1, 0, kHeadTieEnd, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bar1);
        Build({"tracks 1 bars 2", c.bar0, c.bar1});
        Settle();
        const TBytes before = Saved();
        SelectNote(0, c.n);
        Command(CAddTieTask::kTie);
        const auto ties = Ties(0);
        ASSERT_EQ(ties.size(), 1u);
        const int16_t position = Items(0, 0)[std::size_t(c.n)]->Rec().position;
        const int16_t nextPosition = Items(0, 1)[0]->Rec().position;
        const int start = c.startPosition < 0 ? position - 256 : position;
        int end = c.endPosition < 0 ? position : c.endPosition;
        if (c.nextBits != 0)
            end = nextPosition;
        EXPECT_EQ(ties[0]->CBarItem::Rec().position, start);
        EXPECT_EQ(ties[0]->Rec().curve.endPosition, end);
        EXPECT_EQ(ties[0]->Rec().curve.endBarOffset, c.barsSpanned);
        EXPECT_EQ(TieBits(0, c.n), c.headBits);
        EXPECT_EQ(TieBits(1, 0), c.nextBits);
        // Undo also takes back the tie-end bit of the bar beyond the selection.
        Command(kCmdUndo);
        EXPECT_EQ(Saved(), before);
    }
}

TEST_F(AddTieTaskTest, OnlyEqualHeadsOfOneVoiceAreJoined)
{
    Build({"tracks 1 bars 1", "0 0: n60 n60/2 v1 n60/2 n60/2"});
    Settle();
    SelectBars(0, 0, 0, 0);
    Doc().GetCursor().allVoices = 1;
    Command(CAddTieTask::kDottedTie);
    // One tie per voice; dotted, and not left selected.
    const auto ties = Ties(0);
    ASSERT_EQ(ties.size(), 2u);
    for (CTie* tie : ties) {
        EXPECT_TRUE(tie->IsDotted());
        EXPECT_EQ(tie->CBarItem::Rec().flags & kItemSelected, 0);
    }
    EXPECT_NE(ties[0]->GetVoice(), ties[1]->GetVoice());
}

TEST_F(AddTieTaskTest, TyingAgainReplacesTheTies)
{
    Build({"tracks 1 bars 1", "0 0: n60 n60 n60 n62"});
    Settle();
    for (int round = 0; round < 2; ++round) {
        for (int n = 0; n < 2; ++n)
            SelectNote(0, n);
        Command(CAddTieTask::kTie);
    }
    EXPECT_EQ(Ties(0).size(), 1u);
}

TEST_F(AddTieTaskTest, TiesBendByChordPlaceAndVoiceSetting)
{
    // A chord tied to an equal chord: the top tie over, the bottom one under.
    Build({"tracks 1 bars 1", "0 0: n60/2 n60/2"});
    MakeChord(0, 0, {64, 67}, true);
    MakeChord(0, 1, {64, 67}, true);
    Settle();
    SelectBars(0, 0, 0, 0);
    Command(CAddTieTask::kTie);
    auto ties = Ties(0);
    ASSERT_EQ(ties.size(), 3u);
    for (CTie* tie : ties) {
        SCOPED_TRACE(tie->GetKey());
        if (tie->GetKey() == 67) {
            EXPECT_TRUE(tie->IsCurveUp());
        } else if (tie->GetKey() == 60) {
            EXPECT_FALSE(tie->IsCurveUp());
        }
    }

    // A single head with the voice's stems forced up bends up, even over a stem that stands up.
    Build({"tracks 1 bars 1", "0 0: n60 n60"});
    Score().GetTrack(0)->SetStemDirection(0, 1);
    for (CBarItem* note : Items(0, 0))
        note->As<CRawHead>().SetStemUp(true);
    Settle();
    SelectBars(0, 0, 0, 0);
    Command(CAddTieTask::kTie);
    ties = Ties(0);
    ASSERT_EQ(ties.size(), 1u);
    EXPECT_TRUE(ties[0]->IsCurveUp());
}

TEST_F(AddTieTaskTest, WholeNoteTieEndsKeepFurtherFromTheHeads)
{
    // Whole to whole across the bar line, then quarter to quarter.
    Build({"tracks 1 bars 2", "0 0: n60/1", "0 1: n60/1"});
    Settle();
    SelectBars(0, 0, 0, 1);
    Command(CAddTieTask::kTie);
    const auto ties = Ties(0);
    ASSERT_EQ(ties.size(), 1u);
    EXPECT_EQ(ties[0]->Rec().curve.startX, 20 + 30);
    EXPECT_EQ(ties[0]->Rec().curve.endX, -40 - 30);
    EXPECT_EQ(ties[0]->Rec().curve.endBarOffset, 1);

    Build({"tracks 1 bars 1", "0 0: n60 n60"});
    Settle();
    SelectBars(0, 0, 0, 0);
    Command(CAddTieTask::kTie);
    ASSERT_EQ(Ties(0).size(), 1u);
    EXPECT_EQ(Ties(0)[0]->Rec().curve.startX, 20);
    EXPECT_EQ(Ties(0)[0]->Rec().curve.endX, -40);
}

TEST_F(AddTieTaskTest, NothingSelectedMakesNoTask)
{
    Build({"tracks 1 bars 1", "0 0: n60 n60"});
    Settle();
    Command(CAddTieTask::kTie);
    EXPECT_EQ(Doc().GetUndoCount(), 0);
    EXPECT_TRUE(Ties(0).empty());
}

// A change that ties what it touched inside its own task, as paste does.
class CTieInsideTask : public CCruise
{
public:
    void Do() override
    {
        SaveTrackBar(0, 0);
        TSelectRange range = TSelectRange::Empty();
        range.firstTrack = range.lastTrack = 0;
        range.firstBar = range.lastBar = 0;
        m_document->TieSelection(range, this);
        DeselectSaved();
        SetChanged(true);
    }
};

TEST_F(AddTieTaskTest, TyingInsideAnotherTaskIsUndoneWithIt)
{
    Build({"tracks 1 bars 2", "0 0: n62 n62 n62 n60", "0 1: n60 n64 n64 n64"});
    Settle();
    const TBytes before = Saved();
    SelectNote(0, 3);
    Run(MakeTask<CTieInsideTask>());
    ASSERT_EQ(Doc().GetUndoCount(), 1);
    EXPECT_EQ(TieBits(1, 0), kHeadTieEnd);
    EXPECT_EQ(Doc().GetCurrentTask(), Doc().GetUndoTask());
    // The next bar's tie-end bit was kept in the outer task's copies.
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

} // namespace
