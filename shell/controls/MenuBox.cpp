/*
 * Runs a pop-up list in columns, from which an item is picked by releasing the held mouse button
 * over it. Run lays the box out and calls Track, which shows it and polls the mouse; HitItem then
 * moves the highlight or scrolls through ScrollStep. Items are numbered down the columns. m_rows
 * counts the rows of the whole list, m_topRow and m_visibleRows say which of them show, and
 * m_moreAbove and m_moreBelow say whether the first and last visible slots hold arrows instead of
 * items. Drawing goes through gCurrentArtist, which CMenuBoxDrawing prepares for one scope.
 */
#include "shell/controls/MenuBox.h"

#include "foundation/Input.h"
#include "foundation/NumberedLabel.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MouseState.h"

#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr int kPollMs = 5;
constexpr int kScrollPumpMs = 1; // lets the window show each scroll step
constexpr int kToolImageTransparent = 13;
constexpr int kSharpGlyph = 33; // music font
constexpr int kFlatGlyph = 34;

// Drawing on the box's backing image with the interface font, shown at the end. Without a window
// (a box measured or drawn by itself) whatever drawing is current is used.
class CMenuBoxDrawing
{
public:
    explicit CMenuBoxDrawing(CWnd& box) : m_box(box)
    {
        if (!box.GetWidget())
            return;
        m_dc = box.GetDC();
        BeginDrawing(m_dc.get());
        if (CArtist* artist = gCurrentArtist) {
            artist->SetUIFont();
            artist->SetTextColorIndex(kColorBlack);
            artist->SetBkColorIndex(kColorButtonFace);
        }
    }
    ~CMenuBoxDrawing()
    {
        // No device context means BeginDrawing was not called, so EndDrawing must not be either.
        if (!m_dc)
            return;
        EndDrawing();
        m_box.Invalidate();
    }

private:
    CWnd& m_box;
    std::unique_ptr<CDC> m_dc;
};

} // namespace

CMenuBox::CMenuBox()
{
    // The size sets the row height in LayoutInScreen: the fallback of 9 gives rows of 15 pixels.
    m_fontSize = gUIFont.size > 0 ? gUIFont.size : 9;
}

CMenuBox::~CMenuBox() = default;

// Picks a starting column count that LayoutInScreen may still change. For example, 8 items give 1
// column, 9 give 2, 48 give 3, 96 give 6 as a multiple of 16, 100 give 4, and 192 or more give 6.
int16_t CMenuBox::ColumnsFor(int n)
{
    if (n <= 8)
        return 1;
    if (n <= 64)
        return int16_t(std::max(n / 16, 2));
    if (n <= 127)
        return int16_t(std::clamp(n % 16 == 0 ? n / 16 : n / 24, 2, 8));
    return int16_t(std::min(n / 32, 6));
}

