/*
 * Draws the strip of column titles above the track view and lets the mouse resize and reorder the
 * columns. Positions index CTrackView::Columns() in screen order; the first two are neither
 * titled, resized nor moved here. A press runs its own loop until the button is released, showing
 * inverted feedback, and then FinishResize or FinishMove changes the shared column table and
 * NotifyWindow passes the change on. Column edges are in content coordinates, which are window x
 * plus m_offset.
 */
#include "shell/TVLabels.h"

#include "foundation/Strings.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "platform/gdi/PainterDC.h"
#include "platform/ui/MouseState.h"
#include "resources/CommandIds.h"
#include "shell/TrackView.h"
#include "shell/TrackWnd.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kHeaderStrip = 107;
constexpr int kHeaderImage = 10;
constexpr int kTitleLift = 4; // pixels from the bottom to the titles' baseline
constexpr int kBorder = 2;    // pixels: the grid's border
constexpr int kTransparent = 13;
constexpr int kColorFace = 12;
constexpr int kColorText = 13;
constexpr int kColorFrame = 15;

// Widths of 20, 30 and 100 put position 2 at 50. A position of kColumns is allowed and gives the
// right edge of the last column.
int ColumnLeft(int position)
{
    int left = 0;
    for (int p = 0; p < position; ++p)
        left += CTrackView::Columns()[p].width;
    return left;
}

} // namespace

bool CTVLabels::Create(CWnd* parent, const QRect& rect)
{
    if (!CreateChild(parent, rect))
        return false;
    GetWidget()->setCursor(Qt::SizeHorCursor);
    return true;
}

void CTVLabels::SetOffset(int x)
{
    if (x == m_offset)
        return;
    m_offset = x;
    Invalidate();
}

int CTVLabels::EdgeAt(int x) const
{
    const int content = x + m_offset;
    // The grip is the last kEdge pixels inside a column, not the first ones of its neighbour, and
    // the result is the column that a drag would resize.
    for (int position = 2; position < CTrackView::kColumns; ++position) {
        const int right = ColumnLeft(position + 1);
        if (content >= right - kEdge && content < right)
            return position;
    }
    return -1;
}

int CTVLabels::CursorAt(int x) const
{
    return EdgeAt(x) >= 0 ? kSizeCursor : 0;
}

int CTVLabels::MinimumWidth(int position)
{
    const int title = CTrackView::Columns()[position].title;
    // A column without a title, or a call without an artist to measure with, may shrink to 4
    // pixels.
    if (title < 0 || !gCurrentArtist)
        return 4;
    std::unique_ptr<CDC> dc = GetDC();
    BeginDrawing(dc.get());
    // Measured in the bold font that Render uses, so that a title fits its narrowest column.
    TFontSpec bold = gUIFont;
    bold.style = kFontStyleBold;
    gCurrentArtist->SetFontSpec(bold);
    const int width =
        gCurrentArtist->GetTextExtent(GetResString(CTrackView::kFirstTitle + title).c_str()).cx;
    EndDrawing();
    return width + 4;
}

void CTVLabels::Render()
{
    QImage& image = GetBackingImage();
    CPainterDC dc(&image);
    BeginDrawing(&dc);
    if (gCurrentArtist) {
        CArtist& artist = *gCurrentArtist;
        const RECT client{0, 0, image.width(), image.height()};
        artist.FillRectIndex(client, kColorFace);
        artist.SetColor(kColorFrame);
        artist.DrawRect(client);
        artist.DrawToolImage(4, 1, kHeaderStrip, kHeaderImage, kTransparent);
        // Face, frame and tool image are drawn before this shift and so stay put when the grid
        // scrolls. The border is added to line up with the grid: at offset 100, content x 150
        // lands at 52.
        dc.SetWindowOrg(m_offset - kBorder, 0);
        TFontSpec bold = gUIFont;
        bold.style = kFontStyleBold;
        artist.SetFontSpec(bold);
        artist.SetBackgroundMode(kTransparent);
        artist.SetTextColorIndex(kColorText);
        const int baseline = client.bottom - kTitleLift;
        int left = ColumnLeft(2);
        for (int position = 2; position < CTrackView::kColumns; ++position) {
            const CTrackView::TColumn& column = CTrackView::Columns()[position];
            const int right = left + column.width;
            artist.SetColor(kColorText);
            // A column without a title still gets its divider below.
            if (column.title >= 0)
                artist.DrawTextCentered(
                    (left + right) / 2, baseline,
                    GetResString(CTrackView::kFirstTitle + column.title).c_str());
            // The divider is two lines, at right - 2 and right - 1, both inside this column, so
            // the next one starts untouched at right.
            artist.DrawLine(right - 2, 1, right - 2, client.bottom - 1);
            artist.SetColor(kColorWhite);
            artist.DrawLine(right - 1, 1, right - 1, client.bottom - 1);
            left = right;
        }
        artist.SetTextColorIndex(kColorBlack);
        artist.SetColor(kColorBlack);
        // The feedback is in window coordinates, so the origin goes back to 0 first. QRect's right
        // and bottom are inclusive and RECT's are not, hence the + 1.
        dc.SetWindowOrg(0, 0);
        if (!m_feedback.isEmpty())
            dc.InvertRect(RECT{m_feedback.left(), m_feedback.top(), m_feedback.right() + 1,
                               m_feedback.bottom() + 1});
    }
    EndDrawing();
}

