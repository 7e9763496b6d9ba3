/*
 * Adds a press-and-hold choice to one button: the press waits, offers the variants if the mouse is
 * still down, and then goes on to the base class either way.
 */
#include "shell/panes/GuitarTools.h"

#include "editing/ToolState.h"
#include "foundation/Input.h"
#include "foundation/Ticks.h"
#include "shell/controls/Popup.h"
#include "shell/controls/StdDlg.h"

void CGuitarTools::OnButtonPress(int x, int y, UINT flags)
{
    gClickState = 1;
    if (HitButton(x, y) == kVibratoButton) {
        WaitTicks(kHoldTicks);
        if (IsMouseButtonDown())
            PickBitmapCell(gVibratoVariant); // a cancelled choice keeps the variant
    }
    CToolBox::OnButtonPress(x, y, flags);
}
