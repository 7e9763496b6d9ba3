#pragma once
// The keyboard's lock lights as the X server keeps them, for the program on an X display. Kept
// apart from the rest of the platform layer: X's headers define names (KeyPress, None, Bool) that
// clash with Qt's.
#include <optional>

// Whether the Scroll Lock light is on; none off an X display (offscreen, Wayland) or without the
// X keyboard extension.
std::optional<bool> ReadXScrollLock();
