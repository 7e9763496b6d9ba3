#pragma once
// The splash window: the program's picture ("znsplash.bmp" beside the program) standing over the
// screen, borderless and in front of every window, while the program starts. At most one exists.
// It stays at least the minimum time it was shown with, unless it is asked to go at once; without
// the picture, or on displays of fewer than 256 colours, there is no splash at all.
#include "platform/ui/Wnd.h"

#include <QImage>

#include <cstdint>
#include <string>

class CSplashWnd : public CWnd
{
public:
    static constexpr const char* kFileName = "znsplash.bmp";

    // Shows the splash window for at least ms milliseconds; false when nothing is shown.
    static bool ShowSplash(int ms);
    // The same with the picture of a file.
    static bool ShowSplashFrom(const std::string& path, int ms);
    // Removes the splash window, first waiting for the rest of its minimum time unless noWait is
    // set; in every case the main window then takes the keyboard focus.
    static void HideSplash(bool noWait);
    // Puts the splash window into the band of windows that stay in front, or out of it.
    static void SetTopMost(bool on);
    // The splash window now, or null.
    static CSplashWnd* GetSplash();

    // The window's rectangle on the screen.
    QRect GetWindowRect() const;

protected:
    void OnPaint(QPainter& painter) override;

private:
    CSplashWnd() = default;
    // Loads the picture and places the window in the middle of the work area; false without the
    // picture.
    bool OnCreate(const std::string& path);

    QImage m_bitmap;
    uint32_t m_deadline = 0; // the tick count (ms) before which the window may not go
};
