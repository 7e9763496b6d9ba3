#pragma once
// CDragFrame: the 1-pixel outline that shows where a dragged window would land (a palette torn off
// its popup). It stands above every window, takes no input and draws only its frame, so what lies
// under it stays visible; moving it erases it at the old place.
#include <QRect>

#include <memory>

class QWidget;

class CDragFrame
{
public:
    CDragFrame();
    ~CDragFrame();
    CDragFrame(const CDragFrame&) = delete;
    CDragFrame& operator=(const CDragFrame&) = delete;

    // Shows the outline at the screen rectangle (moving it when shown).
    void Show(const QRect& screenRect);
    void Hide();
    bool IsShown() const { return m_shown; }
    QRect GetRect() const { return m_rect; }

private:
    std::unique_ptr<QWidget> m_window;
    QRect m_rect;
    bool m_shown = false;
};
