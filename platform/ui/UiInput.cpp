/*
 * Builds Qt key and mouse events by hand and delivers them with sendEvent, so each is handled
 * before the call returns. Type goes through Key for every character, and Key finds its receiver
 * with KeyTarget; Click ignores the focus and addresses the given widget directly.
 */
#include "platform/ui/UiInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

static QWidget* KeyTarget(QWidget* window)
{
    // The widget that has (or, in a window not yet active, will have) the focus.
    QWidget* focus = window->focusWidget();
    if (focus && (focus == window || window->isAncestorOf(focus)))
        return focus;
    return window;
}

void CUiInput::Key(QWidget* window, int qtKey, const QString& text, bool keypad)
{
    QWidget* target = KeyTarget(window);
    Qt::KeyboardModifiers mods = keypad ? Qt::KeypadModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
    // The target is looked up again because handling the press may have moved the focus.
    QApplication::sendEvent(KeyTarget(window), &release);
}

void CUiInput::Type(QWidget* window, const QString& text)
{
    for (QChar c : text) {
        // Qt's codes for the basic letters are those of the capitals: 'a' gives 0x41, Qt::Key_A,
        // while the text sent stays 'a'.
        int key = c.toUpper().unicode();
        if (c == '\b')
            key = Qt::Key_Backspace;
        else if (c == '\r')
            key = Qt::Key_Return;
        Key(window, key, QString(c));
    }
}

void CUiInput::Click(QWidget* widget, QPoint p, bool right, bool doubleClick)
{
    Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
    QPointF local(p);
    QPointF global(widget->mapToGlobal(p));
    QMouseEvent press(doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, local,
                      global, button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}
