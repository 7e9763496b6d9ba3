/*
 * Lays out, draws and tracks a popup grid of cells, then builds four pickers on it. A picker calls
 * Create, sets its options, and calls Track, which places and paints the popup, polls the mouse
 * until the buttons are up and hands back the highlighted cell. Layout, painting and hit testing
 * share GetCellRect, and m_highlighted carries the choice from the polling loop to the result. The
 * pickers convert between their own values and cell numbers before and after Track.
 */
#include "shell/controls/Popup.h"

#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "platform/Screen.h"
#include "platform/ui/MouseState.h"
#include "shell/ViewHost.h"
#include "shell/controls/ClefMenu.h"
#include "shell/controls/NumMenu.h"
#include "shell/controls/QuantizeMenu.h"
#include "shell/panes/PaneBtn.h"

#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

constexpr int kPollMs = 5;
constexpr int kTransparent = 13;

// Drawing on the popup's backing image with the current artist, shown at the end.
class CPopupDrawing
{
public:
    explicit CPopupDrawing(CWnd& window) : m_window(window), m_dc(window.GetDC())
    {
        // The body of the destructor runs before m_dc is destroyed, so EndDrawing still has a live
        // context.
        BeginDrawing(m_dc.get());
    }
    ~CPopupDrawing()
    {
        EndDrawing();
        m_window.Invalidate();
    }

private:
    CWnd& m_window;
    std::unique_ptr<CDC> m_dc;
};

} // namespace

CPopup::CPopup() = default;

CPopup::~CPopup() = default;

bool CPopup::Create(int16_t rows, int16_t cellCount, int16_t cellWidth, int16_t cellHeight,
                    int32_t bitmapId, int16_t imageWidth)
{
    // Create resets these options and, further down, the font, so SetTearOff, SetRaisedCells,
    // SetRowMajor and SetCellFont take effect only when called after it.
    m_tearOff = m_raisedCells = m_rowMajor = false;
    m_highlighted = -1;
    if (rows <= 0 || cellCount <= 0 || cellWidth <= 0 || cellHeight <= 0)
        return false; // no cell: nothing to show
    m_rows = rows;
    m_cellCount = cellCount;
    m_cellWidth = cellWidth;
    m_cellHeight = cellHeight;
    // Rounds up so that a partly filled last column still counts: 45 cells in 20 rows give 2 + 1 =
    // 3 columns.
    m_columns = int16_t(cellCount / rows + (cellCount % rows ? 1 : 0));
    m_font = gUIFont;
    m_bitmapId = bitmapId;
    m_imageWidth = imageWidth;
    // A window of its own that never takes the focus from the score.
    auto* window =
        new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_OpaquePaintEvent);
    window->setFocusPolicy(Qt::NoFocus);
    Attach(window);
    m_usesBacking = true;
    return true;
}

// With 7 rows, cell 9 falls in column 1, row 2. The lower bound of 1 on the divisors keeps the
// division valid while the geometry is still zero.
void CPopup::GetCellRect(int16_t cell, RECT& rect)
{
    int column, row;
    if (m_rowMajor) {
        column = cell % std::max<int>(1, m_columns);
        row = cell / std::max<int>(1, m_columns);
    } else {
        column = cell / std::max<int>(1, m_rows);
        row = cell % std::max<int>(1, m_rows);
    }
    rect = RECT{column * m_cellWidth, row * m_cellHeight, (column + 1) * m_cellWidth,
                (row + 1) * m_cellHeight};
}

// Right and bottom edges are exclusive, so neighbouring cells never both match. The margin and the
// unused places of a partly filled column give -1.
int16_t CPopup::HitCell(int x, int y)
{
    for (int16_t cell = 0; cell < m_cellCount; ++cell) {
        RECT r;
        GetCellRect(cell, r);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return cell;
    }
    return -1;
}

// The widened m_cellWidth is stored, not just used here, because drawing and hit testing must
// agree with the window size computed from it. It therefore has to be settled before width is
// taken.
void CPopup::Place(int x, int y)
{
    QWidget* window = GetWidget();
    if (!window)
        return;
    // Texts widen the cells.
    if (CArtist* artist = gCurrentArtist) {
        artist->PushFont();
        artist->SetFontSpec(m_font);
        for (int16_t cell = 0; cell < m_cellCount; ++cell) {
            std::string text;
            GetCellText(cell, text);
            if (!text.empty())
                m_cellWidth =
                    int16_t(std::max<int>(m_cellWidth, artist->GetTextExtent(text.c_str()).cx + 4));
        }
        artist->PopFont();
    }
    const int width = m_columns * m_cellWidth + kMargin;
    const int height = m_rows * m_cellHeight + kMargin;
    RECT area = GetDesktopRect();
    area.left += kScreenInset;
    area.top += kScreenInset;
    area.right -= kScreenInset;
    area.bottom -= kScreenInset;
    if (x < area.left)
        x = area.left;
    if (y < area.top)
        y = area.top;
    // On a screen 1920 wide the usable right edge is 1918, so a popup 125 wide asked for at x =
    // 1900 moves to 1793. These checks come after the left and top ones and so decide when the
    // popup is larger than the area.
    if (x + width > area.right)
        x = area.right - width;
    if (y + height > area.bottom)
        y = area.bottom - height;
    window->setGeometry(x, y, width, height);
    window->show();
}

