#pragma once
// Window services for the program's plain functions, in the program's own types so that their
// callers need not know the window layer's: the pointer on the screen, a window's outer
// rectangle, screen-to-client conversion, a mouse move queued for a window, and a polling loop's
// pause. The pointer is the one CMouseState reads (tests can script it).
#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

class CWnd;

// The pointer in screen coordinates.
POINT GetCursorScreenPos();
// The window's rectangle on the screen, frame included; empty without a window.
RECT GetWindowScreenRect(const CWnd* window);
// A screen point in the window's client coordinates (unchanged without a window).
POINT ScreenToClientOf(const CWnd* window, POINT screen);
// Paints the window's invalid area now.
void UpdateWindowOf(CWnd* window);
// Queues a mouse move at the client point for the window, with the MK_* button and key flags; it
// reaches the window's OnMouseMove through the event loop, after the events already queued.
void PostMouseMove(CWnd* window, UINT flags, POINT client);
// Processes window events for about ms milliseconds (at least one pass).
void PumpWindowEvents(int ms);
// The window holds the mouse capture (false without a window).
bool HasMouseCapture(const CWnd* window);
// Lets go of the mouse capture when the window holds it; another window's capture stays.
void ReleaseMouseCaptureOf(CWnd* window);
