/*
 * Stretches an ending over a run of bars, creating the ending first when the press hit none. Init
 * settles which ending is meant, BeginItemDrag builds a missing one in m_buffer and adds it to
 * m_startBar, and DrawFeedback draws it bar by bar across its span. DragItemEnd turns the drop
 * point into a last bar, saves the bars concerned and stores the span in jumper.target, counted
 * from m_startBar. The end repeat of a first ending moves along with its last bar.
 */
#include "editing/mouse/DragEnding.h"

#include "editing/ScoreViewHost.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/Ending.h"

#include <algorithm>

namespace {

constexpr uint8_t kFirstEnding = 9; // ending subtypes
constexpr uint8_t kSecondEnding = 10;
constexpr uint8_t kEndRepeatMark = 8;    // the jump mark of an end repeat
constexpr int16_t kFirstEndingEnd = -60; // page units: a first ending stops short of its barline
constexpr int kDragCursor = 502;
constexpr int kQuarterBar = 256;

} // namespace

CEnding* CDragEnding::GetEnding() const
{
    return m_item && m_item->IsEnding() ? &m_item->As<CEnding>() : nullptr;
}

void CDragEnding::Init(CZinDoc* document, CScoreItem* item, int32_t nameId)
{
    // An item of another kind gives way to the hit ending if there is one; otherwise the null
    // passed on makes BeginItemDrag create a new ending.
    if (item && !item->IsEnding())
        item = gHitItem && gHitItem->IsEnding() ? gHitItem : nullptr;
    CDragTask::Init(document, item, nameId);
}

void CDragEnding::BeginItemDrag(TDragInfo& drag)
{
    m_startBar = m_bar;
    if (!m_startBar)
        return;
    m_startBar->MakeCurrent();
    if (!GetEnding()) {
        m_document->GetCursor().hitObject = nullptr;
        if (CBarItem* old = m_startBar->GetEnding())
            old->Invalidate();
        m_buffer.fill(0);
        reinterpret_cast<TScoreItemRec*>(m_buffer.data())->length = CEnding::kLength;
        CScoreItem* built = ConstructItemOfKind(CEnding::kKind, m_buffer.data());
        if (!built)
            return;
        // A new ending has an ending's own shape: its bracket line and hooks above the system,
        // its number over the line.
        auto& ending = built->As<CEnding>();
        ending.Init(kFirstEnding);
        TEndingRec& rec = ending.Rec();
        rec.rightX =
            int16_t(m_page ? m_page->FromDeviceUnits(drag.start.x - m_startBar->GetRight()) : 0);
        if (m_newEnding == 2) {
            rec.jumper.subtype = kSecondEnding;
            rec.jumper.count = 2;
            ending.SetText("2");
        }
        // The bar's old endings go before the new one is added, as removing by subtype afterwards
        // could take the new one too.
        m_startBar->RemoveJumper(kFirstEnding);
        m_startBar->RemoveJumper(kSecondEnding);
        // A first ending takes the repeat to its last bar when it is dropped; a second ending
        // leaves the bar's own repeat as it is.
        if (m_newEnding != 2)
            m_startBar->RemoveJumper(kEndRepeatMark);
        CBarItem* added = m_startBar->AddItem(ending);
        if (!added)
            return;
        SetAppCursor(kDragCursor);
        m_item = added;
        m_created = true;
        // The new ending is dragged by its right end, the one part for which DragItemEnd works out
        // a new span.
        gHitPart = kEndingRightEnd;
    }
    CEnding* ending = GetEnding();
    // The target counts bars including the first: from bar 4 a target of 2 ends in bar 5, and a
    // target of 0 is read as 1.
    m_previousLastBar = m_startBar->GetIndex() + std::max<int>(ending->Rec().jumper.target, 1) - 1;
    ending->BeginDrag(&drag);
}

void CDragEnding::DrawFeedback(TDragInfo&)
{
    CEnding* ending = GetEnding();
    if (!ending || !m_startBar)
        return;
    gDragFeedback = 1;
    IScoreViewHost& view = GetScoreViewHost();
    const int last =
        std::min<int>(m_startBar->GetIndex() + std::max<int>(ending->Rec().jumper.target, 1) - 1,
                      m_score->GetBarCount() - 1);
    for (int b = m_startBar->GetIndex(); b <= last; ++b) {
        CBar* bar = m_score->GetBar(int16_t(b));
        if (!bar || !view.IsPageShown(*m_document, bar->GetPageIndex()))
            continue;
        CDC* dc = view.GetPaneDC(*m_document);
        BeginDrawing(dc);
        if (gCurrentArtist)
            gCurrentArtist->SetDrawMode(gFeedbackErased ? R2_NOT : R2_WHITE);
        bar->MakeCurrent();
        ending->DrawInBar(*m_startBar);
        EndDrawing();
        view.ReleasePaneDC(*m_document, dc);
    }
    gDragFeedback = 0;
    // The loop leaves the last drawn bar current, so the task's own bar is put back.
    m_bar->MakeCurrent();
}

