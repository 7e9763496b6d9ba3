/*
 * Offers the variants in gJazzVariant when a button with a wavy line is held; held or not, the
 * press then goes on to the base class.
 */
#include "shell/panes/JazzTools.h"

#include "foundation/Input.h"
#include "foundation/Ticks.h"
#include "notation/NoteMark.h"
#include "shell/controls/Popup.h"
#include "shell/controls/StdDlg.h"

void CJazzTools::OnButtonPress(int x, int y, UINT flags)
{
    gClickState = 1;
    if (HasWavyLine(HitButton(x, y))) {
        // Only buttons with a wavy line wait here; the others respond at once.
        WaitTicks(kHoldTicks);
        if (IsMouseButtonDown())
            PickBitmapCell(gJazzVariant); // a cancelled choice keeps the variant
    }
    CToolBox::OnButtonPress(x, y, flags);
}
