/*
 * Drives a press-and-drag gesture by sampling the mouse state on a timer instead of handling mouse
 * events. Begin grabs the mouse, reports the start and starts the timer; Sample then tracks until
 * no button is down, and ends the gesture. Run adds a nested event loop around the same steps. The
 * flag m_running links them: Begin sets it, Sample clears it and Run waits on it.
 */
#include "platform/ui/GestureController.h"

#include "platform/ui/MouseState.h"
#include "platform/ui/PointerPace.h"
#include "platform/ui/Wnd.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// The time between samples: a pointer that moves with reads is sampled as fast as the events
// allow, as waiting between samples would find it where it was.
int SamplePeriod(int period)
{
    // A period of 0 makes a Qt timer fire on each pass of the event loop.
    return PointerMovesWithReads() ? 0 : period;
}

} // namespace

CGestureController::CGestureController(CWnd* window, int periodMs)
    : m_window(window), m_period(periodMs)
{
}

CGestureController::~CGestureController()
{
    // A controller destroyed in mid-gesture gives the mouse back, but onEnd is not called.
    if (m_running && m_window)
        m_window->ReleaseCapture();
    delete m_timer;
}

void CGestureController::Begin(TCallbacks callbacks)
{
    m_callbacks = std::move(callbacks);
    m_running = true;
    if (m_window)
        m_window->SetCapture();
    if (!m_timer) {
        m_timer = new QTimer;
        QObject::connect(m_timer, &QTimer::timeout, [this] { Sample(); });
    }
    // Without a window the callbacks get screen coordinates instead of client ones.
    QPoint p = m_window ? m_window->ScreenToClient(CMouseState::GetCursorPos())
                        : CMouseState::GetCursorPos();
    if (m_callbacks.onBegin)
        m_callbacks.onBegin(p);
    // Started only after onBegin has returned, so no onTrack can come before it.
    m_timer->start(SamplePeriod(m_period));
}

void CGestureController::Run(TCallbacks callbacks)
{
    Begin(std::move(callbacks));
    QEventLoop loop;
    QTimer poll;
    // Sample knows nothing of this loop, so a second timer watches the flag and ends the loop once
    // it drops.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!m_running)
            loop.quit();
    });
    poll.start(SamplePeriod(m_period));
    if (m_running)
        loop.exec();
}

void CGestureController::Sample()
{
    if (!m_running)
        return;
    CMouseState::TSample sample = CMouseState::Read();
    QPoint p = m_window ? m_window->ScreenToClient(sample.screenPos) : sample.screenPos;
    // Either button keeps the gesture going; with both held, it ends only when both are up.
    if (sample.leftDown || sample.rightDown) {
        if (m_callbacks.onTrack)
            m_callbacks.onTrack(p);
        return;
    }
    // The flag, timer and capture are settled before onEnd, so the callback finds the gesture
    // already over.
    m_running = false;
    m_timer->stop();
    if (m_window)
        m_window->ReleaseCapture();
    if (m_callbacks.onEnd)
        m_callbacks.onEnd(p);
}
