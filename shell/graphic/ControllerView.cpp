/*
 * Draws one track's events, or the score's tempo, as values over time in a scrolling pane, and
 * passes the mouse to one exchangeable tool. The ruler supplies the time mapping, while m_topValue
 * and m_leftTick fix the value and tick at the upper left corner. Choices in the boxes end in the
 * event type, the controller, the document's current track or the ruler's grid. Edits and scrolls
 * set m_repaint, because OnPaint otherwise reuses the backing image while the mouse is captured.
 * RefreshCache must find the ruler before ticks can be mapped to pixels.
 */
#include "shell/graphic/ControllerView.h"

#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/Instrument.h"
#include "InstrMgr/NameList.h"
#include "foundation/Strings.h"
#include "model/Bar.h"
#include "model/Devices.h"
#include "model/ItemArray.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/Data.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/RawNote.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/SysColor.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/WndFunctions.h"
#include "resources/CommandIds.h"
#include "sequencer/Devices.h"
#include "sequencer/ItemWalk.h"
#include "shell/SplitterWndEx.h"
#include "shell/graphic/ControllerLabelView.h"
#include "shell/graphic/PianoRollViewFrame.h"
#include "shell/graphic/TimeRulerView.h"
#include "shell/graphic/ValueToolDraw.h"
#include "shell/graphic/ValueToolErase.h"
#include "shell/graphic/ValueToolLine.h"
#include "shell/graphic/ValueToolScrub.h"
#include "shell/graphic/ValueToolSelect.h"

#include <QComboBox>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kLineWidthThin = 20;  // 1 pixel
constexpr int kLineWidthThick = 40; // 2 pixels
constexpr int kNoScrollCode = 0xFF;
constexpr int kLastScrollCode = 7;
constexpr int kTempoWithoutDocument = 96;

// The live tempo marks of a bar's own list, in list order.
template <class TFunction> void ForEachTempoMark(CBar& bar, TFunction function)
{
    // The loop condition tests the list pointer too, so a bar without a list yields no marks.
    CItemArray* list = bar.GetItems();
    for (int16_t i = 0; list && i < list->GetCount(); ++i) {
        auto* item = static_cast<CBarItem*>(list->GetAt(i));
        if (item && !item->IsDeleted() && item->IsTempo())
            function(*item);
    }
}

// The head's time offset from its item (0 for items without heads).
int HeadOffset(CBarItem& item, int head)
{
    if (!item.IsNoteOrRawNote())
        return 0;
    return item.As<CRawNote>().GetHead(head).startOffset;
}

void ClearBox(CComboBox& box)
{
    if (QComboBox* combo = box.GetCombo())
        combo->clear();
}

void EnableBox(CComboBox& box, bool enable)
{
    if (QWidget* widget = box.GetWidget())
        widget->setEnabled(enable);
}

int HeadCount(CBarItem& item)
{
    // Items without heads count as one, so a loop over heads still visits them once, with head 0.
    return item.IsNoteOrRawNote() ? item.As<CRawNote>().GetHeadCount() : 1;
}

} // namespace

CControllerView::CControllerView() = default;

CControllerView::~CControllerView() = default;

// ---- the frame's calls --------------------------------------------------------------------------

void CControllerView::RefreshCache()
{
    CPianoRollViewFrame* frame = GetViewFrame();
    if (!frame)
        return;
    // A pointer once found is kept; later calls look up just the ones still null.
    if (!m_ruler)
        m_ruler = frame->GetRuler();
    if (!m_labelView)
        m_labelView = frame->GetControllerLabel();
}

void CControllerView::ReplaceTool(std::unique_ptr<CValueTool> tool, int command)
{
    // A drag under way ends without a change: the new tool never sees a release it did not press.
    if (m_tool && HasMouseCapture(this))
        m_tool->OnCancelMode(this);
    // The assignment destroys the old tool, so its cancel call has to come before it.
    m_tool = std::move(tool);
    m_toolCommand = command;
}

void CControllerView::SetToolSelect()
{
    ReplaceTool(std::make_unique<CValueToolSelect>(), kCmdSelectTool);
}

void CControllerView::SetToolDraw()
{
    ReplaceTool(std::make_unique<CValueToolDraw>(), kCmdDrawTool);
}

void CControllerView::SetToolLine()
{
    ReplaceTool(std::make_unique<CValueToolLine>(), kCmdLineTool);
}

void CControllerView::SetToolErase()
{
    ReplaceTool(std::make_unique<CValueToolErase>(), kCmdEraseTool);
}

void CControllerView::SetToolScrub()
{
    ReplaceTool(std::make_unique<CValueToolScrub>(), kCmdScrubTool);
}

// Selects the tool for a command id; an unknown id leaves the current tool in place.
void CControllerView::SetTool(int toolCommand)
{
    switch (toolCommand) {
    case kCmdSelectTool:
        SetToolSelect();
        break;
    case kCmdDrawTool:
        SetToolDraw();
        break;
    case kCmdLineTool:
        SetToolLine();
        break;
    case kCmdEraseTool:
        SetToolErase();
        break;
    case kCmdScrubTool:
        SetToolScrub();
        break;
    default:
        break;
    }
}

bool CControllerView::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI)
{
    // Update queries come with a cmdUI object and fall through to the base class; plain commands
    // alone are handled here.
    if (code == CN_COMMAND && cmdUI == nullptr) {
        if (id == IDOK) {
            OnOK();
            return true;
        }
        if (id == IDCANCEL) {
            OnCancel();
            return true;
        }
        // The range test relies on the four box ids being consecutive, from kBoxEventType to
        // kBoxGridSize.
        if (id >= kBoxEventType && id <= kBoxGridSize) {
            // A box's choice routed as a command; the handlers ignore a choice already applied.
            OnBoxNotify(id, CBN_SELENDOK);
            return true;
        }
    }
    return CSplitterView::OnCmdMsg(id, code, cmdUI);
}

