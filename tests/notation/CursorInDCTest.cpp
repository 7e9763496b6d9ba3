// GetCursorInDC: the pointer in client coordinates of the current device context's window.
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

namespace {

TEST(CursorInDC, ClientPointOfTheWindowDrawnOn)
{
    CWnd window;
    ASSERT_TRUE(window.CreateChild(nullptr, QRect(60, 70, 100, 80)));
    const QPoint screen = window.ClientToScreen(QPoint(5, 6));
    CMouseState::SetSource([screen] {
        CMouseState::TSample sample;
        sample.screenPos = screen;
        return sample;
    });

    CDC* saved = gCurrentDC;
    gCurrentDC = nullptr;
    POINT p{};
    GetCursorInDC(p);
    EXPECT_EQ(p, (POINT{screen.x(), screen.y()})); // no device context: screen coordinates

    std::unique_ptr<CDC> dc = window.GetDC();
    BeginDrawing(dc.get());
    GetCursorInDC(p);
    EXPECT_EQ(p, (POINT{5, 6}));
    EndDrawing();

    // A surface of no window keeps screen coordinates.
    CRecordingDC recording{100, 100, 96, 96, false};
    BeginDrawing(&recording);
    GetCursorInDC(p);
    EXPECT_EQ(p, (POINT{screen.x(), screen.y()}));
    EndDrawing();

    gCurrentDC = saved;
    CMouseState::SetSource({});
}

} // namespace
