/*
 * Paints a push button from one cell of a bitmap strip and turns mouse presses into a command.
 * SetImage cuts the cell into m_image; OnPaint then runs DrawImage and DrawEdge on the backing
 * image and copies that to the widget. The press handlers set gClickState before calling OnClick,
 * which sends the command id to the parent. State changes only ask for a repaint, so they show at
 * the next paint.
 */
#include "shell/panes/PaneBtn.h"

#include "foundation/Input.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/BitmapStrip.h"
#include "platform/gdi/PainterDC.h"
#include "shell/ViewHost.h"
#include "shell/controls/Numeric.h"
#include "shell/controls/StdDlg.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

bool CPaneBtn::Create(CWnd* parent, const QRect& rect, uint32_t commandId, int16_t bitmapId,
                      int16_t imageWidth, int16_t imageHeight)
{
    m_parent = parent;
    m_commandId = commandId;
    m_bitmapId = bitmapId;
    m_imageWidth = imageWidth;
    m_imageHeight = imageHeight;
    m_imageIndex = 0;
    m_enabled = 1;
    if (!CreateChild(parent, rect))
        return false;
    // A click presses the button and leaves the keyboard focus where it was, so the window's
    // keys keep reaching their handler.
    GetWidget()->setFocusPolicy(Qt::NoFocus);
    SetImage(0);
    // Create clears the flat style, so SetFlat has to be called after it.
    m_flat = 0;
    return true;
}

QImage CPaneBtn::ExtractImage(int bitmapId, int imageWidth, int index,
                              const std::vector<int>& excluded)
{
    if (imageWidth <= 0 || index < 0)
        return QImage();
    // The index counts the strip's images that are not excluded.
    int image = 0;
    // With image 1 excluded, index 0 stops at image 0 and index 1 passes over image 1 uncounted
    // and stops at image 2.
    for (int kept = 0;; ++image) {
        if (std::find(excluded.begin(), excluded.end(), image) != excluded.end())
            continue;
        if (kept++ == index)
            break;
    }
    return CutStripImage(bitmapId, imageWidth, image);
}

void CPaneBtn::DrawMasked(const QImage& image, int x, int y)
{
    CDC* dc = gCurrentDC;
    if (!dc || image.isNull())
        return;
    for (int row = 0; row < image.height(); ++row)
        for (int col = 0; col < image.width(); ++col) {
            // The comparison leaves out the alpha byte, so a light grey pixel is skipped whatever
            // its alpha and the button face stays visible there.
            const QRgb c = image.pixel(col, row);
            if ((c & 0xFFFFFF) == kMaskColor)
                continue;
            dc->SetPixel(x + col, y + row, RGB(qRed(c), qGreen(c), qBlue(c)));
        }
}

bool CPaneBtn::SetImage(int16_t index)
{
    m_imageIndex = index;
    // update() only queues a paint, so the image assigned further down is the one drawn. The
    // outermost pixel on each side is left out of the request.
    if (QWidget* widget = GetWidget())
        widget->update(widget->rect().adjusted(1, 1, -1, -1));
    if (!m_bitmapId)
        return false;
    m_image = ExtractImage(m_bitmapId, m_imageWidth, index,
                           GetViewHost().FilterToolBarButtons(m_bitmapId));
    return !m_image.isNull();
}

void CPaneBtn::SetEnabled(bool on)
{
    if ((m_enabled != 0) == on)
        return;
    m_enabled = on ? 1 : 0;
    if (QWidget* widget = GetWidget()) {
        widget->setEnabled(on);
        widget->update();
    }
}

void CPaneBtn::DrawImage()
{
    CArtist* artist = gCurrentArtist;
    QWidget* widget = GetWidget();
    if (!artist || !widget)
        return;
    // The face is filled first because masked pixels are not drawn. The image is centred: 16 wide
    // in a 24 wide button starts at x = 4.
    artist->FillRectIndex(RECT{0, 0, widget->width(), widget->height()}, kColorButtonFace);
    DrawMasked(m_image, (widget->width() - m_imageWidth) / 2,
               (widget->height() - m_imageHeight) / 2);
}

void CPaneBtn::DrawEdge()
{
    CArtist* artist = gCurrentArtist;
    QWidget* widget = GetWidget();
    if (!artist || !widget)
        return;
    const RECT client{0, 0, widget->width(), widget->height()};
    // A flat button ignores m_pushed: its bevel is raised, one pixel inside the edge, and drawn
    // only under the mouse.
    if (!m_flat)
        artist->DrawBevel(client, m_pushed);
    else if (m_hover)
        artist->DrawBevel(RECT{1, 1, client.right - 1, client.bottom - 1}, false);
}

void CPaneBtn::OnPaint(QPainter& painter)
{
    QImage& image = GetBackingImage();
    {
        // The inner scope ends the device context before the backing image is copied to the
        // widget.
        CPainterDC dc(&image);
        BeginDrawing(&dc);
        DrawImage();
        DrawEdge();
        EndDrawing();
    }
    painter.drawImage(0, 0, image);
}

void CPaneBtn::OnClick(int, int)
{
    if (m_parent)
        m_parent->OnCommand(m_commandId);
}

void CPaneBtn::SetUp()
{
    m_pushed = false;
    Invalidate();
}

void CPaneBtn::SetDown()
{
    m_pushed = true;
    Invalidate();
}

void CPaneBtn::OnLButtonDown(UINT, QPoint point)
{
    ReadModifierKeys();
    if (ActiveNumeric)
        ActiveNumeric->Close();
    gClickState = 1;
    OnClick(point.x(), point.y());
}

void CPaneBtn::OnLButtonDblClk(UINT, QPoint point)
{
    gClickState = 2;
    OnClick(point.x(), point.y());
}

void CPaneBtn::OnRButtonDown(UINT, QPoint)
{
    // A right press records the click state but sends no command.
    gClickState = 1;
}

bool CPaneBtn::HandleWidgetEvent(QWidget* widget, QEvent* event)
{
    // A flat button's border follows the mouse in and out.
    if (widget == GetWidget() && m_flat &&
        (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        m_hover = event->type() == QEvent::Enter;
        widget->update();
    }
    return CWnd::HandleWidgetEvent(widget, event);
}
