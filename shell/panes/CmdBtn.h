#pragma once
// CCmdBtn: a pane that behaves as a command button (transport buttons, dialog buttons, drop-down
// menu buttons): it shows one image of a bitmap strip on the button face, raised or pressed, and
// a click sends its command id to the parent window. With tracking, the pressed look follows the
// mouse while the button is held and the command goes only when it is released over the button.
#include "shell/panes/Pane.h"

#include <QImage>

#include <cstdint>

class CCmdBtn : public CPane
{
public:
    virtual bool Create(CWnd* parent, const QRect& rect, uint32_t commandId, int16_t bitmapId,
                        int16_t imageWidth, int16_t imageHeight);
    using CPane::Create;
    virtual void DrawFace();
    virtual void DrawImage();
    virtual void SetEnabled(bool on);
    // False (nothing shown) when the strip has no such image.
    virtual bool SetImage(int16_t index);
    virtual void TogglePressed();

    void Draw(const RECT& updateRect) override;
    void OnClick(int x, int y, UINT flags) override;
    void OnMouseMove(int x, int y, UINT flags) override;
    using CPane::OnMouseMove;

    void SetTracking(bool on) { m_tracking = on ? 1 : 0; }
    bool IsPressed() const { return m_pressed != 0; }
    uint32_t GetCommandId() const { return m_commandId; }

protected:
    // Sends the command to the parent.
    virtual void SendCommand();
    void Repaint();

    QImage m_image;
    uint8_t m_enabledFlag = 1;
    COLORREF m_faceColor = 0;
    int32_t m_imageWidth = 16;
    int32_t m_imageHeight = 16;
    int32_t m_bitmapId = 0;
    int32_t m_imageIndex = 0;
    int32_t m_pressed = 0;
    int32_t m_tracking = 0;
    uint32_t m_commandId = 0;
};
