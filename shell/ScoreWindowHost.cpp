/*
 * Requests are forwarded to the document's score view or current page pane, looked up afresh
 * inside the call, so no pane or view pointer is held between calls. The state kept here is the
 * map of device contexts: GetPaneDC puts one in, and ReleasePaneDC takes it out and has the pane
 * show what was drawn. Text editor requests go through the shared text entry state instead.
 */
#include "shell/ScoreWindowHost.h"

#include "model/PagePane.h"
#include "model/ZinDoc.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/DC.h"
#include "shell/TextEdit.h"
#include "shell/TextEntryState.h"
#include "shell/ZinView.h"
#include "shell/panes/PagePane.h"

#include <QCursor>

namespace {

// The cast gives null both when the document has no page pane and when its pane is of another
// class, so callers have one test to make.
CPagePane* CurrentPane(CZinDoc& document)
{
    return dynamic_cast<CPagePane*>(document.GetPagePane());
}

} // namespace

CScoreWindowHost::CScoreWindowHost() = default;
CScoreWindowHost::~CScoreWindowHost() = default;

CDC* CScoreWindowHost::GetPaneDC(CZinDoc& document)
{
    CPagePane* pane = CurrentPane(document);
    if (!pane || !pane->GetWidget())
        return nullptr;
    std::unique_ptr<CDC> dc = pane->GetClientDC();
    // The raw pointer is read before the move below empties dc. It serves as the map key and as
    // the handle the caller gives back to ReleasePaneDC.
    CDC* handed = dc.get();
    if (handed)
        m_dcs[handed] = std::move(dc);
    return handed;
}

void CScoreWindowHost::ReleasePaneDC(CZinDoc& document, CDC* dc)
{
    // GetPaneDC does not store null, so a null, unknown or already released pointer is not found
    // and the pane is left alone.
    auto it = m_dcs.find(dc);
    if (it == m_dcs.end())
        return;
    m_dcs.erase(it);
    // What was drawn through it goes to the screen.
    if (CPagePane* pane = CurrentPane(document))
        pane->ShowDrawing();
}

void CScoreWindowHost::InvalidatePageRect(CZinDoc& document, int16_t page, const RECT& rect)
{
    const TDirtyRect entry{page, rect};
    document.RedrawDirtyRects(&entry, 1);
}

bool CScoreWindowHost::IsPageShown(CZinDoc& document, int16_t page)
{
    if (document.GetPageWnd(page))
        return true;
    // A document without a score view (the headless tool presses panes of its own) shows the
    // page of the pane being clicked.
    const CPagePane* pane = document.GetView() ? nullptr : CPagePane::GetClickedPane();
    // The clicked pane is asked of the class, not of this document, so it may belong to another
    // score: document and page must both match.
    return pane && pane->GetDocument() == &document && pane->GetPageIndex() == page;
}

void CScoreWindowHost::InvalidateView(CZinDoc& document)
{
    if (CZinView* view = CZinView::FromDocument(document))
        view->Invalidate();
}

bool CScoreWindowHost::IsPrintPreview()
{
    return gPrintPreview != 0;
}

bool CScoreWindowHost::IsTextEditorOpen(CZinDoc& document)
{
    return GetTextEntryState().IsTextEntryOpen(document);
}

void CScoreWindowHost::TextEditorCommand(CZinDoc& document, int id)
{
    if (CTextEdit* editor = GetTextEntryState().GetTextEditor(document))
        editor->OnEditCommand(id);
}

void CScoreWindowHost::UpdateTextEditorCommand(CZinDoc& document, CCmdUI* request)
{
    if (CTextEdit* editor = GetTextEntryState().GetTextEditor(document))
        editor->OnUpdateEditCommands(request);
}

void CScoreWindowHost::EndTextEntry(CZinDoc& document)
{
    GetTextEntryState().EndTextEntry(document);
    if (CPagePane* pane = CurrentPane(document))
        pane->EndTextEntry();
}

void CScoreWindowHost::ShowRulers(CZinDoc& document, bool show)
{
    if (CZinView* view = CZinView::FromDocument(document))
        view->ShowRulers(show);
}

void CScoreWindowHost::Print(CZinDoc& document)
{
    if (CZinView* view = CZinView::FromDocument(document))
        view->OnFilePrint(false);
}

void CScoreWindowHost::FitWindowToPage(CZinDoc& document)
{
    if (CZinView* view = CZinView::FromDocument(document))
        view->UpdateLayout();
}

// Replays a mouse move at the pointer's present place, so that the hover is worked out again
// without the mouse having moved.
void CScoreWindowHost::RefreshHover(CZinDoc& document)
{
    CPagePane* pane = CurrentPane(document);
    if (!pane || !pane->GetWidget())
        return;
    const QPoint point = pane->ScreenToClient(QCursor::pos());
    if (!pane->GetClientRect().contains(point))
        return;
    std::unique_ptr<CDC> dc = pane->GetClientDC();
    // The context must be set before OnMouseMove and must outlive EndDrawing; ShowDrawing comes
    // after the drawing has ended.
    BeginDrawing(dc.get());
    pane->OnMouseMove(point.x(), point.y(), 0);
    EndDrawing();
    pane->ShowDrawing();
}

POINT CScoreWindowHost::PaneToView(CZinDoc& document, POINT point)
{
    if (CPagePane* pane = CurrentPane(document)) {
        const RECT inView = pane->GetRectInView();
        // With the pane's corner at 100, 50 in the view, the pane point 10, 20 becomes 110, 70.
        // Without a pane the point comes back unchanged.
        return POINT{point.x + inView.left, point.y + inView.top};
    }
    return point;
}

void CScoreWindowHost::TrackRulerMarks(CZinDoc& document, POINT)
{
    // The rulers follow the pointer itself, wherever it is now.
    if (CZinView* view = CZinView::FromDocument(document))
        view->TrackRulerMarks(true);
}

bool CScoreWindowHost::AutoScroll(CZinDoc& document, POINT viewPoint)
{
    CZinView* view = CZinView::FromDocument(document);
    return view && view->AutoScroll(viewPoint);
}
