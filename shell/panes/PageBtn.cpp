#include "shell/panes/PageBtn.h"

#include "foundation/Ticks.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "platform/ui/MouseState.h"

void CPageBtn::OnClick(int, int)
{
    if (!m_document)
        return;
    SetCapture();
    SetDown();
    for (;;) {
        const int32_t started = GetTicks();
        const int last = int(m_document->GetScore().GetPageCount()) - 1;
        const int page = m_document->GetCursor().pageIndex + m_step;
        if (page >= 0 && page <= last)
            m_document->SetCurrentPage(page);
        const int now = m_document->GetCursor().pageIndex;
        if (now <= 0 || now >= last)
            break;
        while (GetTicks() - started < kStepTicks)
            CMouseState::PumpFor(5);
        if (!CMouseState::IsMouseButtonDown())
            break;
    }
    SetUp();
    UpdateWindow();
    ReleaseCapture();
}
