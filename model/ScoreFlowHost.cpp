/*
 * Supplies the fallback behaviour for page flow and the two program-wide pointers behind it, the
 * installed host and the progress callback. Flow code asks GetScoreFlowHost each time and gets the
 * installed host or the one static default, so callers need no null test. Progress runs beside
 * this: the base StepProgress goes to the callback, whichever host is active.
 */
#include "model/ScoreFlowHost.h"

#include "model/ProgressStep.h"
#include "model/Score.h"
#include "model/ScoreHost.h"

namespace {

// Without a document there is no preference to ask: systems stay on their pages.
class CDefaultFlowHost : public IScoreFlowHost
{
public:
    bool AutoWrapSystems() const override { return false; }
};

// One object serves all callers while no host is installed, so they share its current page, bar
// and print scale.
CDefaultFlowHost gDefaultFlowHost;
IScoreFlowHost* gFlowHost = nullptr;
TProgressStep gProgressStep = nullptr;

} // namespace

bool StepProgressDisplay()
{
    // With no callback set the answer is true, so a long pass carries on instead of stopping as if
    // cancelled.
    return gProgressStep ? gProgressStep() : true;
}

// Returns the callback it replaces, so that a nested pass can put the outer one back when it ends.
TProgressStep SetProgressStep(TProgressStep step)
{
    const TProgressStep previous = gProgressStep;
    gProgressStep = step;
    return previous;
}

bool IScoreFlowHost::StepProgress()
{
    return StepProgressDisplay();
}

void IScoreFlowHost::UpdatePages(bool) {}

bool IScoreFlowHost::ArrangePanes()
{
    return true;
}

void IScoreFlowHost::RedrawPages() {}

int IScoreFlowHost::GetCurrentPage() const
{
    return m_currentPage;
}

void IScoreFlowHost::SetCurrentPage(int page)
{
    m_currentPage = page;
}

int IScoreFlowHost::GetCurrentBar() const
{
    return m_currentBar;
}

void IScoreFlowHost::SetCurrentBar(int bar, bool)
{
    m_currentBar = bar;
}

int IScoreFlowHost::Unzoom(int value) const
{
    return value;
}

void IScoreFlowHost::ApplyPaperSize(CScore&) {}

void IScoreFlowHost::GetPrinterPrintable(CScore& score, RECT& printable) const
{
    // GetPaper fills both rectangles; the sheet itself is dropped here.
    RECT paper{};
    score.GetHost().GetPaper(paper, printable);
}

int IScoreFlowHost::GetPrintScale() const
{
    return m_printScale;
}

void IScoreFlowHost::SetPrintScale(int percent)
{
    m_printScale = percent;
}

void IScoreFlowHost::ShowMessageId(int) {}

IScoreFlowHost& GetScoreFlowHost()
{
    return gFlowHost ? *gFlowHost : gDefaultFlowHost;
}

void SetScoreFlowHost(IScoreFlowHost* host)
{
    // Only the pointer is kept: the host must outlive its installation, or be replaced with null
    // first.
    gFlowHost = host;
}
