/*
 * Erases the hit part of a bar, keeping the bars it affects for undo before each change. Do takes
 * gHitBar, or the task's own bar when that is null, and branches on gHitPartCode; a code that
 * names no jumper, ending or bar number leads to EraseBarline. A hit on the right edge may first
 * be turned into a jumper hit by rewriting the shared hit globals.
 */
#include "editing/clip/EraseBarTask.h"

#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/BarHost.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kEraseBarJumperAtBarline = 8; // a jumper's subtype drawn at the barline
constexpr int kEraseBarSpanOffset = 20;         // 16-bit bar span of a bar-level item

// A record shorter than 22 bytes cannot hold the span and counts as 0, as does a negative span, so
// the undo range never runs backwards. An item in bar 4 with span 2 has bars 4 to 6 kept.
int16_t EraseBarSpanOf(const CBarItem& item)
{
    if (item.Header().length < kEraseBarSpanOffset + 2)
        return 0;
    int16_t span = 0;
    std::memcpy(&span, item.Bytes() + kEraseBarSpanOffset, sizeof span);
    return std::max<int16_t>(span, 0);
}

} // namespace

void CEraseBarTask::EraseBarline()
{
    // The next bar is kept as well, because the third step may change its start barline.
    if (!SaveBarRange(m_barIndex, int16_t(m_barIndex + 1)))
        RaiseMemoryError();
    CBar* bar = m_bar;
    if (bar->GetStartBarline() != kBarlineStandard) {
        bar->SetStartBarline(kBarlineStandard);
    } else if (bar->GetEndBarline() != kBarlineStandard) {
        bar->SetEndBarline(kBarlineStandard);
    } else {
        CBar* next = m_barIndex + 1 < m_score->GetBarCount()
                         ? m_score->GetBar(int16_t(m_barIndex + 1))
                         : nullptr;
        if (next && next->GetLineIndex() == bar->GetLineIndex() &&
            next->GetStartBarline() != kBarlineStandard)
            next->SetStartBarline(kBarlineStandard);
        else
            bar->SetEndBarline(kBarlineInvisible);
    }
    // The barlines show on the whole system.
    SetRedrawAll(true);
}

void CEraseBarTask::Do()
{
    CBar* hitBar = gHitBar ? gHitBar : m_bar;
    if (!hitBar)
        return;
    if (gHitPartCode == kBarPartRightEdge) {
        // A jumper drawn at the barline goes before the barline itself.
        for (int n = 0; n < hitBar->CountJumpers(); ++n) {
            CBarItem* jumper = hitBar->GetJumper(n);
            if (jumper && !(jumper->Rec().flags & kItemInvisible) &&
                jumper->Bytes()[kSubtypeOffset] == kEraseBarJumperAtBarline) {
                // With the hit globals rewritten, the item branch below removes this jumper and
                // the barline stays; the first visible match wins.
                gHitItem = jumper;
                gHitPart = 0;
                gHitPartCode = kBarPartJumper;
                break;
            }
        }
    }
    const int16_t hitIndex = int16_t(hitBar->GetIndex());
    if (gHitPartCode == kBarPartJumper || gHitPartCode == kBarPartEnding) {
        auto* item = gHitItem ? &gHitItem->As<CBarItem>() : nullptr;
        if (!item)
            return;
        // The undo copy is a copy of the list: the live item stays where it is.
        if (!SaveBarRange(hitIndex, int16_t(hitIndex + EraseBarSpanOf(*item))))
            RaiseMemoryError();
        hitBar->RemoveItem(item);
        SetRedrawAll(true);
    } else if (gHitPartCode == kBarPartNumber) {
        m_document->SetCurrentBar(hitIndex, false);
        if (!SaveBar(hitIndex))
            RaiseMemoryError();
        hitBar->RemoveBarNumber();
        SetRedrawAll(true);
    } else {
        EraseBarline();
    }
    m_score->Renumber();
}
