/*
 * Paints one track's notes as bars on a grid of time against pitch and hands mouse input to the
 * current tool. RefreshCache brings document, score and track up to date before drawing, hit tests
 * and edits. The ruler's scale converts ticks to pixels and the frame converts rows to pixels, so
 * BindToFrame has to run before horizontal positions mean anything. Tools call back in two ways:
 * edit methods run a task or command on the document, and feedback setters store a rectangle, a
 * hidden head or a line for the next OnDraw. Scrolling goes through the frame's splitter where
 * there is one and changes m_leftTick and m_topPitch, the origin of the conversions.
 */
#include "shell/graphic/PianoRollView.h"

#include "shell/graphic/TrackHeadWalk.h"

#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/NameList.h"
#include "editing/AppHost.h"
#include "editing/Select.h"
#include "editing/clip/EraseTask.h"
#include "editing/roll/RollAddNoteTask.h"
#include "editing/roll/RollModifyNoteTask.h"
#include "editing/roll/RollMoveNotesTask.h"
#include "model/Bar.h"
#include "model/BarItem.h"
#include "model/ItemRecord.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/RawNote.h"
#include "platform/MessageBox.h"
#include "platform/MulDiv.h"
#include "notation/DrawingState.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/SysColor.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/WndFunctions.h"
#include "resources/CommandIds.h"
#include "sequencer/MidiOutPorts.h"
#include "shell/SplitterWndEx.h"
#include "shell/graphic/PianoRollLabelView.h"
#include "shell/graphic/PianoRollTool.h"
#include "shell/graphic/PianoRollToolDraw.h"
#include "shell/graphic/PianoRollToolErase.h"
#include "shell/graphic/PianoRollToolLine.h"
#include "shell/graphic/PianoRollToolScrub.h"
#include "shell/graphic/PianoRollToolSelect.h"
#include "shell/graphic/PianoRollViewFrame.h"
#include "shell/graphic/TimeRulerView.h"

#include <QEvent>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRollHighestPitch = 127;
constexpr int kRollQuarterTicks = 480;
constexpr int kRollBarTicks = 1920; // the grid's bar without a document (4/4)
constexpr int kRollBeatsPerBar = 4;
constexpr int kRollFineTicks = 60; // a pixel of at most this many ticks shows the beat lines
constexpr UINT kRollVertBarId = CSplitterWnd::kFirstVertBarId + CPianoRollViewFrame::kRollRow;
constexpr int kRollOutlineBandWidth = 20; // 1 pixel
constexpr int kRollOutlineMoveWidth = 40; // 2 pixels
constexpr int kRollHeadHit = 903;         // the erase command's part code of a head

// Both flags are needed: a head flag on an item that lacks kItemSelected does not count. The item
// must be a note, since its head is read as a CRawNote.
bool RollHeadSelected(CBarItem& item, int head)
{
    return (item.Rec().flags & kItemSelected) &&
           CRawNote::IsHeadSelected(item.As<CRawNote>().GetHead(head));
}

} // namespace

CPianoRollView::CPianoRollView() = default;

CPianoRollView::~CPianoRollView() = default;

// ---- the pane ----------------------------------------------------------------------------------

void CPianoRollView::BindToFrame()
{
    CPianoRollViewFrame* frame = GetViewFrame();
    // While m_ruler is null, TicksToPixels and PixelsToTicks give 0 and Snap returns its argument,
    // so the pane draws no time grid.
    m_ruler = frame ? frame->GetRuler() : nullptr;
}

void CPianoRollView::OnInitialUpdate()
{
    m_leftTick = 0;
    m_cursorTick = 0;
    m_lookbackQuarters = 8;
    m_noteNames = nullptr;
    m_percussion = 0;
    m_suppressNotes = 0;
    SyncTrack();
    // Read after SyncTrack, which may have gone through SetTrack and changed m_percussion.
    m_defaultLength = uint16_t(m_percussion ? kPercussionLength : kPitchedLength);
    m_defaultVelocity = kStartVelocity;
    ReplaceTool(new CPianoRollToolDraw, kCmdDrawTool);
    // From 0, OnScroll sees every top pitch above 0 as a change, and so repaints and sets the
    // scroll bar.
    m_topPitch = 0;
    PlaceTopRow();
}

void CPianoRollView::PlaceTopRow()
{
    // Scrolled through the splitter, so that the keyboard strip of the row follows.
    const int rows = PixelsToRows(m_clientRect.bottom);
    // A scroll position grows downwards while pitch falls, so the top pitch is mirrored here and
    // OnScroll mirrors it back. With 40 rows and a wanted top of 80 the position is 127 - 80 + 40
    // = 87, and OnScroll gets 40 + 127 - 87 = 80. If the wanted top is below the row count, the
    // cap at 127 makes OnScroll settle on the row count.
    const int position = std::min(kRollHighestPitch, kRollHighestPitch - AutoTopPitch() + rows);
    CPianoRollViewFrame* frame = GetViewFrame();
    CSplitterWndEx* splitter = frame ? frame->GetSplitter() : nullptr;
    // When the splitter is absent or declines, the pane scrolls itself. The low byte 0xFF matches
    // no horizontal case in OnScroll, so the time position stays.
    if (!splitter ||
        !splitter->DoScroll(this, CSplitterWndEx::kNoScroll, SB_THUMBPOSITION, position, true))
        OnScroll(UINT(0xFF | (SB_THUMBPOSITION << 8)), position, true);
}

void CPianoRollView::OnUpdate(CView*, LPARAM hint)
{
    if (hint == kHintCursorTime) {
        if (CZinDoc* document = GetZinDoc())
            MoveCursorLine(document->GetCursorTime());
    } else if (hint == kHintCurrentTrack) {
        SetTrack();
    }
}

