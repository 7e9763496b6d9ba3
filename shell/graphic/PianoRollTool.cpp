/*
 * Gives the roll's tools their view cast, null for other views.
 */
#include "shell/graphic/PianoRollTool.h"

#include "shell/graphic/PianoRollView.h"

void CPianoRollTool::OnMouseSpare(CWnd*, UINT, int, int) {}

CPianoRollView* CPianoRollTool::RollOf(CWnd* view)
{
    return dynamic_cast<CPianoRollView*>(view);
}