void CDragEnding::DragItemEnd(TDragInfo& drag)
{
    CEnding* ending = GetEnding();
    if (!ending || !m_startBar)
        return;
    if (!drag.moved && !m_created) {
        SetUndoable(false);
        ending->EndDrag(&drag);
        return;
    }
    ending->EndDrag(&drag);
    if (gHitPart != kEndingRightEnd)
        return;
    // The bar under the drop, two line spacings lower (inside the system rather than above it).
    TScorePos hit = m_document->GetCursor();
    hit.pageIndex = m_pageIndex;
    const int spacing = m_staff ? m_staff->GetLineSpacing() : 6;
    const int x = drag.current.x;
    m_score->HitTest(x, drag.current.y + 2 * spacing, hit);
    const int start = m_startBar->GetIndex();
    int lastBar = hit.bar ? std::max<int>(hit.barIndex, start) : start;
    int dropX = x;
    if (m_line && hit.line == m_line) {
        const CBar* first = m_score->GetBar(m_line->Rec().firstBar);
        if (x > m_line->Rec().right + 8) {
            // Right of the system the ending runs on into the next one: a first bar of 8 with 4
            // bars gives 12. The clamp further down brings it back inside the score.
            lastBar = m_line->Rec().firstBar + m_line->Rec().barCount;
        } else if (first && x < first->GetLeft() - 8) {
            lastBar = m_line->Rec().firstBar - 1;
        } else if (hit.bar && hit.position <= kQuarterBar && lastBar > start) {
            // A drop in the first quarter of a bar counts for the bar before it: position 200 in
            // bar 6 ends the ending at bar 5.
            lastBar = hit.barIndex - 1;
        }
    } else if (hit.bar && hit.position <= kQuarterBar && lastBar > start) {
        lastBar = hit.barIndex - 1;
    }
    const int barCount = m_score->GetBarCount();
    if (lastBar >= barCount)
        dropX = m_score->GetBar(int16_t(barCount - 1))->GetRight();
    lastBar = std::clamp(lastBar, start, barCount - 1);
    CBar* last = m_score->GetBar(int16_t(lastBar));
    if (lastBar != hit.barIndex)
        dropX = last->GetRight();
    // A first ending's end repeat on a multi-measure rest goes to the rest's last bar: that bar
    // is kept too.
    const int restEnd =
        std::min(lastBar + std::max<int>(last->Rec().multiRestSpan, 1) - 1, barCount - 1);
    // The bars are saved before they change, the old last bar included because it can lose its end
    // repeat. A rest spanning 4 bars from bar 10 extends the range to bar 13.
    for (int b = start; b <= std::max({lastBar, m_previousLastBar, restEnd}); ++b)
        SaveBar(int16_t(b));
    last->MakeCurrent();
    last->Invalidate();
    ending = GetEnding();
    TEndingRec& rec = ending->Rec();
    // Only an existing ending dropped in the same last bar keeps the exact drop point; a new one,
    // or one with another last bar, takes the fixed end for its subtype.
    if (!m_created && lastBar == m_previousLastBar)
        rec.rightX = int16_t(m_page ? m_page->FromDeviceUnits(dropX - last->GetRight()) : 0);
    else
        rec.rightX = rec.jumper.subtype == kFirstEnding ? kFirstEndingEnd : 0;
    rec.jumper.target = int16_t(lastBar - start + 1);
    if (rec.jumper.subtype == kFirstEnding) {
        rec.jumper.count = 1;
        // The old repeat goes before the new one is set, since both can be in the same bar and the
        // reverse order would strip the new repeat.
        if (CBar* previous = m_score->GetBar(int16_t(m_previousLastBar)))
            previous->RemoveJumper(kEndRepeatMark);
        last->SetEndRepeat();
    }
    m_bar->MakeCurrent();
    m_score->Renumber();
}