bool CPianoRollView::OnEraseBkgnd(CDC* dc)
{
    dc->FillSolidRect(m_clientRect, GetSysColor(COLOR_WINDOW));
    return true;
}

void CPianoRollView::OnSize(int cx, int cy)
{
    CSplitterView::OnSize(cx, cy);
    // Set before UpdateVScrollBar, which works out the number of visible rows from this height.
    m_clientRect = RECT{0, 0, cx, cy};
    UpdateVScrollBar();
    // A hidden pane keeps its request pending; the Show event in HandleWidgetEvent picks it up.
    if (m_widget && m_widget->isVisible())
        PlaceTopRowOnce();
}

bool CPianoRollView::HandleWidgetEvent(QWidget* widget, QEvent* event)
{
    // The base class handles the event first and its answer is returned unchanged; centring on
    // Show is an addition and does not consume the event.
    const bool taken = CSplitterView::HandleWidgetEvent(widget, event);
    if (widget == m_widget && event->type() == QEvent::Show)
        PlaceTopRowOnce();
    return taken;
}

void CPianoRollView::PlaceTopRowOnce()
{
    // A pane without height leaves the request standing, so that a later size or show event can
    // still carry it out.
    if (!m_placeTopRow || m_clientRect.bottom <= 0)
        return;
    // Cleared before the scroll, so that a size event arriving while PlaceTopRow works finds
    // nothing pending and does not start it again.
    m_placeTopRow = false;
    PlaceTopRow();
}

// ---- the cached document and track --------------------------------------------------------------

void CPianoRollView::RefreshCache()
{
    CZinDoc* document = GetZinDoc();
    const bool newDocument = document && document != m_document;
    // Stored before SetTrack is called below. SetTrack calls RefreshCache again, and the nested
    // call must find the document already known, or the two would call each other without end.
    m_document = document;
    if (!m_document) {
        // Score and track belong to the document, so they are dropped with it rather than left
        // pointing into one that is gone.
        m_score = nullptr;
        m_track = nullptr;
        return;
    }
    m_score = &m_document->GetScore();
    m_trackIndex = m_document->GetCursor().trackIndex;
    m_track = m_score->GetTrack(int16_t(m_trackIndex));
    if (newDocument) {
        // The pane is made before it has a document: a document given to it is shown as a new
        // view of it shows it, its current track with its notes centred. A hidden pane has no
        // size of its own yet: it centres them when it is shown.
        SetTrack();
        m_placeTopRow = true;
        if (m_widget && m_widget->isVisible())
            PlaceTopRowOnce();
    }
}

// Returns true when the document's current track differs from the cached one and SetTrack has been
// run for it. Without a document it clears the cache and returns false.
bool CPianoRollView::SyncTrack()
{
    CZinDoc* document = GetZinDoc();
    if (!document || document->GetCursor().trackIndex == m_trackIndex) {
        if (!document)
            RefreshCache();
        return false;
    }
    SetTrack();
    return true;
}

void CPianoRollView::SetTrack()
{
    // Has to come first: the percussion flag, the default length and the painter's mode below all
    // follow from the track it fetches. With no track the pane behaves as for a pitched one.
    RefreshCache();
    m_percussion = m_track && m_track->IsPercussion() ? 1 : 0;
    m_defaultLength = uint16_t(m_percussion ? kPercussionLength : kPitchedLength);
    m_painter.SetPercussion(m_percussion != 0);
    // Takes the first diatonic list. If there is none, or the instrument manager is not started,
    // m_noteNames keeps its value, and UsesDiatonicNames counts null as diatonic.
    if (IsInstrMgrStarted()) {
        const TNameLists& lists = GetNoteNameLists();
        for (int32_t i = 0; i < lists.GetCount(); ++i) {
            if (lists.GetAt(i) && lists.GetAt(i)->IsDiatonic()) {
                m_noteNames = lists.GetAt(i);
                break;
            }
        }
    }
    InvalidateKeyboard();
    Invalidate();
}

bool CPianoRollView::UsesDiatonicNames() const
{
    return !m_noteNames || m_noteNames->IsDiatonic();
}

// ---- conversions -------------------------------------------------------------------------------

int CPianoRollView::TicksToPixels(int ticks) const
{
    // The ruler's scale is the number of pixels to a quarter note: at a scale of 48, 240 ticks are
    // 240 * 48 / 480 = 24 pixels.
    return m_ruler ? MulDiv(ticks, m_ruler->GetScale(), kRollQuarterTicks) : 0;
}

int CPianoRollView::PixelsToTicks(int pixels) const
{
    // The scale is the divisor here, hence the test for a positive one. Both directions round to
    // whole numbers, so a time converted to pixels and back may come out slightly different.
    return m_ruler && m_ruler->GetScale() > 0
               ? MulDiv(pixels, kRollQuarterTicks, m_ruler->GetScale())
               : 0;
}

int CPianoRollView::RowsToPixels(int rows) const
{
    const CPianoRollViewFrame* frame = GetViewFrame();
    return frame ? frame->RowsToPixels(rows) : 0;
}

int CPianoRollView::PixelsToRows(int pixels) const
{
    const CPianoRollViewFrame* frame = GetViewFrame();
    return frame ? frame->PixelsToRows(pixels) : 0;
}

int CPianoRollView::YToPitch(int y) const
{
    // Rows are counted down from the top pitch: with 80 at the top, a y in row 5 gives 75. The
    // clamp keeps a pointer dragged outside the pane on a pitch from 0 to 127.
    return std::clamp(m_topPitch - PixelsToRows(y), 0, kRollHighestPitch);
}

int CPianoRollView::XToTick(int x) const
{
    // Limited to 0 before snapping, so a point left of the score's start counts as tick 0.
    // HitTestNote works with the unsnapped time instead, because it needs the exact place within a
    // note.
    return Snap(std::max(0, m_leftTick + PixelsToTicks(x)));
}

