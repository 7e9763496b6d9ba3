#include "shell/graphic/TimeRulerView.h"

#include "editing/Select.h"
#include "model/ZinDoc.h"
#include "platform/KeyState.h"
#include "platform/MulDiv.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/SysColor.h"
#include "platform/ui/CmdUI.h"
#include "resources/CommandIds.h"
#include "shell/SplitterWndEx.h"
#include "shell/graphic/GraphicDraw.h"
#include "shell/graphic/PianoRollViewFrame.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kAutoRepeatTimer = 1;
constexpr int32_t kBarTicks = 1920; // a 4/4 bar, for the label spacing
constexpr const char* kLabelSample = "00000";
constexpr int kLabelSampleChars = 4;

bool RulerKeyDown(int vk)
{
    return (GetKeyState(vk) & 0x8000) != 0;
}

} // namespace

CTimeRulerView::CTimeRulerView()
{
    m_snapGrid.enabled = 0;
    m_snapGrid.step = TSnapGrid::kDefaultStep;
    AddCommand(kCmdRollZoomIn, [this] { OnZoom(true); });
    AddUpdate(kCmdRollZoomIn, [this](CCmdUI* cmdUI) { cmdUI->Enable(m_scale < kMaxScale); });
    AddCommand(kCmdRollZoomOut, [this] { OnZoom(false); });
    AddUpdate(kCmdRollZoomOut, [this](CCmdUI* cmdUI) { cmdUI->Enable(m_scale > kMinScale); });
    AddCommand(kCmdSnapToGrid, [this] { OnSnapToGrid(); });
    AddUpdate(kCmdSnapToGrid,
              [this](CCmdUI* cmdUI) { cmdUI->SetCheck(m_snapGrid.enabled ? 1 : 0); });
}

int CTimeRulerView::TicksToPixels(int32_t ticks) const
{
    return MulDiv(ticks, m_scale, kQuarterTicks);
}

int32_t CTimeRulerView::PixelsToTicks(int pixels) const
{
    return MulDiv(pixels, kQuarterTicks, m_scale);
}

void CTimeRulerView::SetScale(int scale)
{
    m_scale = std::clamp(scale, kMinScale, kMaxScale);
    if (CPianoRollViewFrame* frame = GetViewFrame())
        frame->InvalidateColumn(CPianoRollViewFrame::kMainColumn);
    else
        Invalidate();
}

int CTimeRulerView::NextZoomScale(int scale, bool up, bool toLimit)
{
    if (up) {
        if (toLimit)
            return kMaxScale;
        const float product = float(scale) * 1.25f;
        return std::min(kMaxScale, int(std::ceil(product)));
    }
    if (toLimit)
        return kMinScale;
    const float product = float(scale) * 0.8f;
    return std::max(kMinScale, int(std::floor(product)));
}

int32_t CTimeRulerView::VisibleTicks() const
{
    return PixelsToTicks(GetClientRect().width());
}

bool CTimeRulerView::IsVisibleTime(int32_t time) const
{
    return time >= m_leftTime && time < m_leftTime + VisibleTicks();
}

void CTimeRulerView::UpdateScrollBars()
{
    CPianoRollViewFrame* frame = GetViewFrame();
    CSplitterWndEx* splitter = frame ? frame->GetSplitter() : nullptr;
    if (!splitter)
        return;
    if (QScrollBar* bar = splitter->GetScrollBar(CSplitterWnd::kFirstVertBarId +
                                                 CPianoRollViewFrame::kRulerRow)) {
        bar->setRange(0, 0);
        bar->setEnabled(false);
    }
    if (QScrollBar* bar = splitter->GetScrollBar(CSplitterWnd::kFirstHorzBarId +
                                                 CPianoRollViewFrame::kMainColumn)) {
        CZinDoc* doc = GetZinDoc();
        const int32_t length = doc ? doc->GetScoreLength() : 0;
        const int visibleQuarters = VisibleTicks() / kQuarterTicks;
        const QSignalBlocker quiet(bar);
        bar->setRange(0, length / kQuarterTicks + visibleQuarters);
        bar->setPageStep(std::max(1, visibleQuarters));
        bar->setValue(m_leftTime / kQuarterTicks);
        bar->setEnabled(true);
    }
}

void CTimeRulerView::OnInitialUpdate()
{
    m_leftTime = 0;
    m_markTime = 0;
    UpdateScrollBars();
}

void CTimeRulerView::OnUpdate(CView*, LPARAM hint)
{
    if (hint == kHintCursorTime) {
        if (CZinDoc* doc = GetZinDoc())
            OnCursorTime(doc->GetCursorTime());
        return;
    }
    UpdateScrollBars();
}

// ---- cursor line -------------------------------------------------------------------------------

void CTimeRulerView::InvertCursorLine(int32_t time)
{
    std::unique_ptr<CDC> dc = GetDC();
    const int x = TicksToPixels(time - m_leftTime);
    dc->InvertRect(RECT{x, 0, x + 1, GetClientRect().height()});
    Invalidate();
}

