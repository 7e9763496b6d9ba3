#include "platform/ui/SystemInput.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <functional>

// Qt's entry points for input as the window system hands it over: shortcuts first, then the focus
// widget or the widget under the pointer, with the application's button and modifier state kept.
// Qt's own test library reaches them through these declarations.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers mods, const QString& text, bool autorep,
                                    ushort count);

namespace {

// Time stamps of separate clicks lie this far apart, so that two clicks never make a double one.
constexpr int kClickSeparationMs = 1000;
// The characters of a US keyboard typed with Shift.
constexpr char kShiftedPunctuation[] = "~!@#$%^&*()_+{}|:\"<>?";

// X's control transformation of a character typed with Ctrl.
QChar ControlCharacter(QChar c)
{
    const ushort code = c.unicode();
    if ((code >= '@' && code < 0x7F) || code == ' ')
        return QChar(ushort(code & 0x1F));
    if (code == '2')
        return QChar(ushort(0));
    if (code >= '3' && code <= '7')
        return QChar(ushort(code - '3' + 0x1B));
    if (code == '8')
        return QChar(ushort(0x7F));
    if (code == '/')
        return QChar(ushort('_' & 0x1F));
    return c;
}

QWindow* WindowAt(QPoint global)
{
    return QGuiApplication::topLevelAt(global);
}

// The window that had the last press: while a button is held the pointer's events go there, as
// the window system's implicit grab sends them, wherever the pointer is.
QPointer<QWindow>& PressWindow()
{
    static QPointer<QWindow> window;
    return window;
}

} // namespace

uint64_t CSystemInput::s_clock = 0;

QString CSystemInput::TextOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    QChar c;
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        c = QChar('\r');
        break;
    case Qt::Key_Backspace:
        c = QChar('\b');
        break;
    case Qt::Key_Tab:
        c = QChar('\t');
        break;
    case Qt::Key_Escape:
        c = QChar(0x1B);
        break;
    case Qt::Key_Delete:
        c = QChar(0x7F);
        break;
    default:
        if (qtKey < 0x20 || qtKey > 0xFF)
            return {};
        c = QChar(ushort(qtKey));
        if (c.isLetter())
            c = (modifiers & Qt::ShiftModifier) ? c.toUpper() : c.toLower();
        if (modifiers & Qt::ControlModifier)
            c = ControlCharacter(c);
        break;
    }
    return QString(c);
}

QWindow* CSystemInput::FocusWindow()
{
    if (QWindow* window = QGuiApplication::focusWindow())
        return window;
    if (QWidget* active = QApplication::activeWindow())
        return active->windowHandle();
    return nullptr;
}

void CSystemInput::ModifierKeys(QWindow* window, Qt::KeyboardModifiers modifiers, bool down)
{
    struct TModifier
    {
        int qtKey;
        Qt::KeyboardModifier bit;
    };
    static const TModifier kModifiers[] = {{Qt::Key_Shift, Qt::ShiftModifier},
                                           {Qt::Key_Control, Qt::ControlModifier},
                                           {Qt::Key_Alt, Qt::AltModifier}};
    // A modifier key's own event carries the modifiers held once it is down or up, as Qt keeps
    // them for the application (keyboardModifiers): with its own bit when it goes down, without
    // it when it comes up. Down ones go in order, up ones in reverse.
    Qt::KeyboardModifiers held = down ? Qt::NoModifier : modifiers & ~Qt::KeypadModifier;
    auto send = [&](const TModifier& modifier) {
        if (!(modifiers & modifier.bit))
            return;
        if (down) {
            held |= modifier.bit;
            qt_handleKeyEvent(window, QEvent::KeyPress, modifier.qtKey, held, QString(), false, 1);
        } else {
            held &= ~Qt::KeyboardModifiers(modifier.bit);
            qt_handleKeyEvent(window, QEvent::KeyRelease, modifier.qtKey, held, QString(), false,
                              1);
        }
    };
    if (down)
        std::for_each(std::begin(kModifiers), std::end(kModifiers), send);
    else
        std::for_each(std::rbegin(kModifiers), std::rend(kModifiers), send);
}

bool CSystemInput::Key(int qtKey, Qt::KeyboardModifiers modifiers)
{
    return Key(qtKey, modifiers, TextOf(qtKey, modifiers));
}

bool CSystemInput::Key(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text,
                       QWindow* fallback)
{
    // What the window system reported before the key (a window shown or activated) is handled
    // first, as the program's loop reads it before the key.
    QCoreApplication::processEvents();
    QPointer<QWindow> window = FocusWindow();
    if (!window)
        window = fallback;
    if (!window)
        return false;
    ModifierKeys(window, modifiers, true);
    // The press may close the window or move the focus: the release goes where the press went,
    // as the keyboard's release reaches the window that had the press.
    if (window)
        qt_handleKeyEvent(window, QEvent::KeyPress, qtKey, modifiers, text, false, 1);
    if (window)
        qt_handleKeyEvent(window, QEvent::KeyRelease, qtKey, modifiers, text, false, 1);
    if (!window)
        window = FocusWindow();
    if (window)
        ModifierKeys(window, modifiers, false);
    return true;
}