int CPianoRollView::Snap(int time) const
{
    return m_ruler ? m_ruler->GetSnapGrid().Snap(time) : time;
}

int CPianoRollView::GetSnapStep() const
{
    // The step is 0 without a ruler, so a caller that divides by it has to check first.
    return m_ruler ? m_ruler->GetSnapGrid().step : 0;
}

int CPianoRollView::ClampNoteTicks(int duration) const
{
    // Percussion notes get the minimum width whatever their duration. OnDraw, HitTestNote and
    // GetNoteRect share this rule, so what is drawn is also what can be hit and outlined.
    return m_percussion || duration < kMinNoteTicks ? kMinNoteTicks : duration;
}

// Adds up the lengths of the bars before the given one, reusing the last bar's length beyond the
// end. For bars of 1920 and 1440 ticks, bar 4 starts at 1920 + 3 * 1440 = 6240. The cost grows
// with the bar number.
int64_t CPianoRollView::BarStartOf(int bar) const
{
    if (!m_score || m_score->GetBarCount() <= 0)
        return int64_t(bar) * kRollBarTicks;
    int64_t start = 0;
    const int last = m_score->GetBarCount() - 1;
    for (int b = 0; b < bar; ++b)
        start += m_score->GetBar(int16_t(std::min(b, last)))->GetLength();
    return start;
}

// ---- walking the notes --------------------------------------------------------------------------

template <class TAction> void CPianoRollView::ForEachHead(TAction action) const
{
    // The action's result steers the walk: callers here return true to go on and false to stop
    // once the bars lie beyond their range. Without a score the action is not called at all.
    if (m_score)
        ForEachTrackHead(*m_score, m_trackIndex, action);
}

// ---- drawing ------------------------------------------------------------------------------------

