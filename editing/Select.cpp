/*
 * Marks score items as selected and keeps a summary of them: counts by kind, the range of pages,
 * tracks, lines and bars they lie in, and the page rectangles to redraw, which are the elements of
 * the selection array itself. The marks live in the items; Add extends the summary and Rebuild
 * recounts it from the marks. TrackRubberBand follows the mouse and then hands over to the
 * selecting walks or to DeselectAll. These take the running task off the document, make each
 * track-bar current before touching its items, and redraw at the end.
 */
#include "editing/Select.h"

#include "editing/AppHost.h"
#include "editing/ClickState.h"
#include "editing/PageRect.h"
#include "editing/PenDefaults.h"
#include "editing/ScoreViewHost.h"
#include "editing/TrkBarWalk.h"
#include "foundation/Input.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/LiveItems.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/Graphic.h"
#include "notation/RawNote.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MouseState.h"

#include <algorithm>
#include <new>

namespace {

constexpr uint8_t kKindBeam = 16;
constexpr uint8_t kKindChordSymbol = 17;
constexpr uint8_t kKindGuitarFrame = 40;
constexpr uint8_t kKindRawNote = 112;
constexpr uint8_t kKindRest = 128;
constexpr uint8_t kKindNote = 144;
constexpr int kTablatureByte = 19; // notes: the notation byte; bit 7 a fret chord
constexpr uint8_t kTablatureBit = 0x80;
constexpr int kMeasureFontSize = 24;    // the music font size items are measured with
constexpr int kBusyBars = 8;            // a deselection over more bars shows the busy cursor
constexpr int16_t kSelectionTool = 900; // the selection tool's id
constexpr int kInvertPen = 6;           // R2_NOT
constexpr int kCopyPen = 13;            // R2_COPYPEN
constexpr int kDottedPen = 2;

// While the selection marks or unmarks items their invalidated rectangles belong to its own
// list, not to the redraw list of the task that runs.
class CTaskRoutingOff
{
public:
    // The destructor puts the task back on early returns too. A null document is allowed and
    // leaves both steps idle.
    explicit CTaskRoutingOff(CZinDoc* document)
        : m_document(document), m_task(document ? document->GetCurrentTask() : nullptr)
    {
        if (m_document)
            m_document->SetCurrentTask(nullptr);
    }
    ~CTaskRoutingOff()
    {
        if (m_document)
            m_document->SetCurrentTask(m_task);
    }
    CTaskRoutingOff(const CTaskRoutingOff&) = delete;
    CTaskRoutingOff& operator=(const CTaskRoutingOff&) = delete;

private:
    CZinDoc* m_document;
    CScoreTask* m_task;
};

// A drawing bracket in which items can be measured and invalidated: the music font at the size
// items are measured with.
class CMeasuring
{
public:
    // The push is matched by EndDrawing in the destructor, so the object's block must close before
    // the former drawing state is needed again.
    CMeasuring()
    {
        PushDrawingState();
        if (gCurrentArtist)
            gCurrentArtist->SetMusicFont(kMeasureFontSize);
    }
    ~CMeasuring() { EndDrawing(); }
    CMeasuring(const CMeasuring&) = delete;
    CMeasuring& operator=(const CMeasuring&) = delete;
};

bool IsTablatureFlagged(const CBarItem& item)
{
    // The length test comes first because a shorter item has no such byte: length 19 gives false,
    // length 20 reads the byte.
    return item.Header().length > kTablatureByte &&
           (item.Bytes()[kTablatureByte] & kTablatureBit) != 0;
}

// The index of the first selected head of a note (0 when none is marked).
int16_t FirstSelectedHead(const CBarItem& item)
{
    const auto& note = item.As<CRawNote>();
    for (int n = 0; n < note.GetHeadCount(); ++n)
        if (CRawNote::IsHeadSelected(note.GetHead(n)))
            return int16_t(n);
    // Zero is also the answer when head 0 is marked, so a caller cannot tell the two cases apart.
    return 0;
}

// Lacking only one dimension is not empty: (5,5,5,5) and (5,5,4,4) give true, but (5,5,5,9), a
// straight vertical drag, gives false and still counts as a band.
bool IsRectEmptyOrInverted(const RECT& rect)
{
    return rect.right < rect.left || rect.bottom < rect.top ||
           (rect.right == rect.left && rect.bottom == rect.top);
}

RECT NormalRect(POINT a, POINT b)
{
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

} // namespace

CSelect::CSelect()
{
    m_elementSize = sizeof(TPageRect);
}

CStdArray* CSelect::NewEmpty() const
{
    return new (std::nothrow) CSelect;
}

// A target that is not a CSelect gets the base fields alone. The document and score pointers are
// copied as they are, so the copy refers to the same score.
void CSelect::CopyFieldsTo(CStdArray& target) const
{
    CStdArray::CopyFieldsTo(target);
    auto* copy = dynamic_cast<CSelect*>(&target);
    if (!copy)
        return;
    copy->m_itemCount = m_itemCount;
    copy->m_noteCount = m_noteCount;
    copy->m_rawNoteCount = m_rawNoteCount;
    copy->m_tabNoteCount = m_tabNoteCount;
    copy->m_beamCount = m_beamCount;
    copy->m_chordSymbolCount = m_chordSymbolCount;
    copy->m_mode = m_mode;
    copy->m_document = m_document;
    copy->m_score = m_score;
    copy->m_rubberBand = m_rubberBand;
    copy->m_range = m_range;
}

void CSelect::Attach(CZinDoc* document)
{
    m_elementSize = sizeof(TPageRect);
    m_document = document;
    UpdatePointers();
    Clear();
}

// Finds the score again from the document; DeselectAll and the selecting walks rely on this before
// they read m_score. Without a document m_score is null, which they test for.
void CSelect::UpdatePointers()
{
    m_score = m_document ? &m_document->GetScore() : nullptr;
    if (m_score)
        m_score->MakeCurrent();
}

// Forgets the summary but leaves the marks inside the items. Whoever wants them unmarked must do
// so while the range still tells where they lie.
void CSelect::Clear()
{
    m_itemCount = m_noteCount = m_rawNoteCount = m_tabNoteCount = 0;
    m_beamCount = m_chordSymbolCount = 0;
    m_mode = kModeNormal;
    RemoveAll();
    m_rubberBand = RECT{};
    m_range = TSelectRange::Empty();
}

// The flag matters for rests only: a rest with the tablature bit counts as a note when Add passes
// false, and as a tablature note when Rebuild passes true.
void CSelect::CountKind(const CBarItem& item, bool restTab)
{
    switch (item.Header().kind) {
    case kKindNote:
        if (IsTablatureFlagged(item))
            ++m_tabNoteCount;
        else
            ++m_noteCount;
        break;
    case kKindRest:
        if (restTab && IsTablatureFlagged(item))
            ++m_tabNoteCount;
        else
            ++m_noteCount;
        break;
    case kKindRawNote:
        ++m_rawNoteCount;
        break;
    case kKindChordSymbol:
    case kKindGuitarFrame:
        ++m_chordSymbolCount;
        break;
    case kKindBeam:
        ++m_beamCount;
        break;
    default:
        break;
    }
}

// The pen globals follow the graphic added last. The length test keeps the cast from reading past
// a record too short for TGraphicRec.
void CSelect::TakePenOf(const CBarItem& item)
{
    if (!item.IsGraphic() || item.Header().length < int(sizeof(TGraphicRec)))
        return;
    const TGraphicRec& graphic = item.As<CGraphic>().Rec();
    gPenWidth = graphic.lineWidth;
    gPenStyle = graphic.lineStyle;
    gPenFill = graphic.flags & kGraphicOpaque;
    gPenArrows = (graphic.flags & (kGraphicStartHead | kGraphicEndHead)) >> 1;
}

// Does not look whether the item is marked already, so callers must skip marked items, start from
// cleared counts or run Rebuild afterwards. The item must be a CBarItem, since the casts at the
// end do not check it.
void CSelect::Add(CScoreItem* item, int16_t part, CTrkBar* trkBar)
{
    if (!item || !trkBar)
        return;
    const auto track = int16_t(trkBar->GetTrackIndex());
    const auto bar = int16_t(trkBar->GetBarIndex());
    const CBar* barRecord = trkBar->GetBar();
    const auto line = int16_t(barRecord ? barRecord->GetLineIndex() : 0);
    const int16_t page = trkBar->GetPageIndex();
    TSelectRange& r = m_range;
    r.firstPage = std::min(r.firstPage, page);
    r.firstTrack = std::min(r.firstTrack, track);
    r.firstLine = std::min(r.firstLine, line);
    r.lastPage = std::max(r.lastPage, page);
    r.lastTrack = std::max(r.lastTrack, track);
    r.lastLine = std::max(r.lastLine, line);
    // A new first bar discards the minima of the old one. With firstBar 5 and firstPos 40, an item
    // in bar 3 at position 90 resets firstPos to 32767 and then lowers it to 90; without the
    // reset, 40 would stay although it belongs to bar 5.
    if (bar < r.firstBar) {
        r.firstTime = r.firstPos = 32767;
        r.firstBar = bar;
    }
    if (bar > r.lastBar) {
        r.lastTime = r.lastPos = -32767;
        r.lastBar = bar;
    }
    const int16_t time = item->GetTime();
    const int16_t position = item->GetPosition();
    if (bar == r.firstBar) {
        r.firstPos = std::min(r.firstPos, position);
        r.firstTime = std::min(r.firstTime, time);
    }
    // Not an else: in a selection of a single bar that bar is both first and last, so one item
    // feeds both ends.
    if (bar == r.lastBar) {
        r.lastPos = std::max(r.lastPos, position);
        r.lastTime = std::max(r.lastTime, time);
    }
    ++m_itemCount;
    item->SelectOn(part);
    CountKind(*static_cast<CBarItem*>(item), false);
    TakePenOf(*static_cast<CBarItem*>(item));
}

// The rectangle only joins the list here; nothing is redrawn until Refresh. An item selected twice
// counts twice until Rebuild.
void CSelect::SelectItem(CScoreItem* item, int16_t part, CTrkBar* trkBar, bool redraw)
{
    if (!item || !trkBar)
        return;
    trkBar->MakeCurrent();
    Add(item, part, trkBar);
    if (redraw) {
        RECT bounds{};
        item->GetBounds(bounds);
        AddUpdateRect(bounds, trkBar->GetPageIndex());
    }
}

// The counts and the range stay as they were; a caller that relies on them runs Rebuild
// afterwards.
void CSelect::DeselectItem(CScoreItem* item, int16_t part, CTrkBar* trkBar, bool redraw)
{
    if (!item || !trkBar)
        return;
    trkBar->MakeCurrent();
    item->DeselectOn(part);
    if (redraw) {
        RECT bounds{};
        item->GetBounds(bounds);
        AddUpdateRect(bounds, trkBar->GetPageIndex());
    }
}

void CSelect::AddUpdateRect(const RECT& rect, int16_t page)
{
    AddPageRect(*this, rect, page);
}

void CSelect::Refresh()
{
    UpdatePointers();
    m_rubberBand = RECT{};
    if (m_document)
        m_document->RedrawDirtyRects(*this);
}

// Counts marks within m_range only, so a marked item outside it is missed. The range is clamped to
// the score but not tightened to the items: with 32 bars a lastBar of 40 becomes 31, while
// firstTrack stays even if that track holds no mark. A range that begins past the last bar leaves
// the counts at zero.
void CSelect::Rebuild()
{
    m_itemCount = m_noteCount = m_rawNoteCount = m_tabNoteCount = 0;
    m_beamCount = m_chordSymbolCount = 0;
    if (!m_score || m_range.firstBar >= m_score->GetBarCount())
        return;
    TSelectRange& r = m_range;
    r.firstBar = std::max<int16_t>(r.firstBar, 0);
    r.firstTrack = std::max<int16_t>(r.firstTrack, 0);
    r.lastBar = std::min<int16_t>(r.lastBar, int16_t(m_score->GetBarCount() - 1));
    r.lastTrack = std::min<int16_t>(r.lastTrack, int16_t(m_score->GetTrackCount() - 1));
    for (int16_t t = r.firstTrack; t <= r.lastTrack; ++t)
        for (int16_t b = r.firstBar; b <= r.lastBar; ++b)
            ForEachRecord(*m_score->GetTrkBar(t, b), [this](CBarItem& item) {
                if (!item.IsEnd() && IsLiveSelected(item)) {
                    ++m_itemCount;
                    CountKind(item, true);
                }
            });
}

// Works from m_range, and walks the track-bars only when m_itemCount is not zero, so both must be
// up to date on entry.
void CSelect::DeselectAll()
{
    UpdatePointers();
    if (!m_score)
        return;
    CTaskRoutingOff routing(m_document);
    m_score->DeselectPageTexts();
    // A click selects a bar's own item (a jump text) that the counts do not hold: it is cleared
    // with the block's bars.
    const int16_t lastBar = std::min<int16_t>(m_range.lastBar, int16_t(m_score->GetBarCount() - 1));
    for (int16_t b = std::max<int16_t>(m_range.firstBar, 0); b <= lastBar; ++b) {
        CBar* bar = m_score->GetBar(b);
        bar->MakeCurrent();
        ForEachLiveBarItem(bar->GetItems(), [](CBarItem& item) {
            if (item.Rec().flags & kItemSelected) {
                item.Invalidate();
                item.Deselect();
            }
            return false;
        });
    }
    if (m_itemCount == 0) {
        Clear();
        Refresh();
        return;
    }
    // Bars 0 to 8 give a difference of 8 and no busy cursor; bars 0 to 9 give 9 and show it.
    const bool busy = m_range.lastBar - m_range.firstBar > kBusyBars;
    if (busy)
        BeginBusyCursor(true);
    {
        // The block closes before Refresh, so that the measuring state is gone when the document
        // redraws.
        CMeasuring measuring;
        RemoveAll();
        IScoreViewHost& view = GetScoreViewHost();
        const int16_t first = std::max<int16_t>(m_range.firstBar, 0);
        const int16_t last =
            std::min<int16_t>(m_range.lastBar, int16_t(m_score->GetBarCount() - 1));
        int16_t page = -1;
        bool pageShown = false;
        int lineEnd = 0; // the last bar of the bar's system
        for (int16_t b = first; b <= last; ++b) {
            StepBusyCursor();
            CBar* bar = m_score->GetBar(b);
            if (bar->GetPageIndex() != page) {
                page = bar->GetPageIndex();
                pageShown = m_document && view.IsPageShown(*m_document, page);
            }
            if (const CLine* line = bar->GetLine())
                lineEnd = line->Rec().firstBar + line->Rec().barCount - 1;
            // All tracks are walked, not just those of the range, so other marks in these bars go
            // too.
            for (int16_t t = 0; t < m_score->GetTrackCount(); ++t) {
                CTrkBar& trkBar = *m_score->GetTrkBar(t, b);
                trkBar.MakeCurrent();
                ForEachRecord(trkBar, [&](CBarItem& item) {
                    if (item.IsEnd() || !IsLiveSelected(item))
                        return;
                    // On a hidden page only an item reaching past its system's end is invalidated,
                    // as it may continue on a page that is shown. With firstBar 4 and barCount 4,
                    // lineEnd is 7: an item in bar 6 spanning 2 gives 8 and qualifies, one
                    // spanning 1 does not.
                    if (pageShown || b + item.GetBarSpan() > lineEnd)
                        item.Invalidate();
                    item.Deselect();
                });
            }
        }
    }
    // Refresh needs the rectangles that Clear empties, hence this order.
    Refresh();
    Clear();
    if (busy)
        BeginBusyCursor(false);
}

// Inverting twice restores the pixels, so a band is removed by drawing the same rectangle again.
// Pen style and draw mode are set back for whatever draws next.
void CSelect::DrawRubberBand(const RECT& rect)
{
    if (!gCurrentArtist)
        return;
    gCurrentArtist->SetDrawMode(kInvertPen);
    gCurrentArtist->SetPenStyle(kDottedPen);
    gCurrentArtist->DrawRect(rect);
    gCurrentArtist->SetPenStyle(0);
    gCurrentArtist->SetDrawMode(kCopyPen);
}

// Runs its own loop from press to release, then decides by band, click state and keys: Alt with
// the selection tool zooms, a double click selects at the cursor or, in the margin, a whole track,
// a drag selects what the band touches, and a plain click deselects.
void CSelect::TrackRubberBand(int x, int y)
{
    UpdatePointers();
    if (!m_document)
        return;
    CZinDoc& document = *m_document;
    IScoreViewHost& view = GetScoreViewHost();
    const POINT start{x, y};
    // Starts inverted, so a press without movement is later recognised as a click: from (50,80) it
    // is (50,80,49,79).
    RECT band{x, y, x - 1, y - 1};
    DrawRubberBand(band);
    SetArrowCursor();
    POINT last = start;
    while (IsMouseButtonDown()) {
        POINT pointer{};
        GetCursorInDC(pointer);
        const bool moved = pointer.x != last.x || pointer.y != last.y;
        if (moved) {
            // Movement turns a double click into an ordinary drag for the tests after the loop.
            gClickState = 1;
            // Erases the band drawn last, so it must come before band takes its new corners.
            DrawRubberBand(band);
            view.TrackRulerMarks(document, pointer);
        }
        const bool scrolled = view.AutoScroll(document, view.PaneToView(document, pointer));
        if (scrolled || moved) {
            band = NormalRect(start, pointer);
            DrawRubberBand(band);
        }
        last = pointer;
        // The release arrives as an event: the loop lets the window system deliver it.
        CMouseState::PumpFor(10);
    }
    DrawRubberBand(band);
    // Read only now: what counts is the keys held after the release, not those at the press.
    ReadModifierKeys();

    if (gAltDown && GetAppHost().GetToolId() == kSelectionTool) {
        if (gCtrlDown)
            view.StepZoom(document, false);
        else
            view.ZoomToRect(document, band);
        return;
    }
    const TScorePos& cursor = document.GetCursor();
    RECT staffRect{};
    if (cursor.staff)
        cursor.staff->GetBounds(staffRect);
    const bool inMargin = cursor.staff && x < staffRect.left;
    const bool empty = IsRectEmptyOrInverted(band);
    if (inMargin) {
        if (gClickState > 1) {
            BeginBusyCursor(true);
            SelectTracks(cursor.trackIndex, cursor.trackIndex, gShiftDown);
            BeginBusyCursor(false);
        }
    } else if (gClickState > 1 || (gShiftDown && empty)) {
        SelectAtCursor();
    }
    // With Ctrl such a click leaves the selection alone. A double click goes on to SelectInRect as
    // well, whose Rebuild recounts what was marked just before.
    if (!gShiftDown && gClickState == 1 && empty) {
        if (!gCtrlDown)
            DeselectAll();
    } else {
        m_rubberBand = band;
        SelectInRect();
    }
    if (m_itemCount == 0)
        document.DoCommand(4308);
    document.DoCommand(4330);
    m_mode = kModeNormal;
}

// Adds what the band touches on the cursor's page to the present selection; without a pane showing
// that page nothing is added. Outside kModeNormal only notes and rests can join. Marked items may
// pass through Add again, so the counts hold only after the closing Rebuild.
void CSelect::SelectInRect()
{
    UpdatePointers();
    if (!m_document || !m_score)
        return;
    CZinDoc& document = *m_document;
    CTaskRoutingOff routing(m_document);
    const int16_t pageIndex = document.GetCursor().pageIndex;
    m_range.firstPage = std::min(m_range.firstPage, pageIndex);
    m_range.lastPage = std::max(m_range.lastPage, pageIndex);
    CPage* page = m_score->GetPage(pageIndex);
    if (!page || pageIndex >= m_score->GetPageCount())
        return;
    if (GetScoreViewHost().IsPageShown(document, pageIndex)) {
        CMeasuring measuring;
        const RECT band = m_rubberBand;
        for (int n = 0; n < page->GetLineCount(); ++n) {
            const CLine* line = page->GetLine(n);
            if (!line)
                continue;
            const int16_t firstBar = line->Rec().firstBar;
            // With firstBar 24 and barCount 4 in a score of 26 bars the walk ends before 26
            // instead of 28, so GetTrkBar is not asked for a missing bar.
            const int16_t endBar =
                std::min<int16_t>(int16_t(firstBar + line->Rec().barCount), m_score->GetBarCount());
            for (int16_t t = 0; t < m_score->GetTrackCount(); ++t) {
                for (int16_t b = firstBar; b < endBar; ++b) {
                    CTrkBar& trkBar = *m_score->GetTrkBar(t, b);
                    trkBar.MakeCurrent();
                    ForEachRecord(trkBar, [&](CBarItem& item) {
                        if (item.IsEnd() || item.IsDeleted() ||
                            !m_score->IsVoiceShown(VoiceOf(item)) || !item.IsSelectable())
                            return;
                        item.SetStaffContext();
                        if (item.IsNoteOrRest()) {
                            if (item.IntersectsRect(band))
                                Add(&item, item.IsNote() ? FirstSelectedHead(item) : kWholeItem,
                                    &trkBar);
                        } else if (m_mode == kModeNormal && item.IntersectsRect(band)) {
                            Add(&item, kWholeItem, &trkBar);
                        }
                        if (m_mode == kModeNormal && (item.Rec().flags & kItemSelected))
                            item.Invalidate();
                    });
                }
            }
        }
    }
    Rebuild();
    Refresh();
}

// Without Shift it takes the draggable object under the cursor, or else the cursor's bar on its
// track. With Shift it takes the block from the last click to the cursor, or on a double click the
// cursor's bar on all tracks between the two. The object and the double click add to the
// selection; the other two replace it.
void CSelect::SelectAtCursor()
{
    UpdatePointers();
    if (!m_document || !m_score)
        return;
    CZinDoc& document = *m_document;
    CTaskRoutingOff routing(m_document);
    const TScorePos& cursor = document.GetCursor();
    const TScorePos& anchor = document.GetPosition(CZinDoc::kLastClickSlot);
    int16_t firstTrack = cursor.trackIndex;
    int16_t lastTrack = cursor.trackIndex;
    int16_t firstBar = cursor.barIndex;
    int16_t lastBar = cursor.barIndex;
    int16_t firstTime = 0;
    int16_t lastTime = 32767;
    if (gShiftDown) {
        firstTrack = std::min(anchor.trackIndex, cursor.trackIndex);
        lastTrack = std::max(anchor.trackIndex, cursor.trackIndex);
        const auto anchorTime = int16_t(anchor.time);
        const auto cursorTime = int16_t(cursor.time);
        // Orders the two places by bar, then by time. An anchor at bar 3, time 100 and a cursor at
        // bar 2, time 50 give a block from bar 2, time 50 to bar 3, time 100; an item exactly at
        // that end stays out.
        const bool anchorFirst = anchor.barIndex < cursor.barIndex ||
                                 (anchor.barIndex == cursor.barIndex && anchorTime <= cursorTime);
        firstBar = anchorFirst ? anchor.barIndex : cursor.barIndex;
        firstTime = anchorFirst ? anchorTime : cursorTime;
        lastBar = anchorFirst ? cursor.barIndex : anchor.barIndex;
        lastTime = anchorFirst ? cursorTime : anchorTime;
        // A single Shift click cannot know yet whether a second press follows, so it waits here
        // for up to the double-click time and stops at once when the button goes down.
        if (gClickState == 1) {
            const int32_t until = GetTicks() + GetDoubleClickTicks();
            while (GetTicks() < until) {
                if (IsMouseButtonDown()) {
                    gClickState = 2;
                    break;
                }
            }
        }
        if (gClickState > 1) {
            SelectSpan(firstTrack, cursor.barIndex, 0, lastTrack, cursor.barIndex, 32767);
            Rebuild();
            return;
        }
    } else if (cursor.hitObject && cursor.trkBar && cursor.hitObject->IsDraggable()) {
        SelectItem(cursor.hitObject, kWholeItem, cursor.trkBar, true);
        Rebuild();
        return;
    }
    // The old range is lost here, so the walk covers the whole score to find and unmark what lies
    // outside the block. With the counts at zero, marked items can pass through Add again without
    // counting double.
    Clear();
    for (int16_t t = 0; t < m_score->GetTrackCount(); ++t) {
        for (int16_t b = 0; b < m_score->GetBarCount(); ++b) {
            CTrkBar& trkBar = *m_score->GetTrkBar(t, b);
            trkBar.MakeCurrent();
            ForEachRecord(trkBar, [&](CBarItem& item) {
                if (item.IsEnd() || item.IsDeleted())
                    return;
                const int16_t time = item.Rec().time;
                const bool inside = m_score->IsVoiceShown(VoiceOf(item)) && item.IsSelectable() &&
                                    t >= firstTrack && t <= lastTrack &&
                                    (b > firstBar || (b == firstBar && time >= firstTime)) &&
                                    (b < lastBar || (b == lastBar && time < lastTime));
                if (inside) {
                    Add(&item, kWholeItem, &trkBar);
                } else if (item.Rec().flags & kItemSelected) {
                    item.Deselect();
                    item.Invalidate();
                }
            });
        }
    }
    Rebuild();
    Refresh();
}

// Adds to the selection and skips marked items, so a repeated call counts nothing twice. The times
// limit only the first and last bar, and the end time is exclusive.
void CSelect::SelectSpan(int16_t firstTrack, int16_t firstBar, int16_t firstTime, int16_t lastTrack,
                         int16_t lastBar, int16_t lastTime)
{
    UpdatePointers();
    if (!m_document || !m_score)
        return;
    CTaskRoutingOff routing(m_document);
    const int16_t pageIndex = m_document->GetCursor().pageIndex;
    m_range.firstPage = std::min(m_range.firstPage, pageIndex);
    m_range.lastPage = std::max(m_range.lastPage, pageIndex);
    const int16_t fromTrack = std::max<int16_t>(firstTrack, 0);
    const int16_t toTrack = std::min<int16_t>(lastTrack, int16_t(m_score->GetTrackCount() - 1));
    const int16_t fromBar = std::max<int16_t>(firstBar, 0);
    const int16_t toBar = std::min<int16_t>(lastBar, int16_t(m_score->GetBarCount() - 1));
    for (int16_t t = fromTrack; t <= toTrack; ++t) {
        for (int16_t b = fromBar; b <= toBar; ++b) {
            CTrkBar& trkBar = *m_score->GetTrkBar(t, b);
            trkBar.MakeCurrent();
            // Compared with the unclamped bar: for a firstBar of -2 the walk begins at bar 0,
            // which firstTime then does not cut.
            const int16_t from = b == firstBar ? firstTime : int16_t(-32768);
            const int16_t before = b == lastBar ? lastTime : int16_t(32767);
            ForEachRecord(trkBar, [&](CBarItem& item) {
                if (item.IsEnd() || item.IsDeleted() || (item.Rec().flags & kItemSelected) ||
                    !m_score->IsVoiceShown(VoiceOf(item)) || !item.IsSelectable())
                    return;
                if (item.Rec().time >= from && item.Rec().time < before)
                    Add(&item, kWholeItem, &trkBar);
            });
        }
    }
    Refresh();
}

// Steps the busy cursor and ends it, so the caller has to start it.
void CSelect::SelectTracks(int16_t first, int16_t last, bool extend)
{
    UpdatePointers();
    if (!m_document || !m_score || m_score->GetPageCount() <= 0)
        return;
    CTaskRoutingOff routing(m_document);
    m_score->GetPage(0)->MakeCurrent();
    TSelectRange& r = m_range;
    // Set directly, because data items are marked below without Add and would not widen the range.
    r.firstPage = r.firstBar = r.firstLine = 0;
    r.lastPage = int16_t(m_score->GetPageCount() - 1);
    r.lastBar = int16_t(m_score->GetBarCount() - 1);
    r.lastLine = int16_t(m_score->GetLineCount() - 1);
    first = std::max<int16_t>(first, 0);
    last = std::min<int16_t>(last, int16_t(m_score->GetTrackCount() - 1));
    // The range is one block: extending tracks 1 to 2 by track 5 gives 1 to 5, though this call
    // marks nothing on 3 and 4.
    if (extend) {
        r.firstTrack = std::min(r.firstTrack, first);
        r.lastTrack = std::max(r.lastTrack, last);
    } else {
        r.firstTrack = first;
        r.lastTrack = last;
    }
    for (int16_t t = first; t <= last; ++t) {
        for (int16_t b = 0; b < m_score->GetBarCount(); ++b) {
            StepBusyCursor();
            CTrkBar& trkBar = *m_score->GetTrkBar(t, b);
            trkBar.MakeCurrent();
            ForEachRecord(trkBar, [&](CBarItem& item) {
                // An item already selected is not counted twice.
                if (item.IsEnd() || item.IsDeleted() || (item.Rec().flags & kItemSelected) ||
                    !m_score->IsVoiceShown(VoiceOf(item)))
                    return;
                if (item.IsData())
                    item.Rec().flags |= kItemSelected;
                else if (item.IsSelectable())
                    Add(&item, kWholeItem, &trkBar);
            });
        }
    }
    for (int16_t p = 0; p < m_score->GetPageCount(); ++p) {
        RECT paper{};
        m_score->GetPage(p)->GetBounds(paper);
        AddUpdateRect(paper, p);
    }
    m_document->RedrawPages();
    BeginBusyCursor(false);
}

// Replaces the selection with the notes and data items whose tick, the bar's start plus the time
// in it, lies between the two, both included. For 1920 to 2400, a head at 480 in a bar starting at
// 1920 gives 2400 and is taken; one at 481 is not. Other items are passed over, and whether a
// voice is shown plays no part.
void CSelect::SelectTimeRange(int16_t firstTrack, int16_t lastTrack, int32_t firstTick,
                              int32_t lastTick)
{
    DeselectAll();
    if (!m_document || !m_score)
        return;
    CTaskRoutingOff routing(m_document);
    m_range.firstTrack = std::max<int16_t>(firstTrack, 0);
    m_range.lastTrack = std::min<int16_t>(lastTrack, int16_t(m_score->GetTrackCount() - 1));
    auto inside = [&](int64_t tick) { return tick >= firstTick && tick <= lastTick; };
    for (int16_t t = m_range.firstTrack; t <= m_range.lastTrack; ++t) {
        for (int16_t b = 0; b < m_score->GetBarCount(); ++b) {
            const int64_t start = m_score->GetBar(b)->GetStartTick();
            CTrkBar& trkBar = *m_score->GetTrkBar(t, b);
            trkBar.MakeCurrent();
            ForEachRecord(trkBar, [&](CBarItem& item) {
                if (item.IsEnd() || item.IsDeleted())
                    return;
                if (item.IsNote()) {
                    const int heads = item.As<CRawNote>().GetHeadCount();
                    // Heads are tested one by one, as each has its own start time. Each fitting
                    // head raises the counts, so a chord with three of them adds 3.
                    for (int n = 0; n < heads; ++n)
                        if (inside(start + item.GetStartTime(n)))
                            Add(&item, int16_t(n), &trkBar);
                } else if (item.IsData() && inside(start + item.Rec().time)) {
                    Add(&item, kWholeItem, &trkBar);
                }
            });
        }
    }
    m_document->RedrawPages();
}

void CSelect::ExtendTo(int16_t firstTrack, int16_t firstBar, int16_t firstPos, int16_t lastTrack,
                       int16_t lastBar, int16_t lastPos)
{
    UpdatePointers();
    if (!m_document || !m_score)
        return;
    CTaskRoutingOff routing(m_document);
    // The walk covers the old range and the new block together, so that marks outside the new
    // block are found and removed. It has to be worked out before Clear empties m_range.
    const int16_t fromTrack = std::max<int16_t>(std::min(m_range.firstTrack, firstTrack), 0);
    const int16_t toTrack = std::min<int16_t>(std::max(m_range.lastTrack, lastTrack),
                                              int16_t(m_score->GetTrackCount() - 1));
    const int16_t fromBar = std::max<int16_t>(std::min(m_range.firstBar, firstBar), 0);
    const int16_t toBar =
        std::min<int16_t>(std::max(m_range.lastBar, lastBar), int16_t(m_score->GetBarCount() - 1));
    const int16_t lowTrack = std::min(firstTrack, lastTrack);
    const int16_t highTrack = std::max(firstTrack, lastTrack);
    // Folds bar and position into one number that sorts by bar first, as a 16-bit position cannot
    // bridge 65536. Bar 2, position 300 gives 131372; bar 3, position -10 gives 196598. Both ends
    // belong to the block.
    const int64_t from = int64_t(firstBar) * 65536 + firstPos;
    const int64_t to = int64_t(lastBar) * 65536 + lastPos;
    const int64_t low = std::min(from, to);
    const int64_t high = std::max(from, to);
    Clear();
    for (int16_t t = fromTrack; t <= toTrack; ++t) {
        for (int16_t b = fromBar; b <= toBar; ++b) {
            CTrkBar& trkBar = *m_score->GetTrkBar(t, b);
            trkBar.MakeCurrent();
            ForEachRecord(trkBar, [&](CBarItem& item) {
                if (item.IsEnd() || item.IsDeleted())
                    return;
                const int64_t place = int64_t(b) * 65536 + item.GetPosition();
                const bool inside = m_score->IsVoiceShown(VoiceOf(item)) && item.IsSelectable() &&
                                    t >= lowTrack && t <= highTrack && place >= low &&
                                    place <= high;
                if (inside)
                    Add(&item, kWholeItem, &trkBar);
                else if (item.Rec().flags & kItemSelected)
                    item.Deselect();
            });
        }
    }
    // The walk invalidates no item itself, so the pages are redrawn for added and removed marks
    // alike.
    m_document->RedrawPages();
}
