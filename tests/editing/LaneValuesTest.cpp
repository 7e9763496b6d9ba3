// The controller lane's edits of a score: which items each kind of value owns, a stroke's values
// replacing the kind's events of its span (bars appended past the end, tempo marks in the bars'
// own lists), erasing by time, and velocity strokes on existing notes only; each one undoable
// step that undo takes back whole.
#include "TaskFixture.h"

#include "editing/LaneValues.h"
#include "model/ItemArray.h"
#include "notation/Data.h"
#include "notation/RawNote.h"
#include "notation/Tempo.h"

#include <tuple>
#include <vector>

namespace {

// kind, absolute time, first data byte, value (GetValue)
using TLaneEvent = std::tuple<int, int, int, int>;

class LaneValuesTest : public TaskFixture
{
protected:
    void SetUp() override
    {
        TaskFixture::SetUp();
        // Two bars of 4/4 (1920 ticks each); bar 0 holds four quarter notes of velocity 64.
        Build({"tracks 2 bars 2", "0 0: n60 n62 n64+67 n65"});
    }

    void AddEvent(int type, int controller, int stored, int bar, int time)
    {
        ASSERT_NE(CLaneValues::InsertDataEvent(*Score().GetTrkBar(0, int16_t(bar)), type,
                                               controller, stored, int16_t(time)),
                  nullptr);
    }

    // The live data events of track 0.
    std::vector<TLaneEvent> Events()
    {
        std::vector<TLaneEvent> found;
        for (int16_t b = 0; b < Score().GetBarCount(); ++b) {
            const int start = int(Score().GetBar(b)->GetStartTick());
            for (CBarItem* item = Score().GetTrkBar(0, b)->GetItems(); item && !item->IsEnd();
                 item = item->GetNext())
                if (!item->IsDeleted() && item->IsData())
                    found.emplace_back(item->GetKind(), start + item->Rec().time,
                                       item->As<CData>().GetData1(), item->GetValue());
        }
        return found;
    }

    // The live tempo marks of the bars' own lists: absolute time and tempo.
    std::vector<std::pair<int, int>> TempoMarks(bool* allHidden = nullptr)
    {
        std::vector<std::pair<int, int>> found;
        if (allHidden)
            *allHidden = true;
        for (int16_t b = 0; b < Score().GetBarCount(); ++b) {
            CItemArray* list = Score().GetBar(b)->GetItems();
            for (int16_t i = 0; list && i < list->GetCount(); ++i) {
                auto* item = static_cast<CBarItem*>(list->GetAt(i));
                if (item->IsDeleted() || !item->IsTempo())
                    continue;
                found.emplace_back(int(Score().GetBar(b)->GetStartTick()) + item->Rec().time,
                                   item->GetValue());
                if (allHidden && !(item->Rec().flags & kItemInvisible))
                    *allHidden = false;
            }
        }
        return found;
    }

    std::vector<int> Velocities()
    {
        std::vector<int> found;
        for (CBarItem* item : Items(0, 0))
            if (item->IsNote())
                for (int n = 0; n < item->As<CRawNote>().GetHeadCount(); ++n)
                    found.push_back(item->As<CRawNote>().GetHead(n).velocity);
        return found;
    }

