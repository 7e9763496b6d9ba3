// What a score document asks of its score window: the window's placement for the file, and the
// caret, position marker, idle work and repainting of the page panes. Each reaches the document's
// score view; a document without one (a headless document) is left alone.
#include "model/ZinDoc.h"
#include "shell/ZinApp.h"
#include "shell/graphic/GraphicWndMgr.h"
#include "shell/ZinView.h"
#include "shell/ZinWnd.h"
#include "shell/Desktop.h"
#include "shell/panes/PagePane.h"
#include "shell/panes/StatBar.h"

bool CZinApp::GetWindowPlacement(CZinDoc& document, int16_t& maximized, RECT& rect)
{
    CZinView* view = CZinView::FromDocument(document);
    CZinWnd* window = view ? view->GetScoreWindow() : nullptr;
    if (!window)
        return false;
    bool isMaximized = false;
    window->GetPlacement(isMaximized, rect);
    maximized = isMaximized ? 1 : 0;
    return true;
}

void CZinApp::HideCursors(CZinDoc& document)
{
    if (CZinView* view = CZinView::FromDocument(document))
        view->HideCursors();
}

void CZinApp::SetMarkerEnabled(CZinDoc& document, bool on)
{
    CZinView* view = CZinView::FromDocument(document);
    if (!view)
        return;
    if (CPagePane* pane = view->GetLastClickedPane())
        pane->SetMarkerEnabled(on); // erases a drawn marker first
    else
        view->MarkerEnabled() = on;
}

void CZinApp::RedrawPanes(CZinDoc& document)
{
    if (CZinView* view = CZinView::FromDocument(document))
        view->RedrawPanes();
}

void CZinApp::IdleUpdate(CZinDoc& document)
{
    if (CStatBar* bar = GetDesktop() ? GetDesktop()->GetStatBar() : nullptr)
        if (bar->GetDocument() == &document)
            bar->UpdatePanes();
    CZinView* view = CZinView::FromDocument(document);
    CPagePane* pane = view ? view->GetLastClickedPane() : nullptr;
    if (!pane && view && IsPlaying(document.GetScore())) {
        // A score played before any click on its pages: the pane of the cursor's page takes the
        // play marker, follows the play, stops it at the end and polls the tape deck.
        pane = view->FindPagePane(document.GetCursor().pageIndex);
        if (!pane)
            pane = view->GetPagePane(0);
        view->SetLastClickedPane(pane);
    }
    if (pane)
        pane->IdleUpdate();
}

// ---- the graphic window's panes ----------------------------------------------------------------

CView* CZinApp::GetGraphicPane(CZinDoc& document, int row, int column)
{
    // Only the panes that show this document hear of its changes.
    CView* pane = m_graphicWnd ? m_graphicWnd->GetPane(row, column) : nullptr;
    return pane && pane->GetDocument() == &document ? pane : nullptr;
}

CView* CZinApp::GetGraphicWindow(CZinDoc&)
{
    return nullptr; // the window holds no view of its own beside its panes
}

bool CZinApp::InvalidateGraphicPanes(CZinDoc&, CView* except)
{
    return m_graphicWnd && m_graphicWnd->InvalidatePanes(except);
}
