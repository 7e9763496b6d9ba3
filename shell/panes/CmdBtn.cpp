/*
 * Draws a two-state image button and turns a click into a command for its parent. Create and
 * SetImage keep one picture cut from a strip; a change of picture, enabled flag or pressed state
 * asks for a repaint, and Draw then paints the face with the picture over it. OnClick sends the
 * command at once or, with tracking on, runs a gesture first and sends according to where the
 * pointer ended. DrawFace, DrawImage and SendCommand are virtual, so a derived button can replace
 * one stage and keep the rest.
 */
#include "shell/panes/CmdBtn.h"

#include "foundation/Input.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/ui/GestureController.h"
#include "platform/ui/MouseState.h"
#include "shell/panes/PaneBtn.h"

#include <QWidget>

bool CCmdBtn::Create(CWnd* parent, const QRect& rect, uint32_t commandId, int16_t bitmapId,
                     int16_t imageWidth, int16_t imageHeight)
{
    m_commandId = commandId;
    m_bitmapId = bitmapId;
    m_imageWidth = imageWidth;
    m_imageHeight = imageHeight;
    // A button created again starts raised, enabled and without tracking, so SetTracking has to be
    // called after Create to have an effect.
    m_pressed = 0;
    m_tracking = 0;
    m_enabledFlag = 1;
    if (!CPane::Create(parent, nullptr, rect, kAlignStay, kAlignStay))
        return false;
    SetImage(0);
    return true;
}

bool CCmdBtn::SetImage(int16_t index)
{
    m_imageIndex = index;
    // A bitmap id of 0 means there is no strip: the image becomes null and the result is false,
    // yet the index is stored and the old picture is still repainted away.
    m_image = m_bitmapId ? CPaneBtn::ExtractImage(m_bitmapId, m_imageWidth, index, {}) : QImage();
    Repaint();
    return !m_image.isNull();
}

void CCmdBtn::Repaint()
{
    InvalidateRect(nullptr, true);
}

void CCmdBtn::Draw(const RECT&)
{
    if (gCurrentArtist)
        m_faceColor = gCurrentArtist->GetColorValue(kColorButtonFace);
    DrawFace();
    DrawImage();
}

void CCmdBtn::DrawFace()
{
    CDC* dc = gCurrentDC;
    if (!dc || !gCurrentArtist)
        return;
    const RECT client = GetLocalRect();
    dc->FillSolidRect(client, m_faceColor);
    gCurrentArtist->DrawBevel(client, m_pressed != 0);
}

void CCmdBtn::DrawImage()
{
    const RECT client = GetLocalRect();
    // The picture moves one pixel right and down together with the sunken bevel: 16 pixels in a
    // client 24 wide start at 4, or at 5 while pressed.
    const int shift = m_pressed ? 1 : 0;
    CPaneBtn::DrawMasked(m_image, (client.right - m_imageWidth) / 2 + shift,
                         (client.bottom - m_imageHeight) / 2 + shift);
}

void CCmdBtn::SetEnabled(bool on)
{
    if ((m_enabledFlag != 0) == on)
        return;
    m_enabledFlag = on ? 1 : 0;
    Enable(on);
    Repaint();
}

void CCmdBtn::TogglePressed()
{
    m_pressed = m_pressed ? 0 : 1;
    Repaint();
    UpdateNow();
}

void CCmdBtn::SendCommand()
{
    if (m_parent)
        m_parent->OnCommand(m_commandId);
}

void CCmdBtn::OnClick(int, int, UINT)
{
    if (!m_tracking) {
        SendCommand();
        return;
    }
    // The pressed look follows the pointer in and out of the button while it is held.
    bool inside = false;
    // The variable inside mirrors the pressed look, so the button toggles only when the pointer
    // crosses its edge, not on each move. The button's rectangle is mapped to global coordinates
    // to match the cursor position.
    auto follow = [&] {
        const QRect button(GetWidget()->mapToGlobal(QPoint(0, 0)), GetWidget()->size());
        const bool now = button.contains(CMouseState::GetCursorPos());
        if (now != inside)
            TogglePressed();
        inside = now;
    };
    CGestureController gesture(this, 10);
    CGestureController::TCallbacks callbacks;
    callbacks.onBegin = [&](QPoint) { follow(); };
    callbacks.onTrack = [&](QPoint) { follow(); };
    gesture.Run(std::move(callbacks));
    // With the pointer outside, the last callback has already raised the button, so there is
    // nothing to undo.
    if (!inside)
        return;
    // The button is raised before the command goes out, so it does not look pressed while the
    // parent handles the command.
    TogglePressed();
    SendCommand();
}

void CCmdBtn::OnMouseMove(int, int, UINT)
{
    SetArrowCursor();
}
