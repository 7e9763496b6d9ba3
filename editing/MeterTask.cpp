#include "editing/MeterTask.h"

#include "foundation/Errors.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/DeferredSpacing.h"
#include "model/ItemArray.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "editing/TaskDialogs.h"
#include "editing/WorkingMeter.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <cstring>
#include <vector>

TMeter gWorkingMeter{};

namespace {

// The meters differ in what re-times a bar: numerator, denominator or pulses.
bool DiffersInTime(const TMeter& a, const TMeter& b)
{
    return a.numerator != b.numerator || a.denominator != b.denominator || a.pulses != b.pulses;
}

} // namespace

CAddMeterTask* CAddMeterTask::Create(CZinDoc& document)
{
    auto* task = new CAddMeterTask;
    task->Init(&document, kCmdSetMeter, 0);
    task->SetRedrawAll(true);
    return task;
}

bool CAddMeterTask::Prepare()
{
    CBar* bar = m_score->GetBar(m_barIndex);
    if (!bar)
        return false;
    TMeter meter = bar->GetMeter();
    m_pickup = bar->IsPickup() ? 1 : 0;
    return GetTaskDialogs().RunMeter(meter, &m_pickup);
}

void CAddMeterTask::Do()
{
    CBar* cursorBar = m_score->GetBar(m_barIndex);
    if (!cursorBar)
        return;
    const TMeter oldMeter = cursorBar->GetMeter();
    StepBusyCursor();
    if (!SaveRange(m_trackIndex, m_barIndex, m_trackIndex, m_barIndex))
        RaiseMemoryError();
    SetWholeScore(true);
    gWorkingMeter.Calculate();
    const bool changed =
        DiffersInTime(gWorkingMeter, oldMeter) || (m_pickup != 0) != cursorBar->IsPickup();

    TBarRec& rec = cursorBar->Rec();
    rec.barFlags =
        uint8_t((rec.barFlags & ~(kBarPickup | kBarMeterChange)) | (m_pickup ? kBarPickup : 0));
    if (m_barIndex > 0) {
        const CBar* previous = m_score->GetBar(int16_t(m_barIndex - 1));
        // The bar restates the meter it shares with the bar before.
        if (previous && oldMeter.IsEqual(previous->Rec().meter) &&
            (gWorkingMeter.displayFlags & kMeterShowMain))
            rec.barFlags |= kBarMeterChange;
    }

    const int16_t tracks = m_score->GetTrackCount();
    int16_t end = m_barIndex; // past the last bar given the new meter
    for (int16_t b = m_barIndex; b < m_score->GetBarCount(); ++b) {
        StepBusyCursor();
        // The bar's own items too: re-spacing rebuilds its beat chart.
        if (!SaveBar(b) || !SaveBarsAllTracks(b, b))
            RaiseMemoryError();
        CBar& bar = *m_score->GetBar(b);
        const TMeter& meter = bar.GetMeter();
        if (b != m_barIndex &&
            (DiffersInTime(meter, oldMeter) ||
             std::memcmp(meter.primaryGroups, oldMeter.primaryGroups, sizeof meter.primaryGroups)))
            break;
        bar.Rec().meter = gWorkingMeter;
        if (b != m_barIndex && !(bar.Rec().barFlags & kBarMeterChange))
            bar.Rec().meter.displayFlags &= uint8_t(~(kMeterShowMain | kMeterShowComposite));
        for (int16_t t = 0; t < tracks; ++t)
            m_score->GetTrkBar(t, b)->Retime();
        bar.MakeCurrent();
        bar.MeasureContent();
        // The bars off screen are spaced in idle time, after the page is shown again.
        if (changed && DefersSpacing(*m_document, bar))
            DeferSpacing(*m_document, b);
        else if (changed)
            bar.Respace(0, tracks - 1);
        end = int16_t(b + 1);
    }
    if (changed) {
        CarryBarItemsOn(end);
        CarryTrackItemsOn(end);
    }
    m_score->Renumber();
    m_score->PropagateAttributes();
}

void CAddMeterTask::CarryBarItemsOn(int16_t end)
{
    for (int16_t b = m_barIndex; b < end; ++b)
        if (!CarryItemsPastBarEnd(b))
            RaiseMemoryError();
}

void CAddMeterTask::CarryTrackItemsOn(int16_t end)
{
    const int16_t bars = m_score->GetBarCount();
    for (int16_t t = 0; t < m_score->GetTrackCount(); ++t) {
        for (int16_t b = m_barIndex; b < end; ++b) {
            CTrkBar& trkBar = *m_score->GetTrkBar(t, b);
            const int length = m_score->GetBar(b)->GetLength();
            bool carried = false;
            for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd();
                 item = item->GetNext()) {
                if (item->Header().length <= 0)
                    break;
                if (item->IsDeleted() || !(item->IsData() || item->IsRawNote()) ||
                    item->Rec().time < length)
                    continue;
                int time = item->Rec().time;
                int16_t target = b;
                while (target + 1 < bars && time >= m_score->GetBar(target)->GetLength()) {
                    time -= m_score->GetBar(target)->GetLength();
                    ++target;
                }
                time = std::min(time, std::max(m_score->GetBar(target)->GetLength() - 1, 0));
                if (target == b) {
                    item->Rec().time = int16_t(time);
                    continue;
                }
                if (!SaveTrackBar(t, target))
                    RaiseMemoryError();
                std::vector<unsigned char> copy(item->Bytes(),
                                                item->Bytes() + item->Header().length);
                auto& moved = *reinterpret_cast<CBarItem*>(copy.data());
                moved.Rec().time = int16_t(time);
                CTrkBar& into = *m_score->GetTrkBar(t, target);
                // A data item's place holds its message's bytes; a raw note stands at its time.
                if (!item->IsData())
                    moved.Rec().position = int16_t(m_score->GetBar(target)->TimeToPos(time));
                if (!into.InsertItemCopy(moved))
                    RaiseMemoryError();
                item->MarkDeleted();
                carried = true;
            }
            if (carried)
                trkBar.Compact();
        }
    }
}
