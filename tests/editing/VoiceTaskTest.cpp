// The Set to Voice commands: moving heads out of chords and into chords, the room a voice must
// have, tie chains moving whole, the rests and beams of both voices afterwards, and Undo.
#include "TaskFixture.h"

#include "editing/VoiceTask.h"
#include "notation/Tie.h"

namespace {

constexpr int kToVoice2 = kCmdVoiceFirst + 1;

class VoiceTaskTest : public TaskFixture
{
protected:
    // The live notes of the voice in track 0's bar as "time:pitch+pitch", rests as "time:r".
    std::string Voice(int bar, int voice)
    {
        std::string text;
        for (CBarItem* item : Items(0, bar)) {
            if (item->GetVoice() != voice)
                continue;
            if (!text.empty())
                text += ' ';
            text += std::to_string(item->Rec().time) + ':';
            if (item->IsRest()) {
                text += 'r';
                continue;
            }
            const auto& note = item->As<CRawNote>();
            for (int h = 0; h < note.GetHeadCount(); ++h)
                text += (h ? "+" : "") + std::to_string(note.GetHead(h).pitch);
        }
        return text;
    }
    // Gives note n of the bar more heads (a chord).
    void AddHeads(int bar, int n, std::initializer_list<int> pitches)
    {
        CTrkBar& trkBar = *Score().GetTrkBar(0, int16_t(bar));
        CBarItem* note = Items(0, bar).at(std::size_t(n));
        for (int pitch : pitches) {
            THeadRec head = note->As<CRawNote>().GetHead(0);
            head.pitch = uint8_t(pitch);
            note = trkBar.InsertHeads(note, &head, 1);
            ASSERT_NE(note, nullptr);
        }
    }
    void SelectHead(int bar, int n, int16_t head)
    {
        Selection().SelectItem(Items(0, bar).at(std::size_t(n)), head,
                               Score().GetTrkBar(0, int16_t(bar)), false);
    }
};

TEST_F(VoiceTaskTest, OneHeadOfAChordMovesAndUndoRestores)
{
    Build({"tracks 1 bars 1", "0 0: n60/2 n62/2"});
    AddHeads(0, 0, {64, 67});
    Settle();
    const TBytes before = Saved();
    // The head of pitch 64.
    int16_t head = 0;
    const auto& chord = Items(0, 0)[0]->As<CRawNote>();
    for (int16_t h = 0; h < chord.GetHeadCount(); ++h)
        if (chord.GetHead(h).pitch == 64)
            head = h;
    SelectHead(0, 0, head);
    Command(kToVoice2);
    EXPECT_EQ(Voice(0, 1), "0:64 960:r");
    const std::string left = Voice(0, 0);
    EXPECT_NE(left.find("0:"), std::string::npos);
    EXPECT_EQ(left.find("64"), std::string::npos);
    EXPECT_NE(left.find("960:62"), std::string::npos);
    EXPECT_EQ(Doc().GetUndoCount(), 1);
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(VoiceTaskTest, ANoteMovesOnlyWhereTheVoiceHasRoom)
{
    struct Case
    {
        const char* bar;
        const char* voice0; // after moving the first note of voice 0
        const char* voice1;
    };
    const Case kCases[] = {
        // an equal note there: the head joins its chord
        {"0 0: n60/2 n62/2 v1 n55/2 n57/2", "0:r 960:62", "0:55+60 960:57"},
        // a note there that overlaps it: it stays
        {"0 0: n60/2 n62/2 v1 r n55/2 r", "0:60 960:62", "0:r 480:55 1440:r"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bar);
        Build({"tracks 1 bars 1", c.bar});
        Settle();
        Selection().SelectItem(Items(0, 0)[0], CSelect::kWholeItem, Score().GetTrkBar(0, 0), false);
        Command(kToVoice2);
        EXPECT_EQ(Voice(0, 0), c.voice0);
        EXPECT_EQ(Voice(0, 1), c.voice1);
    }
}

// A rest moved alone leaves rests in its place: the notes after it keep their times when the bar
// is retimed, and the rest stands in the other voice with rests around it.
TEST_F(VoiceTaskTest, ARestMovedAloneLeavesItsVoiceWhole)
{
    Build({"tracks 1 bars 1", "0 0: n60 r n62 r"});
    Settle();
    const TBytes before = Saved();
    Selection().SelectItem(Items(0, 0)[1], CSelect::kWholeItem, Score().GetTrkBar(0, 0), false);
    Command(kToVoice2);
    Score().GetTrkBar(0, 0)->Retime();
    EXPECT_EQ(Voice(0, 0), "0:60 480:r 960:62 1440:r");
    EXPECT_EQ(Voice(0, 1), "0:r 480:r 960:r");
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(VoiceTaskTest, ATiedNoteMovesWithItsChain)
{
    Build({"tracks 1 bars 2", "0 0: n60/2 n62/2", "0 1: n62/2 n64/2"});
    Settle();
    CTrkBar& first = *Score().GetTrkBar(0, 0);
    CTrkBar& second = *Score().GetTrkBar(0, 1);
    // 62 at the end of bar 0 tied to 62 at the start of bar 1.
    auto& from = Items(0, 0)[1]->As<CRawNote>();
    auto& to = Items(0, 1)[0]->As<CRawNote>();
    THeadRec head = from.GetHead(0);
    head.ties |= kHeadTieStart;
    from.SetHead(0, head);
    head = to.GetHead(0);
    head.ties |= kHeadTieEnd;
    to.SetHead(0, head);
    const int16_t fromPosition = from.Rec().head.item.position;
    CBarItem* tie = first.InsertNewItem(CTie::kKind, 960);
    ASSERT_NE(tie, nullptr);
    tie->As<CTie>().Setup(0, 960, fromPosition, Items(0, 1)[0]->Rec().position, 0, 0, true, true,
                          false);
    tie->As<CTie>().Rec().curve.anchorFlags = uint8_t(62 << kTieKeyShift);
    first.RelinkTies();
    second.RelinkTies();
    const TBytes before = Saved();
    SelectHead(1, 0, 0);
    Command(kToVoice2);

    EXPECT_EQ(Voice(0, 1), "0:r 960:62");
    EXPECT_EQ(Voice(1, 1), "0:62 960:r");
    for (CBarItem* item = first.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->Header().kind == CTie::kKind) {
            EXPECT_EQ(item->GetVoice(), 1);
        }
    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before);
}

TEST_F(VoiceTaskTest, WithoutASelectionTheVoiceBecomesCurrent)
{
    Build({"tracks 1 bars 1", "0 0: n60/2 n62/2"});
    Settle();
    Command(kCmdVoiceFirst + 2);
    EXPECT_EQ(Doc().GetCursor().voice, 2);
    EXPECT_EQ(Doc().GetUndoCount(), 0);
    EXPECT_EQ(Voice(0, 0), "0:60 960:62");
}

} // namespace
