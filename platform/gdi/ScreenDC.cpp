#include "platform/gdi/ScreenDC.h"

#include "platform/gdi/PainterDC.h"

#include <QGuiApplication>
#include <QImage>

CDC* GetScreenDC()
{
    if (!QGuiApplication::instance())
        return nullptr;
    // Kept for the whole run: the fonts selected into it are the program's own.
    static QImage* surface = new QImage(16, 16, QImage::Format_RGB32);
    static CPainterDC* dc = new CPainterDC(surface);
    return dc;
}
