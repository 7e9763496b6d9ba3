// The score view's layout of page panes, its page groups and scrolling, its rulers and its keys.
// Printing is in ZinViewPrint.cpp.
#include "shell/ZinView.h"

#include "model/DeferredSpacing.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/ui/GestureController.h"
#include "platform/ui/MouseState.h"
#include "resources/CommandIds.h"
#include "shell/Corner.h"
#include "shell/Ruler.h"
#include "shell/ViewHost.h"
#include "shell/ZinWnd.h"
#include "shell/controls/Numeric.h"
#include "shell/panes/PagePane.h"

#include <QWidget>

#include <algorithm>

namespace {

// Key codes the view passes on for the arrow keys and Delete.
constexpr UINT kKeyLeft = 28;
constexpr UINT kKeyRight = 29;
constexpr UINT kKeyUp = 30;
constexpr UINT kKeyDown = 31;
// Backspace reaches TakeKey through OnChar with this same value, so the code alone does not tell
// the two keys apart.
constexpr UINT kKeyDelete = 8;
// Keypad Enter gets a code apart from Return's 13. Ctrl+C types the same 3, one of the characters
// that OnChar has to drop.
constexpr UINT kKeyKeypadEnter = 3;
constexpr UINT kCharReturn = 13;

// The control characters that keys type as their own: Backspace, Tab, Enter and Escape (Ctrl+[
// types Escape's, the document's Zoom In), and Ctrl+] (Zoom Out). Every other one comes from Ctrl
// with a letter or a sign, and would otherwise pass for the code of a key.
bool IsTypedKey(UINT ch)
{
    return ch == 8 || ch == 9 || ch == kCharReturn || ch == 27 || ch == 29;
}

// The comparisons are strict, so rectangles that merely share an edge do not meet: one ending at
// 10 and one starting at 10 give false.
bool Meets(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

CZinView::CZinView()
{
    AddCommand(kCmdPrint, [this] { OnFilePrint(false); });
    AddCommand(kCmdPrintDirect, [this] { OnFilePrint(true); });
    AddCommand(kCmdPrintPreview, [this] { OnFilePrintPreview(); });
}

CZinView::~CZinView()
{
    // This is a bare pointer to a pane that m_panes owns, so it is dropped before the panes are
    // destroyed.
    m_lastClickedPane = nullptr;
    m_panes.clear();
}

// Gives the first score view among the document's views, or null when it has none, so callers must
// check the result.
CZinView* CZinView::FromDocument(CZinDoc& document)
{
    for (CView* view : document.GetViews())
        if (auto* zinView = dynamic_cast<CZinView*>(view))
            return zinView;
    return nullptr;
}

// The mode is kept in the document's cursor, not in the view. Mode 0 shows one page at a time, 1
// sets the pages side by side and 2 stacks them downwards. Until OnInitialUpdate has set m_cursor
// the answer is 0.
int CZinView::GetViewMode() const
{
    return m_cursor ? m_cursor->viewMode : 0;
}

// Counts the whole pages, each with its gap, that fit in kGroupExtent and takes two off: room for
// 5 gives groups of 3. Room for 2 would give 0, which is raised to 1, because
// ScrollToDevicePosition divides by a group size built from this count.
int32_t CZinView::PagesPerGroup(int32_t pageExtent)
{
    return std::max<int32_t>(1, kGroupExtent / (pageExtent + kGap) - 2);
}

// ---- the platform's view ---------------------------------------------------------------------

void CZinView::OnInitialUpdate()
{
    // Without a score document the members below stay unset, and the view's other methods test for
    // that.
    m_document = dynamic_cast<CZinDoc*>(GetDocument());
    if (!m_document)
        return;
    m_score = &m_document->GetScore();
    m_frame = dynamic_cast<CZinWnd*>(GetParentFrame());
    m_cursor = &m_document->GetCursor();
    m_document->SetView(this);
    if (m_frame)
        m_frame->SetDocument(m_document);
    m_document->RestoreWindowPlacement();
    // The stored mode goes into the cursor before any layout, since GetViewMode reads it there.
    m_cursor->viewMode = m_document->GetStoredViewMode();
    if (m_frame && m_frame->GetClientWnd()) {
        CWnd* client = m_frame->GetClientWnd();
        m_corner = &m_frame->GetCorner();
        m_hRuler = &m_frame->GetHRuler();
        m_vRuler = &m_frame->GetVRuler();
        // The rulers are made far longer than a window needs; CalcWindowRect gives them their real
        // bounds once they are shown.
        m_corner->Create(client, this, QRect(0, 0, 16, 16), kAlignStay, kAlignStay);
        m_hRuler->SetHorizontal(true);
        m_hRuler->Create(client, this, QRect(16, 0, 10000 - 16, 16), kAlignStay, kAlignStay);
        m_vRuler->SetHorizontal(false);
        m_vRuler->Create(client, this, QRect(0, 16, 16, 10000 - 16), kAlignStay, kAlignStay);
        m_corner->SetDocument(m_document);
        m_corner->SetView(this);
        for (CRuler* ruler : {m_hRuler, m_vRuler}) {
            ruler->SetDocument(m_document);
            ruler->SetView(this);
        }
    }
    m_document->Activate();
    if (m_frame) {
        bool maximized = false;
        RECT rect;
        m_frame->GetPlacement(maximized, rect);
        // The placement is restored a second time after activation, but not for a maximized
        // window, which keeps its state.
        if (!maximized)
            m_document->RestoreWindowPlacement();
    }
    m_document->ApplyPaperSize(true, true);
    m_document->ResetCursor();
    ShowRulers(m_score->Switches().rulers != 0);
    if (m_frame)
        m_frame->OnUpdateFrameTitle(true);
}

void CZinView::OnActivateView(bool activate)
{
    if (activate && m_document)
        m_document->Activate();
}

// Paints just the grey surround and a thin frame for each page; the pages themselves are drawn by
// their panes, which are windows of their own. Nothing is drawn before the first layout, while
// m_pageCount is still 0.
void CZinView::OnDraw(CDC* dc)
{
    CArtist* artist = gCurrentArtist;
    QWidget* widget = GetWidget();
    if (!artist || !widget || m_pageCount == 0)
        return;
    BeginDrawing(dc);
    const RECT client{0, 0, widget->width(), widget->height()};
    const POINT scroll = GetScrollPosition();
    const int mode = GetViewMode();
    // The origin is the corner of the gap before the page, in window coordinates, so the page
    // itself starts kGap further in.
    int x0 = -scroll.x;
    int y0 = -scroll.y;
    artist->FillRectIndex(RECT{client.left, y0, client.right, y0 + kGap}, kColorGrey);
    artist->FillRectIndex(RECT{x0, client.top, x0 + kGap, client.bottom}, kColorGrey);
    const int n = mode == 0 ? 1 : m_pageCount;
    for (int i = 0; i < n; ++i) {
        // These are the page's right and bottom edges, where the next gap begins.
        const int b = x0 + m_pageWidth + kGap;
        const int c = y0 + m_pageHeight + kGap;
        RECT right{b, client.top, b + kGap, client.bottom};
        if (Meets(right, client)) {
            // Between two pages side by side the grey is one gap wide. After the last page, or
            // when no page follows in this direction, it runs on to the window's edge. The bottom
            // strip below works the same way for stacked pages.
            if (i == n - 1 || mode != 1)
                right.right = client.right;
            artist->FillRectIndex(right, kColorGrey);
        }
        RECT bottom{client.left, c, client.right, c + kGap};
        if (Meets(bottom, client)) {
            if (i == n - 1 || mode != 2)
                bottom.bottom = client.bottom;
            artist->FillRectIndex(bottom, kColorGrey);
        }
        // The frame lies one pixel outside the page on each side, where the pane does not cover
        // it.
        const RECT frame{x0 + kGap - 1, y0 + kGap - 1, b + 1, c + 1};
        if (Meets(frame, client))
            artist->DrawRect(frame);
        if (mode == 0)
            break;
        if (mode == 1)
            x0 += m_pageWidth + kGap;
        else
            y0 += m_pageHeight + kGap;
    }
    EndDrawing();
}

// Places the panes of one page group and its near neighbours, and parks the rest. The rest
// argument is the scroll offset within the group along the direction in which pages follow each
// other; the other direction uses x or y whole. Meant for modes 1 and 2.
void CZinView::MakePanesCurrent(int group, int rest, int x, int y)
{
    const int mode = GetViewMode();
    const int first = group * m_pagesPerGroup;
    const int last = first + m_pagesPerGroup;
    for (int i = 0; i < int(m_panes.size()); ++i) {
        CPagePane& pane = *m_panes[std::size_t(i)];
        // With 3 pages per group, group 2 has first 6 and last 9, so panes 5 to 10 are placed.
        // Pane 6 starts at kGap - rest and pane 5 one page and gap before it, which keeps pages in
        // view across a group's border.
        if (i >= first - 1 && i <= last + 1) {
            int left, top;
            if (mode == 1) {
                left = (i - first) * (m_pageWidth + kGap) + kGap - rest;
                top = kGap - y;
            } else {
                left = kGap - x;
                top = (i - first) * (m_pageHeight + kGap) + kGap - rest;
            }
            pane.MoveTo(left, top, false);
            pane.ShowWindow(true);
        } else {
            // A parked pane shrinks to 1 by 1, and the size test in the loop below recognizes it
            // by that when it returns.
            pane.ShowWindow(false);
            pane.SetBounds(kParkedPosition, kParkedPosition, 1, 1);
        }
    }
    // Panes that come back from their parking place get their size again.
    for (int i = std::max(0, first - 1); i <= last + 1 && i < int(m_panes.size()); ++i) {
        CPagePane& pane = *m_panes[std::size_t(i)];
        if (pane.GetWidth() != m_pageWidth || pane.GetHeight() != m_pageHeight)
            pane.SetBounds(pane.GetX(), pane.GetY(), m_pageWidth, m_pageHeight);
    }
}

void CZinView::ScrollToPosition(POINT point)
{
    // The scroll range first, as the last edit leaves the pages.
    if (m_document)
        FinishDeferredSpacing(*m_document);
    CScrollView32::ScrollToPosition(point);
}

// Moves the view to a scroll position in pixels. Within a group the window's contents are shifted;
// on entering another group the panes are placed afresh from the group's own origin, so pane
// coordinates stay small however long the score is.
void CZinView::ScrollToDevicePosition(int x, int y)
{
    // The pages scrolled to, and the scroll range, stand as the edit leaves them.
    if (m_document)
        FinishDeferredSpacing(*m_document);
    // Before the first layout the group sizes are not set and must not be used as divisors.
    if (m_pageCount == 0) {
        CScrollView32::ScrollToDevicePosition(x, y);
        return;
    }
    x = std::clamp(x, 0, GetScrollLimit(SB_HORZ));
    y = std::clamp(y, 0, GetScrollLimit(SB_VERT));
    const int ox = GetScrollPos(SB_HORZ);
    const int oy = GetScrollPos(SB_VERT);
    const int mode = GetViewMode();
    int group = m_currentGroup;
    int dx = x - ox;
    int dy = y - oy;
    bool groupChanged = false;
    if (mode != 0) {
        // With a group width of 3000, x = 6400 is group 2 with a rest of 400.
        const int rest = mode == 1 ? x % m_groupWidth : y % m_groupHeight;
        group = mode == 1 ? x / m_groupWidth : y / m_groupHeight;
        if (group != m_currentGroup) {
            MakePanesCurrent(group, rest, x, y);
            groupChanged = true;
        }
        // Within one group the step along the paging direction is shorter than the group, so the
        // remainder leaves it unchanged. After a group change dx and dy are not used at all.
        dx = (x - ox) % m_groupWidth;
        dy = (y - oy) % m_groupHeight;
    }
    SetScrollPos(SB_HORZ, x, true);
    SetScrollPos(SB_VERT, y, true);
    // MakePanesCurrent has already moved the panes when the group changed; scrolling the window as
    // well would move them twice.
    if (!groupChanged)
        ScrollWindow(-dx, -dy);
    else
        Invalidate();
    if (mode != 0)
        m_currentGroup = group;
}

// The cursor and the ruler marks are taken away before the contents move. Afterwards the old and
// new positions are compared, so that just the ruler of a direction that really moved is
// repainted, and at once.
bool CZinView::OnScroll(UINT scrollCode, int pos, bool doScroll)
{
    if (m_document) {
        FinishDeferredSpacing(*m_document);
        m_document->HideCursor();
    }
    TrackRulerMarks(false);
    const POINT old = GetScrollPosition();
    const bool result = CScrollView32::OnScroll(scrollCode, pos, doScroll);
    if (m_rulersShown) {
        const POINT now = GetScrollPosition();
        if (now.x != old.x && m_hRuler) {
            m_hRuler->InvalidateRect(nullptr, true);
            m_hRuler->UpdateNow();
        }
        if (now.y != old.y && m_vRuler) {
            m_vRuler->InvalidateRect(nullptr, true);
            m_vRuler->UpdateNow();
        }
    }
    return result;
}

void CZinView::CalcWindowRect(QRect& rect, int adjustType)
{
    if (m_document)
        m_document->HideCursor();
    if (m_rulersShown && m_hRuler && m_vRuler) {
        // Both sizes are read first, because QRect::setLeft and setTop move one edge and thereby
        // change the width and height.
        const int width = rect.width();
        const int height = rect.height();
        rect.setLeft(CRuler::kThickness);
        rect.setTop(CRuler::kThickness);
        m_hRuler->SetBounds(CRuler::kThickness, 0, width - CRuler::kThickness, CRuler::kThickness);
        m_vRuler->SetBounds(0, CRuler::kThickness, CRuler::kThickness, height - CRuler::kThickness);
    }
    CScrollView32::CalcWindowRect(rect, adjustType);
}

// The RECT's right and bottom lie one past the last pixel. They come from width and height because
// QRect's own right() and bottom() name the last pixel itself.
RECT CZinView::GetClientRect() const
{
    const QRect client = CWnd::GetClientRect();
    return RECT{0, 0, client.width(), client.height()};
}

// Gives the frame's placement rectangle, or an empty one when there is no frame. The maximized
// state is not passed on.
RECT CZinView::GetWindowRect() const
{
    RECT rect{};
    if (m_frame) {
        bool maximized = false;
        m_frame->GetPlacement(maximized, rect);
    }
    return rect;
}

void CZinView::SetPlacement(int16_t maximized, const RECT& rect)
{
    if (m_frame)
        m_frame->SetPlacement(maximized != 0, rect);
}

SIZE CZinView::GetFrameExtra() const
{
    return m_frame ? m_frame->GetFrameExtra() : SIZE{0, 0};
}

bool CZinView::AskZoom(int16_t& percent)
{
    return GetViewHost().AskZoom(percent);
}

// ---- keys ------------------------------------------------------------------------------------

void CZinView::OnChar(UINT ch, UINT flags)
{
    // The keypad's Enter is told from Return by the extended flag. It must be recoded before the
    // filter below, which would drop a 3 that came in as a character.
    if (ch == kCharReturn && (flags & kKeyExtended))
        ch = kKeyKeypadEnter;
    else if (ch < 0x20 && !IsTypedKey(ch))
        return;
    TakeKey(ch, flags);
}

// While a numeric field is active it takes the key alone and the view host does not see it.
void CZinView::TakeKey(UINT code, UINT flags)
{
    if (ActiveNumeric) {
        ActiveNumeric->OnKey(int16_t(code), int16_t(flags));
        return;
    }
    GetViewHost().HandleKey(m_document, int(code), flags);
}

void CZinView::OnKeyDown(UINT vk, UINT flags)
{
    switch (vk) {
    case VK_PRIOR:
        // The high byte is the vertical scroll code and the low byte the horizontal one; 0xFF is
        // no scroll code, so nothing moves sideways. SB_PAGEUP is 2, which makes 0x02FF.
        OnScroll(UINT(SB_PAGEUP << 8 | 0xFF), 0, true);
        break;
    case VK_NEXT:
        OnScroll(UINT(SB_PAGEDOWN << 8 | 0xFF), 0, true);
        break;
    case VK_END:
        OnScroll(UINT(SB_BOTTOM << 8 | 0xFF), 0, true);
        break;
    case VK_HOME:
        OnScroll(UINT(SB_TOP << 8 | 0xFF), 0, true);
        // Home also makes the first bar current, unlike End, which just scrolls.
        if (m_document)
            m_document->SetCurrentBar(0, true);
        break;
    case VK_LEFT:
        // The arrows go straight to TakeKey, since OnChar would drop codes such as 28 and 30 as
        // control characters.
        TakeKey(kKeyLeft, flags);
        break;
    case VK_UP:
        TakeKey(kKeyUp, flags);
        break;
    case VK_RIGHT:
        TakeKey(kKeyRight, flags);
        break;
    case VK_DOWN:
        TakeKey(kKeyDown, flags);
        break;
    case VK_DELETE:
        TakeKey(kKeyDelete, flags);
        break;
    default:
        break;
    }
}

// ---- layout ----------------------------------------------------------------------------------

void CZinView::UpdateLayout()
{
    LayoutPanes();
}

// The outcome is kept in m_layoutFailed: true means that a page pane could not be created.
void CZinView::LayoutPanes()
{
    m_layoutFailed = !PlacePanes();
}

// Rebuilds the layout for the present page count, paper and mode, one pane per page in each mode.
// Having no document counts as success, with nothing to lay out.
bool CZinView::PlacePanes()
{
    if (!m_document || !m_score)
        return true;
    const int n = std::max<int>(1, m_score->GetPageCount());
    const int mode = GetViewMode();
    const CPaperSetup& paper = m_document->GetZoomedPaper();
    const int across = mode == 1 ? n : 1;
    const int down = mode == 2 ? n : 1;
    // There is a gap before each page and one after the last: three pages across take 3 widths and
    // 4 gaps.
    const SIZE total{across * (paper.GetWidth() + kGap) + kGap,
                     down * (paper.GetHeight() + kGap) + kGap};
    QWidget* frameWidget = m_frame ? m_frame->GetWidget() : GetWidget();
    const SIZE page{frameWidget ? frameWidget->width() : 0,
                    frameWidget ? frameWidget->height() : 0};
    SetScrollSizes(MM_TEXT, total, page, SIZE{0, 0});
    // The position is put aside and the view scrolled to its origin, because the panes below are
    // set at unscrolled coordinates. It is restored at the end.
    const POINT remembered = GetScrollPosition();
    ScrollToPosition(POINT{0, 0});

    // No position belongs to group -1, so in modes 1 and 2 the next scroll must see a new group
    // and place the panes by the sizes set here.
    m_currentGroup = -1;
    m_pageCount = n;
    m_pageWidth = paper.GetWidth();
    m_pageHeight = paper.GetHeight();
    m_pagesPerGroup = mode == 1   ? PagesPerGroup(m_pageWidth)
                      : mode == 2 ? PagesPerGroup(m_pageHeight)
                                  : 1;
    m_groupWidth = (m_pageWidth + kGap) * (mode == 1 ? m_pagesPerGroup : 1);
    m_groupHeight = (m_pageHeight + kGap) * (mode == 2 ? m_pagesPerGroup : 1);

    // The clicked pane is forgotten if it is among those about to be removed; the pointer would
    // otherwise outlive its pane.
    if (m_lastClickedPane) {
        for (std::size_t i = std::size_t(n); i < m_panes.size(); ++i)
            if (m_panes[i].get() == m_lastClickedPane)
                m_lastClickedPane = nullptr;
    }
    while (int(m_panes.size()) > n)
        m_panes.pop_back();
    while (int(m_panes.size()) < n) {
        auto pane = std::make_unique<CPagePane>();
        if (!pane->Create(this, m_document, QRect(), 0))
            return false;
        // A pane joins the list only after it has been created, so m_panes holds no half-made
        // ones.
        m_panes.push_back(std::move(pane));
    }

    int x = kGap;
    int y = kGap;
    for (int i = 0; i < n; ++i) {
        CPagePane& pane = *m_panes[std::size_t(i)];
        pane.SetPageIndex(int16_t(i));
        pane.SetDocument(m_document);
        pane.SetBounds(x, y, m_pageWidth, m_pageHeight);
        // In mode 0 only the first pane is shown, and it stands for whichever page is wanted.
        pane.ShowWindow(mode != 0 || i == 0);
        if (mode == 1)
            x += m_pageWidth + kGap;
        else if (mode == 2)
            y += m_pageHeight + kGap;
    }
    UpdateScrollLimits();
    m_document->AttachPagePane();
    // Scrolling back places the panes of the group that holds the position.
    ScrollToPosition(remembered);
    if (m_rulersShown) {
        if (m_hRuler)
            m_hRuler->InvalidateRect(nullptr, true);
        if (m_vRuler)
            m_vRuler->InvalidateRect(nullptr, true);
    }
    if (!m_document->ShowBar(m_cursor->barIndex, false))
        Invalidate();
    return true;
}

// Numbers the panes by their place again and works out the area the pages cover. In mode 0 this
// puts the first pane back on page 0. Needs a document.
void CZinView::UpdateScrollLimits()
{
    const CPaperSetup& paper = m_document->GetZoomedPaper();
    for (int i = 0; i < int(m_panes.size()); ++i)
        m_panes[std::size_t(i)]->SetPageIndex(int16_t(i));
    RECT content{-kGap, -kGap, paper.GetWidth() + kGap, paper.GetHeight() + kGap};
    const int mode = GetViewMode();
    const int pages = m_score ? m_score->GetPageCount() : 1;
    if (mode == 1 && pages > 1)
        content.right += (pages - 1) * (paper.GetWidth() + kGap);
    if (mode == 2 && pages > 1)
        content.bottom += (pages - 1) * (paper.GetHeight() + kGap);
    // The area is moved to start at 0 and its right and bottom become the last pixel inside. With
    // a page 600 wide and a gap of 10, -10 to 610 becomes 0 to 619, for a total width of 620. Left
    // and top are cleared last because these sums need them.
    content.right -= content.left + 1;
    content.bottom -= content.top + 1;
    content.left = 0;
    content.top = 0;
    SetScrollLimits(content);
}

// The given rectangle is kept for AutoScroll to clamp to; the scroll sizes are worked out anew
// from the paper and page count, not taken from it.
void CZinView::SetScrollLimits(const RECT& content)
{
    m_contentRect = content;
    const int n = std::max<int>(1, m_score ? m_score->GetPageCount() : 1);
    const int mode = GetViewMode();
    const CPaperSetup& paper = m_document->GetZoomedPaper();
    const SIZE total{(mode == 1 ? n : 1) * (paper.GetWidth() + kGap) + kGap,
                     (mode == 2 ? n : 1) * (paper.GetHeight() + kGap) + kGap};
    QWidget* frameWidget = m_frame ? m_frame->GetWidget() : GetWidget();
    const SIZE page{frameWidget ? frameWidget->width() : 0,
                    frameWidget ? frameWidget->height() : 0};
    SetScrollSizes(MM_TEXT, total, page, SIZE{0, 0});
}

// The view keeps ownership, and a later layout with fewer pages destroys the surplus panes, so the
// result should not be held for long.
CPagePane* CZinView::GetPagePane(int index)
{
    if (index < 0 || index >= int(m_panes.size()))
        return nullptr;
    return m_panes[std::size_t(index)].get();
}

CPagePane* CZinView::FindPagePane(int16_t page)
{
    if (!m_cursor)
        return nullptr;
    // In modes 1 and 2 pane and page numbers agree. In mode 0 the first pane may show any page, so
    // its page index is compared instead.
    if (GetViewMode() != 0)
        return GetPagePane(page);
    CPagePane* pane = GetPagePane(0);
    return pane && pane->GetPageIndex() == page ? pane : nullptr;
}

CPagePane* CZinView::GetVisiblePagePane(int16_t page)
{
    // m_pageCount is the count at the last layout, not necessarily the score's present one.
    if (page >= m_pageCount)
        return nullptr;
    CPagePane* pane = FindPagePane(page);
    return pane && pane->IsOnScreen() ? pane : nullptr;
}

int CZinView::GetPaneIndex(const IPagePane& pane) const
{
    for (std::size_t i = 0; i < m_panes.size(); ++i)
        if (static_cast<const IPagePane*>(m_panes[i].get()) == &pane)
            return int(i);
    return -1;
}

void CZinView::Invalidate()
{
    // The panes are windows of their own and are marked one by one; the base call then covers the
    // grey around them.
    for (auto& pane : m_panes)
        pane->InvalidateRect(nullptr, true);
    CWnd::Invalidate();
}

void CZinView::RedrawPanes()
{
    if (m_panes.empty())
        return;
    if (GetViewMode() == 0) {
        m_panes.front()->Redraw();
        return;
    }
    // Panes stand in page order, so the first one off screen beyond the current page ends the
    // search. With page 4 current and pages 4 and 5 in view, 0 to 3 are passed over and the loop
    // stops at 6.
    const IPagePane* current = m_document ? m_document->GetPagePane() : nullptr;
    const int currentPage = current ? current->GetPageIndex() : 0;
    for (auto& pane : m_panes) {
        if (pane->IsOnScreen())
            pane->Redraw();
        else if (pane->GetPageIndex() > currentPage)
            break;
    }
}

// In mode 0 the first pane is switched to the page and nothing scrolls. Otherwise the gap before
// the page is brought to the window's edge: page 2, 600 wide with gaps of 10, gives x = 1220. The
// position in the other direction is kept.
void CZinView::ScrollToPage(int16_t page)
{
    const int mode = GetViewMode();
    if (mode == 0) {
        if (CPagePane* pane = GetPagePane(0)) {
            pane->SetPageIndex(int16_t(page));
            pane->Redraw();
        }
        return;
    }
    POINT position = GetScrollPosition();
    if (mode == 1)
        position.x = page * (m_pageWidth + kGap);
    else
        position.y = page * (m_pageHeight + kGap);
    ScrollToPosition(position);
    UpdateWindow();
}

// Scrolls just far enough to bring a point given in window coordinates into view, and returns
// false if it is there already. The point is first held within the pages' area, so dragging far
// outside does not scroll past it.
bool CZinView::AutoScroll(POINT point)
{
    QWidget* widget = GetWidget();
    if (!widget)
        return false;
    const POINT scroll = GetScrollPosition();
    POINT p{point.x + scroll.x, point.y + scroll.y};
    p.x = std::clamp<int32_t>(p.x, m_contentRect.left, m_contentRect.right);
    p.y = std::clamp<int32_t>(p.y, m_contentRect.top, m_contentRect.bottom);
    const RECT client{scroll.x, scroll.y, scroll.x + widget->width() - 1,
                      scroll.y + widget->height() - 1};
    // At scroll 100 in a window 400 wide, the pixels 100 to 499 show. A point at 420 is 520 in the
    // contents, so dx is 21 and the new position 121.
    const int dx = p.x < client.left    ? p.x - client.left
                   : p.x > client.right ? p.x - client.right
                                        : 0;
    const int dy = p.y < client.top      ? p.y - client.top
                   : p.y > client.bottom ? p.y - client.bottom
                                         : 0;
    if (dx == 0 && dy == 0)
        return false;
    TrackRulerMarks(false);
    ScrollToPosition(POINT{std::max(0, scroll.x + dx), std::max(0, scroll.y + dy)});
    UpdateWindow();
    return true;
}

void CZinView::PanWithMouse()
{
    // Screen coordinates are used since the contents move under the mouse during the drag. The
    // callback holds last by reference and so may run only while this function does.
    QPoint last = CMouseState::GetCursorPos();
    CGestureController gesture(this, 10);
    CGestureController::TCallbacks callbacks;
    callbacks.onTrack = [&](QPoint) {
        const QPoint now = CMouseState::GetCursorPos();
        if (now == last)
            return;
        // The difference is old minus new, so the page follows the hand: moving the mouse right
        // scrolls left.
        ScrollByDelta(last.x() - now.x(), last.y() - now.y());
        last = now;
    };
    gesture.Run(std::move(callbacks));
}

void CZinView::ScrollByDelta(int dx, int dy)
{
    const POINT scroll = GetScrollPosition();
    POINT position{scroll.x + dx, scroll.y + dy};
    if (position.x < 1)
        position.x = 0;
    if (position.y < 1)
        position.y = 0;
    // Leaving here comes before PushDrawingState, so that the push and EndDrawing stay paired.
    if (position.x == scroll.x && position.y == scroll.y)
        return;
    PushDrawingState();
    ScrollToPosition(position);
    UpdateWindow();
    EndDrawing();
}

void CZinView::HideCursors()
{
    if (m_lastClickedPane)
        m_lastClickedPane->HideCursors();
}

// ---- rulers ----------------------------------------------------------------------------------

void CZinView::ShowRulers(bool show)
{
    // The flag is set before the frame lays itself out, because CalcWindowRect reads it to decide
    // whether to leave room for the rulers.
    m_rulersShown = show ? 1 : 0;
    if (m_frame)
        m_frame->RecalcLayout();
    // Corner and rulers are null when the frame gave no client window at start-up.
    for (CPane* pane : {static_cast<CPane*>(m_corner), static_cast<CPane*>(m_hRuler),
                        static_cast<CPane*>(m_vRuler)})
        if (pane)
            pane->ShowWindow(show);
    if (m_hRuler)
        m_hRuler->SetMark(-1);
    if (m_vRuler)
        m_vRuler->SetMark(-1);
}

// Puts the marks at the mouse position, shifted by the drag offset, or with follow false takes
// them off, for which -1 stands.
void CZinView::TrackRulerMarks(bool follow)
{
    if (!m_rulersShown || !m_hRuler || !m_vRuler)
        return;
    if (!follow) {
        m_hRuler->SetMark(-1);
        m_vRuler->SetMark(-1);
        return;
    }
    const QPoint cursor = ScreenToClient(CMouseState::GetCursorPos());
    const POINT offset = GetViewHost().GetDragOffset();
    m_hRuler->SetMark(cursor.x() + offset.x + 2);
    m_vRuler->SetMark(cursor.y() + offset.y);
}

void CZinView::ClearRulerMarks()
{
    TrackRulerMarks(false);
    if (!m_rulersShown)
        return;
    for (CRuler* ruler : {m_hRuler, m_vRuler}) {
        if (!ruler)
            continue;
        // The rulers are repainted at once instead of waiting for the next paint.
        ruler->InvalidateRect(nullptr, true);
        ruler->UpdateNow();
    }
}