bool CMenuBox::SetItemCount(int16_t count)
{
    try {
        // A negative count yields an empty vector, but m_itemCount keeps the negative number,
        // which Run treats as nothing to choose.
        m_items.assign(std::size_t(std::max<int16_t>(count, 0)), TMenuBoxItem{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (TMenuBoxItem& item : m_items)
        item.enabled = 1;
    m_itemCount = count;
    return true;
}

bool CMenuBox::IsItemEnabled(int16_t item)
{
    // With no stored items every index counts as enabled, even a negative one, so callers test the
    // range themselves.
    if (m_items.empty())
        return true;
    return item >= 0 && item < int16_t(m_items.size()) && m_items[std::size_t(item)].enabled;
}

void CMenuBox::GetItemText(int16_t item, std::string& text)
{
    text.clear();
    if (item >= 0 && item < int16_t(m_items.size()))
        text = m_items[std::size_t(item)].text;
}

void CMenuBox::SetItemText(int16_t item, const char* text)
{
    if (item < 0 || item >= int16_t(m_items.size()) || !text)
        return;
    char* target = m_items[std::size_t(item)].text;
    // strncpy writes no terminator when the text fills the buffer, hence the explicit zero below;
    // longer text is cut.
    std::strncpy(target, text, sizeof m_items[0].text - 1);
    target[sizeof m_items[0].text - 1] = '\0';
}

int16_t CMenuBox::GetTextWidth(const std::string& text)
{
    CArtist* artist = gCurrentArtist;
    // Without an artist the width is estimated at 6 pixels a character, so four characters count
    // as 24.
    if (!artist)
        return int16_t(text.size() * 6);
    artist->PushFont();
    artist->SetUIFont();
    const int width = artist->GetTextExtent(text.c_str()).cx;
    artist->PopFont();
    return int16_t(width);
}

void CMenuBox::MeasureItems()
{
    Prepare();
    m_prefixWidth = 0;
    m_columnWidth = 0;
    for (int16_t item = 0; item < m_itemCount; ++item) {
        std::string text;
        GetItemText(item, text);
        if (m_prefixLength > 0)
            m_prefixWidth =
                std::max(m_prefixWidth, GetTextWidth(text.substr(0, std::size_t(m_prefixLength))));
        m_columnWidth = std::max(m_columnWidth, GetTextWidth(text));
    }
    // Several columns get 10 pixels between them, a single or empty column 4. m_columns must
    // therefore be set before measuring.
    m_columnWidth = int16_t(m_columnWidth + (m_columnWidth == 0 || m_columns == 1 ? 4 : 10));
}

void CMenuBox::Layout()
{
    RECT screen;
    GetFullScreenRectCaption(screen);
    LayoutInScreen(screen);
}

void CMenuBox::LayoutInScreen(const RECT& screen)
{
    const int n = m_itemCount;
    m_columns = ColumnsFor(n);
    // Rounds up so that a partly filled last column still counts: 40 items in 3 columns need 14
    // rows.
    auto rowsFor = [n](int columns) { return int16_t(n / columns + (n % columns ? 1 : 0)); };
    m_rows = rowsFor(m_columns);
    m_rowHeight = int16_t(m_fontSize + 6);
    MeasureItems();
    m_boxWidth = int16_t(m_columns * m_columnWidth + (m_prefixLength > 0 ? 10 : 0));
    m_boxHeight = int16_t(m_rows * m_rowHeight);
    m_workArea = screen;
    m_workArea.top += m_rowHeight;
    m_workArea.bottom -= m_rowHeight;
    const int workWidth = m_workArea.right - m_workArea.left;
    const int workHeight = m_workArea.bottom - m_workArea.top;
    m_moreAbove = m_moreBelow = false;
    bool columnRemoved = false;
    // Too wide: columns are dropped until the box fits or one is left. The remaining columns grow
    // longer, but the box is not made taller for them, so the list scrolls.
    while (m_boxWidth > workWidth && m_columns > 1) {
        --m_columns;
        m_rows = rowsFor(m_columns);
        m_boxWidth = int16_t(m_columns * m_columnWidth);
        m_boxHeight = int16_t(m_boxHeight - m_rowHeight);
        m_moreBelow = true;
        columnRemoved = true;
    }
    // Too tall: one more column is tried if it fits the width, but not after a column was just
    // removed for width, which this would undo.
    if (!columnRemoved && m_boxHeight >= workHeight &&
        (m_columns + 1) * m_columnWidth < workWidth) {
        ++m_columns;
        m_rows = rowsFor(m_columns);
        m_boxWidth = int16_t(m_columns * m_columnWidth);
        m_boxHeight = int16_t(m_rows * m_rowHeight);
    }
    // At least three rows stay: two arrows and one item between them.
    while (m_boxHeight >= workHeight && m_boxHeight > 3 * m_rowHeight) {
        m_boxHeight = int16_t(m_boxHeight - m_rowHeight);
        m_moreBelow = true;
    }
    m_topRow = 0;
    m_moreAbove = false;
    m_upArrowInert = false;
    // From here on the height counts in whole slots, arrows included; the inner max avoids
    // dividing by zero.
    m_visibleRows = int16_t(std::max(1, m_boxHeight / std::max<int>(m_rowHeight, 1)));
    if (m_visibleRows >= m_rows)
        m_moreBelow = false; // every row fits after all
    // A preselection deep in a scrolling list: show its region, the item between the arrows.
    if (m_preselected >= 0 && m_moreBelow && m_rows > 0 && m_visibleRows > 2) {
        const int row = m_preselected % m_rows;
        if (row >= m_visibleRows - 1) {
            // Keeps the up arrow from scrolling while the pointer still rests on it after opening;
            // HitItem clears this once the pointer is on another row.
            m_upArrowInert = true;
            m_moreAbove = true;
            // Each step is the visible rows less the two arrow slots, so the row never ends up
            // under the up arrow. With 10 visible of 40 rows, row 25 moves the top through 8 and
            // 16 to 24 and shows in slot 1. Row 35 would give a top of 32, which is pulled back to
            // 30, the end of the list.
            while (row - m_topRow >= m_visibleRows - 1)
                m_topRow = int16_t(m_topRow + m_visibleRows - 2);
            if (m_topRow + m_visibleRows >= m_rows) {
                m_topRow = int16_t(m_rows - m_visibleRows);
                m_moreBelow = false;
            }
        }
    }
}

TMenuBoxItem* CMenuBox::GetItem(int16_t item)
{
    // The pointer is good only until the next SetItemCount.
    return item >= 0 && item < int16_t(m_items.size()) ? &m_items[std::size_t(item)] : nullptr;
}

void CMenuBox::GetItemRect(int16_t item, RECT& rect)
{
    const int rows = std::max<int>(m_rows, 1);
    // With 14 rows, item 30 lies in column 2, row 2. A row scrolled out above gets a negative top.
    const int column = item / rows, row = item % rows;
    rect.left = column * m_columnWidth;
    rect.top = (row - m_topRow) * m_rowHeight;
    rect.right = rect.left + m_columnWidth;
    rect.bottom = rect.top + m_rowHeight;
}

int CMenuBox::GetWindowWidth() const
{
    return std::max<int>(m_columns * m_columnWidth + kMargin, m_boxWidth);
}

// ---- drawing -----------------------------------------------------------------------------------

void CMenuBox::DrawItems()
{
    const int last = std::min<int>(m_rows, m_topRow + m_visibleRows);
    for (int row = m_topRow; row < last; ++row)
        DrawRow(int16_t(row));
    if (m_preselected != -1)
        HighlightItem(m_preselected, true);
}

void CMenuBox::DrawRow(int16_t row)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    // An arrow takes the place of the whole row, whose items can be reached only by scrolling.
    if (row == m_topRow && m_moreAbove) {
        artist->DrawToolImage(m_boxWidth / 2 - 8, 2, kArrowStrip, 1, kToolImageTransparent);
        return;
    }
    if (row - m_topRow == m_visibleRows - 1 && m_moreBelow) {
        artist->DrawToolImage(m_boxWidth / 2 - 8, m_boxHeight - m_rowHeight, kArrowStrip, 0,
                              kToolImageTransparent);
        return;
    }
    if (m_topRow > 0 && row <= m_topRow)
        return;
    for (int column = 0; column < m_columns; ++column) {
        const int item = row + column * m_rows;
        // Further columns hold still higher indexes in this row, so none of them can have an item
        // either.
        if (item >= m_itemCount)
            break;
        DrawItemText(column * m_columnWidth, (row - m_topRow) * m_rowHeight, int16_t(item));
    }
}

void CMenuBox::DrawItemText(int x, int y, int16_t item)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    std::string text;
    GetItemText(item, text);
    artist->SetBackgroundMode(TRANSPARENT);
    const int baseline = y + kBaselineOffset;
    // A lowercase b anywhere in the text counts as a flat, so this applies only to lists of note
    // names.
    auto hasAccidental = [this](const std::string& s) {
        return m_noteNames && s.find_first_of("#b") != std::string::npos;
    };
    if (m_prefixLength <= 0) {
        if (hasAccidental(text))
            DrawNoteName(text, x + 2, y, false);
        else
            artist->DrawText(x + 2, baseline, text.c_str());
        return;
    }
    // The prefix ends at this x and the rest starts one pixel after it. In the first column with a
    // prefix width of 20, prefixes end at 20 and the rest starts at 21, so both line up down the
    // list.
    x += m_prefixWidth;
    const std::size_t split = std::min(text.size(), std::size_t(m_prefixLength));
    const std::string prefix = text.substr(0, split);
    artist->DrawText(x + 1, baseline, text.substr(split).c_str());
    if (hasAccidental(prefix))
        DrawNoteName(prefix, x, y, true);
    else
        artist->DrawTextRight(x, baseline, prefix.c_str());
}

void CMenuBox::DrawNoteName(const std::string& text, int x, int top, bool leftwards)
{
    CArtist* artist = gCurrentArtist;
    const int baseline = top + kBaselineOffset;
    // A # or b is drawn from the music font, so it takes a fixed gap instead of its letter's
    // width.
    auto widthOf = [artist](char c) {
        return c == '#' || c == 'b' ? kAccidentalGap : artist->GetCharWidth(uint8_t(c));
    };
    // Where each character starts.
    std::vector<int> starts(text.size());
    int at = x;
    if (leftwards) {
        // Works back from the last character so that the text ends at x.
        for (std::size_t i = text.size(); i-- > 0;) {
            at -= widthOf(text[i]);
            starts[i] = at;
        }
    } else {
        for (std::size_t i = 0; i < text.size(); ++i) {
            starts[i] = at;
            at += widthOf(text[i]);
        }
    }
    int gap = 0;
    char accidental = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#' || text[i] == 'b') {
            gap = starts[i];
            accidental = text[i];
            continue;
        }
        const char one[2] = {text[i], '\0'};
        artist->DrawText(starts[i], baseline, one);
    }
    artist->PushFont();
    artist->SetMusicFont(kAccidentalPoints);
    // The text must contain a # or b, as DrawItemText makes sure; anything but a sharp is drawn as
    // a flat.
    if (accidental == '#')
        artist->DrawGlyph(gap, top + 8, kSharpGlyph);
    else
        artist->DrawGlyph(gap, top + 10, kFlatGlyph);
    artist->PopFont();
}