void CPopup::DrawAllCells()
{
    CPopupDrawing drawing(*this);
    if (CArtist* artist = gCurrentArtist)
        artist->FillRectIndex(RECT{0, 0, GetClientRect().width(), GetClientRect().height()},
                              kColorButtonFace);
    for (int16_t cell = 0; cell < m_cellCount; ++cell)
        DrawCellState(cell);
}

void CPopup::DrawCellState(int16_t cell)
{
    CArtist* artist = gCurrentArtist;
    if (cell < 0 || !artist)
        return;
    // Opens a drawing only if none is current; DrawAllCells and Track's setHighlight open one
    // around several cells, which are then shown together.
    std::unique_ptr<CPopupDrawing> drawing;
    if (!gCurrentDC)
        drawing = std::make_unique<CPopupDrawing>(*this);
    RECT rect;
    GetCellRect(cell, rect);
    // A disabled cell gets no fill of its own and relies on the background painted by
    // DrawAllCells.
    if (!IsCellEnabled(cell)) {
        artist->SetTextColorIndex(kColorGrayText);
        DrawCell(cell, rect);
        artist->SetTextColorIndex(kColorBlack);
        return;
    }
    if (m_tearOff) {
        artist->FillRectIndex(rect, kColorButtonFace);
        DrawCell(cell, rect);
        // Inverting comes after DrawCell so that the picture and its background flip together.
        if (cell == m_highlighted)
            artist->InvertRect(rect);
        return;
    }
    const bool lit = cell == m_highlighted;
    artist->SetTextColorIndex(lit ? kColorHighlightText : kColorBlack);
    artist->SetBkColorIndex(lit ? kColorHighlight : kColorButtonFace);
    artist->FillRectIndex(rect, lit ? kColorHighlight : kColorButtonFace);
    DrawCell(cell, rect);
    artist->SetTextColorIndex(kColorBlack);
    artist->SetBkColorIndex(kColorButtonFace);
}

// A nonzero m_bitmapId selects pictures; otherwise the cell shows its text, and an empty text
// leaves just the background.
void CPopup::DrawCell(int16_t cell, const RECT& rect)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    if (m_bitmapId) {
        if (m_raisedCells)
            artist->DrawBevel(rect, false);
        QImage image = CPaneBtn::ExtractImage(m_bitmapId, m_imageWidth, GetImageIndex(cell),
                                              GetViewHost().FilterToolBarButtons(m_bitmapId));
        if (image.isNull())
            return;
        // A highlighted picture (not in a tear-off palette) and a disabled one draw their ink in
        // the text colour DrawCellState chose: highlight text, or grey.
        const bool lit = cell == m_highlighted && !m_tearOff;
        if ((lit || !IsCellEnabled(cell)) && gCurrentDC) {
            const COLORREF ink = gCurrentDC->GetTextColor();
            for (int row = 0; row < image.height(); ++row)
                for (int col = 0; col < image.width(); ++col)
                    if ((image.pixel(col, row) & 0xFFFFFF) == 0)
                        image.setPixel(col, row,
                                       qRgb(GetRValue(ink), GetGValue(ink), GetBValue(ink)));
        }
        // Centres the picture: 16 pixels in a 20-pixel cell leave 2 on each side.
        const int x = rect.left + (m_cellWidth - image.width()) / 2;
        const int y = rect.top + (m_cellHeight - image.height()) / 2;
        CPaneBtn::DrawMasked(image, x, y);
        return;
    }
    std::string text;
    GetCellText(cell, text);
    if (text.empty())
        return;
    artist->PushFont();
    artist->SetFontSpec(m_font);
    artist->SetBackgroundMode(TRANSPARENT);
    artist->DrawText(rect.left + 2, rect.bottom - 4, text.c_str());
    artist->PopFont();
}

