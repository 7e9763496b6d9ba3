// Window and colour functions over the window layer: system-coloured bitmaps, auto-repeat while
// the left button is held, and a window's rectangle on the screen.
#include "foundation/Window.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/gdi/SysColor.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/Wnd.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kButtonPicture = 29101;
constexpr COLORREF kRed = 0x0000FF;
// Black, gray, silver, white and a colour that is none of them.
const COLORREF kPixels[] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, kRed};

// Registers a picture of 5 by 1 pixels, one for each entry of kPixels. The callback fills the
// bitmap it is handed and returns false if the bitmap cannot be created.
void RegisterButtonPicture()
{
    RegisterBitmapResource(kButtonPicture, [](CBitmap& bitmap) {
        if (!bitmap.CreateBitmap(5, 1))
            return false;
        for (int x = 0; x < 5; ++x)
            bitmap.SetPixel(x, 0, kPixels[x]);
        return true;
    });
}

TEST(SysColorBitmap, ButtonColoursBecomeSystemColours)
{
    RegisterButtonPicture();
    struct Case
    {
        bool twoColor;
        int black, gray, silver, white;
        COLORREF expected[5];
    };
    const COLORREF text = GetSysColor(COLOR_BTNTEXT), shadow = GetSysColor(COLOR_BTNSHADOW),
                   face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                   highlight = GetSysColor(COLOR_HIGHLIGHT), window = GetSysColor(COLOR_WINDOW);
    // The four button colours are replaced by the system colours whose indexes the case names. Red
    // matches none of them and stays as it is, except in the two-colour case, where it turns into
    // the shadow as well.
    const Case kCases[] = {
        {false,
         COLOR_BTNTEXT,
         COLOR_BTNSHADOW,
         COLOR_BTNFACE,
         COLOR_BTNHIGHLIGHT,
         {text, shadow, face, light, kRed}},
        {false,
         COLOR_HIGHLIGHT,
         COLOR_BTNSHADOW,
         COLOR_WINDOW,
         COLOR_BTNHIGHLIGHT,
         {highlight, shadow, window, light, kRed}},
        // Disabled: silver keeps the face, everything else takes the shadow.
        {true,
         COLOR_BTNTEXT,
         COLOR_BTNSHADOW,
         COLOR_BTNFACE,
         COLOR_BTNHIGHLIGHT,
         {shadow, shadow, face, shadow, shadow}},
    };
    for (const Case& c : kCases) {
        std::unique_ptr<CBitmap> bitmap = LoadSysColorBitmap(
            GetProgramInstance(), kButtonPicture, c.twoColor, c.black, c.gray, c.silver, c.white);
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(bitmap->GetBitmapDimension().cx, 5);
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bitmap->GetPixel(x, 0), c.expected[x]) << "pixel " << x;
    }
}

TEST(SysColorBitmap, MissingResourceGivesNull)
{
    // Nothing is registered under 29199, and the result is a null pointer that callers have to
    // check.
    EXPECT_FALSE(LoadSysColorBitmap(GetProgramInstance(), 29199, false));
}

// A window that records the mouse moves and paints it receives.
class CRecordingWnd : public CWnd
{
public:
    struct TMove
    {
        UINT flags;
        QPoint point;
    };
    std::vector<TMove> moves;
    int paints = 0;

    // Moves are only recorded and not passed on to the base class, whereas painting below still
    // is.
    void OnMouseMove(UINT flags, QPoint point) override { moves.push_back({flags, point}); }
    void OnPaint(QPainter& painter) override
    {
        ++paints;
        CWnd::OnPaint(painter);
    }
};

// Simulates a mouse that rests at client point (7, 9) of the window, with the left button held
// until m_releaseAfterMs. The source serves the whole process and captures this fixture, so
// TearDown must remove it before the fixture is destroyed.
class AutoRepeatTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.CreateChild(nullptr, QRect(40, 50, 120, 80)));
        // The mouse source reports screen positions, so the client point is converted here.
        m_pointer = m_window.ClientToScreen(QPoint(7, 9));
        m_clock.start();
        CMouseState::SetSource([this] {
            CMouseState::TSample sample;
            sample.screenPos = m_pointer;
            // A negative limit means the button stays down. With 0 it is up from the first sample,
            // because the elapsed time is not below 0. A limit of 10 releases it 10 ms after SetUp
            // started the clock.
            sample.leftDown = m_releaseAfterMs < 0 || m_clock.elapsed() < m_releaseAfterMs;
            return sample;
        });
    }
    void TearDown() override { CMouseState::SetSource({}); }

    CRecordingWnd m_window;
    QPoint m_pointer;
    QElapsedTimer m_clock;
    qint64 m_releaseAfterMs = -1; // -1: held throughout
};

TEST_F(AutoRepeatTest, HeldButtonQueuesAMoveAtThePointer)
{
    WaitAutoRepeat(&m_window, nullptr, 30);
    // The wait counts whole milliseconds of the tick clock, this test those of its own timer:
    // their millisecond edges differ, so the test's count may be one short.
    EXPECT_GE(m_clock.elapsed(), 29);
    // Lets the window layer deliver the queued move before the moves are counted.
    CMouseState::PumpFor(20);
    ASSERT_EQ(m_window.moves.size(), 1u);
    EXPECT_TRUE(m_window.moves[0].flags & MK_LBUTTON);
    // The pointer was given in screen coordinates, and the move must carry it in the window's
    // client coordinates again.
    EXPECT_EQ(m_window.moves[0].point, QPoint(7, 9));
}

TEST_F(AutoRepeatTest, ReleaseBeforeTheDelayEndsTheRepeat)
{
    m_releaseAfterMs = 10;
    // The delay is a full minute, so returning within 30 seconds shows that the release ended the
    // wait and not the delay.
    WaitAutoRepeat(&m_window, nullptr, 60000);
    EXPECT_LT(m_clock.elapsed(), 30000);
    CMouseState::PumpFor(20);
    EXPECT_TRUE(m_window.moves.empty());
}

TEST_F(AutoRepeatTest, UpdatesTheOtherWindowFirst)
{
    CRecordingWnd other;
    ASSERT_TRUE(other.CreateChild(nullptr, QRect(200, 50, 40, 40)));
    // Handles the paints caused by creating the window first; the counter is then set to 0, so
    // that only the update requested by Invalidate is counted.
    CMouseState::PumpFor(10);
    other.paints = 0;
    other.Invalidate();
    m_releaseAfterMs = 0; // released: only the update happens
    WaitAutoRepeat(&m_window, &other, 50);
    // More than one paint is accepted, as the window layer may repaint on its own.
    EXPECT_GE(other.paints, 1);
}

TEST(WindowRect, CoversTheClientAreaOnTheScreen)
{
    CRecordingWnd window;
    ASSERT_TRUE(window.CreateChild(nullptr, QRect(30, 40, 120, 60)));
    RECT r = GetWindowRectOf(&window);
    QPoint origin = window.ClientToScreen(QPoint(0, 0));
    // The window's rectangle may be larger than its client area of 120 by 60, for instance by a
    // frame, so each edge is only required to lie on or outside the client edge.
    EXPECT_LE(r.left, origin.x());
    EXPECT_LE(r.top, origin.y());
    EXPECT_GE(r.right, origin.x() + 120);
    EXPECT_GE(r.bottom, origin.y() + 60);

    // A null window is valid input and yields a rectangle of zero width and height.
    RECT none = GetWindowRectOf(nullptr);
    EXPECT_EQ(none.right - none.left, 0);
    EXPECT_EQ(none.bottom - none.top, 0);
}

} // namespace
