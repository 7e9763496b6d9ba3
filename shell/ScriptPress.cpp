#include "shell/ScriptPress.h"

#include "platform/KeyState.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/PointerPace.h"
#include "platform/ui/SystemInput.h"
#include "shell/panes/PagePane.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace {

// The keys held while the press lasts.
class CHeldKeys
{
public:
    explicit CHeldKeys(const TScriptPress& press) : m_press(press) { Note(true); }
    ~CHeldKeys() { Note(false); }
    CHeldKeys(const CHeldKeys&) = delete;
    CHeldKeys& operator=(const CHeldKeys&) = delete;

    Qt::KeyboardModifiers Modifiers() const
    {
        Qt::KeyboardModifiers modifiers;
        if (m_press.shift)
            modifiers |= Qt::ShiftModifier;
        if (m_press.ctrl)
            modifiers |= Qt::ControlModifier;
        if (m_press.alt)
            modifiers |= Qt::AltModifier;
        return modifiers;
    }

private:
    void Note(bool down)
    {
        NoteKeyState(VK_SHIFT, down && m_press.shift);
        NoteKeyState(VK_CONTROL, down && m_press.ctrl);
        NoteKeyState(VK_MENU, down && m_press.alt);
    }
    const TScriptPress& m_press;
};

// The pointer moves with reads, not with time, while the press lasts: the program's loops do not
// wait for it.
class CReadPace
{
public:
    CReadPace() { SetPointerMovesWithReads(true); }
    ~CReadPace() { SetPointerMovesWithReads(false); }
    CReadPace(const CReadPace&) = delete;
    CReadPace& operator=(const CReadPace&) = delete;
};

// The window the button reaches the pane through, or none when it goes to the pane straight.
QWindow* WindowOf(QWidget& widget, CScriptPress::ERoute route)
{
    QWidget* window = widget.window();
    if (route != CScriptPress::ERoute::kWindow || !window || !window->isVisible())
        return nullptr;
    return window->windowHandle();
}

void SendButton(QWidget& widget, QWindow* window, QEvent::Type type, QPoint local,
                Qt::KeyboardModifiers keys)
{
    const bool down = type == QEvent::MouseButtonPress;
    if (window) {
        if (down)
            CSystemInput::NewClick();
        CSystemInput::SendTo(window, {type, widget.mapToGlobal(local), Qt::LeftButton,
                                      down ? Qt::LeftButton : Qt::NoButton, keys, 0});
        return;
    }
    QMouseEvent event(type, QPointF(local), QPointF(widget.mapToGlobal(local)), Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, keys);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

void CScriptPress::Run(CPagePane& pane, const TScriptPress& press, ERoute route)
{
    QWidget* widget = pane.GetWidget();
    if (!widget)
        return;
    QPointer<QWindow> window = WindowOf(*widget, route);
    const QPoint from(press.from.x, press.from.y);
    const QPoint to(press.to.x, press.to.y);
    // The places the pointer passes while the button is held, in the pane; they are put on the
    // screen when read, wherever the pane is then.
    std::vector<QPoint> places{from};
    if (to != from)
        for (int n = 1; n <= kPlaces; ++n)
            places.push_back(from + (to - from) * n / kPlaces);

    CHeldKeys keys(press);
    CReadPace pace;
    // Through the window the modifiers are keys the focus window hears go down before the press
    // and come up after the release, so that Qt's modifier state is the press's while it lasts
    // and none afterwards.
    QPointer<QWindow> keysWindow = window ? CSystemInput::FocusWindow() : nullptr;
    if (window && !keysWindow)
        keysWindow = window;
    if (keysWindow)
        CSystemInput::ModifierKeys(keysWindow, keys.Modifiers(), true);
    CMouseState::SetSource([widget, from] {
        return CMouseState::TSample{widget->mapToGlobal(from), false, false};
    });
    pane.OnMouseMove(from.x(), from.y(), 0);
    std::size_t place = 0;
    int reads = 0;
    bool held = true;
    CMouseState::SetSource([&] {
        if (held && ++reads > kReadsPerPlace) {
            reads = 1;
            if (place + 1 < places.size())
                ++place;
            else
                held = false;
        }
        return CMouseState::TSample{widget->mapToGlobal(places[place]), held, false};
    });
    SendButton(*widget, window, QEvent::MouseButtonPress, from, keys.Modifiers());
    // Whatever the click did not wait for: the button is up at the end.
    place = places.size() - 1;
    held = false;
    SendButton(*widget, window, QEvent::MouseButtonRelease, to, keys.Modifiers());
    if (keysWindow)
        CSystemInput::ModifierKeys(keysWindow, keys.Modifiers(), false);
    CMouseState::SetSource([widget, to] {
        return CMouseState::TSample{widget->mapToGlobal(to), false, false};
    });
    CMouseState::PumpFor(1);
    CMouseState::SetSource({});
}
