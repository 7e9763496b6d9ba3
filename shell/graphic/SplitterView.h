#pragma once
// CSplitterView: the base of the six panes of the graphic window. A pane shows the document the
// frame gives it without being entered in the document's own view list (the document's view walk
// reaches the panes through the window's holder), and finds its frame and partner panes once all
// six exist (BindToFrame). Painting goes through OnEraseBkgnd and OnDraw on the pane's backing
// image, so the same drawing runs on a recording surface in the tests.
#include "platform/ui/View.h"

class CDC;
class CDocument;
class CPianoRollViewFrame;
class CZinDoc;

class CSplitterView : public CView
{
public:
    // Shows document (or none); the document's own view list is not touched.
    virtual void SetDocument(CDocument* document);
    // Called once after all six panes of the frame exist; nothing in the base.
    virtual void BindToFrame() {}
    // The background of the client area; true when it was painted. The base fills it with the
    // button-face colour.
    virtual bool OnEraseBkgnd(CDC* dc);
    virtual void OnDraw(CDC* dc) {}

    CZinDoc* GetZinDoc() const;
    // The frame that holds the pane (set by the frame when it makes its panes).
    CPianoRollViewFrame* GetViewFrame() const { return m_viewFrame; }
    void SetViewFrame(CPianoRollViewFrame* frame) { m_viewFrame = frame; }

    // Erases and draws the whole client area on dc (the paint event's work).
    void PaintOn(CDC* dc);

protected:
    void OnPaint(QPainter& painter) override;

private:
    CPianoRollViewFrame* m_viewFrame = nullptr; // not owned
};
