#pragma once
// The piano roll's pencil. A press on an empty place starts a new note at the snapped time and
// the row's pitch, with the view's default length and velocity; a press on a note drags it: its
// left third (left half on a percussion track) moves it in time, its middle changes its pitch
// (the note sounds as it changes), its right third changes its length, rounded to the grid's step
// and never below one step, whether snapping is on or not. With Ctrl held, a drag on a note
// leaves it and puts a copy where the drag ends. The release commits through the view's undoable
// note edits; Escape or a lost capture (kAbandon) changes nothing, and Delete (kAbandonAndDelete)
// changes nothing either, except that a resize then erases its note.
//
// What holds: every note-on the tool sends is ended before the drag is over; the dragged image is
// drawn by the view, so the screen under it never needs saving.
#include "editing/NoteSpec.h"
#include "shell/graphic/PianoRollTool.h"

#include <cstdint>

class CBarItem;
class CTrkBar;

class CPianoRollToolDraw : public CPianoRollTool
{
public:
    CPianoRollToolDraw() : CPianoRollTool(kCursorPencil) {}

    void OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    void OnMouseSpare(CWnd* view, UINT flags, int x, int y) override;
    void OnMouseMove(CWnd* view, UINT flags, int x, int y) override;
    void OnLButtonUp(CWnd* view, UINT flags, int x, int y) override;
    void OnCancelMode(CWnd* view) override;

    bool IsMovingTime() const { return m_moveTime != 0; }
    bool IsMovingPitch() const { return m_movePitch != 0; }
    bool IsResizing() const { return m_resize != 0; }
    const TNoteSpec& GetCurrent() const { return m_current; }

private:
    // The head as a note description: its start on the score's time line, pitch, velocity,
    // played duration and the item's voice.
    static TNoteSpec NoteOfHead(CPianoRollView& roll, CTrkBar& trkBar, CBarItem& item, int head);
    void MoveImage(CPianoRollView& roll, int left, int top);
    void SoundOff(CPianoRollView& roll);
    void Resize(CPianoRollView& roll, int x, int y);
    void Drag(CPianoRollView& roll, int x, int y);
    void EndDrag(CPianoRollView& roll, UINT flags, int x, int y);

    uint32_t m_moveTime = 0;
    uint32_t m_movePitch = 0;
    uint32_t m_resize = 0;
    uint32_t m_existing = 0; // the drag moves the note it started on (no new note, no copy)
    TNoteSpec m_sounding;    // the note whose note-on was sent last
    TNoteSpec m_current;     // the note as dragged
    TNoteSpec m_initial;     // the note as it was at the press
    CTrkBar* m_hitTrackBar = nullptr;
    CBarItem* m_hitItem = nullptr;
    int m_hitHead = 0;
    int32_t m_grabTicks = 0; // ticks from the note's start to the pointer
    int m_grabX = 0;         // pixels from the image's top-left corner to the pointer
    int m_grabY = 0;
    int m_imageX = 0; // the image's place in the pane, pixels
    int m_imageY = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0; // the row height less one
    bool m_imageSelected = false;
};
