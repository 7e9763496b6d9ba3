// The score window on a new score: its view, page panes and rulers, and its picture.
#include "ScoreWindowFixture.h"

#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "platform/ui/WindowGrab.h"
#include "shell/panes/PagePane.h"

#include <QImage>
#include <QWidget>

namespace {

bool HasInk(const QImage& image, const QRect& area)
{
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (qGray(image.pixel(x, y)) < 192) // a half-point staff line is mid-grey
                return true;
    return false;
}

} // namespace

TEST_F(ScoreWindowTest, NewPianoScoreShowsItsFirstPage)
{
    CZinDoc* doc = OpenNew();
    ASSERT_TRUE(doc);
    CZinView* view = ViewOf(doc);
    ASSERT_TRUE(view);
    CZinWnd* window = view->GetScoreWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetTitleText(), "Score : " + doc->GetPlainTitle());
    ASSERT_GE(view->GetPaneCount(), 1);
    CPagePane* pane = view->GetPagePane(0);
    ASSERT_TRUE(pane && pane->IsVisible());

    const QImage picture = GrabWindow(*pane);
    ASSERT_FALSE(picture.isNull());
    // The first system's staves: ink along the treble staff's lines, at its left (clef) and in
    // its bars.
    CLine* line = doc->GetScore().GetPage(0)->GetLine(0);
    ASSERT_TRUE(line);
    CStaff* treble = line->GetStaff(0);
    const QRect staff(treble->GetLeft(), treble->GetTop(), treble->GetRight() - treble->GetLeft(),
                      treble->GetBottom() - treble->GetTop());
    EXPECT_TRUE(HasInk(picture, QRect(staff.left(), staff.top(), 40, staff.height())));
    EXPECT_TRUE(HasInk(picture, QRect(staff.center().x() - 20, staff.top(), 40, staff.height())));
    // Nothing below the page's last system's bottom margin.
    EXPECT_FALSE(HasInk(picture, QRect(0, picture.height() - 20, picture.width(), 10)));
}