bool CPopup::Track(int x, int y, int16_t& cell)
{
    if (!GetWidget() || m_cellCount <= 0)
        return false;
    // The preselection counts as the highlight from the start, so releasing without moving returns
    // it, or false if it is -1.
    m_highlighted = cell;
    Place(x, y);
    DrawAllCells();
    m_outline.Hide();
    m_outlinePoint = QPoint(-32768, -32768);
    SetCapture();
    const QRect client = GetClientRect();
    // Taken after Place, which may have shifted the popup away from x, y. Until the pointer
    // differs from this point the preselection is kept, even if another cell lies under the
    // pointer.
    const QPoint start = ScreenToClient(CMouseState::GetCursorPos());
    bool moved = false;
    auto setHighlight = [this](int16_t next) {
        CPopupDrawing drawing(*this);
        const int16_t old = m_highlighted;
        // Cleared first so that DrawCellState paints the old cell plain; both calls accept -1 and
        // then draw nothing.
        m_highlighted = -1;
        DrawCellState(old);
        m_highlighted = next;
        DrawCellState(next);
    };
    for (;;) {
        const CMouseState::TSample sample = CMouseState::Read();
        if (!sample.leftDown && !sample.rightDown)
            break;
        const QPoint point = ScreenToClient(sample.screenPos);
        if (client.contains(point)) {
            if (m_tearOff && m_outline.IsShown()) {
                m_outline.Hide(); // back over the popup: no tear-off
                m_outlinePoint = QPoint(-32768, -32768);
            }
            if (point != start)
                moved = true;
            if (moved) {
                const int16_t hit = HitCell(point.x(), point.y());
                // In the margin hit is -1, which clears the highlight if IsCellEnabled accepts it,
                // so overrides must cope with -1.
                if (hit != m_highlighted && IsCellEnabled(hit) && hit < m_cellCount) {
                    setHighlight(hit);
                    if (hit >= 0 && OnHover(hit) != -1)
                        break;
                }
            }
        } else {
            if (m_tearOff) {
                const QRect window = GetWidget()->geometry();
                const QPoint at = sample.screenPos;
                // Either distance is enough, and both are measured from the window's top left
                // corner: with the popup at (100, 50), a pointer outside it at x = 125 already
                // shows the outline.
                if (at != m_outlinePoint && (at.x() > window.left() + kTearOffDistance ||
                                             at.y() > window.top() + kTearOffDistance)) {
                    m_outlinePoint = at;
                    m_outline.Show(QRect(at, window.size()));
                }
            }
            if (moved && m_highlighted != -1)
                setHighlight(-1);
        }
        CMouseState::PumpFor(kPollMs);
    }
    ReleaseCapture();
    GetWidget()->hide();
    // A visible outline takes precedence over any highlight. The caller gets false with its cell
    // unchanged and finds the drop position in m_tearOffPoint.
    if (m_tearOff && m_outline.IsShown()) {
        m_tearOffPoint = m_outline.GetRect().topLeft();
        m_outline.Hide();
        return false;
    }
    if (m_highlighted < 0)
        return false;
    cell = m_highlighted;
    return true;
}

// ---- the pickers -------------------------------------------------------------------------------

bool PickNumber(int x, int y, int16_t first, int16_t last, int16_t& index, bool withNone)
{
    const int count = last - first + 1 + (withNone ? 1 : 0);
    if (count <= 0)
        return false; // no number to choose: nothing is shown
    // At most 20 rows, then further columns: 1 to 45 with the none cell makes 46 cells in 3
    // columns.
    const int16_t rows = int16_t(std::min(count, 20));
    CNumMenu menu;
    if (!menu.Create(rows, int16_t(count), 32, 16, 0, 0))
        return false;
    menu.SetNumbers(first, withNone);
    // The none cell takes place 0 and shifts the numbers by one: index -1 becomes cell 0 and index
    // 4 becomes cell 5. The shift is undone after tracking.
    int16_t cell = int16_t(index + (withNone ? 1 : 0));
    if (!menu.Track(x, y, cell))
        return false;
    index = int16_t(cell - (withNone ? 1 : 0));
    return true;
}

bool RunClefMenu(int x, int y, int16_t& clef, bool allowAll)
{
    CClefMenu menu;
    // Two rows of seven; the clef number serves directly as the cell number, so no conversion is
    // needed.
    if (!menu.Create(2, 14, 44, 64, 0, 0))
        return false;
    menu.SetAllowAll(allowAll);
    menu.SetCellFont(gMusicFont);
    return menu.Track(x, y, clef);
}

bool RunQuantizeMenu(int x, int y, int16_t& value)
{
    CQuantizeMenu menu;
    if (!menu.Create(1, 6, 20, 20, 1000, 16))
        return false;
    // Cells run in reverse order of the values: value 7 is cell 0 and value 2 is cell 5. The value
    // -1 is passed on unchanged, since 7 - (-1) = 8 is not a cell.
    int16_t cell = value == -1 ? int16_t(-1) : int16_t(7 - value);
    if (!menu.Track(x, y, cell))
        return false;
    value = int16_t(7 - cell);
    return true;
}

bool PickBitmapCell(int16_t& cell)
{
    CPopup menu;
    if (!menu.Create(7, 7, 32, 16, 121, 32))
        return false;
    const QPoint at = CMouseState::GetCursorPos();
    return menu.Track(at.x(), at.y(), cell);
}