void CPianoRollView::OnDraw(CDC* dc)
{
    CDrawingScope scope(dc);
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    RECT clip{};
    dc->GetClipBox(&clip);
    // An empty clip box would draw nothing, so the whole pane is painted instead.
    if (clip.right <= clip.left || clip.bottom <= clip.top)
        clip = m_clientRect;
    const int rows = PixelsToRows(m_clientRect.bottom);
    const int lowPitch = m_topPitch - rows > 0 ? m_topPitch - rows : 0;
    artist->SetBkColorIndex(kColorWindow);
    artist->SetTextColorIndex(kColorWindowText);
    artist->PushColor();

    // The pitch rows: a line under each row, blue under each C.
    const int rowHeight = RowsToPixels(1);
    if (rowHeight > 0) {
        // Row r starts at y, so the line at y - 1 closes the row above it. Row 0 has nothing
        // above, hence the start at 1.
        for (int r = std::max(PixelsToRows(clip.top), 1);; ++r) {
            const int y = RowsToPixels(r);
            const int pitch = m_topPitch - r;
            if (y > clip.bottom || pitch < -1)
                break;
            // The pitch is that of the row below the line, so a remainder of 11 means that the row
            // above is a C: under pitch 72 the test sees 71, and 71 % 12 is 11. In C++ -1 % 12 is
            // -1, so the line under pitch 0 needs its own test.
            artist->SetColor(pitch % 12 == 11 || pitch == -1 ? kColorStrongGrid : kColorTeal);
            artist->DrawLine(clip.left, y - 1, clip.right, y - 1);
        }
    }

    // Bars starting up to kLookbackTicks left of the pane are drawn too, so that a note begun
    // there still shows the part reaching into view.
    const int64_t startTick = m_leftTick > kLookbackTicks ? m_leftTick - kLookbackTicks : 0;
    // At a scale of 8 a pixel is 480 / 8 = 60 ticks and the beat lines appear; at 7 it rounds to
    // 69 and only the bar lines are left.
    const bool fine = PixelsToTicks(1) <= kRollFineTicks;
    CZinDoc* document = GetZinDoc();
    if (document)
        RefreshCache();
    // Without a score or without bars the loop below keeps the default 4/4 values and paints an
    // empty grid.
    const bool withScore = document && m_score && m_score->GetBarCount() > 0;
    int beats = kRollBeatsPerBar;
    int beatTicks = kRollQuarterTicks;
    int barTicks = kRollBarTicks;
    int16_t barIndex = 0;
    if (withScore) {
        CBar* bar = m_score->GetBar(0);
        bar->MakeCurrent();
        // At least 1, so that a zero numerator still counts as one beat.
        beats = std::max<int>(bar->GetMeter().numerator, 1);
        beatTicks = bar->GetUnitTicks();
        barTicks = bar->GetLength();
    }
    int64_t barStart = 0;
    // Without a time scale every bar would stand at x = 0: no grid then.
    const bool scaled = m_ruler && m_ruler->GetScale() > 0;
    // The test of barTicks is what guarantees an end: a bar of no length would leave barStart, and
    // so x, where it is. Bars before startTick are walked without drawing, just to add up their
    // lengths.
    for (int i = 0; scaled && barTicks > 0; ++i) {
        // Bar starts are 64-bit; the difference is brought into int range before the conversion,
        // which takes an int.
        const int x = TicksToPixels(
            int(std::clamp<int64_t>(barStart - m_leftTick, INT_MIN / 2, INT_MAX / 2)));
        if (x > clip.right)
            break;
        if (barStart >= startTick) {
            artist->SetColor(kColorStrongGrid);
            artist->DrawLine(x, clip.top, x, clip.bottom);
            if (fine && beatTicks > 0) {
                artist->SetColor(kColorTeal);
                // Starts at 1 because beat 0 is the bar line just drawn.
                for (int k = 1; k < beats; ++k) {
                    const int bx =
                        TicksToPixels(int(barStart + int64_t(k) * beatTicks - m_leftTick));
                    artist->DrawLine(bx, clip.top, bx, clip.bottom);
                }
            }
        }
        // Notes are painted after their own bar's lines and before the next bar's, so a note held
        // over a bar line is crossed by that line. Past the last bar the grid goes on without
        // notes.
        if (withScore && !m_suppressNotes && barStart >= startTick && i < m_score->GetBarCount() &&
            m_trackIndex >= 0 && m_trackIndex < m_score->GetTrackCount()) {
            CTrkBar* trkBar = m_score->GetTrkBar(int16_t(m_trackIndex), int16_t(i));
            for (CBarItem* item = trkBar ? trkBar->GetItems() : nullptr; item && !item->IsEnd();
                 item = item->GetNext()) {
                // Deleted items can still stand in the list, and it also holds items other than
                // notes, which cannot be read as CRawNote.
                if (item->IsDeleted() || !item->IsNoteOrRawNote())
                    continue;
                auto& note = item->As<CRawNote>();
                for (int n = 0; n < note.GetHeadCount(); ++n) {
                    // The head a tool has hidden is skipped by item and index, so the other heads
                    // of its chord stay visible.
                    if (item == m_hiddenItem && n == m_hiddenHead)
                        continue;
                    const THeadRec head = note.GetHead(n);
                    const int length = ClampNoteTicks(head.duration);
                    // Start times count from the bar and are kept per head, so heads of one item
                    // may begin at different ticks.
                    const int64_t start = barStart + item->GetStartTime(n);
                    if (head.pitch < lowPitch || head.pitch > m_topPitch ||
                        start + length < startTick)
                        continue;
                    const int nx = TicksToPixels(int(start - m_leftTick));
                    const int ny = RowsToPixels(m_topPitch - head.pitch);
                    m_painter.Draw(*artist, nx, ny, nx + TicksToPixels(length), ny + rowHeight - 1,
                                   RollHeadSelected(*item, n));
                }
            }
        }
        // Past the last bar the grid goes on in the last bar's meter.
        barStart += barTicks;
        if (withScore && barIndex < m_score->GetBarCount() - 1) {
            ++barIndex;
            CBar* bar = m_score->GetBar(barIndex);
            beats = std::max<int>(bar->GetMeter().numerator, 1);
            beatTicks = bar->GetUnitTicks();
            barTicks = bar->GetLength();
        }
    }
    // Balances the PushColor above; the early returns lie before that push.
    artist->PopColor();

    // What the tools show while they drag.
    if (m_hasDragImage)
        m_painter.Draw(*artist, m_dragImage.left, m_dragImage.top, m_dragImage.right,
                       m_dragImage.bottom, m_dragSelected);
    if (m_outlineKind != kOutlineNone) {
        // A tool may hand over a rectangle dragged up or to the left, with its edges swapped; they
        // are put in order here.
        const RECT band{
            std::min(m_outline.left, m_outline.right), std::min(m_outline.top, m_outline.bottom),
            std::max(m_outline.left, m_outline.right), std::max(m_outline.top, m_outline.bottom)};
        // R2_NOT inverts what is already painted, so the outline stands out over notes and grid
        // alike. It therefore has to be drawn after them.
        artist->SetDrawMode(R2_NOT);
        if (m_outlineKind == kOutlineBand) {
            artist->SetPenStyle(int(PS_DOT));
            artist->SetLineWidth(kRollOutlineBandWidth);
        } else {
            artist->SetLineWidth(kRollOutlineMoveWidth);
        }
        artist->DrawRectOutline(band);
        // Style, width and mode are put back, because the scrub line and the cursor line below set
        // just the draw mode and would otherwise inherit the outline's pen.
        artist->SetPenStyle(int(PS_SOLID));
        artist->SetLineWidth(kRollOutlineBandWidth);
        artist->SetDrawMode(R2_COPYPEN);
    }
    if (m_scrubX != kNoLine) {
        artist->SetDrawMode(R2_NOT);
        artist->DrawLine(m_scrubX, 0, m_scrubX, m_clientRect.bottom);
        artist->SetDrawMode(R2_COPYPEN);
    }
    // The right edge is excluded: a cursor exactly at rightTick would fall one pixel outside the
    // pane.
    const int rightTick = m_leftTick + PixelsToTicks(m_clientRect.right);
    if (m_leftTick <= m_cursorTick && m_cursorTick < rightTick)
        DrawCursorLine(m_cursorTick);
}

void CPianoRollView::DrawCursorLine(int tick)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const int x = TicksToPixels(tick - m_leftTick);
    artist->SetDrawMode(R2_NOT);
    artist->DrawLine(x, 0, x, m_clientRect.bottom);
    artist->SetDrawMode(R2_COPYPEN);
}

void CPianoRollView::MoveCursorLine(int tick)
{
    // The line is drawn with the rest of the pane; only the columns it leaves and reaches are
    // painted again.
    if (tick == m_cursorTick)
        return;
    m_cursorTick = tick;
    Invalidate();
}

// ---- the position -------------------------------------------------------------------------------

int CPianoRollView::AutoTopPitch()
{
    if (!GetZinDoc())
        return kStartTopPitch;
    RefreshCache();
    int lowest = INT_MAX;
    int highest = INT_MIN;
    ForEachHead([&](CTrkBar&, int64_t, CBarItem& item, int n) {
        const int pitch = item.As<CRawNote>().GetHead(n).pitch;
        lowest = std::min(lowest, pitch);
        highest = std::max(highest, pitch);
        return true;
    });
    // No head was walked, so there is nothing to centre on.
    if (highest == INT_MIN)
        return kStartTopPitch;
    const int rows = PixelsToRows(m_clientRect.bottom);
    // Without a visible row there is no middle to aim for; the highest note goes to the top.
    if (rows < 1)
        return highest;
    // Shares the spare rows equally above and below the notes. For pitches 60 to 72 in 40 rows the
    // top is 72 + (40 - 12) / 2 = 86. If the notes span more than the pane, the same formula goes
    // negative and cuts both ends: 60 to 84 in 10 rows gives 84 - 7 = 77.
    int top = highest + (rows - (highest - lowest)) / 2;
    // A lower top would leave empty rows under pitch 0.
    if (top < rows)
        top = rows;
    return std::clamp(top, 0, kRollHighestPitch);
}