    void UndoLast() { Doc().DoCommand(kCmdUndo); }
};

TEST_F(LaneValuesTest, EachKindOwnsItsItemsAndGivesItsValue)
{
    AddEvent(CLaneValues::kWheel, 0, -8192, 0, 10);
    AddEvent(CLaneValues::kChannelPressure, 0, 90, 0, 20);
    AddEvent(CLaneValues::kControl, 7, 100, 0, 30);
    AddEvent(CLaneValues::kControl, 10, 5, 0, 40);
    CBarItem* note = Items(0, 0).at(2);
    std::vector<CBarItem*> data;
    for (CBarItem* item = Score().GetTrkBar(0, 0)->GetItems(); !item->IsEnd();
         item = item->GetNext())
        if (item->IsData())
            data.push_back(item);
    ASSERT_EQ(data.size(), 4u);

    struct Case
    {
        int type;
        int controller;
        CBarItem* item;
        int head;
        bool shown;
        int value;
    };
    const Case cases[] = {
        {CLaneValues::kVelocity, 0, note, 1, true, 64},
        {CLaneValues::kVelocity, 0, note, 2, false, 0}, // no third head
        {CLaneValues::kVelocity, 0, data[0], 0, false, 0},
        {CLaneValues::kWheel, 0, data[0], 0, true, -8192},
        {CLaneValues::kWheel, 0, data[1], 0, false, 0},
        {CLaneValues::kChannelPressure, 0, data[1], 0, true, 90},
        {CLaneValues::kControl, 7, data[2], 0, true, 100},
        {CLaneValues::kControl, 7, data[3], 0, false, 0}, // another controller
        {CLaneValues::kControl, 10, data[3], 0, true, 5},
        {CLaneValues::kTempo, 0, note, 0, false, 0},
    };
    for (const Case& c : cases) {
        const CLaneValues lane(c.type, c.controller);
        int value = -1;
        EXPECT_EQ(lane.GetEventValue(*c.item, c.head, value), c.shown)
            << "type " << c.type << " kind " << int(c.item->GetKind());
        EXPECT_EQ(value, c.value) << "type " << c.type;
    }
    EXPECT_EQ(CLaneValues::MaxValueOf(CLaneValues::kWheel), 16383);
    EXPECT_EQ(CLaneValues::MaxValueOf(CLaneValues::kTempo), 500);
    EXPECT_EQ(CLaneValues::MaxValueOf(CLaneValues::kControl), 127);
}

TEST_F(LaneValuesTest, ControllerStrokeReplacesItsControllerInTheSpanOnly)
{
    AddEvent(CLaneValues::kControl, 7, 10, 0, 100);  // before the span: stays
    AddEvent(CLaneValues::kControl, 7, 20, 0, 500);  // in the span: replaced
    AddEvent(CLaneValues::kControl, 7, 30, 1, 0);    // in the span, next bar: replaced
    AddEvent(CLaneValues::kControl, 11, 40, 0, 600); // another controller: stays
    AddEvent(CLaneValues::kChannelPressure, 0, 50, 0, 700);
    const TBytes before = Saved();

    const CLaneValues lane(CLaneValues::kControl, 7);
    ASSERT_TRUE(lane.WriteValues(Doc(), 0, 2400, 400, {{400, 1}, {1000, 200}, {2000, -5}}));
    const std::vector<TLaneEvent> expected = {
        {CData::kController, 100, 7, 10},   {CData::kController, 400, 7, 1},
        {CData::kController, 600, 11, 40},  {CData::kChannelPressure, 700, 50, 50},
        {CData::kController, 1000, 7, 127}, // taken into 0..127
        {CData::kController, 2000, 7, 0},
    };
    EXPECT_EQ(Events(), expected);

    UndoLast();
    EXPECT_EQ(Saved(), before);
}

TEST_F(LaneValuesTest, WheelStoresTheSignedBendAndAppendsBarsPastTheEnd)
{
    const TBytes before = Saved();
    const CLaneValues lane(CLaneValues::kWheel, 0);
    // 4100 lies in the third bar (3840..5759), past the score's two.
    ASSERT_TRUE(lane.WriteValues(Doc(), 0, 3000, 4100, {{3000, 8192}, {4100, 16383}}));
    ASSERT_EQ(Score().GetBarCount(), 3);
    EXPECT_TRUE(Score().CheckConsistency());
    const std::vector<TLaneEvent> expected = {{CData::kPitchBend, 3000, 0, 0},
                                              {CData::kPitchBend, 4100, 127, 8191}};
    EXPECT_EQ(Events(), expected);

    const TBytes after = Saved();
    UndoLast();
    EXPECT_EQ(Score().GetBarCount(), 2);
    EXPECT_TRUE(Score().CheckConsistency());
    EXPECT_EQ(Saved(), before);
    // Redone, the appended bar comes back on every track.
    Doc().DoCommand(kCmdRedo);
    EXPECT_TRUE(Score().CheckConsistency());
    EXPECT_EQ(Saved(), after);
}

TEST_F(LaneValuesTest, TempoStrokeWritesHiddenMarksThatTheBarsTakeUp)
{
    const TBytes before = Saved();
    const int startTempo = Score().GetBar(1)->Rec().tempo;
    const CLaneValues lane(CLaneValues::kTempo, 0);
    ASSERT_TRUE(lane.WriteValues(Doc(), 1, 1920, 2000, {{1920, 140}, {2000, 3}}));
    bool hidden = false;
    const std::vector<std::pair<int, int>> marks = {{1920, 140}, {2000, 10}};
    EXPECT_EQ(TempoMarks(&hidden), marks);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(Score().GetBar(1)->Rec().tempo, 140);

    // Erasing by time takes them away again and the bar's tempo falls back.
    ASSERT_TRUE(lane.EraseRange(Doc(), 1, 1900, 2100));
    EXPECT_TRUE(TempoMarks().empty());
    EXPECT_EQ(Score().GetBar(1)->Rec().tempo, startTempo);
    UndoLast();
    EXPECT_EQ(TempoMarks().size(), 2u);
    UndoLast();
    EXPECT_EQ(Saved(), before);
}

TEST_F(LaneValuesTest, EraseTakesTheKindInTheRangeWhateverItsValue)
{
    AddEvent(CLaneValues::kChannelPressure, 0, 0, 0, 100);
    AddEvent(CLaneValues::kChannelPressure, 0, 127, 0, 200);
    AddEvent(CLaneValues::kChannelPressure, 0, 64, 0, 300);
    AddEvent(CLaneValues::kControl, 7, 64, 0, 200);
    ASSERT_TRUE(CLaneValues(CLaneValues::kChannelPressure, 0).EraseRange(Doc(), 0, 100, 200));
    const std::vector<TLaneEvent> expected = {{CData::kController, 200, 7, 64},
                                              {CData::kChannelPressure, 300, 64, 64}};
    EXPECT_EQ(Events(), expected);

    // Velocities are never erased, and a range past the score does nothing.
    const TBytes before = Saved();
    EXPECT_FALSE(CLaneValues(CLaneValues::kVelocity, 0).EraseRange(Doc(), 0, 0, 3840));
    EXPECT_FALSE(CLaneValues(CLaneValues::kChannelPressure, 0).EraseRange(Doc(), 0, 9000, 9999));
    EXPECT_EQ(Saved(), before);
}

TEST_F(LaneValuesTest, VelocityStrokeChangesExistingHeadsOnlyClamped)
{
    const TBytes before = Saved();
    // Heads start at 0, 480, 960 (two) and 1440; the stroke covers 480..960.
    ASSERT_TRUE(CLaneValues::SetVelocities(
        Doc(), 0, 0, 0, 480, 960, 960 + 480,
        [](int32_t tick) -> std::optional<int> { return tick == 480 ? 300 : -4; }));
    const std::vector<int> expected = {64, 127, 0, 0, 64};
    EXPECT_EQ(Velocities(), expected);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Items(0, 0).size(), 4u);

    UndoLast();
    EXPECT_EQ(Saved(), before);
    EXPECT_FALSE(CLaneValues::SetVelocities(Doc(), 0, 5, 5, 0, 10, 10,
                                            [](int32_t) -> std::optional<int> { return 1; }));
}

} // namespace