// ---- view ---------------------------------------------------------------------------------------

void CControllerView::OnInitialUpdate()
{
    // The label pane and ruler are looked up first: SetEventType passes the top value to the label
    // pane, and FillGridCombo reads the ruler's snap step.
    RefreshCache();
    m_clientRect = QRect(QPoint(0, 0), GetClientRect().size());
    m_leftTick = 0;
    m_cursorTick = 0;
    m_topValue = GetMaxValue();
    SetToolDraw();
    // This has to precede the fill calls, because the type box selects m_eventType and the
    // controller box is enabled or disabled by it.
    SetEventType(CLaneValues::kVelocity);
    FillEventTypeCombo();
    FillControllerCombo();
    FillGridCombo();
    FillTrackCombo();
    CSplitterView::OnInitialUpdate();
}

void CControllerView::OnUpdate(CView*, LPARAM hint)
{
    // Two hints matter here. A new cursor time just moves the line, while a new current track
    // changes which events are shown, so the pane is invalidated and the track box refilled. Other
    // hints are ignored.
    if (hint == kHintCursorTime) {
        if (CZinDoc* document = GetZinDoc())
            MoveCursorLine(document->GetCursorTime());
    } else if (hint == kHintCurrentTrack) {
        Invalidate();
        FillTrackCombo();
    }
}

bool CControllerView::OnEraseBkgnd(CDC* dc)
{
    const QRect client = GetClientRect();
    dc->FillSolidRect(RECT{0, 0, client.width(), client.height()}, GetSysColor(COLOR_WINDOW));
    return true;
}

void CControllerView::OnPaint(QPainter& painter)
{
    // While a tool holds the mouse its feedback lies on the backing image: it is shown as it is.
    if (HasMouseCapture(this) && !m_repaint) {
        painter.drawImage(0, 0, GetBackingImage());
        return;
    }
    // Cleared before drawing, so one request gives one full redraw and later paints during the
    // same drag show the backing image again.
    m_repaint = false;
    CSplitterView::OnPaint(painter);
}

void CControllerView::OnSize(int cx, int cy)
{
    CSplitterView::OnSize(cx, cy);
    m_clientRect = QRect(0, 0, cx, cy);
    UpdateVScrollBar();
}

// ---- mappings -----------------------------------------------------------------------------------

int CControllerView::TicksToPixels(int32_t ticks) const
{
    // Without a ruler both time mappings give 0.
    return m_ruler ? m_ruler->TicksToPixels(ticks) : 0;
}

int32_t CControllerView::PixelsToTicks(int pixels) const
{
    return m_ruler ? m_ruler->PixelsToTicks(pixels) : 0;
}

int CControllerView::YToValue(int y) const
{
    // Values grow upward and y grows downward: with top value 127, a y worth 27 values gives 100.
    // The clamp keeps a drag outside the pane within the lane's range.
    return std::clamp(m_topValue - PixelsToValue(y), 0, GetMaxValue());
}

int16_t CControllerView::GetTrackIndex() const
{
    CZinDoc* document = GetZinDoc();
    return document ? document->GetCursor().trackIndex : int16_t(0);
}

void CControllerView::SetEventType(int type)
{
    // The type, controller and scale are set before GetMaxValue is called, so the maximum asked
    // for is the new lane's. The view then starts at the top of its range, and the label pane is
    // given the same top value.
    m_eventType = CLaneValues(type, 0).GetType();
    m_controller = 0;
    m_valueScale = m_eventType == CLaneValues::kWheel ? kWheelValueScale : 1;
    m_topValue = GetMaxValue();
    if (m_labelView) {
        m_labelView->SetTopValue(GetMaxValue());
        m_labelView->Invalidate();
    }
    UpdateVScrollBar();
}

// ---- drawing ------------------------------------------------------------------------------------

void CControllerView::DrawValueBar(CArtist& artist, int32_t time, int y1, int y2,
                                   bool selected) const
{
    artist.SetColor(selected ? kColorRed : kColorBlack);
    // Times are absolute ticks; subtracting m_leftTick first makes the pane's left edge x = 0.
    const int x = TicksToPixels(time - m_leftTick);
    // A bar of no height would leave nothing visible, so it becomes a square of 2 x 2 pixels
    // around the point.
    if (y1 == y2) {
        artist.FillRectIndex(RECT{x - 1, y1 - 1, x + 1, y1 + 1},
                             selected ? kColorRed : kColorBlack);
        return;
    }
    // The end is moved one pixel further in the drawing direction: from y1 = 100 to y2 = 60 the
    // line is drawn to 59, so row 60 is inked as well.
    const int end = y2 > y1 ? y2 + 1 : y2 - 1; // the line takes its end in
    artist.DrawLine(x, y1, x, end);
    // A second line one pixel to the right makes the bar two pixels wide, the width GetValueRect
    // uses for hits.
    artist.DrawLine(x + 1, y1, x + 1, end);
}