// The code carries the horizontal action in its low byte and the vertical one in the next; a byte
// matching no case, such as 0xFF, leaves that direction alone. With doScroll false nothing moves,
// and the result just tells whether the position would change.
bool CPianoRollView::OnScroll(UINT scrollCode, int pos, bool doScroll)
{
    const int horz = int(scrollCode & 0xFF);
    const int vert = int((scrollCode >> 8) & 0xFF);
    const int page = PixelsToTicks(m_clientRect.right);
    const int rows = PixelsToRows(m_clientRect.bottom);
    int left = m_leftTick;
    int top = m_topPitch;
    switch (horz) {
    case SB_LINEUP:
        // Steps back only when a whole line fits, which keeps the left edge from going below 0.
        if (left >= kLineTicks)
            left -= kLineTicks;
        break;
    case SB_LINEDOWN:
        // Moving right has no limit here; OnDraw continues the grid past the last bar.
        left += kLineTicks;
        break;
    case SB_PAGEUP:
        left = left >= page ? left - page : 0;
        break;
    case SB_PAGEDOWN:
        left += page;
        break;
    case SB_TOP:
        left = left <= 0 ? left : 0;
        break;
    case SB_BOTTOM:
        if (GetZinDoc())
            left = GetZinDoc()->GetScoreLength();
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The horizontal bar counts in steps of kLineTicks, the same unit in which its value is
        // set further down.
        left = pos * kLineTicks;
        break;
    default:
        break;
    }
    switch (vert) {
    case SB_LINEUP:
        // Scrolling up raises the top pitch, which may not pass 127.
        if (top <= 126)
            ++top;
        break;
    case SB_LINEDOWN:
        // The top pitch stops at the number of visible rows, so that the pane does not scroll on
        // below pitch 0.
        if (rows < top)
            --top;
        break;
    case SB_PAGEUP:
        top = rows + top < 128 ? top + rows : (top > 126 ? top : kRollHighestPitch);
        break;
    case SB_PAGEDOWN:
        // A page that would pass the lower limit lands on it: with 40 rows, a top of 100 goes to
        // 60, and the next page goes to 40 rather than 20.
        top = top - rows >= rows ? top - rows : (rows >= top ? top : rows);
        break;
    case SB_TOP:
        if (top <= 126)
            top = kRollHighestPitch;
        break;
    case SB_BOTTOM:
        if (rows < top)
            top = rows;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // Undoes the mirroring in UpdateVScrollBar. With 40 rows the bar runs from 40 to 127;
        // position 40 gives a top of 127 and position 127 gives 40.
        top = std::min(kRollHighestPitch,
                       std::min(rows, kRollHighestPitch) + kRollHighestPitch - pos);
        break;
    default:
        break;
    }
    const bool horzChanged = left != m_leftTick;
    const bool vertChanged = top != m_topPitch;
    if (!doScroll || (!horzChanged && !vertChanged))
        return horzChanged || vertChanged;
    m_leftTick = left;
    m_topPitch = top;
    Invalidate();
    // Paints at once instead of waiting for the next paint message, so the picture keeps up with
    // repeated scrolling.
    UpdateWindow();
    if (horzChanged) {
        CPianoRollViewFrame* frame = GetViewFrame();
        CSplitterWndEx* splitter = frame ? frame->GetSplitter() : nullptr;
        if (QScrollBar* bar = splitter ? splitter->GetScrollBar(CSplitterWnd::kFirstHorzBarId +
                                                                CPianoRollViewFrame::kMainColumn)
                                       : nullptr) {
            // Setting the value would otherwise emit the bar's change signal, which could come
            // back as another scroll.
            const QSignalBlocker block(bar);
            bar->setValue(m_leftTick / kLineTicks);
        }
    }
    if (vertChanged)
        UpdateVScrollBar();
    return true;
}

void CPianoRollView::UpdateVScrollBar()
{
    CPianoRollViewFrame* frame = GetViewFrame();
    CSplitterWndEx* splitter = frame ? frame->GetSplitter() : nullptr;
    QScrollBar* bar = splitter ? splitter->GetScrollBar(kRollVertBarId) : nullptr;
    if (!bar)
        return;
    const int rows = PixelsToRows(m_clientRect.bottom);
    // The range starts at the row count, so its length is the number of rows out of sight. When
    // 127 rows or more fit, both ends are 127 and the bar is disabled.
    const int minimum = std::min(kRollHighestPitch, rows);
    const QSignalBlocker block(bar);
    bar->setRange(minimum, kRollHighestPitch);
    bar->setValue(kRollHighestPitch + minimum - m_topPitch);
    bar->setEnabled(minimum != kRollHighestPitch);
}

bool CPianoRollView::ScrollSplitter(int horzCode, int vertCode)
{
    CPianoRollViewFrame* frame = GetViewFrame();
    CSplitterWndEx* splitter = frame ? frame->GetSplitter() : nullptr;
    // The splitter route keeps the neighbouring panes in step. Otherwise OnScroll is called
    // directly, with a negative code turned into 0xFF so that its direction stays still. The
    // position is passed as 0, so thumb codes do not belong here.
    if (splitter && splitter->IsChildPane(this))
        return splitter->DoScroll(this, horzCode, vertCode, 0, true);
    const UINT code =
        UINT((horzCode < 0 ? 0xFF : horzCode) | ((vertCode < 0 ? 0xFF : vertCode) << 8));
    return OnScroll(code, 0, true);
}

