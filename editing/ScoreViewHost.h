#pragma once
// What the document's commands, its task runner and its selection ask of the score view, its
// page panes and the in-place text editor: a device context to draw through, scrolling, redraw
// of page rectangles and whole panes, the view modes and zoom steps, the rulers, printing, the
// hover feedback, the rubber band's ruler marks and scrolling, and the text editor's commands.
// The program's assembly installs the score windows' host (CScoreWindowHost) with
// SetScoreViewHost. The built-in one does what is right for a document without a window, and the
// windows' host keeps it for what needs no window: nothing is drawn or scrolled and no page is
// shown, no print preview runs and no in-place text editor is open (the windows' host asks the
// shell's open text entries); the view mode and the zoom steps change the document itself.
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

class CCmdUI;
class CDC;
class CZinDoc;

class IScoreViewHost
{
public:
    virtual ~IScoreViewHost() = default;

    // A client device context of the document's current page pane (null: none), and its release.
    virtual CDC* GetPaneDC(CZinDoc& document);
    virtual void ReleasePaneDC(CZinDoc& document, CDC* dc);
    // Brings the (already current) bar into sight, scrolling when asked or switching the shown
    // page; true when the view moved, the view then being redrawn.
    virtual bool ScrollToBar(CZinDoc& document, int bar, bool scroll);
    // Invalidates a rectangle (page coordinates) in the pane that shows the page.
    virtual void InvalidatePageRect(CZinDoc& document, int16_t page, const RECT& rect);
    // True when a visible page pane shows the page.
    virtual bool IsPageShown(CZinDoc& document, int16_t page);
    // Invalidates the whole score view.
    virtual void InvalidateView(CZinDoc& document);
    virtual bool IsPrintPreview();

    // The in-place text editor: open or not, its commands and their states, and ending the
    // current pane's pending text entry before another command runs.
    virtual bool IsTextEditorOpen(CZinDoc& document);
    virtual void TextEditorCommand(CZinDoc& document, int id);
    virtual void UpdateTextEditorCommand(CZinDoc& document, CCmdUI* request);
    virtual void EndTextEntry(CZinDoc& document);

    // View modes (0 single page, 1 pages side by side, 2 pages stacked), zoom steps, the
    // rulers, printing and the window's size after a zoom change.
    virtual void SetViewMode(CZinDoc& document, int mode);
    virtual void StepZoom(CZinDoc& document, bool zoomIn);
    virtual void ZoomToRect(CZinDoc& document, const RECT& rect);
    virtual void ShowRulers(CZinDoc& document, bool show);
    virtual void Print(CZinDoc& document);
    virtual void FitWindowToPage(CZinDoc& document);
    // Repeats the current pane's mouse-move handling at the pointer (hover feedback).
    virtual void RefreshHover(CZinDoc& document);

    // The rubber band: a point of the current pane in the view's coordinates, the rulers' marks
    // following the pointer, and scrolling towards a view point (true when the view scrolled).
    virtual POINT PaneToView(CZinDoc& document, POINT point);
    virtual void TrackRulerMarks(CZinDoc& document, POINT point);
    virtual bool AutoScroll(CZinDoc& document, POINT viewPoint);
};

// The installed host, or the built-in default.
IScoreViewHost& GetScoreViewHost();
// Installs a host (null: the default again); the caller keeps it alive while installed.
void SetScoreViewHost(IScoreViewHost* host);