void CControllerView::DrawTimeGrid(CArtist& artist, const RECT& clip, int32_t startTick)
{
    CScore& score = GetZinDoc()->GetScore();
    // Beat lines are drawn when a pixel covers at most 60 ticks; at a coarser zoom just the bar
    // lines remain.
    const bool fine = PixelsToTicks(1) <= 60;
    int32_t start = 0;
    int32_t length = 1920;
    int32_t beat = 480;
    // The loop has no bar limit and ends when a line falls right of the clip box. The defaults
    // above serve a score without bars: lines at 0, 1920, 3840 and so on, with beats every 480.
    for (int32_t b = 0;; ++b) {
        if (b < score.GetBarCount()) {
            CBar& bar = *score.GetBar(int16_t(b));
            start = int32_t(bar.GetStartTick());
            // At least 1 for length and beat, since both are loop increments and a zero would keep
            // the position from advancing.
            length = std::max<int32_t>(1, bar.GetLength());
            beat = std::max<int32_t>(1, bar.GetUnitTicks());
        }
        const int x = TicksToPixels(start - m_leftTick);
        if (x > clip.right)
            break;
        if (start >= startTick) {
            artist.SetColor(kColorStrongGrid);
            artist.DrawLine(x, clip.top, x, clip.bottom);
            if (fine) {
                artist.SetColor(kColorTeal);
                for (int32_t t = start + beat; t < start + length; t += beat) {
                    const int bx = TicksToPixels(t - m_leftTick);
                    artist.DrawLine(bx, clip.top, bx, clip.bottom);
                }
            }
        }
        // If the last bar starts at 3840 and is 1920 long, its own line is drawn first and the
        // next passes draw 5760, 7680 and onward. In earlier passes start is simply replaced by
        // the next bar's tick.
        if (b >= score.GetBarCount() - 1)
            start += length; // the last bar's meter goes on past the end
    }
}

void CControllerView::DrawTempoLine(CArtist& artist, const RECT& clip)
{
    CScore& score = GetZinDoc()->GetScore();
    const int32_t startTick = std::max<int32_t>(0, m_leftTick - kLookbackTicks);
    artist.SetColor(kColorBlack);
    artist.SetLineWidth(kLineWidthThick);
    // Starting one pixel left of the pane makes the first horizontal piece reach in from the edge.
    int lastX = -1;
    int level = score.GetBarCount() > 0 ? score.GetBar(0)->Rec().tempo : kTempoWithoutDocument;
    auto levelY = [this](int tempo) { return ValueToPixels(m_topValue - tempo); };
    // One step is a horizontal line at the old level up to x, then a vertical one to the new
    // tempo. Going from 120 to 90 at x = 50 draws 120 up to 50, drops to 90 there and leaves lastX
    // = 50 and level = 90 for the next step.
    auto stepTo = [&](int x, int tempo) {
        artist.DrawLine(lastX, levelY(level), x, levelY(level));
        artist.DrawLine(x, levelY(level), x, levelY(tempo));
        lastX = x;
        level = tempo;
    };
    for (int16_t b = 0; b < score.GetBarCount(); ++b) {
        CBar& bar = *score.GetBar(b);
        const int32_t start = int32_t(bar.GetStartTick());
        if (start < startTick) {
            // Bars left of the pane only carry their tempo on.
            level = bar.Rec().tempo;
            ForEachTempoMark(bar, [&](CBarItem& mark) { level = mark.GetValue(); });
            continue;
        }
        const int x = TicksToPixels(start - m_leftTick);
        if (x > clip.right)
            break;
        // The bar's own tempo is applied at its start, then its marks in list order, each at its
        // time within the bar.
        stepTo(x, bar.Rec().tempo);
        ForEachTempoMark(bar, [&](CBarItem& mark) {
            stepTo(TicksToPixels(start + mark.Rec().time - m_leftTick), mark.GetValue());
        });
    }
    // Reached after the early break as well, so the last level is carried on to the right edge.
    if (lastX < clip.right)
        artist.DrawLine(lastX, levelY(level), clip.right, levelY(level));
    artist.SetLineWidth(kLineWidthThin);
}