// For a pointer dragged out of the pane: puts x and y back on the nearest edge, even if nothing
// can scroll, and scrolls one line that way. Through lines it reports the signs of the changes in
// left tick and top pitch. A y of -5 becomes 0 and, if the scroll succeeds, lines->y is 1, which a
// tool can use to shift its own rectangle along.
bool CPianoRollView::AutoScroll(int& x, int& y, bool horizontally, bool vertically, POINT* lines)
{
    bool scrolled = false;
    POINT moved{0, 0};
    if (horizontally) {
        if (x < 0) {
            x = 0;
            if (ScrollSplitter(SB_LINEUP, CSplitterWndEx::kNoScroll)) {
                scrolled = true;
                moved.x = -1;
            }
        } else if (x >= m_clientRect.right) {
            x = m_clientRect.right - 1;
            if (ScrollSplitter(SB_LINEDOWN, CSplitterWndEx::kNoScroll)) {
                scrolled = true;
                moved.x = 1;
            }
        }
    }
    if (vertically) {
        if (y < 0) {
            y = 0;
            if (ScrollSplitter(CSplitterWndEx::kNoScroll, SB_LINEUP)) {
                scrolled = true;
                moved.y = 1; // one pitch more at the top: everything moves down a row
            }
        } else if (y >= m_clientRect.bottom) {
            y = m_clientRect.bottom - 1;
            if (ScrollSplitter(CSplitterWndEx::kNoScroll, SB_LINEDOWN)) {
                scrolled = true;
                moved.y = -1;
            }
        }
    }
    if (lines)
        *lines = moved;
    return scrolled;
}

// ---- hit tests and rectangles ----------------------------------------------------------------

int CPianoRollView::HitTestNote(POINT point, int& time, CTrkBar*& trkBar, CBarItem*& item,
                                int& head)
{
    const int pitch = YToPitch(point.y);
    // Filled in on a miss as well, and left unsnapped.
    time = m_leftTick + PixelsToTicks(point.x);
    trkBar = nullptr;
    item = nullptr;
    head = 0;
    if (!GetZinDoc())
        return kZoneNone;
    RefreshCache();
    // The same reach to the left as in OnDraw, so a note whose bar is too far back to be drawn
    // cannot be hit either.
    const int64_t first = int64_t(m_leftTick) - kLookbackTicks;
    const int64_t last = int64_t(m_leftTick) + PixelsToTicks(m_clientRect.right) + kLookbackTicks;
    int64_t latest = INT64_MIN;
    int64_t hitStart = 0;
    int hitLength = 0;
    int64_t currentBar = -1;
    bool skipBar = false;
    ForEachHead([&](CTrkBar& bar, int64_t barStart, CBarItem& note, int n) {
        // Heads arrive bar by bar, so the range is tested once at each new bar and the answer is
        // kept for its remaining heads.
        if (bar.GetBarIndex() != currentBar) {
            currentBar = bar.GetBarIndex();
            if (barStart > last)
                return false;
            skipBar = barStart < first;
        }
        if (skipBar)
            return true;
        const THeadRec h = note.As<CRawNote>().GetHead(n);
        if (h.pitch != pitch)
            return true;
        const int64_t start = barStart + note.GetStartTime(n);
        const int length = ClampNoteTicks(h.duration);
        const int left = TicksToPixels(int(start - m_leftTick));
        const int right = TicksToPixels(int(start + length - m_leftTick));
        // Where notes of one pitch overlap, the one starting latest wins, and on equal starts the
        // one walked last. Comparing in pixels with both edges included keeps very short notes
        // within reach of the pointer.
        if (left <= point.x && point.x <= right && start >= latest) {
            latest = start;
            hitStart = start;
            hitLength = length;
            trkBar = &bar;
            item = &note;
            head = n;
        }
        return true;
    });
    if (!item)
        return kZoneNone;
    const int64_t t = time;
    // A percussion note has a fixed width, so it offers no length zone and is split into halves.
    if (m_percussion)
        return t > hitStart + hitLength / 2 ? kZonePitch : kZoneTime;
    // Pitched notes are split into thirds. For a start of 960 and a length of 480, times after
    // 1280 change the length, those after 1120 the pitch, and earlier ones the time.
    if (t > hitStart + 2 * hitLength / 3)
        return kZoneLength;
    if (t > hitStart + hitLength / 3)
        return kZonePitch;
    return kZoneTime;
}

// Gives the head's rectangle in pane pixels for the present scroll position, so it is out of date
// after a scroll. barStart must be the start tick of the bar holding the item; a null item gives
// an empty rectangle.
RECT CPianoRollView::GetNoteRect(CBarItem* item, int head, int64_t barStart) const
{
    if (!item)
        return RECT{};
    const THeadRec h = item->As<CRawNote>().GetHead(head);
    const int64_t start = barStart + item->GetStartTime(head);
    RECT rect;
    rect.left = TicksToPixels(int(start - m_leftTick));
    rect.right = TicksToPixels(int(start + ClampNoteTicks(h.duration) - m_leftTick));
    rect.top = RowsToPixels(m_topPitch - h.pitch);
    rect.bottom = rect.top + RowsToPixels(1) - 1;
    return rect;
}

void CPianoRollView::InvalidateNote(CBarItem*, int, int64_t)
{
    // The pane is painted whole from its backing image: a note's change repaints the pane.
    Invalidate();
}

void CPianoRollView::InvalidateNote(CBarItem* note, int32_t barStart)
{
    InvalidateNote(note, 0, int64_t(barStart));
}

