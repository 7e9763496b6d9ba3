// A beam deleted by a task un-beams its notes in every bar it reaches, and the task keeps each of
// those bars for undo first, so undo brings the beamed notes back byte for byte.
#include "TaskFixture.h"

#include "model/LiveItems.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/Beamer.h"

namespace {

// Deletes the first beam of track 0's first bar, as the beam's own delete does, after keeping
// only that track-bar for undo: everything else the deletion changes is kept by the beam.
class CDeleteBeamTask : public CScoreTask
{
public:
    void Do() override
    {
        SaveTrackBar(0, 0);
        CTrkBar& trkBar = *m_score->GetTrkBar(0, 0);
        trkBar.MakeCurrent();
        CLiveItems items(trkBar);
        while (CBarItem* item = items.Next()) {
            if (item->IsBeam()) {
                item->MarkDeleted();
                return;
            }
        }
    }
};

class BeamUndoTest : public TaskFixture
{
protected:
    // The beam over the last two eighths of bar 0 and the first two of bar 1.
    void BeamAcrossTheBarline()
    {
        Build({"tracks 1 bars 3", "0 0: n60 n62 n64 n65/4 n67/4", "0 1: n69/4 n71/4 n72 n74 n76"});
        Settle();
        CTrkBar* first = Score().GetTrkBar(0, 0);
        CTrkBar* second = Score().GetTrkBar(0, 1);
        gBeamer.Begin(first, false, 0);
        gBeamer.AddNote(&Items(0, 0)[3]->As<CRawHead>(), first);
        gBeamer.AddNote(&Items(0, 0)[4]->As<CRawHead>(), first);
        gBeamer.AddNote(&Items(0, 1)[0]->As<CRawHead>(), second);
        gBeamer.AddNote(&Items(0, 1)[1]->As<CRawHead>(), second);
        ASSERT_TRUE(gBeamer.BeamCollected(false));
    }
    bool Beamed(int bar, int n)
    {
        return Items(0, bar).at(std::size_t(n))->As<CRawHead>().IsBeamed();
    }
};

TEST_F(BeamUndoTest, UndoBringsBackTheNotesTheBeamReachedInTheNextBar)
{
    BeamAcrossTheBarline();
    ASSERT_TRUE(Beamed(0, 4));
    ASSERT_TRUE(Beamed(1, 0));
    const TBytes before = Saved();

    auto* task = new CDeleteBeamTask;
    task->Init(&Doc(), 35101);
    Run(task);
    EXPECT_FALSE(Beamed(0, 4));
    EXPECT_FALSE(Beamed(1, 1));
    const TBytes after = Saved();
    ASSERT_NE(after, before);
    ASSERT_EQ(Doc().GetUndoCount(), 1);

    Command(kCmdUndo);
    EXPECT_EQ(Saved(), before) << Difference(before, Saved());
    EXPECT_TRUE(Beamed(1, 0));
    EXPECT_TRUE(Beamed(1, 1));
    Command(kCmdRedo);
    EXPECT_EQ(Saved(), after);
}

} // namespace
