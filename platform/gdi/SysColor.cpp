/*
 * Maps colour indexes to roles of the Qt palette, with a fixed table for running without a GUI
 * application and for indexes that have no role here.
 */
#include "platform/gdi/SysColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

COLORREF FromQColor(const QColor& c)
{
    // Goes through RGB because a COLORREF keeps red in its lowest byte, the reverse of QColor's
    // own packed value.
    return RGB(c.red(), c.green(), c.blue());
}

COLORREF DefaultColor(int index)
{
    switch (index) {
    case COLOR_WINDOW:
        // White and black read the same in either byte order, so plain hex will do; other colours
        // need RGB.
        return 0xFFFFFF;
    case COLOR_WINDOWTEXT:
        return 0x000000;
    case COLOR_HIGHLIGHT:
        return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT:
        return 0xFFFFFF;
    case COLOR_BTNFACE:
        return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
        return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
        return RGB(109, 109, 109);
    case COLOR_BTNTEXT:
        return 0x000000;
    case COLOR_BTNHIGHLIGHT:
        return 0xFFFFFF;
    default:
        return 0x000000;
    }
}

} // namespace

COLORREF GetSysColor(int index)
{
    // The cast also turns away a plain QCoreApplication, which has no GUI palette.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return DefaultColor(index);
    QPalette palette = QGuiApplication::palette();
    switch (index) {
    case COLOR_WINDOW:
        return FromQColor(palette.color(QPalette::Base));
    case COLOR_WINDOWTEXT:
        return FromQColor(palette.color(QPalette::Text));
    case COLOR_HIGHLIGHT:
        return FromQColor(palette.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT:
        return FromQColor(palette.color(QPalette::HighlightedText));
    case COLOR_BTNFACE:
        return FromQColor(palette.color(QPalette::Button));
    case COLOR_BTNSHADOW:
        return FromQColor(palette.color(QPalette::Dark));
    case COLOR_GRAYTEXT:
        return FromQColor(palette.color(QPalette::Disabled, QPalette::Text));
    case COLOR_BTNTEXT:
        return FromQColor(palette.color(QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT:
        return FromQColor(palette.color(QPalette::Light));
    default:
        // An index unknown to the table as well comes out black.
        return DefaultColor(index);
    }
}