void CControllerView::OnDraw(CDC* dc)
{
    CZinDoc* document = GetZinDoc();
    if (!document || !dc)
        return;
    CDrawingScope scope(dc);
    if (!gCurrentArtist)
        return; // nothing to draw with
    CArtist& artist = *gCurrentArtist;
    RECT clip{};
    artist.GetClipBox(clip);
    artist.SetBkColorIndex(kColorWindow);
    artist.SetTextColorIndex(kColorWindowText);
    // The foot of the bars is the zero line, or the clip box's bottom when zero lies below it. If
    // that is not below the clip's top, there is nothing to draw.
    const int baseY = std::min<int>(clip.bottom, ValueToPixels(m_topValue));
    if (baseY <= clip.top)
        return;
    // The lowest value that can show, less one pixel's worth as margin. With top value 127, a pane
    // 100 values high and one value per pixel it is 127 - 100 - 1 = 26, and smaller values are
    // skipped in the loops below.
    const int lowValue =
        std::max(0, m_topValue - PixelsToValue(GetClientHeight()) - PixelsToValue(1));
    artist.PushColor();
    artist.SetDrawMode(R2_COPYPEN);

    // The value grid: a tenth of the range on the tempo lane, else a quarter.
    artist.SetColor(kColorTeal);
    const int maxValue = GetMaxValue();
    const int step = IsTempoLane() ? (maxValue + 1) / 10 : (maxValue + 1) / 4;
    // With a maximum of 127 the lines lie at 0, 32, 64 and 96, the same steps as the label pane's
    // numbers.
    for (int v = 0; v <= maxValue; v += step) {
        const int y = ValueToPixels(m_topValue - v);
        artist.DrawLine(clip.left, y, clip.right, y);
    }
    const int32_t startTick = std::max<int32_t>(0, m_leftTick - kLookbackTicks);
    DrawTimeGrid(artist, clip, startTick);

    if (IsTempoLane()) {
        DrawTempoLine(artist, clip);
    } else {
        CScore& score = document->GetScore();
        const int16_t track = GetTrackIndex();
        const CLaneValues lane = GetLane();
        for (int16_t b = 0; b < score.GetBarCount(); ++b) {
            const int32_t barStart = int32_t(score.GetBar(b)->GetStartTick());
            // Bars beginning more than kLookbackTicks left of the pane are skipped whole, and the
            // loop stops at the first bar starting right of the clip box. Bars just left of the
            // pane are kept, since their events may still lie inside it.
            if (barStart < startTick)
                continue;
            if (TicksToPixels(barStart - m_leftTick) > clip.right)
                break;
            CTrkBar* trkBar = score.GetTrkBar(track, b);
            for (CBarItem* item = trkBar ? trkBar->GetItems() : nullptr; item && !item->IsEnd();
                 item = item->GetNext()) {
                if (item->IsDeleted() || !lane.IsShownEvent(*item))
                    continue;
                const bool itemSelected = (item->Rec().flags & kItemSelected) != 0;
                const int32_t time = barStart + item->Rec().time;
                if (m_eventType == CLaneValues::kVelocity) {
                    auto& note = item->As<CRawNote>();
                    for (int n = 0; n < note.GetHeadCount(); ++n) {
                        const THeadRec head = note.GetHead(n);
                        if (head.velocity < lowValue)
                            continue;
                        // A velocity above the top value would give a negative height, so the bar
                        // is cut at the pane's top. It is red when both the item and this
                        // particular head are selected; one chord can therefore mix both colours.
                        DrawValueBar(artist, time + head.startOffset, baseY,
                                     ValueToPixels(std::max(0, m_topValue - head.velocity)),
                                     itemSelected && (head.shape & kHeadSelected));
                    }
                    continue;
                }
                const int value = item->GetValue();
                if (m_eventType == CLaneValues::kWheel) {
                    // Bend values are signed around 0; adding the centre puts them on the lane's
                    // scale from 0 upward.
                    const int u = value + CData::kBendCentre;
                    if (u < lowValue)
                        continue;
                    // Wheel bars run from the value to the centre line and not to the bottom, so a
                    // downward bend hangs below the centre. Half a value step is added before the
                    // conversion to pixels.
                    DrawValueBar(artist, time, ValueToPixels(m_topValue + m_valueScale / 2 - u) - 1,
                                 ValueToPixels(m_topValue - CData::kBendCentre), itemSelected);
                    continue;
                }
                if (value < lowValue)
                    continue;
                DrawValueBar(artist, time, baseY, ValueToPixels(std::max(0, m_topValue - value)),
                             itemSelected);
            }
        }
    }
    artist.PopColor();
    // The cursor line goes last because it inverts what lies beneath; anything drawn afterwards
    // would cover it.
    DrawCursorLine(dc, m_cursorTick);
}

void CControllerView::DrawCursorLine(CDC* dc, int32_t time)
{
    if (!dc)
        return;
    CDrawingScope scope(dc);
    if (!gCurrentArtist)
        return;
    CArtist& artist = *gCurrentArtist;
    artist.PushColor();
    artist.SetColor(kColorBlack);
    // R2_NOT inverts the pixels, so drawing the same line a second time restores what was there.
    // MoveCursorLine erases the old line this way.
    artist.SetDrawMode(R2_NOT);
    const int x = TicksToPixels(time - m_leftTick);
    artist.DrawLine(x, 0, x, GetClientHeight());
    artist.SetDrawMode(R2_COPYPEN);
    artist.PopColor();
}

void CControllerView::MoveCursorLine(int32_t time)
{
    const int32_t right = m_leftTick + PixelsToTicks(GetClientWidth());
    auto visible = [&](int32_t t) { return t >= m_leftTick && t < right; };
    std::unique_ptr<CDC> dc = GetWidget() ? GetDC() : nullptr;
    if (visible(time)) {
        // Nothing is drawn when both times fall on the same pixel column, as two inversions there
        // would cancel out and the line would vanish.
        if (TicksToPixels(time - m_leftTick) != TicksToPixels(m_cursorTick - m_leftTick)) {
            DrawCursorLine(dc.get(), m_cursorTick);
            DrawCursorLine(dc.get(), time);
        }
    } else if (visible(m_cursorTick)) {
        // The new time is outside the pane, so the old line is removed and no new one drawn.
        DrawCursorLine(dc.get(), m_cursorTick);
    }
    // Stored last: the erasing above needs the old time, and the next OnDraw reads the new one.
    m_cursorTick = time;
    Invalidate();
}

void CControllerView::DrawFeedback(const std::function<void(CArtist&)>& draw)
{
    if (!GetWidget())
        return;
    std::unique_ptr<CDC> dc = GetDC();
    {
        // The inner block ends the drawing scope before the pane is invalidated.
        CDrawingScope scope(dc.get());
        if (!gCurrentArtist)
            return;
        CArtist& artist = *gCurrentArtist;
        artist.PushColor();
        draw(artist);
        // The callback may leave another draw mode or line width behind; both are set back here
        // for the next drawing.
        artist.SetDrawMode(R2_COPYPEN);
        artist.SetLineWidth(kLineWidthThin);
        artist.PopColor();
    }
    Invalidate();
}

// ---- values on the screen -----------------------------------------------------------------------

