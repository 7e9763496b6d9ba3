/*
 * Builds the bar in two steps that can fail, window then resource, and sets style, title, borders
 * and docking only once both have succeeded.
 */
#include "shell/panes/ZinToolBar.h"

#include "foundation/Messages.h"
#include "platform/ui/FrameWnd.h"

namespace {

constexpr DWORD kToolBarStyle = 0x50402800; // child, visible, at the top with a bottom border

} // namespace

bool CZinToolBar::Create(CFrameWnd* frame, UINT resourceId, const char* title)
{
    if (!CToolBar::Create(frame, kToolBarStyle, UINT(NextSerial())) || !LoadToolBar(resourceId))
        return false;
    // Adding to the current style keeps the bits that Create has already set.
    SetBarStyle(GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED);
    SetWindowText(title);
    SetBorders(3, 3, 2, 2);
    EnableDocking(CBRS_ALIGN_ANY);
    return true;
}

void CZinToolBar::Show()
{
    if (m_frame)
        m_frame->ShowControlBar(this, true, false);
}

void CZinToolBar::Hide()
{
    if (m_frame)
        m_frame->ShowControlBar(this, false, false);
}
