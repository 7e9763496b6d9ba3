#pragma once
// Numeric ids, notification codes, menu flags and virtual key codes of the window layer. The
// values are the ones the program's code is written against.
#include "platform/WinTypes.h"

#include <cstdint>

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using INT_PTR = intptr_t;

constexpr WPARAM MakeWParam(unsigned low, unsigned high)
{
    return WPARAM((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
constexpr unsigned LoWord(WPARAM w)
{
    return unsigned(w & 0xFFFF);
}
constexpr unsigned HiWord(WPARAM w)
{
    return unsigned((w >> 16) & 0xFFFF);
}

// Dialog results and the ids of OK and Cancel.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Command routing codes.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
constexpr int CN_PROBE = -2; // "is there a command handler?" without running it

// Control notification codes.
constexpr unsigned BN_CLICKED = 0;
constexpr unsigned CBN_SELCHANGE = 1;
constexpr unsigned LBN_SELCHANGE = 1;
constexpr unsigned LBN_DBLCLK = 2;
constexpr unsigned CBN_SELENDOK = 9;
constexpr unsigned EN_KILLFOCUS = 0x200;
constexpr unsigned EN_CHANGE = 0x300;

// Scroll codes.
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_ENDSCROLL = 8;

// A spin button's step on a number: its upper arrow (SB_LINEUP) counts up and its lower one down,
// a dragged thumb gives its position; the result is kept within lowest..highest. False, value
// unchanged, for the other scroll codes.
constexpr bool StepSpinValue(int& value, int code, int pos, int lowest, int highest)
{
    switch (code) {
    case SB_LINEUP:
        ++value;
        break;
    case SB_LINEDOWN:
        --value;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        value = pos;
        break;
    default:
        return false;
    }
    value = value < lowest ? lowest : value > highest ? highest : value;
    return true;
}

// Scroll bars of a window.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;

// Menu flags.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT kMenuNotFound = 0xFFFFFFFF;

// Message kinds seen by PreTranslateMessage.
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_MOUSEMOVE = 0x0200;

// Key-state flags of mouse messages.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;

// Virtual key codes.
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F1 = 0x70;

// Key flags: the key came from the extended (keypad) block.
constexpr UINT kKeyExtended = 0x0100;
