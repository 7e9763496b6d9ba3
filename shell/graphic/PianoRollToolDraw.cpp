/*
 * Runs one mouse drag at a time, from a press through moves to a release or cancel. The press
 * copies the note that was hit, or a newly made one, into m_current and sets the mode flags that
 * decide whether Resize or Drag handles the moves. Resize changes the head in place as a preview,
 * while Drag moves only an image and the sounding pitch. EndDrag then takes down the preview and
 * commits at most one edit through the view. Mouse capture marks a drag as running: without it a
 * move only updates the pointer and the tip, and a release is ignored.
 */
#include "shell/graphic/PianoRollToolDraw.h"

#include "model/BarItem.h"
#include "model/ItemRecord.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "foundation/Window.h"
#include "notation/RawNote.h"
#include "platform/CursorShape.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/WndFunctions.h"
#include "shell/graphic/PianoRollView.h"

#include <algorithm>

namespace {

constexpr int kDrawRepeatDelay = 100; // ms between autoscroll steps while the pointer is outside

} // namespace

// Head times count from the start of their bar, so the bar's start is added: a head at 240 in a
// bar starting at 1920 gets time 2160.
TNoteSpec CPianoRollToolDraw::NoteOfHead(CPianoRollView& roll, CTrkBar& trkBar, CBarItem& item,
                                         int head)
{
    const THeadRec h = item.As<CRawNote>().GetHead(head);
    TNoteSpec spec;
    spec.time = int32_t(roll.BarStartOf(trkBar.GetBarIndex()) + item.GetStartTime(head));
    spec.pitch = h.pitch;
    spec.velocity = h.velocity;
    spec.length = h.duration;
    spec.voice = uint8_t(item.GetVoice());
    return spec;
}

void CPianoRollToolDraw::OnLButtonDown(CWnd* view, UINT flags, int x, int y)
{
    CPianoRollView* roll = RollOf(view);
    // Cleared before the early returns, so that a press that fails leaves no mode of an earlier
    // drag behind.
    m_moveTime = m_movePitch = m_resize = m_existing = 0;
    if (!roll)
        return;
    roll->RefreshCache();
    if (!roll->GetDocument() || !roll->GetTrack())
        return;
    int time = 0;
    m_hitTrackBar = nullptr;
    m_hitItem = nullptr;
    m_hitHead = 0;
    const int zone = roll->HitTestNote(POINT{x, y}, time, m_hitTrackBar, m_hitItem, m_hitHead);
    if (zone == CPianoRollView::kZoneNone) {
        m_current.time = roll->XToTick(x);
        // Rows count downwards from the top pitch: with 72 on top, a pointer in row 3 gives 69.
        // The clamp comes before the cast, which would wrap a negative pitch round to a high one.
        m_current.pitch = uint8_t(std::clamp(roll->GetTopPitch() - roll->PixelsToRows(y), 0, 127));
        m_current.velocity = uint8_t(std::clamp(roll->GetDefaultVelocity(), 0, 127));
        m_current.length = roll->GetDefaultLength();
        m_current.voice = uint8_t(roll->GetDocument()->GetCursor().voice);
        // A new note is grabbed at its very start and may move both in time and in pitch.
        m_grabTicks = 0;
        m_moveTime = m_movePitch = 1;
    } else {
        m_current = NoteOfHead(*roll, *m_hitTrackBar, *m_hitItem, m_hitHead);
        if (zone == CPianoRollView::kZoneLength) {
            m_resize = 1;
            // Resizing returns before the image, the sound and the hiding are set up, because the
            // head itself shows the new length. m_initial is kept so that EndDrag can put the old
            // length back.
            m_initial = m_current;
            SetAppCursorShape(kCursorSizeWE);
            roll->FormatPositionTip(roll->Snap(roll->GetLeftTick() + roll->PixelsToTicks(x)),
                                    roll->YToPitch(y));
            view->SetCapture();
            return;
        }
        m_grabTicks = time - m_current.time;
        if (zone == CPianoRollView::kZoneTime) {
            m_moveTime = 1;
            SetAppCursorShape(kCursorSizeWE);
        } else {
            m_movePitch = 1;
            SetAppCursorShape(kCursorSizeNS);
        }
    }
    m_initial = m_current;
    if (m_movePitch) {
        // m_sounding remembers what was started, since m_current.pitch changes during the drag and
        // the note-off must name the old pitch.
        m_sounding = m_current;
        roll->GetTrack()->PlayNote(m_sounding.pitch, m_sounding.velocity, m_sounding.voice, false);
    }
    m_imageX = roll->TicksToPixels(m_current.time - roll->GetLeftTick());
    // Going to rows and back drops the part of a row above the pointer, so the image starts on a
    // row's top edge.
    m_imageY = roll->RowsToPixels(roll->PixelsToRows(y));
    m_imageWidth = roll->TicksToPixels(roll->ClampNoteTicks(m_current.length));
    m_imageHeight = roll->RowsToPixels(1) - 1;
    m_grabX = x - m_imageX;
    m_grabY = y - m_imageY;
    // With Ctrl the flag stays 0: the original is not hidden, and the release adds a note instead
    // of changing this one.
    m_existing = zone != CPianoRollView::kZoneNone && !(flags & MK_CONTROL);
    m_imageSelected = false;
    if (m_existing) {
        m_imageSelected = (m_hitItem->Rec().flags & kItemSelected) &&
                          CRawNote::IsHeadSelected(m_hitItem->As<CRawNote>().GetHead(m_hitHead));
        roll->HideNote(m_hitItem, m_hitHead);
    }
    MoveImage(*roll, m_imageX, m_imageY);
    roll->FormatPositionTip(roll->Snap(m_current.time), m_current.pitch);
    view->SetCapture();
}

