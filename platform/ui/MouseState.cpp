#include "platform/ui/MouseState.h"

#include "platform/ui/PointerPace.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>

namespace {
CMouseState::TSource gPointerSource;
CMouseState::TWarp gPointerWarp;
bool gMovesWithReads = false;
} // namespace

CMouseState::TSample CMouseState::Read()
{
    if (gPointerSource)
        return gPointerSource();
    TSample sample;
    sample.screenPos = QCursor::pos();
    Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    sample.leftDown = buttons & Qt::LeftButton;
    sample.rightDown = buttons & Qt::RightButton;
    return sample;
}

bool CMouseState::IsMouseButtonDown()
{
    TSample sample = Read();
    return sample.leftDown || sample.rightDown;
}

QPoint CMouseState::GetCursorPos()
{
    return Read().screenPos;
}

void CMouseState::SetCursorPos(QPoint screenPos)
{
    if (gPointerWarp)
        gPointerWarp(screenPos);
    else if (!gPointerSource)
        QCursor::setPos(screenPos);
}

void CMouseState::SetSource(TSource source, TWarp warp)
{
    gPointerSource = std::move(source);
    gPointerWarp = std::move(warp);
}

CMouseState::TSource CMouseState::GetSource()
{
    return gPointerSource;
}

CMouseState::TWarp CMouseState::GetWarp()
{
    return gPointerWarp;
}

void CMouseState::PumpFor(int ms)
{
    // A pointer that moves with reads is where it was however long the wait: the two rounds a
    // short wait has, without the sleep between them.
    if (PointerMovesWithReads()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return;
    }
    // Events are processed once more after the time is up, so that a timer due within it has
    // fired however late the last round ran.
    QDeadlineTimer deadline(ms);
    for (;;) {
        const bool expired = deadline.hasExpired();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (expired)
            break;
        QThread::msleep(1);
    }
}

void SetPointerMovesWithReads(bool on)
{
    gMovesWithReads = on;
}

bool PointerMovesWithReads()
{
    return gMovesWithReads && gPointerSource;
}