QRect CControllerView::GetValueRect(CBarItem& item, int head, int32_t barStart, bool thin) const
{
    int value = 0;
    // An item or head without a value in this lane gets an empty rectangle, which contains no
    // point and so cannot be hit.
    if (!GetEventValue(item, head, value))
        return QRect();
    auto y = [this](int v) { return ValueToPixels(m_topValue - v); };
    const int left =
        TicksToPixels(barStart + item.Rec().time + HeadOffset(item, head) - m_leftTick);
    const int right = left + 2;
    int top = 0;
    int bottom = 0;
    if (m_eventType == CLaneValues::kWheel) {
        const int u = value + CData::kBendCentre;
        if (!thin) {
            // The value may lie on either side of the centre, so the smaller y becomes the top.
            top = std::min(y(CData::kBendCentre), y(u));
            bottom = std::max(y(CData::kBendCentre), y(u));
        } else if (u < CData::kBendCentre) {
            // In thin form a wheel value is two rows high once the bottom is moved by one below: a
            // value under the centre at y = 40 covers rows 39 and 40, one at or above it covers 40
            // and 41.
            top = y(u) - 1;
            bottom = y(u);
        } else {
            top = y(u);
            bottom = y(u) + 1;
        }
    } else {
        top = y(value);
        // The thin form is as high as one value; the full form reaches down to the zero line.
        bottom = thin ? top + ValueToPixels(1) - 1 : y(0);
    }
    // Up to here bottom is the last row inside; one more turns it into the exclusive end needed
    // for the height.
    bottom += 1;
    return QRect(left, top, right - left, bottom - top);
}

void CControllerView::InvalidateValue(CBarItem&, int, int32_t)
{
    // The pane is drawn whole from its backing image: a value's change redraws the pane.
    m_repaint = true;
    Invalidate();
}

bool CControllerView::HitTestValue(QPoint point, int32_t& time, CTrkBar*& trkBar, CBarItem*& item,
                                   int& head) const
{
    // The outputs are set before any test, so a miss still returns the time under the pointer,
    // with null item and track bar and head 0.
    time = m_leftTick + PixelsToTicks(point.x());
    trkBar = nullptr;
    item = nullptr;
    head = 0;
    CZinDoc* document = GetZinDoc();
    if (!document || IsTempoLane())
        return false;
    TItemWalk walk;
    if (walk.Begin(&document->GetScore(), GetTrackIndex(), 0) < 0)
        return false;
    // The walk begins a quarter before the left edge, so events starting a little left of the pane
    // are tried too.
    walk.SeekTo(std::max<int32_t>(0, m_leftTick - kQuarterTicks));
    while (CBarItem* candidate = walk.Next()) {
        if (!IsShownEvent(*candidate))
            continue;
        for (int n = 0; n < HeadCount(*candidate); ++n) {
            // The first match in walk order wins when values overlap. The full rectangle is
            // tested, so a click anywhere along the bar hits it.
            if (!GetValueRect(*candidate, n, walk.barStart, false).contains(point))
                continue;
            // On a hit the pointer's time is replaced by the exact start of the event, including
            // the head's offset.
            time = walk.barStart + candidate->Rec().time + HeadOffset(*candidate, n);
            trkBar = walk.GetTrackBar();
            item = candidate;
            head = n;
            return true;
        }
    }
    return false;
}

void CControllerView::FormatValueTip(int32_t time, int value)
{
    const int shown = m_eventType == CLaneValues::kWheel ? value - 8191 : value;
    time = std::max<int32_t>(0, time);
    // Mouse moves that change neither time nor value stop here, without formatting the text or
    // touching the frame again.
    if (time == m_tipTime && shown == m_tipValue)
        return;
    CZinDoc* document = GetZinDoc();
    if (!document)
        return;
    // Remembered after the document check, so a call without a document does not suppress the next
    // one.
    m_tipTime = time;
    m_tipValue = shown;
    int bar = 0;
    int beat = 0;
    int tick = 0;
    document->TimeToBarBeat(time, bar, beat, tick);
    char text[64];
    // Bar 3, beat 2, tick 45 and value 100 give "3:2:045" with "100" on a second line.
    std::snprintf(text, sizeof text, "%d:%d:%03d\n%d", bar, beat, tick, shown);
    m_lastTip = text;
    if (CPianoRollViewFrame* frame = GetViewFrame())
        frame->SetCornerText(m_lastTip);
}

// ---- mouse and keys -----------------------------------------------------------------------------

void CControllerView::OnLButtonDown(UINT flags, QPoint point)
{
    if (m_tool)
        m_tool->OnLButtonDown(this, flags, point.x(), point.y());
}

void CControllerView::OnLButtonDblClk(UINT flags, QPoint point)
{
    if (m_tool)
        m_tool->OnLButtonDblClk(this, flags, point.x(), point.y());
}

void CControllerView::OnMouseMove(UINT flags, QPoint point)
{
    if (m_tool)
        m_tool->OnMouseMove(this, flags, point.x(), point.y());
}

void CControllerView::OnLButtonUp(UINT flags, QPoint point)
{
    if (m_tool)
        m_tool->OnLButtonUp(this, flags, point.x(), point.y());
    // The focus goes back to the frame after each release, whether or not a tool handled it.
    if (CPianoRollViewFrame* frame = GetViewFrame())
        frame->SetFocus();
}

void CControllerView::OnCaptureChanged()
{
    // Losing the mouse capture is treated as a cancelled drag.
    OnCancelMode();
}

void CControllerView::OnCancelMode()
{
    if (m_tool)
        m_tool->OnCancelMode(this);
    if (CPianoRollViewFrame* frame = GetViewFrame())
        frame->SetFocus();
}

void CControllerView::OnTimer(int id)
{
    if (m_tool)
        m_tool->OnTimer(this, id);
}

void CControllerView::OnKeyDown(UINT vk, UINT flags)
{
    // Esc cancels a drag under way and is swallowed even when there is none; it does not reach the
    // base class.
    if (vk == VK_ESCAPE) {
        if (HasMouseCapture(this))
            OnCancelMode();
        return;
    }
    CSplitterView::OnKeyDown(vk, flags);
}

// ---- scrolling ----------------------------------------------------------------------------------