void CPianoRollToolDraw::OnMouseSpare(CWnd*, UINT, int, int) {}

void CPianoRollToolDraw::MoveImage(CPianoRollView& roll, int left, int top)
{
    m_imageX = left;
    m_imageY = top;
    const RECT rect{left, top, left + m_imageWidth, top + m_imageHeight};
    roll.SetDragImage(&rect, m_imageSelected);
}

// Ends the note in m_sounding by playing it at velocity 0. Call it before m_sounding is
// overwritten, or the earlier pitch keeps sounding.
void CPianoRollToolDraw::SoundOff(CPianoRollView& roll)
{
    if (CTrack* track = roll.GetTrack())
        track->PlayNote(m_sounding.pitch, 0, m_sounding.voice, false);
}

void CPianoRollToolDraw::OnMouseMove(CWnd* view, UINT flags, int x, int y)
{
    CPianoRollView* roll = RollOf(view);
    if (!roll)
        return;
    if (!HasMouseCapture(view)) {
        roll->FormatPositionTip(roll->Snap(roll->GetLeftTick() + roll->PixelsToTicks(x)),
                                roll->YToPitch(y));
        // Hovering uses locals, so the hit stored by the last press is not disturbed.
        int time = 0;
        CTrkBar* trkBar = nullptr;
        CBarItem* item = nullptr;
        int head = 0;
        const int zone = roll->HitTestNote(POINT{x, y}, time, trkBar, item, head);
        if (zone == CPianoRollView::kZoneTime || zone == CPianoRollView::kZoneLength)
            SetAppCursorShape(kCursorSizeWE);
        else if (zone == CPianoRollView::kZonePitch)
            SetAppCursorShape(kCursorSizeNS);
        else
            SetCursor();
        return;
    }
    // Scrolls only along the axes this drag can change, and before the drag step, so that the
    // pointer's tick is worked out from the new left edge.
    const bool scrolled = roll->AutoScroll(x, y, m_moveTime || m_resize, m_movePitch);
    if (m_resize)
        Resize(*roll, x, y);
    else if (m_moveTime || m_movePitch)
        Drag(*roll, x, y);
    (void)flags;
    if (scrolled)
        WaitAutoRepeat(view, nullptr, kDrawRepeatDelay);
}

void CPianoRollToolDraw::Resize(CPianoRollView& roll, int x, int y)
{
    const int pointer = roll.GetLeftTick() + roll.PixelsToTicks(x);
    // A pointer at or left of the note's start leaves the length as it was, so the length is at
    // least 1 even without a grid step.
    if (pointer > m_current.time) {
        int length = pointer - m_current.time;
        const int step = roll.GetSnapStep();
        // Rounds to the nearest step: with a step of 120, 170 becomes 120 and 190 becomes 240,
        // while 40 would round to 0 and is raised to 120.
        if (step > 1)
            length = std::max((length + step / 2) / step * step, step);
        if (length != m_current.length) {
            // A live preview: the head plays its new length until the release writes it for
            // undo (or puts the old one back).
            m_current.length = length;
            if (m_hitItem) {
                auto& note = m_hitItem->As<CRawNote>();
                THeadRec head = note.GetHead(m_hitHead);
                head.duration = length;
                note.SetHead(m_hitHead, head);
            }
            roll.SetDefaultLength(length);
            roll.SetDefaultVelocity(m_current.velocity);
            roll.Invalidate();
            roll.FormatLengthTip(true, length);
        }
    }
    if (y >= 0 && y < roll.GetClientHeight())
        roll.FormatPositionTip(roll.Snap(pointer), m_current.pitch);
}