void CPianoRollView::InvalidateSelectedNotes()
{
    Invalidate();
}

// Joins the rectangles of the selected heads that end by the right edge and start no more than
// kLookbackTicks left of the pane, so the result can begin at a negative x. Rows are not limited
// to the visible ones. With no such head all four sides are 0.
RECT CPianoRollView::GetSelectedNotesRect() const
{
    RECT united{};
    bool any = false;
    const int64_t first = std::max(0, m_leftTick - kLookbackTicks);
    const int64_t last = int64_t(m_leftTick) + PixelsToTicks(m_clientRect.right);
    ForEachHead([&](CTrkBar&, int64_t barStart, CBarItem& item, int n) {
        // Ends the walk eight 4/4 bars, or 15360 ticks, past the right edge instead of going
        // through the rest of the score.
        if (barStart > last + kRollBarTicks * 8)
            return false;
        if (!RollHeadSelected(item, n))
            return true;
        const int64_t start = barStart + item.GetStartTime(n);
        const int64_t end = start + ClampNoteTicks(item.As<CRawNote>().GetHead(n).duration);
        if (start < first || end > last)
            return true;
        const RECT rect = GetNoteRect(&item, n, barStart);
        if (!any) {
            united = rect;
            any = true;
        } else {
            united.left = std::min(united.left, rect.left);
            united.top = std::min(united.top, rect.top);
            united.right = std::max(united.right, rect.right);
            united.bottom = std::max(united.bottom, rect.bottom);
        }
        return true;
    });
    return united;
}

// ---- edits -------------------------------------------------------------------------------------

void CPianoRollView::AddNote(const TNoteSpec& spec)
{
    // The edit methods refresh first, so that the task is made for the document and track that are
    // current now.
    RefreshCache();
    if (!m_document || !m_track)
        return;
    m_document->RunTask(CRollAddNoteTask::Create(*m_document, int16_t(m_trackIndex), spec));
    Invalidate();
}

void CPianoRollView::ModifyNote(CBarItem* item, int head, CTrkBar* trkBar, const TNoteSpec& spec)
{
    RefreshCache();
    if (!m_document || !item || !trkBar)
        return;
    // Track and bar come from the note's own TrkBar and not from the cached index, so the task
    // addresses the place where the item really stands.
    m_document->RunTask(CRollModifyNoteTask::Create(*m_document, int16_t(trkBar->GetTrackIndex()),
                                                    int16_t(trkBar->GetBarIndex()), item, head,
                                                    spec));
    Invalidate();
    InvalidateOtherPanes();
}

void CPianoRollView::MoveSelectedNotes(int ticks, int semitones)
{
    RefreshCache();
    if (!m_document || !m_track)
        return;
    // No item is passed: the task gets the track, the shift in ticks and the shift in semitones.
    m_document->RunTask(
        CRollMoveNotesTask::Create(*m_document, int16_t(m_trackIndex), ticks, semitones));
    Invalidate();
    InvalidateOtherPanes();
}

void CPianoRollView::EraseNote(CTrkBar* trkBar, CBarItem* item, int head)
{
    RefreshCache();
    if (!m_document || !trkBar || !item)
        return;
    // The erase command takes no arguments. Its target is described by the current bar and the
    // three gHit globals, so all of them must be set before DoCommand.
    m_document->SetCurrentBar(trkBar->GetBarIndex(), true);
    trkBar->MakeCurrent();
    gHitItem = item;
    gHitPart = int16_t(head);
    gHitPartCode = kRollHeadHit;
    m_document->DoCommand(kCmdEraseItem);
    Invalidate();
}

void CPianoRollView::EraseNoteAt(POINT point)
{
    int time = 0;
    CTrkBar* trkBar = nullptr;
    CBarItem* item = nullptr;
    int head = 0;
    if (HitTestNote(point, time, trkBar, item, head) != kZoneNone)
        EraseNote(trkBar, item, head);
}

// ---- the read-out -------------------------------------------------------------------------------

void CPianoRollView::FormatPositionTip(int time, int pitch, bool)
{
    CZinDoc* document = GetZinDoc();
    CPianoRollViewFrame* frame = GetViewFrame();
    if (!document || !frame)
        return;
    int bar = 0;
    int beat = 0;
    int tick = 0;
    // A time dragged left of the score's start is shown as the start.
    document->TimeToBarBeat(std::max(time, 0), bar, beat, tick);
    char position[48];
    std::snprintf(position, sizeof position, "%d:%d:%03d", bar, beat, tick);
    std::string text = position;
    // A pitch of -1 leaves out the second line, which holds the note's name and number.
    if (pitch != -1) {
        // Starts as an empty string, so that without a track the number is still shown with no
        // name before it.
        char name[64] = "";
        if (m_track)
            gMidiOutPorts.GetNoteName(m_track->GetPort(0), int16_t(m_track->GetChannel(0)), 0,
                                      pitch, name);
        text += "\n" + std::string(name) + " (" + std::to_string(pitch) + ")";
    }
    frame->SetCornerText(text);
}

void CPianoRollView::FormatLengthTip(bool on, long length)
{
    CPianoRollViewFrame* frame = GetViewFrame();
    if (!frame)
        return;
    frame->SetCornerText(on ? std::to_string(length) : std::string());
}

// ---- tools --------------------------------------------------------------------------------------

void CPianoRollView::ReplaceTool(CPianoRollTool* tool, int command)
{
    // Takes ownership of the new tool and destroys the old one on the spot, so this must not be
    // reached from within a method of the current tool.
    m_tool.reset(tool);
    m_toolCommand = command;
}

void CPianoRollView::SetToolSelect()
{
    ReplaceTool(new CPianoRollToolSelect, kCmdSelectTool);
}