void CMenuBox::HighlightItem(int16_t item, bool on)
{
    CArtist* artist = gCurrentArtist;
    if (item < 0 || !IsItemEnabled(item) || !artist)
        return;
    if (on) {
        // Set before the erase and the text so that both use them, and put back afterwards so that
        // later rows draw normally. With on false the item is redrawn in the colours already set.
        artist->SetTextColorIndex(kColorHighlightText);
        artist->SetBkColorIndex(kColorHighlight);
    }
    RECT rect;
    GetItemRect(item, rect);
    artist->EraseRect(rect);
    DrawItemText(rect.left, rect.top, item);
    if (on) {
        artist->SetTextColorIndex(kColorBlack);
        artist->SetBkColorIndex(kColorButtonFace);
    }
}

// ---- running the box ---------------------------------------------------------------------------

bool CMenuBox::CreateBox()
{
    // Track only hides the window, so a later Run uses it again.
    if (GetWidget())
        return true;
    // A window of its own that never takes the focus from the score.
    auto* window =
        new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_OpaquePaintEvent);
    window->setFocusPolicy(Qt::NoFocus);
    window->setObjectName(QStringLiteral("MenuBox"));
    Attach(window);
    m_usesBacking = true;
    return true;
}

bool CMenuBox::Run(int x, int y, int16_t& item)
{
    m_noteNames = m_listMode == 1;
    // An index outside the list means no preselection; the caller's item stays as it was unless
    // something is chosen.
    m_preselected = item >= 0 && item < m_itemCount ? item : int16_t(-1);
    if (m_itemCount <= 0 || !CreateBox())
        return false; // nothing to choose
    {
        CMenuBoxDrawing drawing(*this);
        // Needs the drawing scope, because the text widths are measured with its artist and
        // interface font.
        Layout();
    }
    const int16_t chosen = Track(x, y, m_preselected);
    if (chosen < 0)
        return false;
    item = chosen;
    return true;
}

