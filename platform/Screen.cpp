/*
 * Answers questions about the primary screen from Qt, with fixed numbers for the parts Qt is not
 * asked about. The functions go through PrimaryScreen, whose null result selects the fallback
 * values, and GetSystemMetrics builds its sizes on the two rectangle functions.
 */
#include "platform/Screen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace {

constexpr int kCaptionHeight = 22;
constexpr int kMenuHeight = 20;
constexpr int kBorder = 1;
constexpr int kIconSize = 32;

// Scroll bars as the widget style draws them; without widgets, the classic 16 pixels.
int ScrollBarExtent()
{
    // The cast fails when there is no application object or one without widgets, and no style is
    // asked for then.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        if (QStyle* style = QApplication::style())
            return style->pixelMetric(QStyle::PM_ScrollBarExtent);
    return 16;
}

QScreen* PrimaryScreen()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::primaryScreen();
}

RECT ToRect(const QRect& r)
{
    // The right and bottom edges lie just past the last pixel, while QRect::right() is the last
    // pixel itself: a 1024 wide screen at 0 gives 1024 here, not 1023.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

RECT GetDesktopRect()
{
    if (QScreen* screen = PrimaryScreen())
        return ToRect(screen->geometry());
    return RECT{0, 0, 1024, 768};
}

bool GetScreenWorkArea(RECT& rect)
{
    QScreen* screen = PrimaryScreen();
    if (!screen)
        return false;
    rect = ToRect(screen->availableGeometry());
    return true;
}

int GetSystemMetrics(int index)
{
    RECT desktop = GetDesktopRect();
    RECT work = desktop;
    // Without a screen the call leaves work as it is, equal to the desktop, so SM_CYFULLSCREEN
    // becomes 768 - 22 = 746.
    GetScreenWorkArea(work);
    switch (index) {
    case SM_CXSCREEN:
        return desktop.right - desktop.left;
    case SM_CYSCREEN:
        return desktop.bottom - desktop.top;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return ScrollBarExtent();
    case SM_CYCAPTION:
        return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return kBorder;
    case SM_CXICON:
    case SM_CYICON:
        return kIconSize;
    case SM_CYMENU:
        return kMenuHeight;
    case SM_CXFULLSCREEN:
        return work.right - work.left;
    case SM_CYFULLSCREEN:
        return work.bottom - work.top - kCaptionHeight;
    default:
        return 0;
    }
}

int GetScreenBitsPerPixel()
{
    if (QScreen* screen = PrimaryScreen())
        return screen->depth();
    return 24;
}
