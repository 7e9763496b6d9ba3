// What a page draws beyond its systems: the bars of each system and, last, the items the bars
// deferred (texts, pictures, graphics) with the document's title blocks.
#include "model/Page.h"

#include "model/Bar.h"
#include "model/BarHost.h"
#include "model/DeferredItems.h"
#include "model/Line.h"

#include <algorithm>

namespace {

constexpr int kFirstBlockFallback = 480; // page units below the top margin

} // namespace

void CPage::DrawBars(CLine& line, const RECT* area)
{
    for (int n = 0; n < line.Rec().barCount; ++n) {
        CBar* bar = line.GetBar(n);
        if (!bar)
            continue;
        if (area)
            bar->DrawItemsInRect(*area);
        else
            bar->Draw();
    }
}

void CPage::DrawDeferred()
{
    const RECT margins = GetMarginRect();
    int firstTop = margins.top + ToDeviceUnits(kFirstBlockFallback);
    if (const CLine* first = GetLine(0); first && first->Rec().top < margins.bottom)
        firstTop = first->Rec().top;
    GetBarHost().DrawTitleBlocks(*this, firstTop);
    CDeferredItems::DrawAll();
}