int16_t CMenuBox::Track(int x, int y, int16_t item)
{
    QWidget* window = GetWidget();
    if (!window)
        return -1;
    const int width = m_columns * m_columnWidth + kMargin;
    const int height = m_visibleRows * m_rowHeight + kMargin;
    RECT area;
    GetFullScreenRectCaption(area);
    area.left += kScreenInset;
    area.top += kScreenInset;
    area.right -= kScreenInset;
    area.bottom -= kScreenInset;
    if (x < area.left)
        x = area.left;
    if (y < area.top)
        y = area.top;
    // Tested after the left and top edges, so a box larger than the area keeps its right and
    // bottom edges on it.
    if (x + width > area.right)
        x = area.right - width;
    if (y + height > area.bottom)
        y = area.bottom - height;
    window->setGeometry(x, y, width, height);
    window->show();
    window->raise();
    {
        CMenuBoxDrawing drawing(*this);
        if (CArtist* artist = gCurrentArtist)
            artist->FillRectIndex(RECT{0, 0, width, height}, kColorButtonFace);
        DrawItems();
    }
    // In screen coordinates, to be compared with the sampled pointer position.
    const QRect client(ClientToScreen(QPoint(0, 0)), QSize(width, height));
    SetCapture();
    m_deadZonePoint = ScreenToClient(CMouseState::GetCursorPos());
    bool neverInside = true;
    for (;;) {
        const CMouseState::TSample sample = CMouseState::Read();
        // Releasing the button ends the loop. If none is down on entry, the item passed in is
        // returned at once.
        if (!sample.leftDown && !sample.rightDown)
            break;
        if (client.contains(sample.screenPos)) {
            neverInside = false;
            const QPoint point = ScreenToClient(sample.screenPos);
            CMenuBoxDrawing drawing(*this);
            HitItem(point.x(), point.y(), item);
        } else if (item != -1) {
            // Until the pointer has first entered, the preselection stays highlighted, yet item
            // becomes -1, so a release outside chooses nothing. HitItem takes the item up again
            // from m_preselected on entry.
            if (!neverInside && IsItemEnabled(item)) {
                CMenuBoxDrawing drawing(*this);
                HighlightItem(item, false);
            }
            item = -1;
        }
        // Lets the window paint the finished drawing before the mouse is read again.
        CMouseState::PumpFor(kPollMs);
    }
    ReleaseCapture();
    window->hide();
    return item;
}

