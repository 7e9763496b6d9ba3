/*
 * Links a button of the main tool bar to its palette. A click first draws the pressed look, then
 * makes the tool current, and opens the palette only if the mouse is still down after a short
 * wait. SetDown and SetUp keep the palette in step by publishing its tool or unchecking its
 * buttons.
 */
#include "shell/panes/ToolBtn.h"

#include "foundation/Input.h"
#include "foundation/Ticks.h"
#include "notation/Artist.h"
#include "platform/gdi/DC.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/ui/MouseState.h"
#include "shell/panes/MainToolBar.h"
#include "shell/panes/ToolBox.h"

#include <QWidget>

bool CToolBtn::Create(CWnd* parent, const QRect& rect, int16_t toolId, int16_t bitmapId,
                      CToolBox* palette)
{
    m_palette = palette;
    return CPaneBtn::Create(parent, rect, uint32_t(toolId), bitmapId, 16, 16);
}

void CToolBtn::SelectButton(int16_t index)
{
    if (m_palette)
        m_palette->SelectButton(index);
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
        // Held for a moment, the palette opens below the button.
        WaitTicks(kHoldTicks);
        // The mouse is looked at after the wait of 8 ticks, about 133 ms, so a short click only
        // chooses the tool and a held one also opens the palette.
        if (m_palette && IsMouseButtonDown())
            if (QWidget* widget = GetWidget()) {
                const QPoint corner = ClientToScreen(QPoint(0, widget->height()));
                m_palette->ShowPopup(corner.x(), corner.y());
            }
    }
    Invalidate();
}

void CToolBtn::SetUp()
{
    if (m_palette)
        m_palette->ReleaseAll();
    CPaneBtn::SetUp();
}

void CToolBtn::SetDown()
{
    if (m_palette)
        m_palette->ActivateTool();
    CPaneBtn::SetDown();
}