void CPianoRollView::SetToolDraw()
{
    ReplaceTool(new CPianoRollToolDraw, kCmdDrawTool);
}

void CPianoRollView::SetToolLine()
{
    ReplaceTool(new CPianoRollToolLine, kCmdLineTool);
}

void CPianoRollView::SetToolErase()
{
    ReplaceTool(new CPianoRollToolErase, kCmdEraseTool);
}

void CPianoRollView::SetToolScrub()
{
    ReplaceTool(new CPianoRollToolScrub, kCmdScrubTool);
}

void CPianoRollView::SetTool(int toolCommand)
{
    // Choosing a tool makes a fresh one even if the same kind is already active, which discards
    // its state. An unknown command keeps the present tool.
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

void CPianoRollView::SetDragImage(const RECT* rect, bool selected)
{
    // A null rectangle removes the image. Otherwise the rectangle is copied, so the caller's own
    // need not outlive the call.
    m_hasDragImage = rect != nullptr;
    if (rect)
        m_dragImage = *rect;
    m_dragSelected = selected;
    Invalidate();
}

void CPianoRollView::HideNote(CBarItem* item, int head)
{
    // The pointer is just compared while drawing, not followed. Null hides nothing, since the
    // items walked there are not null.
    m_hiddenItem = item;
    m_hiddenHead = head;
    Invalidate();
}

void CPianoRollView::SetOutline(const RECT* rect, int kind)
{
    // Without a rectangle the kind is ignored and the outline disappears.
    m_outlineKind = rect ? kind : kOutlineNone;
    if (rect)
        m_outline = *rect;
    Invalidate();
}

void CPianoRollView::SetScrubLine(int x)
{
    // kNoLine takes the line away.
    m_scrubX = x;
    Invalidate();
}

void CPianoRollView::InvalidateOtherPanes()
{
    if (CPianoRollViewFrame* frame = GetViewFrame())
        frame->InvalidatePanes(this);
}

void CPianoRollView::InvalidateKeyboard()
{
    CPianoRollViewFrame* frame = GetViewFrame();
    if (CWnd* keyboard =
            frame ? frame->GetPane(CPianoRollViewFrame::kRollRow, CPianoRollViewFrame::kLabelColumn)
                  : nullptr)
        keyboard->Invalidate();
}

// ---- mouse and keys -----------------------------------------------------------------------------

void CPianoRollView::OnLButtonDown(UINT flags, QPoint point)
{
    if (m_tool)
        m_tool->OnLButtonDown(this, flags, point.x(), point.y());
}

void CPianoRollView::OnLButtonDblClk(UINT flags, QPoint point)
{
    if (m_tool)
        m_tool->OnLButtonDblClk(this, flags, point.x(), point.y());
}

void CPianoRollView::OnMouseMove(UINT flags, QPoint point)
{
    if (m_tool)
        m_tool->OnMouseMove(this, flags, point.x(), point.y());
}

void CPianoRollView::OnLButtonUp(UINT flags, QPoint point)
{
    if (m_tool)
        m_tool->OnLButtonUp(this, flags, point.x(), point.y());
}

void CPianoRollView::OnRButtonDown(UINT, QPoint point)
{
    // The context menu has no entries: over an empty place the system beeps.
    int time = 0;
    CTrkBar* trkBar = nullptr;
    CBarItem* item = nullptr;
    int head = 0;
    if (HitTestNote(POINT{point.x(), point.y()}, time, trkBar, item, head) == kZoneNone)
        MessageBeep(0xFFFFFFFF);
}

void CPianoRollView::OnTimer(int id)
{
    if (m_tool)
        m_tool->OnTimer(this, id);
}

void CPianoRollView::OnCaptureChanged()
{
    // Losing the mouse ends a drag like a cancel. On Windows the same message also follows a
    // tool's own release of the mouse, so a tool's OnCancelMode has to cope with being idle.
    OnCancelMode();
}

void CPianoRollView::OnCancelMode()
{
    if (m_tool)
        m_tool->OnCancelMode(this);
}

void CPianoRollView::OnKeyDown(UINT vk, UINT flags)
{
    switch (vk) {
    case VK_ESCAPE:
        // Cancels only while the pane holds the mouse, but the key is consumed either way and does
        // not reach the document.
        if (HasMouseCapture(this))
            OnCancelMode();
        return;
    case VK_PRIOR:
        ScrollSplitter(CSplitterWndEx::kNoScroll, SB_PAGEUP);
        return;
    case VK_NEXT:
        ScrollSplitter(CSplitterWndEx::kNoScroll, SB_PAGEDOWN);
        return;
    case VK_END:
        ScrollSplitter(CSplitterWndEx::kNoScroll, SB_BOTTOM);
        return;
    case VK_HOME:
        ScrollSplitter(CSplitterWndEx::kNoScroll, SB_TOP);
        return;
    case VK_UP:
        ScrollSplitter(CSplitterWndEx::kNoScroll, SB_LINEUP);
        return;
    case VK_DOWN:
        ScrollSplitter(CSplitterWndEx::kNoScroll, SB_LINEDOWN);
        return;
    case VK_DELETE:
        // During a drag Delete is sent to the tool as a button release whose flags ask it to
        // abandon the drag and delete; the zero coordinates are no real pointer position. Without
        // a drag the key does nothing here.
        if (HasMouseCapture(this) && m_tool)
            m_tool->OnLButtonUp(this, CPianoRollTool::kAbandonAndDelete, 0, 0);
        return;
    default:
        break;
    }
    // Keys not handled above go to the document, or to the application host when there is none.
    if (CZinDoc* document = GetZinDoc())
        document->HandleKey(int(vk), int(flags));
    else
        GetAppHost().OnKeyChar(vk, flags);
}
