// Beaming the bars of a track first to last in a bar-by-bar pass (as the MIDI import and the
// transcriber do) starts each bar's walk back for beams of earlier bars from the bar before; the
// score it leaves must be the one that beaming each bar on its own leaves, beams over barlines
// and all.
#include "TaskFixture.h"

#include "model/TrkBar.h"
#include "notation/Beamer.h"
#include "notation/RawHead.h"

#include <memory>

namespace {

class BeamBarByBarTest : public TaskFixture
{
protected:
    // Four bars of eighths and quarters, with a beam by hand from the last two eighths of bar 0
    // to the first two notes of the bar given (over the bars between); then every bar beamed
    // again, first to last.
    TBytes BeamEveryBar(int lastBar, bool barByBar)
    {
        Build({"tracks 1 bars 4", "0 0: n60 n62/4 n64/4 n65 n67/4 n69/4",
               "0 1: n72/4 n71/4 n69 n67/4 n65/4 n64", "0 2: n62/4 n60/4 n62 n64/4 n65/4 n67",
               "0 3: n69/4 n71/4 n72 n74 n72"});
        Settle();
        CTrkBar* first = Score().GetTrkBar(0, 0);
        CTrkBar* last = Score().GetTrkBar(0, int16_t(lastBar));
        gBeamer.Begin(first, false, 0);
        gBeamer.AddNote(&Items(0, 0)[4]->As<CRawHead>(), first);
        gBeamer.AddNote(&Items(0, 0)[5]->As<CRawHead>(), first);
        gBeamer.AddNote(&Items(0, lastBar)[0]->As<CRawHead>(), last);
        gBeamer.AddNote(&Items(0, lastBar)[1]->As<CRawHead>(), last);
        EXPECT_TRUE(gBeamer.BeamCollected(false));
        const TBytes before = Saved();
        {
            std::unique_ptr<CBarByBarBeaming> pass;
            if (barByBar)
                pass = std::make_unique<CBarByBarBeaming>();
            for (int16_t b = 0; b < Score().GetBarCount(); ++b) {
                CTrkBar& trkBar = *Score().GetTrkBar(0, b);
                trkBar.MakeCurrent();
                trkBar.AutoBeam(0, 0);
            }
        }
        const TBytes after = Saved();
        EXPECT_NE(after, before);
        return after;
    }
};

TEST_F(BeamBarByBarTest, LeavesTheScoreThatBeamingEachBarAloneLeaves)
{
    for (int lastBar = 1; lastBar <= 3; ++lastBar) {
        SCOPED_TRACE(lastBar);
        const TBytes alone = BeamEveryBar(lastBar, false);
        const TBytes barByBar = BeamEveryBar(lastBar, true);
        EXPECT_EQ(barByBar, alone) << Difference(alone, barByBar);
    }
}

} // namespace