bool CControllerView::ScrollHorizontally(int code, int pos, bool doScroll)
{
    // Works out the new left tick first and compares it at the end. The result tells whether it
    // differs, and with doScroll false nothing is changed, so a caller can ask beforehand.
    const int32_t page = PixelsToTicks(GetClientWidth());
    int32_t left = m_leftTick;
    auto toStart = [&] {
        if (left > 0)
            left = 0;
    };
    switch (code) {
    case SB_LINEUP:
        if (left >= kQuarterTicks)
            left -= kQuarterTicks;
        break;
    case SB_LINEDOWN:
        left += kQuarterTicks;
        break;
    case SB_PAGEUP:
        // A page that would pass the beginning stops at 0, while a line step smaller than the
        // remaining distance is not shortened but left out.
        if (left >= page)
            left -= page;
        else
            toStart();
        break;
    case SB_PAGEDOWN:
        left += page;
        break;
    case SB_TOP:
        toStart();
        break;
    case SB_BOTTOM:
        if (CZinDoc* document = GetZinDoc())
            left = document->GetScoreLength();
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // Bar positions count quarters; SetHScrollPosition divides by the same unit on the way
        // back.
        left = int32_t(pos) * kQuarterTicks;
        break;
    default:
        break;
    }
    if (left == m_leftTick)
        return false;
    if (doScroll) {
        m_leftTick = left;
        m_repaint = true;
        Invalidate();
        UpdateWindow();
        SetHScrollPosition();
    }
    return true;
}

int CControllerView::ScrolledTopValue(int code, int pos, int top, int height) const
{
    // Computes the top value without changing any state, which lets the label pane use it with its
    // own top and height. Results for line and page steps stay between floor and the maximum if
    // top began there.
    const int maxValue = GetMaxValue();
    const int page = PixelsToValue(height);
    const int floor = page + 1;
    const int line = IsTempoLane() ? kTempoLineStep : 1;
    switch (code) {
    case SB_LINEUP:
        return top < maxValue ? std::min(maxValue, top + line) : top;
    case SB_LINEDOWN:
        return top > floor ? std::max(floor, top - line) : top;
    case SB_PAGEUP:
        return top + page <= maxValue ? top + page : std::max(top, maxValue);
    case SB_PAGEDOWN:
        // With a maximum of 127 and a page of 60 the floor is 61. The first page down goes from
        // 127 to 67; the next would give 7, so it stops at 61. A top already below the floor is
        // left where it is.
        return top - page >= floor ? top - page : std::min(top, floor);
    case SB_TOP:
        return std::max(top, maxValue);
    case SB_BOTTOM:
        return std::min(top, floor);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The thumb position counts down from the maximum, so 27 on a maximum of 127 gives top
        // value 100. No limits are applied to it here.
        return maxValue - pos;
    default:
        return top;
    }
}

bool CControllerView::OnScroll(UINT scrollCode, int pos, bool doScroll)
{
    // One code packs both directions: the low byte is horizontal, the next one vertical, and 0xFF
    // means no movement. 0x01FF is therefore one line down with the time position left alone.
    const int horizontal = int(scrollCode & 0xFF);
    const int vertical = int((scrollCode >> 8) & 0xFF);
    bool changed = false;
    if (horizontal != kNoScrollCode && horizontal <= kLastScrollCode)
        changed |= ScrollHorizontally(horizontal, pos, doScroll);
    const int top = vertical != kNoScrollCode && vertical <= kLastScrollCode
                        ? ScrolledTopValue(vertical, pos, m_topValue, GetClientHeight())
                        : m_topValue;
    if (top != m_topValue) {
        changed = true;
        if (doScroll) {
            m_topValue = top;
            // Without this flag a scroll during a drag would show the old backing image.
            m_repaint = true;
            Invalidate();
            UpdateWindow();
            UpdateVScrollBar();
        }
    }
    return changed;
}

bool CControllerView::ScrollLine(bool horizontal, bool backward)
{
    const int code = backward ? SB_LINEUP : SB_LINEDOWN;
    CPianoRollViewFrame* frame = GetViewFrame();
    CSplitterWndEx* splitter = frame ? frame->GetSplitter() : nullptr;
    // Going through the splitter lets the panes that share this row or column scroll along. The
    // direct call below moves this pane alone and serves a view outside a splitter.
    if (splitter && splitter->IsChildPane(this))
        return splitter->DoScroll(this, horizontal ? code : CSplitterWndEx::kNoScroll,
                                  horizontal ? CSplitterWndEx::kNoScroll : code, 0, true);
    return OnScroll(horizontal ? UINT(code) | 0xFF00 : UINT(code << 8) | 0xFF, 0, true);
}

void CControllerView::UpdateVScrollBar()
{
    CPianoRollViewFrame* frame = GetViewFrame();
    CSplitterWndEx* splitter = frame ? frame->GetSplitter() : nullptr;
    QScrollBar* bar = splitter ? splitter->GetScrollBar(UINT(kLaneScrollBarId)) : nullptr;
    if (!bar)
        return;
    // A page of at least 1 keeps the scroll bar usable before the pane has a height.
    const int page = std::max(1, PixelsToValue(GetClientHeight()));
    const int maxValue = GetMaxValue();
    bar->setPageStep(page);
    bar->setRange(0, std::max(0, maxValue - page + 1));
    // Large values are at the top, so the position is the distance from the maximum, the reverse
    // of the thumb case in ScrolledTopValue.
    bar->setValue(maxValue - m_topValue);
}

void CControllerView::SetHScrollPosition()
{
    CPianoRollViewFrame* frame = GetViewFrame();
    CSplitterWndEx* splitter = frame ? frame->GetSplitter() : nullptr;
    QScrollBar* bar = splitter ? splitter->GetScrollBar(CSplitterWnd::kFirstHorzBarId +
                                                        UINT(CPianoRollViewFrame::kMainColumn))
                               : nullptr;
    if (bar)
        bar->setValue(m_leftTick / kQuarterTicks);
}

