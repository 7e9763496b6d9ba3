/*
 * Turns a parsed palette line into an action on the tool's button palette: the main toolbar gives
 * the palette, which is then either shown in its frame or sent a press at one button. A failed
 * lookup ends in false with the reason in why.
 */
#include "shell/ScriptPalette.h"

#include "platform/ui/FrameWnd.h"
#include "shell/controls/StdDlg.h"
#include "shell/panes/MainToolBar.h"
#include "shell/panes/ToolBox.h"

bool CScriptPalette::Press(const TScriptLine& line, std::string& why)
{
    CMainToolBar* bar = CMainToolBar::Get();
    if (!bar) {
        why = "there are no palettes here (only the editor has them)";
        return false;
    }
    CToolBox* palette = bar->GetPalette(int16_t(line.tool));
    if (!palette) {
        why = "tool " + std::to_string(line.tool) + " has no palette";
        return false;
    }
    // The parser stores -1 when the line names no button; a palette without a frame still counts
    // as done.
    if (line.code < 0) {
        if (CFrameWnd* frame = palette->GetFrame())
            frame->ShowControlBar(palette, true, false);
        return true;
    }
    if (line.code >= palette->GetButtonCount()) {
        why = "the palette of tool " + std::to_string(line.tool) + " has the buttons 0-" +
              std::to_string(palette->GetButtonCount() - 1);
        return false;
    }
    // A single click in the middle of the button.
    const RECT r = palette->GetItemRect(line.code);
    gClickState = 1;
    palette->OnButtonPress((r.left + r.right) / 2, (r.top + r.bottom) / 2, 0);
    return true;
}