void CTimeRulerView::OnCursorTime(int32_t time)
{
    const bool wasVisible = IsVisibleTime(m_markTime);
    if (IsVisibleTime(time)) {
        if (!wasVisible ||
            TicksToPixels(time - m_leftTime) != TicksToPixels(m_markTime - m_leftTime)) {
            if (wasVisible)
                InvertCursorLine(m_markTime);
            m_markTime = time;
            InvertCursorLine(m_markTime);
        }
        m_markTime = time;
        return;
    }
    if ((GetKeyState(VK_SCROLL) & 1) == 0) {
        m_markTime = time;
        ScrollColumn(SB_THUMBPOSITION, time / kQuarterTicks);
        return;
    }
    if (wasVisible)
        InvertCursorLine(m_markTime);
    m_markTime = time;
}

void CTimeRulerView::ScrollColumn(int code, int pos)
{
    CPianoRollViewFrame* frame = GetViewFrame();
    CSplitterWndEx* splitter = frame ? frame->GetSplitter() : nullptr;
    if (splitter && splitter->IsChildPane(this))
        splitter->DoScroll(this, code, CSplitterWndEx::kNoScroll, pos, true);
    else
        OnScroll(UINT(code & 0xFF) | 0xFF00, pos, true);
}

// ---- scrolling ---------------------------------------------------------------------------------

bool CTimeRulerView::OnScroll(UINT scrollCode, int pos, bool doScroll)
{
    const UINT code = scrollCode & 0xFF;
    if (code == 0xFF)
        return false;
    const int32_t page = VisibleTicks();
    int32_t left = m_leftTime;
    switch (int(code)) {
    case SB_LINEUP:
        if (left == 0)
            return false;
        left = std::max<int32_t>(0, left - kQuarterTicks);
        break;
    case SB_LINEDOWN:
        left += kQuarterTicks;
        break;
    case SB_PAGEUP:
        left = left >= page ? left - page : 0;
        break;
    case SB_PAGEDOWN:
        left += page;
        break;
    case SB_TOP:
        left = 0;
        break;
    case SB_BOTTOM:
        if (CZinDoc* doc = GetZinDoc())
            left = doc->GetScoreLength();
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        left = int32_t(pos) * kQuarterTicks;
        break;
    default:
        return false;
    }
    // The left edge stays on a quarter.
    left -= left % kQuarterTicks;
    if (left == m_leftTime)
        return false;
    if (doScroll) {
        m_leftTime = left;
        Invalidate();
        UpdateWindow();
        CPianoRollViewFrame* frame = GetViewFrame();
        if (CSplitterWndEx* splitter = frame ? frame->GetSplitter() : nullptr)
            if (QScrollBar* bar = splitter->GetScrollBar(CSplitterWnd::kFirstHorzBarId +
                                                         CPianoRollViewFrame::kMainColumn)) {
                const QSignalBlocker quiet(bar);
                if (m_leftTime / kQuarterTicks > bar->maximum())
                    bar->setMaximum(m_leftTime / kQuarterTicks);
                bar->setValue(m_leftTime / kQuarterTicks);
            }
    }
    return true;
}

// ---- drawing -----------------------------------------------------------------------------------

RECT CTimeRulerView::LabelBand() const
{
    const int line = CPianoRollViewFrame::GetLineUnit();
    return RECT{0, line, GetClientRect().width(), 2 * line};
}

void CTimeRulerView::OnDraw(CDC* dc)
{
    const QRect client = GetClientRect();
    dc->FillSolidRect(RECT{0, 0, client.width(), client.height()}, GetSysColor(COLOR_BTNFACE));
    CZinDoc* doc = GetZinDoc();
    if (!doc)
        return;
    const RECT band = LabelBand();
    CFont* oldFont = dc->SelectObject(CPianoRollViewFrame::GetNormalFont());
    dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc->SetBkColor(GetSysColor(COLOR_BTNFACE));
    dc->SetBkMode(TRANSPARENT);
    const int labelWidth = dc->GetTextExtent(kLabelSample, kLabelSampleChars).cx;
    const int barWidth = std::max(1, TicksToPixels(kBarTicks));
    const int k = std::max(1, (labelWidth + barWidth) / barWidth);
    int bar = 1, beat = 1, tick = 0;
    doc->TimeToBarBeat(m_leftTime, bar, beat, tick);
    int n = ((bar - 1) / k) * k + 1;
    int32_t start = doc->BarBeatToTime(n, 1, 0);
    const int32_t rightTime = m_leftTime + VisibleTicks();
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const int middle = (band.top + band.bottom) / 2;
    int guard = 0;
    while (start < rightTime && guard++ < 100000) {
        const int32_t end = doc->BarBeatToTime(n + k, 1, 0);
        const int left = TicksToPixels(start - m_leftTime);
        const int right = TicksToPixels(end - m_leftTime);
        if (k > 1)
            for (int between = n + 1; between < n + k; ++between) {
                const int x = TicksToPixels(doc->BarBeatToTime(between, 1, 0) - m_leftTime);
                dc->FillSolidRect(RECT{x, middle, x + 1, band.bottom}, shadow);
            }
        dc->TextOut(left + 1, band.top, std::to_string(n));
        Draw3dRect(dc, RECT{left, band.top, right, band.bottom}, highlight, shadow);
        if (end <= start)
            break; // past the last bar the score gives no later start
        start = end;
        n += k;
    }
    if (oldFont)
        dc->SelectObject(oldFont);
    if (IsVisibleTime(m_markTime)) {
        const int x = TicksToPixels(m_markTime - m_leftTime);
        dc->InvertRect(RECT{x, 0, x + 1, client.height()});
    }
    if (m_dragState)
        dc->InvertRect(DragRangeRect());
}

