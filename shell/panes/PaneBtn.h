#pragma once
// CPaneBtn: an owner-drawn push button showing one image of a bitmap strip (tool buttons, the
// status bar's page and MIDI buttons). It tells single from double clicks (gClickState) like the
// panes, and a flat button shows its border only while the mouse is over it.
#include "platform/ui/Wnd.h"

#include <QImage>

#include <cstdint>
#include <vector>

class CPaneBtn : public CWnd
{
public:
    // Light grey: the transparent colour of the bitmap strips.
    static constexpr unsigned kMaskColor = 0xC0C0C0;

    bool Create(CWnd* parent, const QRect& rect, uint32_t commandId, int16_t bitmapId,
                int16_t imageWidth, int16_t imageHeight);
    // Shows image `index` of the strip, counting only the images the tool-bar button filter
    // lets through; false (nothing shown) when there is no such image.
    bool SetImage(int16_t index);
    int16_t GetImage() const { return m_imageIndex; }
    void SetEnabled(bool on);
    bool IsPressed() const { return m_pushed; }
    bool IsEnabled() const { return m_enabled != 0; }
    void SetFlat(bool flat) { m_flat = flat ? 1 : 0; }
    uint32_t GetCommandId() const { return m_commandId; }
    bool HasImage() const { return !m_image.isNull(); }

    virtual void DrawImage();
    virtual void DrawEdge();
    // The click (gClickState tells single or double); the base sends the command to the parent.
    virtual void OnClick(int x, int y);
    virtual void SetUp();
    virtual void SetDown();

    // Image `index` of a strip of images `imageWidth` wide, skipping the excluded ones; a null
    // image when there is none.
    static QImage ExtractImage(int bitmapId, int imageWidth, int index,
                               const std::vector<int>& excluded);
    // Draws image at (x, y) on the current device context, its light grey left out.
    static void DrawMasked(const QImage& image, int x, int y);

protected:
    void OnPaint(QPainter& painter) override;
    void OnLButtonDown(UINT flags, QPoint point) override;
    void OnLButtonDblClk(UINT flags, QPoint point) override;
    void OnRButtonDown(UINT flags, QPoint point) override;
    bool HandleWidgetEvent(QWidget* widget, QEvent* event) override;

    uint8_t m_flat = 0;
    QImage m_image;
    int16_t m_bitmapId = 0;
    int16_t m_imageIndex = 0;
    int16_t m_enabled = 1;
    int16_t m_imageWidth = 16;
    int16_t m_imageHeight = 16;
    uint32_t m_commandId = 0;
    CWnd* m_parent = nullptr;
    bool m_pushed = false;
    bool m_hover = false;
};
