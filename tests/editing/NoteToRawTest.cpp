// Notes to Raw and Transcribe on small selections: a chord becomes one raw note per head, a tie
// chain one raw note of the chain's played length, rests go, and undo brings the score back.
#include "TaskFixture.h"

#include "editing/NoteToRawTask.h"
#include "notation/Tie.h"
#include "editing/Preferences.h"

namespace {

class NoteToRawTest : public TaskFixture
{
protected:
    // Selects the notes and rests numbered from..to of track 0's bar 0 (and, when asked, its raw
    // notes) and runs the command.
    void RunOnBar0(int command, int from, int to, bool rawNotes = false)
    {
        for (CBarItem* item = Score().GetTrkBar(0, 0)->GetItems(); item && !item->IsEnd();
             item = item->GetNext())
            item->Rec().flags &= uint8_t(~kItemSelected);
        m_before = Saved();
        auto list = Items(0, 0);
        for (int n = 0; n < int(list.size()); ++n)
            if (n >= from && n <= to)
                list[std::size_t(n)]->Rec().flags |= kItemSelected;
        for (CBarItem* item = Score().GetTrkBar(0, 0)->GetItems(); item && !item->IsEnd();
             item = item->GetNext())
            if (rawNotes && !item->IsDeleted() && item->Header().kind == CRawNote::kKind)
                item->Rec().flags |= kItemSelected;
        Selection().Range() = TSelectRange{};
        Selection().Range().firstTrack = 0;
        Selection().Range().lastTrack = 0;
        Selection().Range().firstBar = 0;
        Selection().Range().lastBar = 0;
        Command(command);
    }
    // The live raw notes of a track-bar as "pitch@time+duration".
    std::vector<std::string> RawNotes(int t, int b)
    {
        std::vector<std::string> found;
        for (CBarItem* item = Score().GetTrkBar(int16_t(t), int16_t(b))->GetItems();
             item && !item->IsEnd(); item = item->GetNext()) {
            if (item->IsDeleted() || item->Header().kind != CRawNote::kKind)
                continue;
            const auto& note = item->As<CRawNote>();
            EXPECT_EQ(note.GetHeadCount(), 1);
            const THeadRec head = note.GetHead(0);
            EXPECT_EQ(head.startOffset, 0);
            found.push_back(std::to_string(head.pitch) + "@" + std::to_string(item->Rec().time) +
                            "+" + std::to_string(head.duration));
        }
        return found;
    }
    // Live items of the kind in the track-bar.
    int CountKind(int t, int b, uint8_t kind)
    {
        int n = 0;
        for (CBarItem* item = Score().GetTrkBar(int16_t(t), int16_t(b))->GetItems();
             item && !item->IsEnd(); item = item->GetNext())
            n += !item->IsDeleted() && item->Header().kind == kind ? 1 : 0;
        return n;
    }
    void ExpectUndoRestores()
    {
        ASSERT_GE(Doc().GetUndoCount(), 1);
        Command(kCmdUndo);
        EXPECT_EQ(Saved(), m_before);
    }
    TBytes m_before;
};

TEST_F(NoteToRawTest, AChordGivesOneRawNotePerHeadAtItsPlayedTime)
{
    Build({"tracks 1 bars 2", "0 0: n60 r n62/2"});
    // The first note becomes a chord of 60, 64 and 67, the 67 played 10 ticks late.
    CTrkBar& trkBar = *Score().GetTrkBar(0, 0);
    trkBar.MakeCurrent();
    auto* grown = trkBar.ResizeItem(Items(0, 0)[0], 2 * CRawNote::kHeadSize);
    ASSERT_NE(grown, nullptr);
    auto& chord = grown->As<CRawNote>();
    chord.Rec().headCount = 3;
    for (int h = 1; h < 3; ++h) {
        THeadRec head = chord.GetHead(0);
        head.pitch = uint8_t(h == 1 ? 64 : 67);
        head.startOffset = int16_t(h == 2 ? 10 : 0);
        chord.SetHead(h, head);
    }
    Settle();
    RunOnBar0(CNoteToRawTask::kNotesToRaw, 0, 1);
    EXPECT_EQ(RawNotes(0, 0), (std::vector<std::string>{"60@0+480", "64@0+480", "67@10+480"}));
    // The selected rest is gone; the half note was not selected.
    EXPECT_EQ(CountKind(0, 0, 128), 0);
    EXPECT_EQ(CountKind(0, 0, 144), 1);
    EXPECT_EQ(Selection().GetRawNoteCount(), 3);
    ExpectUndoRestores();
}

TEST_F(NoteToRawTest, ANoteTiedOverTwoBarLinesBecomesOneRawNote)
{
    Build({"tracks 1 bars 4", "0 0: r/2 r n60/1"});
    Settle();
    auto& note = Items(0, 0)[2]->As<CRawNote>();
    note.SetDots(1); // a dotted whole from 1440: into bar 2
    THeadRec head = note.GetHead(0);
    head.duration = 2880;
    note.SetHead(0, head);
    CTrkBar& trkBar = *Score().GetTrkBar(0, 0);
    trkBar.MakeCurrent();
    // The ties find their notes by the places the notes have now.
    ASSERT_TRUE(trkBar.ExtendWithTies(&note));
    ASSERT_FALSE(Items(0, 2).empty());
    RunOnBar0(CNoteToRawTask::kNotesToRaw, 2, 2);
    EXPECT_EQ(RawNotes(0, 0), (std::vector<std::string>{"60@1440+2880"}));
    for (int b = 1; b <= 2; ++b) {
        EXPECT_EQ(CountKind(0, b, 144), 0) << b;
        EXPECT_TRUE(RawNotes(0, b).empty()) << b;
    }
    for (int b = 0; b <= 2; ++b)
        EXPECT_EQ(CountKind(0, b, CTie::kKind), 0) << b; // no tie is left
    ExpectUndoRestores();
}

TEST_F(NoteToRawTest, TranscribeNotatesRawNotesAndATiedChainKeepsItsLength)
{
    // A quarter, a whole and a quarter tied: 2880 ticks played from the fourth beat. Notes to Raw
    // makes one raw note of them; Transcribe on that raw note alone (as on a manual import or a
    // recorded take) notates it again as a chain that sounds as long.
    Build({"tracks 1 bars 4", "0 0: r/2 r n60/1"});
    Settle();
    auto& note = Items(0, 0)[2]->As<CRawNote>();
    note.SetDots(1);
    THeadRec head = note.GetHead(0);
    head.duration = 2880;
    note.SetHead(0, head);
    CTrkBar& trkBar = *Score().GetTrkBar(0, 0);
    trkBar.MakeCurrent();
    ASSERT_TRUE(trkBar.ExtendWithTies(&note));
    trkBar.MakeCurrent();
    EXPECT_EQ(trkBar.GetTiedDuration(Items(0, 0)[2]->As<CRawNote>(), 0), 2880);
    RunOnBar0(CNoteToRawTask::kNotesToRaw, 2, 2);
    ASSERT_EQ(RawNotes(0, 0), (std::vector<std::string>{"60@1440+2880"}));
    const int16_t savedGrid = gPreferences.quantizeGrid;
    gPreferences.quantizeGrid = 5;
    RunOnBar0(CNoteToRawTask::kTranscribe, 0, -1, true);
    gPreferences.quantizeGrid = savedGrid;
    EXPECT_EQ(CountKind(0, 0, 112), 0);
    CRawNote* first = nullptr;
    for (CBarItem* item : Items(0, 0))
        if (item->IsNote())
            first = &item->As<CRawNote>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Rec().head.item.time, 1440);
    trkBar.MakeCurrent();
    EXPECT_EQ(trkBar.GetTiedDuration(*first, 0), 2880);
    EXPECT_EQ(CountKind(0, 1, 144), 1);
    EXPECT_EQ(CountKind(0, 2, 144), 1);
    ExpectUndoRestores();
}

TEST_F(NoteToRawTest, TranscribeNotatesTheSelectionAgain)
{
    Build({"tracks 1 bars 2", "0 0: n60 n62 n64 n65"});
    // Played a little off the grid.
    auto list = Items(0, 0);
    THeadRec head = list[1]->As<CRawNote>().GetHead(0);
    head.startOffset = 20;
    list[1]->As<CRawNote>().SetHead(0, head);
    Settle();
    const int16_t savedGrid = gPreferences.quantizeGrid;
    gPreferences.quantizeGrid = 5; // sixteenths
    RunOnBar0(CNoteToRawTask::kTranscribe, 0, 3);
    gPreferences.quantizeGrid = savedGrid;
    EXPECT_EQ(CountKind(0, 0, 112), 0);
    list = Items(0, 0);
    ASSERT_EQ(list.size(), 4u);
    for (int n = 0; n < 4; ++n) {
        EXPECT_TRUE(list[std::size_t(n)]->IsNote());
        EXPECT_EQ(list[std::size_t(n)]->Rec().time, 480 * n);
    }
    EXPECT_EQ(list[1]->As<CRawNote>().GetHead(0).startOffset, 20);
    ExpectUndoRestores();
}

} // namespace
