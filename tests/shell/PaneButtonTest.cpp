// The command buttons: a tracking button sends only when released over it; images of a strip.
#include "shell/panes/CmdBtn.h"
#include "shell/panes/MenuBtn.h"
#include "shell/panes/PaneBtn.h"

#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/UiInput.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

// Sends synthetic clicks to real button objects under a parent window that logs command ids
// instead of acting on them, so a test can count what a button sent. The tracking test also
// replaces the mouse source with a scripted list of samples, which decides where the pointer is
// while the button is held and where it is let go. The other two tests need no pointer: they check
// which strip images a button accepts and that a menu button returns the label it was given.
class CCommandLog : public CWnd
{
public:
    bool OnCommand(UINT id) override
    {
        ids.push_back(id);
        return true;
    }
    std::vector<UINT> ids;
};

constexpr int kTestStrip = 30123;

} // namespace

TEST(PaneButtons, TrackingButtonSendsOnlyWhenReleasedOverIt)
{
    CCommandLog parent;
    parent.Attach(new QWidget);
    parent.GetWidget()->resize(200, 100);
    CCmdBtn button;
    ASSERT_TRUE(button.Create(&parent, QRect(10, 10, 30, 20), 2510, 0, 16, 16));
    button.SetTracking(true);
    const QPoint inside = button.GetWidget()->mapToGlobal(QPoint(5, 5));
    const QPoint outside = button.GetWidget()->mapToGlobal(QPoint(100, 50));
    struct Case
    {
        QPoint release;
        size_t sent;
    };
    const Case kCases[] = {{outside, 0}, {inside, 1}};
    for (const Case& c : kCases) {
        parent.ids.clear();
        // The pointer leaves the button in both rows and only the last two samples differ.
        // Released outside gives 0 commands; coming back and releasing inside gives 1, so leaving
        // does not cancel the press for good.
        std::deque<CMouseState::TSample> script = {{inside, true, false},
                                                   {outside, true, false},
                                                   {c.release, true, false},
                                                   {c.release, false, false}};
        CMouseState::SetSource([&script] {
            CMouseState::TSample sample = script.front();
            // The last sample, with the button up, is never popped: further reads keep seeing the
            // release, and front() never meets an empty deque.
            if (script.size() > 1)
                script.pop_front();
            return sample;
        });
        CUiInput::Click(button.GetWidget(), QPoint(5, 5));
        // The source holds a reference to this pass's script, so it must be dropped before the
        // script is destroyed.
        CMouseState::SetSource({});
        EXPECT_EQ(parent.ids.size(), c.sent);
        EXPECT_FALSE(button.IsPressed());
    }
    // Without tracking the command goes at once.
    button.SetTracking(false);
    parent.ids.clear();
    CUiInput::Click(button.GetWidget(), QPoint(5, 5));
    EXPECT_EQ(parent.ids, (std::vector<UINT>{2510}));
}

TEST(PaneButtons, ImageIndexBeyondTheStripShowsNothing)
{
    // A strip of three 16-pixel images.
    RegisterBitmapResource(kTestStrip, [](CBitmap& bitmap) { return bitmap.CreateBitmap(48, 16); });
    CCommandLog parent;
    parent.Attach(new QWidget);
    CPaneBtn button;
    ASSERT_TRUE(button.Create(&parent, QRect(0, 0, 24, 24), 1001, kTestStrip, 16, 16));
    EXPECT_TRUE(button.HasImage());
    // 48 / 16 gives images 0 to 2, so 2 is the last valid index. Asking for 3 is refused and also
    // takes away the image shown before.
    EXPECT_TRUE(button.SetImage(2));
    EXPECT_FALSE(button.SetImage(3));
    EXPECT_FALSE(button.HasImage());
    button.SetDown();
    EXPECT_TRUE(button.IsPressed());
    button.SetUp();
    EXPECT_FALSE(button.IsPressed());
}

TEST(PaneButtons, MenuButtonKeepsItsLabel)
{
    CArtist artist;
    CArtist* saved = gCurrentArtist;
    gCurrentArtist = &artist;
    CCommandLog parent;
    parent.Attach(new QWidget);
    CMenuBtn button;
    ASSERT_TRUE(button.Create(&parent, QRect(0, 0, 80, 20), 2520, true));
    button.SetLabel("Quarter");
    EXPECT_EQ(button.GetLabel(), "Quarter");
    button.UpdateNow();
    // The global must stop pointing at the local artist before that object is destroyed.
    gCurrentArtist = saved;
}
