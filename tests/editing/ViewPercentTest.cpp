// The "X%..." zoom command: the View Percentage dialog's number, kept within 10-800, becomes the
// score's zoom; Cancel keeps the zoom.
#include "TaskFixture.h"

#include "platform/ui/DialogAnswers.h"

namespace {

class ViewPercentTest : public TaskFixture
{
protected:
    void TearDown() override
    {
        ClearDialogAnswers();
        TaskFixture::TearDown();
    }
};

TEST_F(ViewPercentTest, TheTypedPercentBecomesTheZoomWithinItsRange)
{
    struct Case
    {
        const char* typed;
        bool ok;
        int16_t zoom;
    };
    const Case kCases[] = {
        {"150", true, 150},
        {"5", true, 10},
        {"900", true, 800},
        {"300", false, 100},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        Build({"tracks 1 bars 1"});
        Doc().SetZoom(100, false);
        QueueDialogAnswer({257, {{3, c.typed}}, c.ok, "test"});
        Command(38012);
        EXPECT_EQ(Doc().GetZoom(), c.zoom);
        EXPECT_EQ(Doc().GetUndoCount(), 0);
    }
}

} // namespace
