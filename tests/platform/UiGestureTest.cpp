// Button-held gestures, pickers and the backing image of a window.
#include "platform/ui/GestureController.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/PickerLoop.h"
#include "platform/ui/PointerPace.h"
#include "platform/ui/Wnd.h"

#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A scripted pointer: each read takes the next sample; the last one repeats.
struct ScriptedPointer
{
    // Needs at least one sample, because the source clamps its index with size() - 1.
    std::vector<CMouseState::TSample> samples;
    size_t next = 0;

    explicit ScriptedPointer(std::vector<CMouseState::TSample> script) : samples(std::move(script))
    {
        // The source holds this object's address, so the object must stay in place while the
        // source is installed.
        CMouseState::SetSource([this] {
            const CMouseState::TSample& s = samples[std::min(next, samples.size() - 1)];
            ++next;
            return s;
        });
    }
    // Takes the source out again, so that a later read cannot reach a destroyed script.
    ~ScriptedPointer() { CMouseState::SetSource({}); }
};

TEST(UiGesture, CallbacksComeInTheProgramsOrder)
{
    CWnd window;
    window.Attach(new QWidget);
    window.GetWidget()->setGeometry(0, 0, 100, 100);
    // The samples are screen positions and the callbacks get client ones. Adding the origin here
    // is what makes the first sample arrive as x = 5 wherever the window stands.
    QPoint origin = window.ClientToScreen(QPoint(0, 0));
    ScriptedPointer pointer({
        {origin + QPoint(5, 5), true, false}, // read by Begin
        {origin + QPoint(6, 7), true, false},
        {origin + QPoint(8, 9), true, false},
        {origin + QPoint(20, 30), false, false}, // released
    });
    std::vector<std::string> calls;
    CGestureController gesture(&window, 2);
    gesture.Run({[&](QPoint p) { calls.push_back("begin " + std::to_string(p.x())); },
                 [&](QPoint p) { calls.push_back("track " + std::to_string(p.x())); },
                 [&](QPoint p) { calls.push_back("end " + std::to_string(p.x())); }});
    // The sample with the button up goes to the end callback and is not tracked first, so x = 20
    // appears once. The first sample likewise gives only a begin.
    std::vector<std::string> expected = {"begin 5", "track 6", "track 8", "end 20"};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(gesture.IsRunning());
}

TEST(UiGesture, APointerThatMovesWithReadsIsSampledWithoutWaiting)
{
    // A day between samples, were they waited for: a pointer that moves with each read is
    // sampled read by read all the same, and pumping events for it does not wait.
    constexpr int kDay = 24 * 60 * 60 * 1000;
    CWnd window;
    window.Attach(new QWidget);
    window.GetWidget()->setGeometry(0, 0, 100, 100);
    QPoint origin = window.ClientToScreen(QPoint(0, 0));
    ScriptedPointer pointer({
        {origin + QPoint(5, 5), true, false},
        {origin + QPoint(6, 7), true, false},
        {origin + QPoint(8, 9), true, false},
        {origin + QPoint(20, 30), false, false},
    });
    // Must be set before Run, or the gesture would wait out the interval of a day between samples.
    SetPointerMovesWithReads(true);
    std::vector<std::string> calls;
    CGestureController gesture(&window, kDay);
    gesture.Run({[&](QPoint p) { calls.push_back("begin " + std::to_string(p.x())); },
                 [&](QPoint p) { calls.push_back("track " + std::to_string(p.x())); },
                 [&](QPoint p) { calls.push_back("end " + std::to_string(p.x())); }});
    // Has to return at once as well; a real wait would hang the test here.
    CMouseState::PumpFor(kDay);
    // The switch is not tied to this gesture or window, so it is put back for the tests that
    // follow.
    SetPointerMovesWithReads(false);
    std::vector<std::string> expected = {"begin 5", "track 6", "track 8", "end 20"};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(gesture.IsRunning());
}

TEST(UiGesture, PickerReturnsTheChosenValue)
{
    CPickerLoop picker;
    // Armed before Run, which blocks until Finish hands it a value.
    QTimer::singleShot(10, [&] { picker.Finish(7); });
    EXPECT_EQ(picker.Run(), 7);
}

TEST(UiGesture, DrawingOutsidePaintGoesToTheBackingImage)
{
    CWnd parent;
    parent.Attach(new QWidget);
    parent.GetWidget()->resize(200, 200);
    CWnd child;
    ASSERT_TRUE(child.CreateChild(&parent, QRect(10, 10, 50, 40)));
    QImage& image = child.GetBackingImage();
    EXPECT_EQ(image.size(), QSize(50, 40));
    image.setPixel(3, 4, qRgb(255, 0, 0));
    child.UpdateWindow();
    // Grabbing makes the widget paint itself, so the red pixel shows that painting copies the
    // backing image. The masks drop the alpha byte, which is not under test.
    QImage shown = child.GetWidget()->grab().toImage();
    EXPECT_EQ(shown.pixel(3, 4) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
    // Growing the window keeps what was drawn.
    child.MoveWindow(QRect(10, 10, 80, 60));
    // The image is asked for again instead of using the reference from before the move, since a
    // window of 80 by 60 needs a larger image than 50 by 40.
    EXPECT_EQ(child.GetBackingImage().pixel(3, 4) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
}

} // namespace

#include "platform/gdi/DC.h"

namespace {

TEST(UiGesture, TheDeviceContextOfAWindowDrawsIntoItsBackingImage)
{
    CWnd window;
    window.Attach(new QWidget);
    window.GetWidget()->resize(40, 30);
    {
        // The inner block destroys the device context before the image is read.
        std::unique_ptr<CDC> dc = window.GetDC();
        RECT rect = {0, 0, 10, 10};
        dc->FillSolidRect(rect, RGB(0, 0, 255));
    }
    // RGB() keeps red in the low byte while a Qt pixel keeps blue there. Blue goes in as 0xFF0000
    // and must come out as 0x0000FF, so this also checks the swap of channels.
    EXPECT_EQ(window.GetBackingImage().pixel(5, 5) & 0xFFFFFF, 0x0000FFu);
}

} // namespace
