#pragma once
// Input as the window system hands it to the program: key strokes go to the window with the
// keyboard focus and pointer events to the top-level window under the pointer, both through Qt's
// entry for the window system's events. Shortcuts (the frame's accelerators), the focus widget and
// its focus proxy, mouse grabs, popups and double-click detection therefore all run as they do for
// a user's keys and clicks. The editor's scripts and the tests drive the program through it.
//
// What holds: the modifiers of a stroke go down before its key and come up after it, each as a
// key of its own, so the application's modifier state is that of a keyboard; the time stamps of
// separate clicks lie far enough apart that they never make a double click.
#include <QEvent>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <vector>

class QWidget;
class QWindow;

class CSystemInput
{
public:
    // The text a key types with the modifiers on a US keyboard, as X gives it: letters in upper
    // case with Shift; Ctrl with a letter or one of @ [ \ ] ^ _ types its control character (Ctrl+C
    // types 3); Return and the keypad's Enter type a carriage return, Backspace, Tab and Escape
    // their control characters; keys that type nothing (arrows, function keys, modifiers) "".
    static QString TextOf(int qtKey, Qt::KeyboardModifiers modifiers);
    // A stroke of qtKey typing TextOf's text. Qt::KeypadModifier marks a key of the numeric pad.
    // false when no window takes keys.
    static bool Key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The same typing text (a key of another layout), to window when the focus is in no window.
    static bool Key(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text,
                    QWindow* fallback = nullptr);
    // Types each character of text as a stroke of its key, with Shift for capitals and the
    // shifted punctuation of a US keyboard.
    static bool Type(const QString& text);
    // The window keys go to: the focus window, else the active window.
    static QWindow* FocusWindow();

    // One pointer event at a point of the screen: a move, press or release of button, with the
    // buttons held after it, and how long the program works before the next one.
    struct TMouseStep
    {
        QEvent::Type type = QEvent::MouseMove;
        QPoint global;
        Qt::MouseButton button = Qt::NoButton; // pressed or released
        Qt::MouseButtons held;                 // after the event
        Qt::KeyboardModifiers modifiers;
        int pauseMs = 0;
    };
    // Delivers the steps, each from a timer of its own, so that a press the program answers with
    // a loop of its own (a drag, a picker) still meets the moves and the release that follow;
    // returns when all were delivered. A move also puts the pointer there.
    static void Play(const std::vector<TMouseStep>& steps);
    // The steps of a click of button at a point of the screen: the pointer comes there, the
    // button goes down and up, twice for a double click.
    static std::vector<TMouseStep> ClickSteps(QPoint global,
                                              Qt::MouseButton button = Qt::LeftButton,
                                              Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                                              bool doubleClick = false);
    // The steps of a drag with the left button from one point of the screen to another: pressed
    // at from, moved there in steps and released.
    static std::vector<TMouseStep> DragSteps(QPoint from, QPoint to,
                                             Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                                             int steps = 8);
    // A click as ClickSteps gives it at point of widget (widget coordinates), played. false when
    // the point is in no window.
    static bool Click(QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool doubleClick = false);
    // A drag as DragSteps gives it between two points of widget, played. false when from is in no
    // window.
    static bool Drag(QWidget* widget, QPoint from, QPoint to,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier, int steps = 8);
    // One pointer event delivered at once (no pause); for loops that hold the button themselves.
    static void Send(const TMouseStep& step);
    // The same to window, whatever lies over the point (a press aimed at one window).
    static void SendTo(QWindow* window, const TMouseStep& step);
    // The next press starts a click of its own, never the second of a double click.
    static void NewClick();
    // The modifier keys (Shift, Ctrl, Alt) going down, in that order, or up in reverse, each a key
    // of its own to window: around a press, as a user holds them.
    static void ModifierKeys(QWindow* window, Qt::KeyboardModifiers modifiers, bool down);

    // Pauses a click's steps leave to the program (ms).
    static constexpr int kStepPauseMs = 20;
    static constexpr int kAfterPressMs = 50;
    static constexpr int kAfterReleaseMs = 80;

private:
    static uint64_t s_clock; // the time stamp of the last pointer event, ms
};
