/*
 * Answers key queries from two sources: Qt for the modifiers and mouse buttons, and a table of 256
 * flags that NoteKeyState fills. Both query functions go through State and differ only in its now
 * argument. The table and the two lock flags are plain globals without a lock, so reporting and
 * asking belong on one thread.
 */
#include "platform/KeyState.h"

#include "platform/ui/MouseState.h"
#include "platform/ui/UiDefs.h"

#include "platform/XKeyboard.h"

#include <QGuiApplication>

#include <array>

namespace {

std::array<bool, 256> gDown {};
bool gCapsLockOn = false;
bool gScrollLockOn = false;

bool HasGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool ModifierDown(int vkey, Qt::KeyboardModifiers modifiers)
{
    switch (vkey) {
    case int(VK_SHIFT):
        return modifiers & Qt::ShiftModifier;
    case int(VK_CONTROL):
        return modifiers & Qt::ControlModifier;
    case int(VK_MENU):
        return modifiers & Qt::AltModifier;
    default:
        return false;
    }
}

int16_t State(int vkey, bool now)
{
    bool down = false;
    if (vkey == int(VK_SHIFT) || vkey == int(VK_CONTROL) || vkey == int(VK_MENU)) {
        if (HasGui())
            down = ModifierDown(vkey, now ? QGuiApplication::queryKeyboardModifiers()
                                          : QGuiApplication::keyboardModifiers());
        // A modifier counts as down when either source says so; without a QGuiApplication the
        // table alone decides.
        down = down || gDown[static_cast<std::size_t>(vkey)];
    } else if (vkey == VK_LBUTTON || vkey == VK_RBUTTON) {
        CMouseState::TSample sample = CMouseState::Read();
        down = vkey == VK_LBUTTON ? sample.leftDown : sample.rightDown;
    } else if (vkey >= 0 && vkey < 256) {
        down = gDown[static_cast<std::size_t>(vkey)];
    }
    // Bit 15 makes the returned int16_t negative, so a held key passes a test for < 0 as well as
    // one for 0x8000.
    uint16_t bits = down ? 0x8000 : 0;
    if (vkey == VK_CAPITAL && gCapsLockOn && !now)
        bits |= 1;
    // The keyboard's light where X drives it (Scroll Lock switched on before the program came
    // up, or in another program), else the presses the program saw.
    if (vkey == VK_SCROLL && !now && (gScrollLockOn || ReadXScrollLock().value_or(false)))
        bits |= 1;
    return static_cast<int16_t>(bits);
}

} // namespace

int16_t GetAsyncKeyState(int vkey)
{
    return State(vkey, true);
}

int16_t GetKeyState(int vkey)
{
    return State(vkey, false);
}

void NoteKeyState(int vkey, bool down)
{
    if (vkey < 0 || vkey >= 256)
        return;
    // Only a change from up to down toggles, so auto-repeat leaves the lock alone: down, down, up,
    // down toggles twice. This must run before the table entry is overwritten below.
    if (vkey == VK_CAPITAL && down && !gDown[VK_CAPITAL])
        gCapsLockOn = !gCapsLockOn;
    if (vkey == VK_SCROLL && down && !gDown[VK_SCROLL])
        gScrollLockOn = !gScrollLockOn;
    gDown[static_cast<std::size_t>(vkey)] = down;
}
