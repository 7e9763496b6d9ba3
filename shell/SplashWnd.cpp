/*
 * Shows the start-up picture in a frameless window and takes it down again. The one instance lives
 * in gSplash, which is filled after the picture has loaded and the widget exists, and emptied by
 * HideSplash. ShowSplashFrom builds and shows the window and then sets the deadline; HideSplash
 * sleeps up to that deadline before it destroys the window.
 */
#include "shell/SplashWnd.h"

#include "foundation/Window.h"
#include "platform/Screen.h"
#include "platform/SystemClock.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"

#include <QPainter>
#include <QWidget>

#include <chrono>
#include <memory>
#include <thread>

namespace {

std::unique_ptr<CSplashWnd> gSplash;

} // namespace

CSplashWnd* CSplashWnd::GetSplash()
{
    return gSplash.get();
}

bool CSplashWnd::ShowSplash(int ms)
{
    char path[260];
    if (!GetProgramPath(GetProgramInstance(), path, int(sizeof path), kFileName))
        return false;
    return ShowSplashFrom(path, ms);
}

bool CSplashWnd::ShowSplashFrom(const std::string& path, int ms)
{
    // A call while a splash is up returns false and leaves that splash and its deadline as they
    // are.
    if (!HasManyColors() || gSplash)
        return false;
    std::unique_ptr<CSplashWnd> splash(new CSplashWnd);
    if (!splash->OnCreate(path))
        return false;
    // SetTopMost works on gSplash, so the window has to be stored before that call.
    gSplash = std::move(splash);
    SetTopMost(true);
    gSplash->GetWidget()->show();
    // Paints at once; a mere update would wait for the event loop, which is not yet turning while
    // start-up code runs.
    gSplash->GetWidget()->repaint();
    gSplash->m_deadline = GetTickCount() + uint32_t(ms > 0 ? ms : 0);
    return true;
}

bool CSplashWnd::OnCreate(const std::string& path)
{
    QImage bitmap;
    if (!bitmap.load(QString::fromLocal8Bit(path.c_str()), "BMP") || bitmap.isNull())
        return false;
    m_bitmap = bitmap;
    auto* widget = new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    widget->setCursor(Qt::WaitCursor);
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    Attach(widget);
    SetUsesBackingImage(true);
    // Centred in the work area by its size alone: the area's own left and top are not added, and
    // a picture larger than the area starts above and left of it.
    RECT work{};
    GetWorkArea(work);
    // A work area 1920 wide and a picture 400 wide give x = 760.
    const int x = (int(work.right - work.left) - m_bitmap.width()) / 2;
    const int y = (int(work.bottom - work.top) - m_bitmap.height()) / 2;
    widget->setGeometry(x, y, m_bitmap.width(), m_bitmap.height());
    return true;
}

void CSplashWnd::OnPaint(QPainter& painter)
{
    painter.drawImage(0, 0, m_bitmap);
}

QRect CSplashWnd::GetWindowRect() const
{
    return GetWidget() ? GetWidget()->geometry() : QRect();
}

void CSplashWnd::SetTopMost(bool on)
{
    QWidget* widget = gSplash ? gSplash->GetWidget() : nullptr;
    if (!widget)
        return;
    const bool visible = widget->isVisible();
    widget->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        widget->show(); // changing the flags hides a window; its place and size stay
}

void CSplashWnd::HideSplash(bool noWait)
{
    if (gSplash && gSplash->GetWidget()) {
        if (!noWait) {
            // The signed difference outlives the tick counter's wrap: deadline 5 at tick
            // 4294967290 leaves 11 ms, and a deadline already passed gives a negative number and
            // no sleep.
            const int32_t left = int32_t(gSplash->m_deadline - GetTickCount());
            if (left > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(left));
        }
        gSplash->DestroyWindow();
        gSplash.reset();
    }
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd)
        app->m_pMainWnd->SetFocus();
}