void CMenuBox::HitItem(int x, int y, int16_t& item)
{
    Prepare();
    const int rowHeight = std::max<int>(m_rowHeight, 1);
    int v = std::max(0, y / rowHeight);
    if (v == 0 && m_moreAbove && m_upArrowInert)
        return;
    m_upArrowInert = false;
    auto onArrow = [this](int row) {
        return (row == 0 && m_moreAbove) || (row == m_visibleRows - 1 && m_moreBelow);
    };
    if (onArrow(v)) {
        bool held = true;
        // Scrolls a row at a time while the pointer stays on the arrow; ScrollStep clears the
        // arrow's flag at the end of the list, which also ends the loop.
        while (x > 0 && x < m_boxWidth &&
               ((held && v == 0 && m_moreAbove) || (v == m_visibleRows - 1 && m_moreBelow))) {
            ScrollStep(v == 0 && m_moreAbove, item);
            // Let the window show the step, then read the pointer again.
            Invalidate();
            CMouseState::PumpFor(kScrollPumpMs);
            const CMouseState::TSample sample = CMouseState::Read();
            const QPoint point = ScreenToClient(sample.screenPos);
            held = sample.leftDown || sample.rightDown;
            x = point.x();
            // A pointer above the box counts as on the first slot and one below it as on the last,
            // so overshooting an arrow keeps scrolling.
            v = std::clamp(point.y() / rowHeight, 0, std::max(0, m_visibleRows - 1));
        }
        return;
    }
    if (m_preselected != -1) {
        // The first pass after the box opened: the preselection stays until the pointer moves.
        item = m_preselected;
        m_preselected = -1;
        m_deadZonePoint = QPoint(x, y);
        return;
    }
    // A movement of one pixel does not count, so a slight tremor keeps the current item.
    if (std::abs(x - m_deadZonePoint.x()) <= 1 && std::abs(y - m_deadZonePoint.y()) <= 1)
        return;
    // A point far outside the box, so the test above no longer holds the highlight back.
    m_deadZonePoint = QPoint(-32765, -32765);
    const int row = m_topRow + v;
    // With 15-pixel rows, columns 80 wide, 14 rows and no scrolling, the point (170, 35) gives v 2
    // and column 2, hence item 2 * 14 + 2 = 30.
    const int column = x / std::max<int>(m_columnWidth, 1);
    // Below the last visible row or the list's last row there is no item.
    const int hit =
        v < m_visibleRows && row < m_rows && column < m_columns ? column * m_rows + row : -1;
    if (hit == item)
        return;
    if (item >= 0 && IsItemEnabled(item))
        HighlightItem(item, false);
    if (hit >= 0 && hit < m_itemCount && IsItemEnabled(int16_t(hit))) {
        HighlightItem(int16_t(hit), true);
        item = int16_t(hit);
    } else {
        item = -1;
    }
}

