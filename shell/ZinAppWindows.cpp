// What a score document asks of its score window and the status bar: the window's placement for
// the file, the caret, position marker, idle work and repainting of the page panes, and the
// status bar's panes. Each reaches the document's score view; a document without one (a headless
// document) is left alone.
#include "model/TrkBar.h"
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

void CZinApp::PlaceCaretAtItem(CZinDoc& document, CTrkBar& trkBar, bool offscreen)
{
    // Only the pane on screen that shows the track-bar's page.
    if (auto* pane = dynamic_cast<CPagePane*>(document.GetPageWnd(trkBar.GetPageIndex())))
        pane->PlaceCaretAtItem(trkBar, offscreen);
}

void CZinApp::UpdateStatusBar()
{
    if (CStatBar* bar = GetDesktop() ? GetDesktop()->GetStatBar() : nullptr)
        bar->UpdatePanes(); // it shows the active document
}

void CZinApp::RedrawPanes(CZinDoc& document)
{
    if (CZinView* view = CZinView::FromDocument(document))
        view->RedrawPanes();
}

void CZinApp::IdleUpdate(CZinDoc& document)
{
    // The status bar follows at the end of the document's idle work (UpdateStatusBar).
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
