/*
 * Keeps one hidden or visible helper window and moves it about to draw a drag outline. The first
 * Show creates the window, and later ones only give it a new place and mask. Hide keeps the window
 * for the next Show, so a drag can call both freely.
 */
#include "platform/ui/DragFrame.h"

#include <QRegion>
#include <QWidget>

CDragFrame::CDragFrame() = default;

// Defined here because unique_ptr must see the whole QWidget to delete it, and the header only
// declares it.
CDragFrame::~CDragFrame() = default;

void CDragFrame::Show(const QRect& screenRect)
{
    if (!m_window) {
        m_window = std::make_unique<QWidget>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint |
                                                          Qt::WindowDoesNotAcceptFocus |
                                                          Qt::WindowTransparentForInput);
        m_window->setAttribute(Qt::WA_ShowWithoutActivating);
        m_window->setFocusPolicy(Qt::NoFocus);
        m_window->setObjectName(QStringLiteral("DragFrame"));
        QPalette palette = m_window->palette();
        palette.setColor(QPalette::Window, Qt::black);
        m_window->setPalette(palette);
        m_window->setAutoFillBackground(true);
    }
    m_rect = screenRect;
    m_window->setGeometry(screenRect);
    // Only the frame's pixels belong to the window.
    const QRect inside(1, 1, screenRect.width() - 2, screenRect.height() - 2);
    // A 100 by 50 rectangle loses its inner 98 by 48 and keeps a 1-pixel ring. At a width or
    // height of 2 or less the inner rectangle is invalid, so nothing is cut out and the window is
    // solid.
    m_window->setMask(QRegion(0, 0, screenRect.width(), screenRect.height()) -
                      QRegion(inside.isValid() ? inside : QRect()));
    m_window->show();
    m_shown = true;
}

void CDragFrame::Hide()
{
    if (m_window)
        m_window->hide();
    m_shown = false;
}