void CPianoRollToolDraw::Drag(CPianoRollView& roll, int x, int y)
{
    const int pointer = roll.GetLeftTick() + roll.PixelsToTicks(x);
    if (m_moveTime) {
        // Moves the grab point so that the image's left edge falls on the snapped tick. EndDrag
        // subtracts the same m_grabTicks: if the pointer is at 1010 and snaps to 960, the grab is
        // 50 and a release there starts the note at 960.
        if (roll.GetSnapStep() > 1) {
            const int snapped = roll.Snap(pointer);
            m_grabX = x - roll.TicksToPixels(snapped - roll.GetLeftTick());
            m_grabTicks = pointer - snapped;
        }
    } else {
        // Cancels out the later subtraction of m_grabX, so the image keeps its horizontal place in
        // a drag that changes pitch alone.
        x = m_imageX + m_grabX;
    }
    if (m_movePitch) {
        // y - m_grabY is the image's top edge; half a row more picks the nearest row. With rows of
        // 10 pixels, a top at 24 gives row 2 and one at 26 gives row 3.
        const int pitch = roll.YToPitch(y - m_grabY + roll.RowsToPixels(1) / 2);
        if (pitch != m_current.pitch) {
            SoundOff(roll);
            m_current.pitch = uint8_t(pitch);
            m_sounding = m_current;
            if (CTrack* track = roll.GetTrack())
                track->PlayNote(m_sounding.pitch, m_sounding.velocity, m_sounding.voice, false);
        }
    } else {
        y = m_imageY + m_grabY;
    }
    MoveImage(roll, x - m_grabX, y - m_grabY);
    roll.FormatPositionTip(roll.Snap(pointer), roll.YToPitch(y));
}

void CPianoRollToolDraw::OnLButtonUp(CWnd* view, UINT flags, int x, int y)
{
    CPianoRollView* roll = RollOf(view);
    if (!roll || !HasMouseCapture(view))
        return;
    // Given up before the edit, so that a cancel arriving while EndDrag runs finds no capture and
    // returns.
    ReleaseMouseCaptureOf(view);
    EndDrag(*roll, flags, x, y);
    SetCursor();
}

void CPianoRollToolDraw::EndDrag(CPianoRollView& roll, UINT flags, int x, int y)
{
    if (m_resize) {
        // The old length goes back first in every case, so that the view's edit starts from the
        // note as it was before the preview.
        if (m_hitItem) {
            auto& note = m_hitItem->As<CRawNote>();
            THeadRec head = note.GetHead(m_hitHead);
            head.duration = m_initial.length;
            note.SetHead(m_hitHead, head);
        }
        if (flags == kAbandonAndDelete)
            roll.EraseNote(m_hitTrackBar, m_hitItem, m_hitHead);
        else if (flags != kAbandon && m_current.length != m_initial.length)
            roll.ModifyNote(m_hitItem, m_hitHead, m_hitTrackBar, m_current);
        roll.Invalidate();
        m_resize = 0;
        roll.FormatLengthTip(false, 0);
        return;
    }
    if (!m_moveTime && !m_movePitch)
        return;
    if (m_movePitch)
        SoundOff(roll);
    // The image goes and the hidden note returns on commit and abandon alike.
    roll.SetDragImage(nullptr, false);
    roll.HideNote(nullptr, 0);
    if (!IsAbandon(flags)) {
        TNoteSpec spec = m_current;
        // The release point decides, not the last move; an axis the drag did not change keeps its
        // value from m_current. A start left of the score's beginning is held at 0.
        if (m_moveTime)
            spec.time =
                roll.Snap(std::max(0, roll.GetLeftTick() + roll.PixelsToTicks(x) - m_grabTicks));
        if (m_movePitch)
            spec.pitch = uint8_t(roll.YToPitch(y - m_grabY + roll.RowsToPixels(1) / 2));
        // AddNote serves both a new note and a Ctrl copy.
        if (m_existing)
            roll.ModifyNote(m_hitItem, m_hitHead, m_hitTrackBar, spec);
        else
            roll.AddNote(spec);
        roll.SetDefaultLength(spec.length);
        roll.SetDefaultVelocity(spec.velocity);
        roll.InvalidateOtherPanes();
    }
    roll.Invalidate();
    m_moveTime = m_movePitch = 0;
    m_existing = 0;
}

void CPianoRollToolDraw::OnCancelMode(CWnd* view)
{
    // The coordinates do not matter, because kAbandon skips the code that reads them.
    OnLButtonUp(view, kAbandon, 0, 0);
}