void CControllerView::AfterEdit()
{
    // Set first, since an edit usually comes from a tool that still holds the mouse and OnPaint
    // would otherwise show the old image.
    m_repaint = true;
    Invalidate();
    if (CPianoRollViewFrame* frame = GetViewFrame())
        frame->InvalidatePanes(this);
}

// ---- the boxes ----------------------------------------------------------------------------------

void CControllerView::SetBoxes(CComboBox* eventType, CComboBox* controller, CComboBox* track,
                               CComboBox* grid)
{
    m_typeBox = eventType;
    m_controllerBox = controller;
    m_trackBox = track;
    m_gridBox = grid;
    // Boxes may be null. The callback captures this view's pointer, so a box must not notify after
    // the view is destroyed.
    for (CComboBox* box : {eventType, controller, track, grid})
        if (box)
            box->SetNotify([this](UINT id, unsigned code) { OnBoxNotify(id, code); });
    FillEventTypeCombo();
    FillControllerCombo();
    FillGridCombo();
    FillTrackCombo();
}

void CControllerView::OnBoxNotify(UINT id, unsigned code)
{
    // Enter and Esc in the controller box's field.
    if (id == UINT(IDOK) || id == UINT(IDCANCEL)) {
        // A click is turned into a command, which OnCmdMsg leads to OnOK or OnCancel; other
        // notifications with these ids are dropped.
        if (code == BN_CLICKED)
            OnCmdMsg(id, CN_COMMAND, nullptr);
        return;
    }
    if (id == kBoxController && code == CBN_EDITCHANGE) {
        // Typed text is just remembered here. It is applied by OnOK, on Enter or when the list
        // closes.
        if (m_controllerBox && m_controllerBox->IsEditable())
            m_controllerText = m_controllerBox->GetWindowText();
        return;
    }
    const bool chosen = code == CBN_SELENDOK || code == CBN_SELCHANGE;
    if (code == CBN_CLOSEUP) {
        // Closing the controller list applies the field's text as Enter does; the other boxes
        // merely give the focus back to the pane.
        if (id == kBoxController)
            OnOK();
        else
            SetFocus();
        return;
    }
    if (!chosen)
        return;
    switch (id) {
    case kBoxEventType:
        OnEventTypeChange();
        break;
    case kBoxController:
        OnControllerChange();
        break;
    case kBoxTrack:
        OnTrackChange();
        break;
    case kBoxGridSize:
        OnGridChange();
        break;
    default:
        break;
    }
}

void CControllerView::FillEventTypeCombo()
{
    if (!m_typeBox)
        return;
    ClearBox(*m_typeBox);
    for (int type = 0; type < CLaneValues::kTypeCount; ++type)
        m_typeBox->AddString(GetResString(kFirstTypeString + type).c_str());
    // Rows are added in type order, so the row index is the event type itself, which
    // OnEventTypeChange relies on.
    m_typeBox->SetCurSel(m_eventType);
}

CNameList* CControllerView::GetControllerList() const
{
    CZinDoc* document = GetZinDoc();
    if (!document || m_eventType != CLaneValues::kControl)
        return nullptr;
    CScore& score = document->GetScore();
    CTrack* track = score.GetTrack(GetTrackIndex());
    if (!track)
        return nullptr;
    // The name list belongs to the instrument on the track's first port and channel. The port is
    // turned into its position among the output ports, which the instrument lookup takes together
    // with the channel.
    const int16_t position = GetOutputPorts().FindIndex(uint16_t(track->GetPort(0)));
    CInstrument* instrument = GetInstrumentFor(position, track->GetChannel(0));
    return instrument ? instrument->GetControllerList() : nullptr;
}

std::string CControllerView::GetControllerText() const
{
    const CNameList* list = GetControllerList();
    // A controller the list does not name is shown by its number.
    if (list && list->HasEntry(m_controller))
        return list->GetName(m_controller);
    return std::to_string(m_controller);
}

void CControllerView::FillControllerCombo()
{
    // The text is kept in a member even when no box is attached.
    m_controllerText = m_eventType == CLaneValues::kControl ? GetControllerText() : std::string();
    if (!m_controllerBox)
        return;
    ClearBox(*m_controllerBox);
    if (m_eventType != CLaneValues::kControl) {
        ShowControllerText();
        EnableBox(*m_controllerBox, false);
        m_controllerBox->Invalidate();
        return;
    }
    EnableBox(*m_controllerBox, true);
    // Stays -1 when the instrument does not list the current controller; the field then shows the
    // text from GetControllerText.
    int selected = -1;
    if (const CNameList* list = GetControllerList()) {
        int cursor = -1;
        int n = 0;
        const char* text = nullptr;
        while (list->GetNextEntry(cursor, n, text)) {
            const int index = m_controllerBox->AddString(text);
            if (n == m_controller)
                selected = index;
        }
    }
    m_controllerBox->SetCurSel(selected);
    if (selected >= 0)
        m_controllerText = m_controllerBox->GetLBText(selected);
    // Written after the selection is set, so the field ends up with m_controllerText whatever the
    // selection put there.
    ShowControllerText();
    m_controllerBox->Invalidate();
}

void CControllerView::ShowControllerText()
{
    if (m_controllerBox && m_controllerBox->IsEditable())
        m_controllerBox->SetWindowText(m_controllerText.c_str());
}

void CControllerView::ReadControllerText()
{
    if (m_controllerBox && m_controllerBox->IsEditable())
        m_controllerText = m_controllerBox->GetWindowText();
}