bool CSystemInput::Type(const QString& text)
{
    for (QChar c : text) {
        const ushort code = c.unicode();
        Qt::KeyboardModifiers modifiers;
        int qtKey = c.toUpper().unicode();
        if (code == ' ')
            qtKey = Qt::Key_Space;
        else if (code == '\r' || code == '\n')
            qtKey = Qt::Key_Return;
        else if (code == '\b')
            qtKey = Qt::Key_Backspace;
        else if (code == '\t')
            qtKey = Qt::Key_Tab;
        if (c.isUpper() ||
            (code > 0 && code < 0x80 && std::strchr(kShiftedPunctuation, char(code)) != nullptr))
            modifiers |= Qt::ShiftModifier;
        const QString typed = code == '\n' ? QString(QChar('\r')) : QString(c);
        if (!Key(qtKey, modifiers, typed))
            return false;
    }
    return true;
}

void CSystemInput::Send(const TMouseStep& step)
{
    if (step.type == QEvent::MouseMove)
        QCursor::setPos(step.global); // the program's own loops read the pointer from here
    QWindow* window = step.type != QEvent::MouseButtonPress &&
                              QGuiApplication::mouseButtons() != Qt::NoButton && PressWindow()
                          ? PressWindow().data()
                          : WindowAt(step.global);
    SendTo(window, step);
}

void CSystemInput::SendTo(QWindow* window, const TMouseStep& step)
{
    if (step.type == QEvent::MouseButtonPress)
        PressWindow() = window;
    if (!window)
        return;
    s_clock += uint64_t(std::max(1, step.pauseMs));
    const QPointF local = QPointF(window->mapFromGlobal(step.global));
    qt_handleMouseEvent(window, local, QPointF(step.global), step.held, step.button, step.type,
                        step.modifiers, int(s_clock & 0x7FFFFFFF));
}

void CSystemInput::NewClick()
{
    s_clock += kClickSeparationMs;
}

void CSystemInput::Play(const std::vector<TMouseStep>& steps)
{
    NewClick();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    std::size_t next = 0;
    bool done = false;
    std::function<void()> play = [&] {
        if (next >= steps.size()) {
            done = true;
            loop.quit();
            return;
        }
        const TMouseStep step = steps[next++];
        // The next step is due even while this one is still being answered.
        timer.start(step.pauseMs);
        Send(step);
    };
    QObject::connect(&timer, &QTimer::timeout, [&] { play(); });
    play();
    if (!done)
        loop.exec();
}

std::vector<CSystemInput::TMouseStep> CSystemInput::ClickSteps(QPoint global,
                                                               Qt::MouseButton button,
                                                               Qt::KeyboardModifiers modifiers,
                                                               bool doubleClick)
{
    using E = QEvent;
    std::vector<TMouseStep> steps = {
        {E::MouseMove, global, Qt::NoButton, Qt::NoButton, modifiers, kStepPauseMs},
        {E::MouseButtonPress, global, button, button, modifiers, kStepPauseMs},
        {E::MouseButtonRelease, global, button, Qt::NoButton, modifiers, kAfterReleaseMs},
    };
    if (doubleClick) {
        steps[2].pauseMs = kStepPauseMs;
        steps.push_back({E::MouseButtonPress, global, button, button, modifiers, kStepPauseMs});
        steps.push_back(
            {E::MouseButtonRelease, global, button, Qt::NoButton, modifiers, kAfterReleaseMs});
    }
    return steps;
}

std::vector<CSystemInput::TMouseStep> CSystemInput::DragSteps(QPoint from, QPoint to,
                                                              Qt::KeyboardModifiers modifiers,
                                                              int steps)
{
    using E = QEvent;
    std::vector<TMouseStep> played = {
        {E::MouseMove, from, Qt::NoButton, Qt::NoButton, modifiers, kStepPauseMs},
        {E::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers, kAfterPressMs},
    };
    steps = std::max(1, steps);
    for (int n = 1; n <= steps; ++n)
        played.push_back({E::MouseMove, from + (to - from) * n / steps, Qt::NoButton,
                          Qt::LeftButton, modifiers, kStepPauseMs});
    played.push_back(
        {E::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers, kAfterReleaseMs});
    return played;
}

bool CSystemInput::Click(QWidget* widget, QPoint point, Qt::MouseButton button,
                         Qt::KeyboardModifiers modifiers, bool doubleClick)
{
    if (!widget || !WindowAt(widget->mapToGlobal(point)))
        return false;
    Play(ClickSteps(widget->mapToGlobal(point), button, modifiers, doubleClick));
    return true;
}

bool CSystemInput::Drag(QWidget* widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers,
                        int steps)
{
    if (!widget || !WindowAt(widget->mapToGlobal(from)))
        return false;
    Play(DragSteps(widget->mapToGlobal(from), widget->mapToGlobal(to), modifiers, steps));
    return true;
}
