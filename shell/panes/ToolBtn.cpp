#include "shell/panes/ToolBtn.h"

#include "foundation/Input.h"
#include "foundation/Ticks.h"
#include "notation/Artist.h"
#include "platform/gdi/DC.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/ui/MouseState.h"
#include "shell/panes/MainToolBar.h"

#include <QWidget>

bool CToolBtn::Create(CWnd* parent, const QRect& rect, int16_t toolId, int16_t bitmapId,
                      CToolBox* palette)
{
    m_palette = palette;
    return CPaneBtn::Create(parent, rect, uint32_t(toolId), bitmapId, 16, 16);
}

void CToolBtn::SelectButton(int16_t)
{
    // The palette would make the button current and its tool the current tool; there is no
    // palette yet.
}

void CToolBtn::OnClick(int, int)
{
    // A raised inner edge at once, then the tool.
    if (QWidget* widget = GetWidget()) {
        std::unique_ptr<CDC> dc = GetDC();
        BeginDrawing(dc.get());
        if (gCurrentArtist)
            gCurrentArtist->DrawBevel(RECT{0, 0, widget->width(), widget->height()}, false);
        EndDrawing();
        widget->update();
    }
    if (CMainToolBar* bar = CMainToolBar::Get())
        bar->SetCurrentTool(GetToolId());
    if (m_palette) {
        // Held for a moment, the palette opens below the button (it comes with the tool box).
        WaitTicks(kHoldTicks);
    }
    Invalidate();
}

void CToolBtn::SetUp()
{
    CPaneBtn::SetUp();
}

void CToolBtn::SetDown()
{
    CPaneBtn::SetDown();
}
