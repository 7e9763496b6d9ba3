// The base of the performance views' tools: which pointer it shows and leaves behind, and whose
// mouse capture a release or a cancel lets go.
#include "editing/Tool.h"

#include "platform/CursorShape.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndFunctions.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kPencil = 1201; // pointer resources
constexpr int kEraser = 1202;

class Tool : public testing::Test
{
protected:
    void SetUp() override
    {
        for (auto& view : m_views) {
            view = std::make_unique<CWnd>();
            view->Attach(new QWidget);
            view->GetWidget()->resize(100, 100);
            view->ShowWindow(true);
        }
        SetStandardCursor(EStdCursor::Arrow);
    }
    void TearDown() override
    {
        for (auto& view : m_views)
            ReleaseMouseCaptureOf(view.get());
        SetStandardCursor(EStdCursor::Arrow);
    }

    std::unique_ptr<CWnd> m_views[2];
};

} // namespace

// A move shows the tool's pointer; a tool without one leaves the shown pointer as it is. Going
// away, a tool puts the arrow back only over its own pointer.
TEST_F(Tool, ShowsItsOwnPointerAndPutsTheArrowBackOnlyOverIt)
{
    SetAppCursorShape(kEraser);
    {
        CTool plain;
        plain.OnMouseMove(m_views[0].get(), 0, 10, 10);
        EXPECT_EQ(GetAppCursorShape(), kEraser);
    }
    EXPECT_EQ(GetAppCursorShape(), kEraser);

    {
        CTool pencil(kPencil);
        pencil.OnMouseMove(m_views[0].get(), 0, 10, 10);
        EXPECT_EQ(GetAppCursorShape(), kPencil);
    }
    EXPECT_EQ(GetAppCursorShape(), -1);
    EXPECT_EQ(GetStandardCursor(), EStdCursor::Arrow);

    {
        CTool pencil(kPencil);
        pencil.SetCursor();
        SetAppCursorShape(kEraser); // another tool took over
    }
    EXPECT_EQ(GetAppCursorShape(), kEraser);
}

// A release or a cancel lets go of the capture of the tool's own view, never another window's.
TEST_F(Tool, ReleaseAndCancelLetGoOnlyOfTheViewsCapture)
{
    CTool tool;
    CWnd* view = m_views[0].get();
    CWnd* other = m_views[1].get();

    other->SetCapture();
    ASSERT_TRUE(HasMouseCapture(other));
    tool.OnLButtonUp(view, 0, 5, 5);
    EXPECT_TRUE(HasMouseCapture(other));
    tool.OnCancelMode(view);
    EXPECT_TRUE(HasMouseCapture(other));

    view->SetCapture();
    ASSERT_TRUE(HasMouseCapture(view));
    tool.OnLButtonUp(view, 0, 5, 5);
    EXPECT_FALSE(HasMouseCapture(view));
    view->SetCapture();
    tool.OnCancelMode(view);
    EXPECT_FALSE(HasMouseCapture(view));

    // Without a view nothing is let go.
    other->SetCapture();
    tool.OnLButtonUp(nullptr, 0, 5, 5);
    tool.OnCancelMode(nullptr);
    EXPECT_TRUE(HasMouseCapture(other));
}
