/*
 * Turns the pointer positions of one drag into steps of the task's item. Init comes first: it
 * stores the undo range, makes the second record of a copy-drag and reads the clef and key.
 * OnMouseDown then fills m_drag from the press, OnMouseMove updates it and calls DragItem between
 * two feedback draws, and OnMouseUp ends the item's drag and retimes the track-bar. Feedback is
 * drawn by inversion, so an image goes away when it is drawn again at the same place; the order of
 * drawing and moving rests on this. The phases share m_drag and the globals gDropPos, gDragOffset
 * and gFeedbackErased.
 */
#include "editing/mouse/DragTask.h"

#include "editing/AppHost.h"
#include "editing/ScoreViewHost.h"
#include "editing/Select.h"
#include "editing/TieOrder.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/PageText.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/RawNote.h"
#include "editing/Preferences.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kDeadZone = 2;          // points the pointer must leave the press point by
constexpr int kFeedbackFontSize = 24; // the music font's size while feedback is drawn
constexpr int kPaperColour = 0;       // colour index of the paper (white)
constexpr int kWholeItemPart = -32767;
constexpr int16_t kHitHead = 903;

int16_t Narrow(int value)
{
    // Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would turn it into
    // -25536 and reverse the direction of a drag.
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

bool SamePoint(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

// ---- initialisation ----------------------------------------------------------------------------

void CDragTask::Init(CZinDoc* document, CScoreItem* item, int32_t nameId)
{
    CScoreTask::Init(document, nameId);
    SetChanged(false);
    m_belowThreshold = 1;
    m_draggable = 0;
    m_axisLock = 1;
    m_drag = TDragInfo{};
    m_trackTarget = 1;
    m_keepOnLine = 0;
    m_item = item;
    // The modifier keys are those the pane sampled when the button went down.
    m_copyOnDrag = item && gCtrlDown && !gAltDown && GetAppHost().GetToolId() == kSelectionToolId;
    gDragCopy = m_copyOnDrag != 0;
    gDragMoved = false;
    // An item over several bars (a pedal, a line) marks the note it ends on: the drag takes that
    // mark off in the item's last bar before it is put down again, so those bars are kept first.
    int16_t lastBar = m_barIndex;
    // Reads m_item through GetBarItem, so the item must be set by now. A span of 3 from bar 10 in
    // a score of 12 bars gives 13, cut to 11, the last valid index.
    if (const CBarItem* spanning = GetBarItem(); spanning && m_score)
        lastBar = int16_t(std::clamp(m_barIndex + spanning->GetBarSpan(), int(m_barIndex),
                                     m_score->GetBarCount() - 1));
    // Has to come before the copy below, so that the stored state holds the single record. The
    // call reaches this class's SaveRange, or a subclass's, which may widen the range.
    SaveRange(m_trackIndex, m_barIndex, m_trackIndex, lastBar);
    gDropPos = document->GetCursor();
    gDropPos.hitObject = nullptr;
    m_copyFollower = nullptr;

    // A copy-drag drags the first of two identical records; the second stays where it was.
    if (m_copyOnDrag && item && item->CanDragCopy()) {
        if (item->IsPageText()) {
            CStdArray* texts = m_score->GetArray(kScorePageTexts);
            const std::size_t length = std::size_t(texts ? texts->GetElementSize() : 0);
            // The record is copied out first because opening a gap can move the array's contents,
            // after which item no longer points at the original. Without an array the buffer is
            // empty and m_item stays the hit item.
            std::vector<unsigned char> bytes(item->Bytes(), item->Bytes() + length);
            if (void* gap = texts ? texts->InsertEmptyBefore(item) : nullptr) {
                std::memcpy(gap, bytes.data(), length);
                m_item = static_cast<CScoreItem*>(gap);
                m_item->Reconstruct(m_item->GetKind());
            }
        } else if (CBarItem* barItem = GetBarItem()) {
            if (barItem->IsStaffAttached()) {
                if (m_trkBar) {
                    if (CBarItem* first = m_trkBar->DuplicateItem(barItem)) {
                        m_item = first;
                        // Kept so that OnMouseUp can delete the second record when the press turns
                        // out to be a mere click.
                        m_copyFollower = first->GetNext();
                    }
                }
            } else if (CItemArray* list = m_bar ? m_bar->GetItems() : nullptr) {
                for (int16_t i = 0; i < list->GetCount(); ++i) {
                    if (list->GetAt(i) != barItem)
                        continue;
                    const std::size_t length = std::size_t(list->GetElementSize());
                    std::vector<unsigned char> bytes(barItem->Bytes(), barItem->Bytes() + length);
                    // The copy takes the original's index and pushes it up by one: an item at
                    // index 2 is dragged as record 2 and stays in place as record 3.
                    if (list->InsertAt(i, bytes.data())) {
                        m_item = static_cast<CScoreItem*>(list->GetAt(i));
                        m_copyFollower = static_cast<CBarItem*>(list->GetAt(int16_t(i + 1)));
                        m_bar->RefreshItemCache();
                    }
                    break;
                }
            }
        }
    }

    if (m_page)
        m_limits = RECT{m_page->Rec().paperLeft, m_page->Rec().paperTop, m_page->Rec().paperRight,
                        m_page->Rec().paperBottom};
    MakeContextCurrent();
    if (m_trkBar) {
        m_trkBar->MakeCurrent();
        int clef = 0;
        int key = 0;
        // Read once, at the cursor's position; StepHead uses this clef and key for the pitch steps
        // of the whole drag.
        m_trkBar->GetClefAndKeyAt(document->GetCursor().position, clef, key);
        m_drag.clef = int16_t(clef);
        m_drag.key = int16_t(key);
    }
    if (m_item) {
        if (m_item->IsClef())
            SetRedrawAll(true);
        if (!m_redrawAll)
            m_item->Invalidate();
        m_draggable = m_item->IsDraggable() ? 1 : 0;
        // A hit on the whole item leaves m_keepOnLine at 0, so its drop may land on another system
        // or track. A hit on a part pins the drop to the task's own line, unless the item is
        // attached to the staff.
        if (m_draggable && gHitPart != kWholeItemPart)
            if (CBarItem* barItem = GetBarItem())
                m_keepOnLine = barItem->IsStaffAttached() ? 0 : 1;
    }
}

// The cast to CBarItem is made after the tests for page text, draggability and kind, so a result
// other than null can be used as a bar item directly.
CBarItem* CDragTask::GetBarItem() const
{
    if (!m_item || m_item->IsPageText() || !m_item->IsDraggable())
        return nullptr;
    const uint8_t kind = m_item->GetKind();
    // Array records (bars, staves, tracks) are dragged through their own operations.
    if (kind <= 8)
        return nullptr;
    return &m_item->As<CBarItem>();
}

// Called again after steps that may make something else current, such as the hit test, scrolling
// or redrawing staves. It leaves the artist inverting (R2_NOT), so code that wants another drawing
// mode must set it afterwards, as DrawFeedback does.
void CDragTask::MakeContextCurrent()
{
    if (m_page && m_page->GetLineCount() > 0 && m_line) {
        m_line->MakeCurrent();
        if (m_bar)
            m_bar->MakeCurrent();
        if (m_trkBar)
            m_trkBar->MakeCurrent();
        if (m_staff) {
            gScoreContext.staff = m_staff;
            if (gCurrentArtist)
                gCurrentArtist->SetMusicFont(m_staff->GetStaffHeight());
        }
    } else if (m_score) {
        m_score->MakeCurrent();
    }
    if (gCurrentArtist)
        gCurrentArtist->SetDrawMode(R2_NOT);
}

// ---- units -------------------------------------------------------------------------------------

int16_t CDragTask::StepAt(int y) const
{
    return m_staff ? Narrow(m_staff->YToStep(y)) : int16_t(0);
}

int16_t CDragTask::PositionAt(int x) const
{
    return m_bar ? Narrow(m_bar->XToPos(x)) : int16_t(0);
}

// For a bar item, x is measured against the given position. The mouse phases pass
// m_drag.startPosition throughout, so the difference of two results reflects the pointer's
// movement and not a change of reference.
POINT CDragTask::UnscaledPoint(POINT point, int16_t position) const
{
    if (m_draggable && m_bar && m_staff)
        return POINT{m_bar->XToStaffOffset(point.x, position, m_staff),
                     m_staff->YToOffset(point.y)};
    if (m_page)
        return POINT{m_page->FromDeviceUnits(point.x), m_page->FromDeviceUnits(point.y)};
    return point;
}

int16_t CDragTask::ClampX(int16_t x)
{
    // std::clamp needs its low bound not to exceed the high one; the inner max makes a rectangle
    // with right below left collapse to left.
    return Narrow(std::clamp<int>(x, m_limits.left, std::max(m_limits.left, m_limits.right)));
}

int16_t CDragTask::ClampY(int16_t y)
{
    return Narrow(std::clamp<int>(y, m_limits.top, std::max(m_limits.top, m_limits.bottom)));
}

// ---- the three mouse phases --------------------------------------------------------------------

void CDragTask::OnMouseDown(POINT point)
{
    MakeContextCurrent();
    m_drag.start = point;
    m_drag.current = point;
    m_drag.previous = point;
    // Paired with ForceShowCursor in OnMouseUp.
    ForceHideCursor();
    if (m_draggable) {
        // Must be set before UnscaledPoint, which takes it as the reference for x.
        m_drag.startPosition = PositionAt(point.x);
        const POINT unit = UnscaledPoint(point, m_drag.startPosition);
        m_drag.unitX = Narrow(unit.x);
        m_drag.unitY = Narrow(unit.y);
        m_drag.step = StepAt(point.y);
    } else {
        const POINT unit = UnscaledPoint(point, 0);
        m_drag.unitX = Narrow(unit.x);
        m_drag.unitY = Narrow(unit.y);
    }
    m_drag.spare1 = 0;
    m_drag.spare2 = 0;
    // The pointer itself is the default anchor, so an item not placed in a bar starts with no
    // offset unless BeginItemDrag changes the anchor.
    m_drag.anchor = point;
    if (m_draggable) {
        if (CBarItem* item = GetBarItem(); item && m_bar)
            m_drag.anchor.x = m_bar->PosToXOffset(item->GetPosition(), item->GetXOffset());
        if (m_staff)
            m_drag.anchor.y = m_staff->StepToY(m_drag.step);
    }
    gFoundTrkBar = m_trkBar;
    BeginItemDrag(m_drag);
    // Computed after BeginItemDrag, which gets m_drag by reference and may move the anchor. A
    // press at (105, 60) with the anchor at (100, 62) gives (-5, 2).
    gDragOffset = POINT{m_drag.anchor.x - point.x, m_drag.anchor.y - point.y};
    if (m_trackTarget)
        gDropPos.hitObject = m_item;
}

// Narrows the place in stages: the score's hit test finds it, m_keepOnLine may force it back onto
// the task's system and track, and the last step snaps it to a note. Items that are not draggable
// keep the plain hit test result.
void CDragTask::FindDropTarget(POINT point)
{
    if (!m_score)
        return;
    if (m_draggable) {
        if (CBarItem* item = GetBarItem()) {
            POINT first{};
            POINT second{};
            item->GetAnchorPoints(first, second);
            // Only x comes from the item's anchor. The pointer's y is kept, so the height of the
            // pointer still decides the staff.
            point.x = first.x;
        }
    }
    CScoreItem* dragged = gDropPos.hitObject;
    gDropPos.pointX = point.x;
    gDropPos.pointY = point.y;
    gDropPos.pageIndex = m_pageIndex;
    // The press's hit (the part being dragged) stays: the drop's hit test only fills gDropPos.
    const int16_t hitPart = gHitPart;
    const int16_t hitPartCode = gHitPartCode;
    CScoreItem* const hitItem = gHitItem;
    CTrkBar* const hitTrkBar = gHitTrkBar;
    CBar* const hitBar = gHitBar;
    m_score->HitTest(point.x, point.y, gDropPos);
    gHitPart = hitPart;
    gHitPartCode = hitPartCode;
    gHitItem = hitItem;
    gHitTrkBar = hitTrkBar;
    gHitBar = hitBar;
    gDropPos.hitObject = dragged;
    if (!m_draggable || !m_trackTarget)
        return;
    // The track and line are put back before FindPosition, which then looks for the bar on this
    // system; the staff and track-bar are taken from the bar it finds.
    if (m_keepOnLine && m_line) {
        gDropPos.trackIndex = m_trackIndex;
        gDropPos.track = m_track;
        gDropPos.line = m_line;
        gDropPos.lineIndex = m_lineIndex;
        gDropPos.staff = m_line->GetStaff(m_trackIndex);
        m_line->FindPosition(point.x, point.y, gDropPos);
        if (gDropPos.bar) {
            gDropPos.staff = gDropPos.bar->GetStaff(m_trackIndex);
            gDropPos.trkBar = m_score->GetTrkBar(m_trackIndex, gDropPos.barIndex);
        }
    }
    // The drop goes to the nearest note or rest of its voice, and to its time with its place: the
    // time found for the point belongs to the place under it, which may lie far from that note.
    if (gDropPos.trkBar)
        if (CRawHead* note = gDropPos.trkBar->FindNearestNote(gDropPos.voice, gDropPos.position)) {
            gDropPos.position = note->GetPosition();
            gDropPos.time = note->GetTime();
        }
}

// The order is erase, find the target, move, draw. The old image has to be inverted away before
// scrolling or DragItem, since afterwards the second draw would fall elsewhere and leave both
// images on the page.
void CDragTask::OnMouseMove(POINT point, POINT previous, POINT start)
{
    if (SamePoint(point, previous))
        return;
    m_drag.current = point;
    m_drag.previous = previous;
    m_drag.start = start;
    IScoreViewHost& view = GetScoreViewHost();
    // Runs ahead of the dead zone test, so the ruler marks follow the pointer even before the drag
    // begins.
    view.TrackRulerMarks(*m_document, point);

    if (m_belowThreshold) {
        const int dx = std::abs(int(point.x - start.x));
        const int dy = std::abs(int(point.y - start.y));
        m_drag.pixelDeltaX = Narrow(dx);
        m_drag.pixelDeltaY = Narrow(dy);
        // Both distances must stay inside the zone: 1 and 1 is still a click, 2 and 0 starts the
        // drag. They are measured from the press point, so slow moves of one point add up.
        if (dx < kDeadZone && dy < kDeadZone)
            return;
        // Settled once, when the pointer leaves the zone: 5 across and 3 down is horizontal, 3 and
        // 3 counts as vertical. A value of 1 already set when the drag began is kept.
        if (!m_drag.horizontal)
            m_drag.horizontal = dx > dy ? 1 : 0;
        m_belowThreshold = 0;
        gDragMoved = true;
    }

    // The first real move has no inverted image to cancel. It whitens the item's printed image
    // instead and repaints the staves that the whitening damaged; later moves invert the last
    // image away.
    if (!IsChanged()) {
        ShowFeedback();
        RedrawLine();
        SetChanged(true);
        gFeedbackErased = true;
    } else {
        DrawFeedback(m_drag);
    }

    FindDropTarget(point);
    if (view.AutoScroll(*m_document, view.PaneToView(*m_document, point)))
        MakeContextCurrent();
    else
        MakeContextCurrent();

    POINT current = point;
    POINT last = previous;
    // The previous point is locked as well, so the delta on the other axis is 0. With a start at
    // (100, 50) and a horizontal drag, a pointer at (130, 58) counts as (130, 50).
    if (gShiftDown && m_axisLock) {
        if (m_drag.horizontal) {
            current.y = start.y;
            last.y = start.y;
        } else {
            current.x = start.x;
            last.x = start.x;
        }
    }
    m_drag.current = current;
    m_drag.previous = last;
    // Signed from here on, unlike the plain distances stored by the dead zone test; StepHead takes
    // its direction from the sign.
    m_drag.pixelDeltaX = Narrow(current.x - last.x);
    m_drag.pixelDeltaY = Narrow(current.y - last.y);
    m_drag.step = StepAt(current.y);
    m_drag.positionDelta = Narrow(PositionAt(current.x) - PositionAt(last.x));
    const POINT unit = UnscaledPoint(current, m_drag.startPosition);
    // Must precede the update of unitX and unitY, which still hold the last move's values: 40
    // followed by 46 gives a delta of 6. Differences of absolute positions keep rounding from
    // building up over many small moves.
    m_drag.unitDeltaX = Narrow(unit.x - m_drag.unitX);
    m_drag.unitDeltaY = Narrow(unit.y - m_drag.unitY);
    m_drag.unitX = Narrow(unit.x);
    m_drag.unitY = Narrow(unit.y);
    DragItem(m_drag);
    DrawFeedback(m_drag);
}

void CDragTask::OnMouseUp(POINT point, POINT previous, POINT start)
{
    Finish();
    // After a drag this cancels the last inverted image, so it has to run before gFeedbackErased
    // is cleared below, as DrawFeedback chooses its mode by that flag.
    DrawFeedback(m_drag);
    if (gCurrentArtist) {
        gCurrentArtist->SetBlackPen();
        gCurrentArtist->SetLineWidth(20);
        gCurrentArtist->SetDrawMode(R2_COPYPEN);
        gCurrentArtist->SetBackgroundMode(TRANSPARENT);
    }
    m_drag.current = point;
    m_drag.previous = previous;
    m_drag.start = start;
    gFeedbackErased = false;
    gDropPos.hitObject = nullptr;
    gDragOffset = POINT{};
    // A pointer that never left the dead zone has not moved the item.
    m_drag.moved = SamePoint(point, start) || m_belowThreshold ? 0 : 1;

    // A Ctrl-click without movement must leave one item, so the record kept for the copy is marked
    // deleted again.
    if (m_copyFollower && !m_drag.moved)
        m_copyFollower->MarkDeleted();
    if (m_item) {
        if (m_item->IsTempo())
            SetWholeScore(true);
        MakeContextCurrent();
        m_item->Invalidate();
        if (!m_drag.moved && m_draggable)
            SelectOnClick();
    }
    MakeContextCurrent();
    gFoundTrkBar = m_trkBar;
    // Worked out before DragItemEnd, which receives m_drag by reference and may change the item.
    const bool restSideways = m_item && m_item->IsRest() && m_drag.moved && m_drag.horizontal;
    DragItemEnd(m_drag);
    ForceShowCursor();
    m_document->GetSelect().Rebuild();
    // A copy-drag is included even without movement, because Init has already added a record to
    // the score.
    if (m_drag.moved || m_copyOnDrag) {
        if (m_trkBar) {
            m_trkBar->Retime();
            // A rest moved past notes of its voice may now stand between the notes of a tie.
            if (restSideways)
                DropTiesOutOfOrder(*this, *m_score, *m_trkBar);
        }
        if (m_wholeScore)
            m_score->PropagateAttributes();
        m_document->GetCursor().hitObject = nullptr;
    }
    m_document->GetCursor().voice = m_voice;
    m_item = nullptr;
    gDragCopy = false;
    gDragMoved = false;
}

// ---- the item's own drag steps -----------------------------------------------------------------

void CDragTask::BeginItemDrag(TDragInfo& drag)
{
    if (m_item)
        m_item->BeginDrag(&drag);
}

void CDragTask::DragItem(TDragInfo& drag)
{
    if (m_item)
        m_item->DragBy(&drag);
}

void CDragTask::DragItemEnd(TDragInfo& drag)
{
    if (m_item)
        m_item->EndDrag(&drag);
}

void CDragTask::DrawItemFeedback(TDragInfo&)
{
    if (m_item)
        m_item->DrawDragged();
}

// ---- feedback ----------------------------------------------------------------------------------

int CDragTask::LastLineForKeys() const
{
    if (!m_line || !m_score)
        return -1;
    int last = m_line->GetIndex();
    // Ctrl wins when both keys are down. With systems 4 to 7 on the page and the task on system 5
    // of a score of 20, Ctrl gives 19, Alt gives 7 and no key gives 5.
    if (gCtrlDown)
        return m_score->GetLineCount() - 1;
    if (gAltDown)
        while (last + 1 < m_score->GetLineCount()) {
            const CLine* next = m_score->GetLine(int16_t(last + 1));
            if (!next || next->Rec().pageIndex != m_line->Rec().pageIndex)
                break;
            ++last;
        }
    return last;
}

void CDragTask::BeginDrawingFeedback()
{
    gDragFeedback = 1;
    m_feedbackDC = GetScoreViewHost().GetPaneDC(*m_document);
    BeginDrawing(m_feedbackDC);
}

void CDragTask::EndDrawingFeedback()
{
    // Undoes BeginDrawingFeedback in reverse: drawing must end before the device context it uses
    // is released.
    EndDrawing();
    GetScoreViewHost().ReleasePaneDC(*m_document, m_feedbackDC);
    m_feedbackDC = nullptr;
    gDragFeedback = 0;
}

void CDragTask::DrawFeedback(TDragInfo& drag)
{
    BeginDrawingFeedback();
    MakeContextCurrent();
    CArtist* artist = gCurrentArtist;
    if (artist) {
        artist->PushColor();
        // Replaces the staff-sized font that MakeContextCurrent has just set, so it has to follow
        // that call.
        artist->SetMusicFont(kFeedbackFontSize);
        // Inverting the same pixels twice restores them, which lets one routine both show and
        // remove the image. Before the first erasure the item is still printed normally, so it is
        // painted over in white instead.
        if (gFeedbackErased) {
            artist->SetDrawMode(R2_NOT);
        } else {
            artist->SetTextColorIndex(kPaperColour);
            artist->SetDrawMode(R2_WHITE);
        }
    }
    DrawItemFeedback(drag);
    if (artist) {
        artist->SetDrawMode(R2_COPYPEN);
        artist->SetBackgroundMode(TRANSPARENT);
        artist->PopColor();
    }
    EndDrawingFeedback();
}

void CDragTask::ShowFeedback()
{
    // A copy keeps the item's image at its old place: the first draw must not erase it.
    const bool copies = m_copyOnDrag && m_item && (m_item->IsNote() || m_item->CanDragCopy());
    // Setting the flag without drawing makes the next DrawFeedback invert, so the copy's first
    // image appears after its first move.
    if (copies && !gFeedbackErased) {
        gFeedbackErased = true;
        return;
    }
    DrawFeedback(m_drag);
    gFeedbackErased = true;
}

void CDragTask::RedrawLine()
{
    if (!m_page || m_page->GetLineCount() == 0 || !m_line)
        return;
    const TScorePos& cursor = m_document->GetCursor();
    const bool multiPage = cursor.viewMode != 0;
    // In the single-page view the task's page is on show only if it is the cursor's page; with
    // several pages the host is asked below.
    if (cursor.pageIndex != m_pageIndex && !multiPage)
        return;
    IScoreViewHost& view = GetScoreViewHost();
    if (!view.IsPageShown(*m_document, m_pageIndex))
        return;
    CDC* dc = view.GetPaneDC(*m_document);
    BeginDrawing(dc);
    if (gCurrentArtist) {
        // MakeContextCurrent leaves the artist inverting; without this the staves would be drawn
        // inverted over what is there.
        gCurrentArtist->SetDrawMode(R2_COPYPEN);
        gCurrentArtist->SetBackgroundMode(TRANSPARENT);
    }
    m_line->MakeCurrent();
    for (int16_t i = 0; i < m_line->GetStaffCount(); ++i)
        if (CStaff* staff = m_line->GetStaff(i); staff && staff->IsVisible())
            staff->Draw();
    EndDrawing();
    view.ReleasePaneDC(*m_document, dc);
    // Drawing the staves changed the drawing mode and possibly the current objects, so the task's
    // own are restored for the rest of the move.
    MakeContextCurrent();
}

// ---- click without movement --------------------------------------------------------------------

void CDragTask::SelectOnClick()
{
    CBarItem* item = GetBarItem();
    if (!item)
        return;
    if (item->IsTempo() && !item->IsStaffAttached())
        return;
    // A click on a note or rest selects only through its head; a hit on another part, such as one
    // that can be dragged by itself, changes nothing here.
    if (item->IsNoteOrRest() && gHitPartCode != kHitHead)
        return;
    if (GetAppHost().GetToolId() == kSelectionToolId)
        SetUndoable(false);
    CSelect& selection = m_document->GetSelect();
    const bool extend = gShiftDown || gCtrlDown;
    auto add = [&](CScoreItem* added) {
        if (added->IsSelectable())
            selection.Add(added, gHitPart, m_trkBar);
    };
    // An unselected item joins the selection, whatever the modifier keys; other selected items are
    // not touched here.
    if ((item->Rec().flags & kItemSelected) == 0) {
        item->SelectOn(gHitPart);
        add(item);
        return;
    }
    if (item->IsNoteOrRawNote()) {
        auto& note = item->As<CRawNote>();
        if (extend) {
            // gHitPart serves as the head's index here, and a hit that names no head is ignored.
            if (gHitPart < 0 || gHitPart >= note.GetHeadCount())
                return;
            THeadRec head = note.GetHead(gHitPart);
            const bool wasSelected = CRawNote::IsHeadSelected(head);
            head.shape ^= kHeadSelected;
            note.SetHead(gHitPart, head);
            // The item's flag is rebuilt from its heads. With heads 0 and 2 selected, a Ctrl-click
            // on head 2 keeps the flag because of head 0; a further one on head 0 clears it.
            item->Rec().flags &= uint8_t(~kItemSelected);
            for (int n = 0; n < note.GetHeadCount(); ++n)
                if (CRawNote::IsHeadSelected(note.GetHead(n)))
                    item->Rec().flags |= kItemSelected;
            if (!wasSelected)
                add(item);
        } else {
            // A plain click on a selected note first drops the whole chord, so that just the
            // clicked part ends up selected.
            selection.DeselectItem(item, CSelect::kWholeItem, m_trkBar, false);
            item->SelectOn(gHitPart);
            add(item);
        }
        return;
    }
    // For other items Shift or Ctrl takes a selected one out again; a plain click leaves it
    // selected.
    if (extend)
        selection.DeselectItem(item, CSelect::kWholeItem, m_trkBar, true);
}

// ---- undo range --------------------------------------------------------------------------------

bool CDragTask::SaveRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack, int16_t lastBar)
{
    // Widens the range to what the drag can affect. A clef or key signature moved in bar 5 of a
    // score of 40 bars saves bars 5 to 39, because the notes after it depend on it.
    if (m_item) {
        if (m_item->IsDraggable() && (m_item->IsClef() || m_item->IsKeySig()))
            lastBar = int16_t(m_score->GetBarCount() - 1);
        if (!m_item->IsDraggable()) {
            if (m_item->IsTrack())
                return SaveTrackArray();
            if (m_item->IsPageText())
                return SavePageTextArray();
            // Unlike tracks and page texts, which return with their array saved, a staff saves the
            // page setup and then the bar range too.
            if (m_item->IsStaff())
                SavePageSetup();
        }
    }
    return CScoreTask::SaveRange(firstTrack, firstBar, lastTrack, lastBar);
}

// ---- heads and sound ---------------------------------------------------------------------------

bool CDragTask::StepHead(TDragInfo& drag, CRawNote& note, int head, bool play)
{
    // Makes one step per call however far the pointer went: a delta of -12 moves the head up as
    // much as -1 does. Zero vertical movement has no direction and is refused.
    if (drag.pixelDeltaY == 0)
        return false;
    const bool up = drag.pixelDeltaY < 0;
    // On tablature the note is nudged and its pitch is not stepped, so no sound follows either.
    if (m_track && m_track->IsTablature()) {
        note.Nudge(0, up ? 1 : -1);
        return true;
    }
    const int oldPitch = note.GetHead(head).pitch;
    if (!note.StepHeadPitch(head, up, gPreferences.dragChromatic != 0, drag.clef, drag.key))
        return false;
    const THeadRec stepped = note.GetHead(head);
    if (stepped.pitch != oldPitch && play) {
        // The old pitch is ended before the new one starts, so the two do not sound together.
        PlayPitch(oldPitch, 0, note.GetVoice());
        PlayPitch(stepped.pitch, stepped.velocity, note.GetVoice());
    }
    return true;
}

void CDragTask::PlayPitch(int pitch, int velocity, int voice)
{
    if (!gPreferences.playWhileEditing || !m_track || m_track->IsTablature())
        return;
    m_track->PlayNote(pitch, velocity, voice, false);
}

// Runs before the last feedback draw, so an override still finds the item and m_drag as the last
// move left them.
void CDragTask::Finish() {}
