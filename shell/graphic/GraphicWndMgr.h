#pragma once
// CGraphicWndMgr: the holder of the program's one graphic window. The application makes it at
// start-up; the window is made hidden then and lives until the program ends: closing it only
// hides it. It shows whichever score is active, and at idle time tells the window's panes when
// the score's current track or its cursor time changed (hints 32002 and 32000).
#include "platform/ui/UiDefs.h"
#include "resources/CommandIds.h"

#include <QRect>

#include <cstdint>

class CMDIFrameWnd;
class CPianoRollViewFrame;
class CView;
class CZinDoc;

class CGraphicWndMgr
{
public:
    static inline const QRect kStartRect{QPoint(30, 100), QPoint(707, 499)}; // (30,100)-(708,500)

    CGraphicWndMgr();
    ~CGraphicWndMgr();
    CGraphicWndMgr(const CGraphicWndMgr&) = delete;
    CGraphicWndMgr& operator=(const CGraphicWndMgr&) = delete;

    // Makes the window, hidden, in main's MDI area; false when it could not be made.
    bool Create(CMDIFrameWnd* main);
    // The caption "Graphic : " and the document's title, and the document to the panes.
    void SetDocument(CZinDoc* document);
    void Show();
    void Hide();
    bool IsVisible() const;
    // The application's idle time: hints 32002 and 32000 to the document's views when the
    // current track or the cursor time changed since they were last sent.
    void OnIdle();
    // A document notification for the window: 4332 (the score changed as a whole) redraws the
    // panes below the ruler.
    void OnDocNotify(int hint);
    bool InvalidatePanes(CView* except);
    CView* GetPane(int row, int column) const;
    // Called when the window goes.
    void OnFrameDestroyed();
    CPianoRollViewFrame* GetFrame() const { return m_frame; }

private:
    CPianoRollViewFrame* m_frame = nullptr; // deleted with the main frame's children
    int m_lastTrack = -1;
    int32_t m_lastTime = -1; // ticks
};