void CTVLabels::OnPaint(QPainter& painter)
{
    Render();
    painter.drawImage(0, 0, GetBackingImage());
}

void CTVLabels::OnMouseMove(UINT, QPoint point)
{
    // The cursor tells what a press would start here: the split cursor a resize, the other one a
    // move.
    if (QWidget* widget = GetWidget())
        widget->setCursor(CursorAt(point.x()) == kSizeCursor ? Qt::SplitHCursor
                                                             : Qt::SizeHorCursor);
}

int CTVLabels::PointerX() const
{
    QWidget* widget = GetWidget();
    // Asks for the pointer's present place, since the drag loops run inside a single press whose
    // point soon goes stale. The result can lie outside the strip.
    return widget ? widget->mapFromGlobal(CMouseState::GetCursorPos()).x() : 0;
}

void CTVLabels::NotifyWindow()
{
    Invalidate();
    QWidget* widget = GetWidget();
    // The nearest CTrackWnd up the parents is told of the change; the rows are rebuilt directly
    // only when there is none.
    for (QWidget* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto* window = dynamic_cast<CTrackWnd*>(CWnd::FromWidget(up))) {
            window->OnDocNotify(kCmdScoreChanged);
            return;
        }
    if (m_view)
        m_view->BuildRows();
}

void CTVLabels::FinishResize(int position, int x)
{
    if (position < 2 || position >= CTrackView::kColumns)
        return;
    // Dragging an edge left of its own column gives a negative width, which the minimum replaces.
    // The cap of 2000 is applied last and keeps the value within int16_t.
    const int width = std::max(MinimumWidth(position), x - ColumnLeft(position));
    CTrackView::Columns()[position].width = int16_t(std::min(width, 2000));
    NotifyWindow();
}

void CTVLabels::FinishMove(int position, int x)
{
    if (position < 2 || position >= CTrackView::kColumns)
        return;
    // A drop right of all columns goes to the last position. Otherwise the first column whose
    // right edge lies beyond x is taken: with column 2 at 50 to 149 and column 3 at 150 to 229, x
    // 160 gives 3 and x 20 gives 2.
    int target = CTrackView::kColumns - 1;
    if (x < ColumnLeft(2))
        target = 2;
    else
        for (int p = 2; p < CTrackView::kColumns; ++p)
            if (x < ColumnLeft(p + 1)) {
                target = p;
                break;
            }
    CTrackView::MoveColumn(position, target);
    NotifyWindow();
}

void CTVLabels::OnLButtonDown(UINT, QPoint point)
{
    const int edge = EdgeAt(point.x());
    const int height = GetWidget() ? GetWidget()->height() : CTrackView::kHeaderHeight;
    // Tested before the move, because a grip also lies inside a column and would otherwise pick
    // that column up.
    if (edge >= 0) {
        while (CMouseState::IsMouseButtonDown()) {
            const int x = PointerX();
            m_feedback = QRect(x, 0, 1, height);
            Invalidate();
            UpdateWindow();
            // Handles waiting events for a short while, so the button state can change and the
            // loop can end.
            CMouseState::PumpFor(10);
        }
        // Cleared first, so the repaint that follows the resize shows no leftover line.
        m_feedback = QRect();
        FinishResize(edge, PointerX() + m_offset);
        return;
    }
    const int position = m_view ? m_view->ColumnAt(point.x() + m_offset) : -1;
    if (position < 2)
        return;
    const int width = CTrackView::Columns()[position].width;
    // Keeps the box under the pointer where it was gripped: a press at content x 130 in a column
    // starting at 100 gives 30, and a pointer at window x 200 then puts the box at 170.
    const int grab = point.x() + m_offset - ColumnLeft(position);
    while (CMouseState::IsMouseButtonDown()) {
        m_feedback = QRect(PointerX() - grab, 0, width, height);
        Invalidate();
        UpdateWindow();
        CMouseState::PumpFor(10);
    }
    m_feedback = QRect();
    // The pointer decides the target, not the box's left edge, so a press and release on one spot
    // yields the column's own position.
    FinishMove(position, PointerX() + m_offset);
}
