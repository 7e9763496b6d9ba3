/*
 * Answers the score view's requests for a document that has no window, and holds the one host that
 * callers reach through GetScoreViewHost. Requests that need a pane do nothing or return null,
 * false or the point unchanged, while showing a bar, the view mode and the zoom go to the document
 * itself.
 */
#include "editing/ScoreViewHost.h"

#include "model/ZinDoc.h"

namespace {

IScoreViewHost gDefaultHost;
// Not owned: SetScoreViewHost only stores the pointer, and while it is null gDefaultHost answers.
IScoreViewHost* gHost = nullptr;

} // namespace

CDC* IScoreViewHost::GetPaneDC(CZinDoc&)
{
    return nullptr;
}

void IScoreViewHost::ReleasePaneDC(CZinDoc&, CDC*) {}

bool IScoreViewHost::ScrollToBar(CZinDoc& document, int bar, bool scroll)
{
    return document.ShowBar(bar, scroll);
}

void IScoreViewHost::InvalidatePageRect(CZinDoc&, int16_t, const RECT&) {}

bool IScoreViewHost::IsPageShown(CZinDoc&, int16_t)
{
    return false;
}

void IScoreViewHost::InvalidateView(CZinDoc&) {}

bool IScoreViewHost::IsPrintPreview()
{
    return false;
}

bool IScoreViewHost::IsTextEditorOpen(CZinDoc&)
{
    return false;
}

void IScoreViewHost::TextEditorCommand(CZinDoc&, int) {}
void IScoreViewHost::UpdateTextEditorCommand(CZinDoc&, CCmdUI*) {}
void IScoreViewHost::EndTextEntry(CZinDoc&) {}

void IScoreViewHost::SetViewMode(CZinDoc& document, int mode)
{
    // Modes outside 0 to 2 are dropped before the cast; 65537, say, would otherwise narrow to 1.
    if (mode >= 0 && mode <= 2)
        document.SetViewMode(int16_t(mode));
}

void IScoreViewHost::StepZoom(CZinDoc& document, bool zoomIn)
{
    document.StepZoom(zoomIn);
}

void IScoreViewHost::ZoomToRect(CZinDoc& document, const RECT& rect)
{
    document.ZoomToRect(rect);
}
void IScoreViewHost::ShowRulers(CZinDoc&, bool) {}
void IScoreViewHost::Print(CZinDoc&) {}
void IScoreViewHost::FitWindowToPage(CZinDoc&) {}
void IScoreViewHost::RefreshHover(CZinDoc&) {}

POINT IScoreViewHost::PaneToView(CZinDoc&, POINT point)
{
    return point;
}

void IScoreViewHost::TrackRulerMarks(CZinDoc&, POINT) {}

bool IScoreViewHost::AutoScroll(CZinDoc&, POINT)
{
    return false;
}

IScoreViewHost& GetScoreViewHost()
{
    return gHost ? *gHost : gDefaultHost;
}

void SetScoreViewHost(IScoreViewHost* host)
{
    gHost = host;
}
