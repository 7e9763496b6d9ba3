/*
 * Replaces two stages of the command button: the picture is cut from the strip at each draw
 * instead of being taken from m_image, and the command goes out from the event loop once the click
 * handler has returned.
 */
#include "shell/panes/DlgBtn.h"

#include "notation/DrawingState.h"
#include "platform/gdi/DC.h"
#include "shell/panes/PaneBtn.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

void CDlgBtn::DrawImage()
{
    CDC* dc = gCurrentDC;
    const QImage image = CPaneBtn::ExtractImage(m_bitmapId, 16, m_imageIndex, {});
    if (!dc || image.isNull())
        return;
    const RECT client = GetLocalRect();
    const int shift = m_pressed ? 1 : 0;
    const int x = (client.right - image.width()) / 2 + shift;
    const int y = (client.bottom - image.height()) / 2 + shift;
    if (IsEnabled()) {
        CPaneBtn::DrawMasked(image, x, y);
        return;
    }
    dc->FillSolidRect(RECT{x, y, x + image.width(), y + image.height()}, RGB(128, 128, 128));
    for (int row = 0; row < image.height(); ++row)
        for (int col = 0; col < image.width(); ++col) {
            const QRgb c = image.pixel(col, row);
            dc->SetPixel(x + col, y + row, RGB(qRed(c), qGreen(c), qBlue(c)));
        }
}

void CDlgBtn::SendCommand()
{
    CWnd* parent = m_parent;
    // The dialog may be gone when the timer fires: the QPointer turns null with the parent's
    // widget and the command is dropped. The id is copied, so the button itself need not live that
    // long.
    QPointer<QWidget> alive = parent ? parent->GetWidget() : nullptr;
    const uint32_t id = m_commandId;
    QTimer::singleShot(0, [parent, alive, id] {
        if (alive)
            parent->OnCommand(id);
    });
}