void CMenuBox::ScrollStep(bool up, int16_t& item)
{
    CArtist* artist = gCurrentArtist;
    // Removed before m_topRow changes, while GetItemRect still gives the place where the item was
    // drawn.
    if (item >= 0 && IsItemEnabled(item))
        HighlightItem(item, false);
    item = -1;
    const int width = GetWindowWidth();
    const RECT topArea{0, 0, width, m_rowHeight};
    const RECT bottomArea{0, (m_visibleRows - 1) * m_rowHeight, width, m_visibleRows * m_rowHeight};
    int next;
    if (up) {
        --m_topRow;
        // At the top, row 0 replaces the arrow and row 1 fills the slot the scroll uncovers;
        // otherwise the arrow stays and the row after m_topRow fills it.
        if (m_topRow == 0) {
            m_moreAbove = false;
            if (artist)
                artist->EraseRect(topArea);
            DrawRow(0);
            next = 1;
        } else {
            next = m_topRow + 1;
        }
        if (!m_moreBelow) {
            m_moreBelow = true;
            if (artist)
                artist->EraseRect(bottomArea);
            DrawRow(int16_t(m_topRow + m_visibleRows - 1));
        }
    } else {
        ++m_topRow;
        // The last step down: with 10 visible of 40 rows the top becomes 30, row 39 replaces the
        // arrow and row 38 fills the slot above it.
        if (m_topRow == m_rows - m_visibleRows) {
            m_moreBelow = false;
            if (artist)
                artist->EraseRect(bottomArea);
            DrawRow(int16_t(m_rows - 1));
            next = m_rows - 2;
        } else {
            next = m_topRow + m_visibleRows - 2;
        }
        if (!m_moreAbove) {
            if (artist)
                artist->EraseRect(topArea);
            m_moreAbove = true;
            DrawRow(m_topRow);
        }
    }
    if (artist && m_visibleRows > 2) {
        // Only the slots between the arrow positions are shifted; the first and last were redrawn
        // above where needed. The shift must come before the new row is drawn, or that row would
        // move too.
        const RECT between{0, m_rowHeight, width, (m_visibleRows - 1) * m_rowHeight};
        RECT update;
        artist->ScrollArea(between, 0, up ? m_rowHeight : -m_rowHeight, update);
    }
    DrawRow(int16_t(next));
}

std::string CMenuBox::FormatNumberedLabel(const std::string& label, int number, int width)
{
    // The leading :: is needed: without it the name would find this method and call itself
    // endlessly.
    return ::FormatNumberedLabel(label, number, width);
}
