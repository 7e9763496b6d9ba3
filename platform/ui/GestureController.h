#pragma once
// Runs a gesture the program wrote as "while the button is held": the window grabs the mouse, a
// short timer samples the pointer, and the callbacks come in the program's order: OnBegin once,
// OnTrack on every sample while the button is held, OnEnd once after it is released. Run waits in
// a nested event loop until the gesture ends, for callers that need its result at once.
#include <QPoint>

#include <functional>

class CWnd;
class QTimer;

class CGestureController
{
public:
    struct TCallbacks
    {
        std::function<void(QPoint)> onBegin; // pointer in the window's client coordinates
        std::function<void(QPoint)> onTrack;
        std::function<void(QPoint)> onEnd;
    };

    explicit CGestureController(CWnd* window, int periodMs = 15);
    ~CGestureController();

    void Begin(TCallbacks callbacks);
    // Begin, then wait until OnEnd has run.
    void Run(TCallbacks callbacks);
    bool IsRunning() const { return m_running; }

private:
    void Sample();

    CWnd* m_window;
    int m_period;
    QTimer* m_timer = nullptr;
    TCallbacks m_callbacks;
    bool m_running = false;
};
