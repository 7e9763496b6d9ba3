#pragma once
// The picture a window shows, painted off the screen (also without a display): the window and
// its child windows as they would appear, for tests and tools that look at what is shown.
#include <QImage>

class CWnd;

// A null image when the window has no widget.
QImage GrabWindow(const CWnd& window);
