// Modify Notes (35001) and Quantize Notes (35002): the operations on durations and velocities,
// the dialog's memory per pair, and the grid arithmetic.
#include "editing/notes/NoteTaskFixture.h"

#include "editing/notes/ModifySettings.h"
#include "editing/notes/QuantizeSettings.h"

namespace {

// Checks how Modify Notes and Quantize Notes change head durations, velocities and start offsets,
// and what their dialogs store. The command tests build a score, select notes or single heads,
// queue an answer and then send the command. The grid arithmetic is tested directly on a settings
// object, with no score. Both dialogs keep their values in globals, which are reset around each
// test.
class ModifyQuantizeTaskTest : public NoteTaskFixture
{
protected:
    // The globals outlive a test, so they are reset here as well as in TearDown; otherwise one
    // test's remembered operation or grid would become the next one's starting point.
    void SetUp() override
    {
        NoteTaskFixture::SetUp();
        gModifyMemory = TModifyMemory{};
        gQuantizeSettings = TQuantizeSettings{};
    }
    void TearDown() override
    {
        gModifyMemory = TModifyMemory{};
        gQuantizeSettings = TQuantizeSettings{};
        NoteTaskFixture::TearDown();
    }
    // Works on the first head of a note in track 0, bar 0. HeadAt returns a copy, so the changed
    // record has to be written back with SetHead.
    void SetHead(int n, int duration, int velocity)
    {
        THeadRec head = HeadAt(0, 0, n);
        head.duration = duration;
        head.velocity = uint8_t(velocity);
        NoteAt(0, 0, n).SetHead(0, head);
    }
};

TEST_F(ModifyQuantizeTaskTest, ModifyAppliesTheOperationWithinItsLimits)
{
    struct TCase
    {
        const char* name;
        std::vector<std::pair<int, std::string>> answer;
        bool negative; // the pair's sign set beforehand
        int duration, velocity;
        int newDuration, newVelocity;
    };
    // Worked results: 150 % of velocity 100 is 150 and is held to 127, while 60 becomes 90. Adding
    // -200 to 150 ticks gives -50, which is raised to 1. A minimum lifts 100 to 240, but a maximum
    // of 240 leaves 100 alone. Seventy quarters are 70 * 480 = 33600 ticks, more than a signed
    // 16-bit value can hold.
    const TCase cases[] = {
        {"scale velocity 150 %", {{3, "1"}, {4, "1"}, {7, "150"}}, false, 480, 100, 480, 127},
        {"scale velocity 150 % of 60", {{3, "1"}, {4, "1"}, {7, "150"}}, false, 480, 60, 480, 90},
        {"add -200 ticks", {{3, "2"}, {4, "0"}, {5, "0"}, {6, "200"}}, true, 150, 64, 1, 64},
        {"minimum 240 ticks", {{3, "4"}, {4, "0"}, {5, "0"}, {6, "240"}}, false, 100, 64, 240, 64},
        {"maximum 240 ticks", {{3, "3"}, {4, "0"}, {5, "0"}, {6, "240"}}, false, 100, 64, 100, 64},
        // Seventy quarters are counted in whole ticks.
        {"set 70 quarters", {{3, "0"}, {4, "0"}, {5, "70"}, {6, "0"}}, false, 100, 64, 33600, 64},
        {"set key velocity", {{3, "0"}, {4, "1"}, {7, "1"}}, false, 480, 64, 480, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        gModifyMemory = TModifyMemory{};
        gModifyMemory.SetDefaults();
        // The answer types a plain 200, so the minus must already be in memory. The first index 0
        // is the duration side and the second is the operation, 2 for add.
        if (c.negative)
            gModifyMemory.sign[0][2] = 1;
        Build({"tracks 1 bars 1", "0 0: n60 n62"});
        Settle();
        SetHead(0, c.duration, c.velocity);
        // The unselected second note is copied before the command to show that only the picked
        // note changes.
        const THeadRec other = HeadAt(0, 0, 1);
        PickNote(0, 0, 0);
        Answer(250, c.answer);
        Command(35001);
        EXPECT_EQ(HeadAt(0, 0, 0).duration, c.newDuration);
        EXPECT_EQ(HeadAt(0, 0, 0).velocity, c.newVelocity);
        EXPECT_EQ(HeadAt(0, 0, 1).duration, other.duration);
        EXPECT_EQ(HeadAt(0, 0, 1).velocity, other.velocity);
    }
}

TEST_F(ModifyQuantizeTaskTest, LegatoHoldsEachHeadToTheNextNoteAndSpareUnselectedHeads)
{
    Build({"tracks 1 bars 2", "0 0: n60 n62 n64 n65", "0 1: n60"});
    Settle();
    AddHeads(0, 0, 72);
    // Only the lower head of the first chord is chosen there.
    Selection().DeselectAll();
    CRawNote& first = NoteAt(0, 0, 0);
    // The order of heads in a chord is not assumed, so the lower head is found by its pitch; the
    // other one is then 1 - low.
    const int low = first.GetHead(0).pitch == 60 ? 0 : 1;
    Selection().SelectItem(&first, int16_t(low), &TrkBar(0, 0), false);
    for (int n = 1; n < 4; ++n)
        PickNote(0, 0, n, true);
    // Read before the command, because this unselected head must keep exactly this duration.
    const int spared = first.GetHead(1 - low).duration;
    Answer(250, {{3, "5"}, {7, "100"}});
    Command(35001);
    // The next note starts 480 ticks later, and at 100 the head ends one tick before it: 479.
    EXPECT_EQ(NoteAt(0, 0, 0).GetHead(low).duration, 479);
    EXPECT_EQ(NoteAt(0, 0, 0).GetHead(1 - low).duration, spared);
    EXPECT_EQ(HeadAt(0, 0, 1).duration, 479);
    // The last note reaches the bar's end, where the next bar's note starts.
    EXPECT_EQ(HeadAt(0, 0, 3).duration, 479);
    // The dialog kept the Legato amount and the pair.
    EXPECT_EQ(gModifyMemory.operation, 5);
    EXPECT_EQ(gModifyMemory.value[0][5], 100);
}

TEST_F(ModifyQuantizeTaskTest, QuantizeMovesTimesTowardsTheGrid)
{
    struct TCase
    {
        int resolution, strength, swing, window, time, result;
    };
    // Resolution 3 is a grid of 120 ticks. A time halfway goes down, so 60 gives 0 and 61 gives
    // 120. With window 25, time 20 is close enough to move and 45 is not. Strength 50 covers half
    // the way, from 130 to 125. With resolution 2, swing 66 puts the off-beat at 66 % of 480,
    // rounded to 317, while swing 50 leaves it at 240.
    const TCase cases[] = {
        {3, 100, 50, 100, 130, 120}, {3, 100, 50, 100, 60, 0},    {3, 100, 50, 100, 61, 120},
        {3, 100, 50, 25, 45, 45},    {3, 100, 50, 25, 20, 0},     {3, 50, 50, 100, 130, 125},
        {2, 100, 66, 100, 240, 317}, {2, 100, 50, 100, 240, 240},
    };
    for (const TCase& c : cases) {
        TQuantizeSettings s;
        s.resolution = int16_t(c.resolution);
        s.strength = int16_t(c.strength);
        s.swing = int16_t(c.swing);
        s.window = int16_t(c.window);
        EXPECT_EQ(s.Quantize(c.time, s.Grid()), c.result)
            << c.time << " strength " << c.strength << " swing " << c.swing << " window "
            << c.window;
    }
    TQuantizeSettings triplet;
    triplet.resolution = 2;
    triplet.triplet = 1;
    // Resolution 2 is 240 ticks, and a triplet takes two thirds of it: 160.
    EXPECT_EQ(triplet.Grid(), 160);
}

TEST_F(ModifyQuantizeTaskTest, QuantizeCommandMovesStartsAndEnds)
{
    Build({"tracks 1 bars 1", "0 0: n60 n62"});
    Settle();
    THeadRec head = HeadAt(0, 0, 0);
    // The head sounds from 10 to 230. On the 120 grid the start goes to 0 and the end to 240, and
    // the stored duration stops one tick short, at 239.
    head.startOffset = 10;
    head.duration = 220;
    NoteAt(0, 0, 0).SetHead(0, head);
    PickNote(0, 0, 0);
    // Sixteenths, strength 100.
    Answer(209, {{6, "1"}, {11, "100"}});
    Command(35002);
    EXPECT_EQ(HeadAt(0, 0, 0).startOffset, 0);
    EXPECT_EQ(HeadAt(0, 0, 0).duration, 239);
    // Accepting the dialog writes the choice into the global settings, where list entry 1 is
    // stored as resolution 3.
    EXPECT_EQ(gQuantizeSettings.resolution, 3);
    EXPECT_EQ(gQuantizeSettings.strength, 100);
    // The notated time stays.
    EXPECT_EQ(Items(0, 0).at(0)->GetTime(), 0);
}

} // namespace