void CControllerView::FillGridCombo()
{
    if (!m_gridBox)
        return;
    ClearBox(*m_gridBox);
    // Rows follow kGridSizes, so a row index is also the table index. A step that matches no entry
    // leaves the box without a selection.
    int selected = -1;
    const int32_t step = m_ruler ? m_ruler->GetSnapGrid().step : 0;
    for (std::size_t i = 0; i < kGridSizes.size(); ++i) {
        m_gridBox->AddString(GetResString(kGridSizes[i].stringId).c_str());
        if (kGridSizes[i].ticks == step)
            selected = int(i);
    }
    m_gridBox->SetCurSel(selected);
}

void CControllerView::FillTrackCombo()
{
    CZinDoc* document = GetZinDoc();
    if (!m_trackBox || !document)
        return;
    ClearBox(*m_trackBox);
    CScore& score = document->GetScore();
    for (int16_t t = 0; t < score.GetTrackCount(); ++t) {
        char name[256] = {};
        score.GetTrack(t)->GetName(name, false);
        m_trackBox->AddString(name);
    }
    // Tracks are added in score order without gaps, which makes the row index equal to the track
    // index.
    m_trackBox->SetCurSel(GetTrackIndex());
}

int CControllerView::TempoCentreValue() const
{
    int tempo = kTempoWithoutDocument;
    if (CZinDoc* document = GetZinDoc()) {
        CScore& score = document->GetScore();
        for (int16_t b = 0; b < score.GetBarCount(); ++b) {
            CBar& bar = *score.GetBar(b);
            // Takes the first bar starting at or after the left edge, or the last bar when none
            // does.
            if (b == score.GetBarCount() - 1 || int32_t(bar.GetStartTick()) >= m_leftTick) {
                tempo = bar.Rec().tempo;
                break;
            }
        }
    }
    // The result is a scroll position, not a value, and relies on m_topValue being the maximum, as
    // it is just after SetEventType. With a top of 300, tempo 120 and height 100 it is 130;
    // scrolling there makes the top 170, and at one pixel per value the tempo lies 50 pixels down.
    return m_topValue - tempo - GetClientHeight() / 2;
}

void CControllerView::OnEventTypeChange()
{
    if (!m_typeBox)
        return;
    const int selected = m_typeBox->GetCurSel();
    if (selected < 0 || selected == m_eventType)
        return;
    // The type changes before the controller box is refilled, since that box is emptied and
    // disabled for lanes other than the controller one.
    SetEventType(selected);
    FillControllerCombo();
    m_repaint = true;
    Invalidate();
    if (m_labelView)
        m_labelView->Invalidate();
    if (IsTempoLane()) {
        // The tempo at the left edge comes to the middle of the lane.
        const int pos = TempoCentreValue();
        const UINT code = UINT(SB_THUMBPOSITION << 8) | 0xFF;
        // The label pane gets the same code and position. Thumb scrolling ignores the pane height,
        // so both arrive at the same top value.
        OnScroll(code, pos, true);
        if (m_labelView)
            m_labelView->OnScroll(code, pos, true);
    }
    UpdateWindow();
}

void CControllerView::OnControllerChange()
{
    if (!m_controllerBox)
        return;
    const int selected = m_controllerBox->GetCurSel();
    if (selected < 0)
        return;
    m_controllerText = m_controllerBox->GetLBText(selected);
    ShowControllerText();
    ApplyControllerText(m_controllerText);
}

void CControllerView::OnTrackChange()
{
    CZinDoc* document = GetZinDoc();
    if (!m_trackBox || !document)
        return;
    const int selected = m_trackBox->GetCurSel();
    // The upper bound guards against a box that still lists more tracks than the score has.
    if (selected >= 0 && selected < document->GetScore().GetTrackCount())
        document->SetCurrentTrack(int16_t(selected));
}

void CControllerView::OnGridChange()
{
    if (!m_gridBox || !m_ruler)
        return;
    const int selected = m_gridBox->GetCurSel();
    if (selected < 0 || selected >= int(kGridSizes.size()))
        return;
    const int32_t ticks = kGridSizes[std::size_t(selected)].ticks;
    TSnapGrid& grid = m_ruler->GetSnapGrid();
    if (grid.step != ticks)
        grid.step = ticks; // whether snapping is on stays
}

void CControllerView::ApplyControllerText(const std::string& text)
{
    int n = m_controller;
    int found = 0;
    const CNameList* list = GetControllerList();
    // Names are tried before numbers, so a list entry whose name is made of digits wins over the
    // controller with that number.
    if (list && list->FindName(text.c_str(), found)) {
        n = found;
    } else {
        char* end = nullptr;
        const long number = std::strtol(text.c_str(), &end, 10);
        // The whole text has to be a number within the range: "64" is taken, while "64x", an empty
        // text or a negative number leaves the controller as it is.
        if (!text.empty() && end && *end == '\0' && number >= 0 && number <= GetMaxValue())
            n = int(number);
    }
    if (n == m_controller)
        return;
    SetController(n);
    m_repaint = true;
    Invalidate();
    if (m_labelView)
        m_labelView->Invalidate();
}

void CControllerView::OnOK()
{
    // The field is read again, so its text is applied even if no edit notification came.
    ReadControllerText();
    ApplyControllerText(m_controllerText);
    // The text is rebuilt from the controller now in force: a number becomes its name if the list
    // has one, and text that was not accepted is replaced.
    m_controllerText = GetControllerText();
    ShowControllerText();
    SetFocus();
}

void CControllerView::OnCancel()
{
    // Typed text is dropped in favour of the current controller's name or number.
    m_controllerText = GetControllerText();
    ShowControllerText();
    SetFocus();
}
