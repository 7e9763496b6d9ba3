#pragma once
// Key states as the program asks for them: the high bit (0x8000) set while a key is down, the low
// bit of GetKeyState set while a toggle key (Caps Lock, Scroll Lock) is on. Shift, Ctrl and Alt
// and the mouse buttons come from Qt; other keys from what the window layer reports through
// NoteKeyState. Scroll Lock is also on while the X keyboard's Scroll Lock light is (many X set-ups
// never light it: then its presses alone count).
#include <cstdint>

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_SCROLL = 0x91;

// The key's state now.
int16_t GetAsyncKeyState(int vkey);
// The key's state as of the input event being processed.
int16_t GetKeyState(int vkey);
// Records a key going down or up (the window layer calls it for every key event); Caps Lock and
// Scroll Lock toggle on each press.
void NoteKeyState(int vkey, bool down);
