/*
 * Reads the Scroll Lock light through the X connection Qt already holds; builds without X11 always
 * answer with no value.
 */
#include "platform/XKeyboard.h"

#include <QGuiApplication>

#if ZIN_HAVE_X11
#include <X11/XKBlib.h>
#endif

std::optional<bool> ReadXScrollLock()
{
#if ZIN_HAVE_X11
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // The interface is null when Qt runs on another platform, which ends in the empty answer
    // below.
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    const Atom name = XInternAtom(display, "Scroll Lock", False);
    Bool on = False;
    if (name == None || !XkbGetNamedIndicator(display, name, nullptr, &on, nullptr, nullptr))
        return std::nullopt;
    return on != False;
#else
    return std::nullopt;
#endif
}
