#pragma once
// Synthetic input for driving windows without a user (headless tests, scripted demos): key
// presses with the text they type, and mouse clicks at a point of a widget.
#include <QPoint>
#include <QString>

class QWidget;

class CUiInput
{
public:
    // Sends a key press and release of qtKey (typing text) to the widget with the focus in
    // window, or to window itself.
    static void Key(QWidget* window, int qtKey, const QString& text = {}, bool keypad = false);
    // Types every character of text as key presses.
    static void Type(QWidget* window, const QString& text);
    // A press and release of the left (or right) button at p of widget.
    static void Click(QWidget* widget, QPoint p, bool right = false, bool doubleClick = false);
};
