/*
 * Erases at the press and again on each move that reports the left button down, so it keeps no
 * drag state and needs no release handler.
 */
#include "shell/graphic/PianoRollToolErase.h"

#include "platform/ui/UiDefs.h"
#include "shell/graphic/PianoRollView.h"

void CPianoRollToolErase::OnLButtonDown(CWnd* view, UINT, int x, int y)
{
    if (CPianoRollView* roll = RollOf(view))
        roll->EraseNoteAt(POINT{x, y});
}

void CPianoRollToolErase::OnMouseSpare(CWnd*, UINT, int, int) {}

void CPianoRollToolErase::OnMouseMove(CWnd* view, UINT flags, int x, int y)
{
    SetCursor();
    if (flags & MK_LBUTTON)
        if (CPianoRollView* roll = RollOf(view))
            roll->EraseNoteAt(POINT{x, y});
}