// ---- range selection ---------------------------------------------------------------------------

RECT CTimeRulerView::DragRangeRect() const
{
    const RECT band = LabelBand();
    int left = std::min(m_dragRect.left, m_dragRect.right);
    int right = std::max(m_dragRect.left, m_dragRect.right);
    left = std::max(0, left);
    const int32_t from = m_snapGrid.Snap(PixelsToTicks(left) + m_leftTime);
    const int32_t to = m_snapGrid.Snap(PixelsToTicks(right) + m_leftTime);
    return RECT{TicksToPixels(from - m_leftTime), band.top, TicksToPixels(to - m_leftTime),
                band.bottom};
}

void CTimeRulerView::InvertDragRange()
{
    std::unique_ptr<CDC> dc = GetDC();
    dc->InvertRect(DragRangeRect());
    Invalidate();
}

void CTimeRulerView::OnLButtonDown(UINT, QPoint point)
{
    const RECT band = LabelBand();
    if (point.y() < band.top || point.y() >= band.bottom)
        return;
    const int32_t anchor = m_snapGrid.Snap(PixelsToTicks(point.x()) + m_leftTime);
    const int x = TicksToPixels(anchor - m_leftTime);
    m_dragRect = RECT{x, band.top, x, band.bottom};
    m_dragState = 1;
    m_captured = true;
    m_lastPoint = point;
    SetCapture();
    SetFocus();
}

bool CTimeRulerView::AutoScroll(QPoint point)
{
    const int width = GetClientRect().width();
    const int quarter = TicksToPixels(kQuarterTicks);
    if (point.x() < 0 && m_leftTime > 0) {
        ScrollColumn(SB_LINEUP, 0);
        m_dragRect.left += quarter;
        return true;
    }
    if (point.x() >= width) {
        ScrollColumn(SB_LINEDOWN, 0);
        m_dragRect.left -= quarter;
        return true;
    }
    return false;
}

void CTimeRulerView::OnMouseMove(UINT, QPoint point)
{
    if (!m_captured || !m_dragState)
        return;
    m_lastPoint = point;
    const bool scrolled = AutoScroll(point);
    m_dragRect.right = point.x();
    Invalidate();
    if (scrolled)
        SetTimer(kAutoRepeatTimer, kAutoRepeatMs);
    else
        KillTimer(kAutoRepeatTimer);
}

void CTimeRulerView::OnTimer(int id)
{
    if (id != kAutoRepeatTimer)
        return;
    if (!m_captured || !m_dragState) {
        KillTimer(kAutoRepeatTimer);
        return;
    }
    OnMouseMove(0, m_lastPoint);
}

void CTimeRulerView::EndDrag(QPoint point, bool select)
{
    KillTimer(kAutoRepeatTimer);
    if (m_dragState && select) {
        m_dragRect.right = point.x();
        const int left = std::min(m_dragRect.left, m_dragRect.right);
        const int right = std::max(m_dragRect.left, m_dragRect.right);
        const int32_t start = m_snapGrid.Snap(std::max(0, PixelsToTicks(left) + m_leftTime));
        const int32_t end = m_snapGrid.Snap(PixelsToTicks(right) + m_leftTime);
        if (CZinDoc* doc = GetZinDoc()) {
            CSelect& selection = doc->GetSelect();
            selection.DeselectAll();
            if (start != end) {
                const int16_t track = doc->GetCursor().trackIndex;
                selection.SelectTimeRange(track, track, start, end - 1);
                doc->OnActivateGraphicView(this);
            }
        }
    }
    OnCancelMode();
}

void CTimeRulerView::OnLButtonUp(UINT, QPoint point)
{
    EndDrag(point, true);
}

void CTimeRulerView::OnCaptureChanged()
{
    OnCancelMode();
}

void CTimeRulerView::OnCancelMode()
{
    if (m_captured) {
        ReleaseCapture();
        m_captured = false;
        m_dragState = 0;
        Invalidate();
    }
    m_dragState = 0;
    if (CPianoRollViewFrame* frame = GetViewFrame())
        frame->SetFocus();
}

// ---- commands ----------------------------------------------------------------------------------

void CTimeRulerView::OnZoom(bool up)
{
    SetScale(NextZoomScale(m_scale, up, RulerKeyDown(VK_SHIFT)));
    UpdateScrollBars();
}

void CTimeRulerView::OnSnapToGrid()
{
    if (RulerKeyDown(VK_SHIFT)) {
        if (ChooseGrid())
            m_snapGrid.enabled = 1;
        return;
    }
    m_snapGrid.enabled = m_snapGrid.enabled ? 0 : 1;
}
