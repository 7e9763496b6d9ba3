#include "editing/MeterTask.h"

#include "foundation/Errors.h"
#include "foundation/Messages.h"
#include "platform/MessageBox.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/DeferredSpacing.h"
#include "model/ItemArray.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/RawHead.h"
#include "platform/Exception.h"
#include "editing/TaskDialogs.h"
#include "editing/WorkingMeter.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

TMeter gWorkingMeter{};

namespace {

// The meters differ in what re-times a bar: numerator, denominator or pulses.
bool DiffersInTime(const TMeter& a, const TMeter& b)
{
    return a.numerator != b.numerator || a.denominator != b.denominator || a.pulses != b.pulses;
}

// A later bar whose meter differs from the old one so ends the change.
bool DiffersInMeter(const TMeter& a, const TMeter& b)
{
    return DiffersInTime(a, b) ||
           std::memcmp(a.primaryGroups, b.primaryGroups, sizeof a.primaryGroups) != 0;
}

constexpr int16_t kTextMeterTooLong = 10031;
constexpr int kLatestTime = 32767; // the latest time a bar's item can hold
constexpr int kVoices = 8;

// Where the longest voice of the track-bar ends, its notes and rests timed in a bar of `length`
// ticks: a note or rest of the whole bar's value, and a rest longer than the bar, lasts the bar.
double VoicesEnd(CTrkBar& trkBar, int length)
{
    const int oldLength = trkBar.GetBarDuration();
    std::array<double, kVoices> running{};
    double end = 0;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNoteOrRest())
            continue;
        const auto& head = item->As<CRawHead>();
        if (head.IsGrace())
            continue;
        double ticks = head.GetDuration();
        if (head.GetValueCode() == kValueWholeBar)
            ticks = head.IsHalved() ? length / 2 : length;
        else if (item->IsRest() && oldLength > 0 && ticks >= oldLength)
            ticks = length;
        double& voice = running[std::size_t(std::clamp(item->GetVoice(), 0, kVoices - 1))];
        voice += ticks;
        end = std::max(end, voice);
    }
    return end;
}

} // namespace

CAddMeterTask* CAddMeterTask::Create(CZinDoc& document)
{
    auto* task = new CAddMeterTask;
    task->Init(&document, kCmdSetMeter, 0);
    task->SetRedrawAll(true);
    return task;
}

CAddMeterTask::~CAddMeterTask()
{
    // Only a document that goes drops the task with its work still waiting.
    if (m_document)
        WithdrawWork(*m_document, *this);
}

bool CAddMeterTask::Prepare()
{
    CBar* bar = m_score->GetBar(m_barIndex);
    if (!bar)
        return false;
    TMeter meter = bar->GetMeter();
    m_pickup = bar->IsPickup() ? 1 : 0;
    if (!GetTaskDialogs().RunMeter(meter, &m_pickup))
        return false;
    if (FitsTimeRange())
        return true;
    ShowMessageId(kSeverityCaution, kTextMeterTooLong, MB_OK);
    return false;
}

bool CAddMeterTask::FitsTimeRange() const
{
    TMeter meter = gWorkingMeter;
    meter.Calculate();
    const TMeter oldMeter = m_score->GetBar(m_barIndex)->GetMeter();
    if (meter.barLength <= oldMeter.barLength)
        return true;
    CScoreContextSaver saver;
    for (int16_t b = m_barIndex; b < m_score->GetBarCount(); ++b) {
        CBar& bar = *m_score->GetBar(b);
        if (b != m_barIndex && DiffersInMeter(bar.GetMeter(), oldMeter))
            break;
        bar.MakeCurrent();
        for (int16_t t = 0; t < m_score->GetTrackCount(); ++t) {
            CTrkBar& trkBar = *m_score->GetTrkBar(t, b);
            trkBar.MakeCurrent();
            if (VoicesEnd(trkBar, meter.barLength) > kLatestTime &&
                VoicesEnd(trkBar, oldMeter.barLength) <= kLatestTime)
                return false;
        }
    }
    return true;
}

void CAddMeterTask::Do()
{
    CBar* cursorBar = m_score->GetBar(m_barIndex);
    if (!cursorBar)
        return;
    m_oldMeter = cursorBar->GetMeter();
    const TMeter& oldMeter = m_oldMeter;
    StepBusyCursor();
    if (!SaveRange(m_trackIndex, m_barIndex, m_trackIndex, m_barIndex))
        RaiseMemoryError();
    SetWholeScore(true);
    gWorkingMeter.Calculate();
    m_changed = DiffersInTime(gWorkingMeter, oldMeter) || (m_pickup != 0) != cursorBar->IsPickup();

    // Where the change ends, from the meters alone.
    int16_t end = int16_t(m_barIndex + 1);
    while (end < m_score->GetBarCount() &&
           !DiffersInMeter(m_score->GetBar(end)->GetMeter(), oldMeter))
        ++end;
    const int16_t waitFrom = FirstWaitingBar(end);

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

    if (waitFrom < end) {
        m_waitFrom = waitFrom;
        m_heldTrackItems.assign(std::size_t(m_score->GetTrackCount()), {});
    }
    end = SetMeterFrom(m_barIndex, waitFrom < end ? waitFrom : m_score->GetBarCount());
    if (m_changed) {
        CarryBarItemsOn(m_barIndex, end);
        CarryTrackItemsOn(m_barIndex, end);
    }
    m_score->Renumber();
    m_score->PropagateAttributes();
    if (m_waitFrom >= 0)
        DeferWork(*m_document, *this);
}

int16_t CAddMeterTask::FirstWaitingBar(int16_t end) const
{
    if (!DefersWork(*m_document))
        return end;
    int16_t first = end;
    while (first - 1 > m_barIndex &&
           DefersSpacing(*m_document, *m_score->GetBar(int16_t(first - 1))))
        --first;
    return first;
}

int16_t CAddMeterTask::SetMeterFrom(int16_t first, int16_t stop)
{
    const int16_t tracks = m_score->GetTrackCount();
    int16_t end = first; // past the last bar given the new meter
    for (int16_t b = first; b < m_score->GetBarCount() && b < stop; ++b) {
        StepBusyCursor();
        // The bar's own items too: re-spacing rebuilds its beat chart.
        if (!SaveBar(b) || !SaveBarsAllTracks(b, b))
            RaiseMemoryError();
        CBar& bar = *m_score->GetBar(b);
        if (b != m_barIndex && DiffersInMeter(bar.GetMeter(), m_oldMeter))
            break;
        bar.Rec().meter = gWorkingMeter;
        if (b != m_barIndex && !(bar.Rec().barFlags & kBarMeterChange))
            bar.Rec().meter.displayFlags &= uint8_t(~(kMeterShowMain | kMeterShowComposite));
        for (int16_t t = 0; t < tracks; ++t)
            m_score->GetTrkBar(t, b)->Retime();
        bar.MakeCurrent();
        bar.MeasureContent();
        // The bars off screen are spaced in idle time, after the page is shown again; while
        // later bars wait, the ones done now are spaced at once.
        if (m_changed && m_waitFrom < 0 && DefersSpacing(*m_document, bar))
            DeferSpacing(*m_document, b);
        else if (m_changed)
            bar.Respace(0, tracks - 1);
        end = int16_t(b + 1);
    }
    return end;
}

bool CAddMeterTask::ReachesWaitingBar(int16_t b, int& time) const
{
    if (m_waitFrom < 0 || b >= m_waitFrom)
        return false;
    const int16_t bars = m_score->GetBarCount();
    int rest = time;
    for (int16_t target = b; target + 1 < bars && rest >= m_score->GetBar(target)->GetLength();) {
        rest -= m_score->GetBar(target)->GetLength();
        if (++target == m_waitFrom) {
            time = rest;
            return true;
        }
    }
    return false;
}

void CAddMeterTask::CarryBarItemsOn(int16_t first, int16_t end)
{
    for (int16_t b = first; b < end; ++b) {
        if (b < m_waitFrom)
            HoldBarItems(b);
        if (!CarryItemsPastBarEnd(b))
            RaiseMemoryError();
    }
}

void CAddMeterTask::HoldBarItems(int16_t b)
{
    ForEachItemPastBarEnd(*m_score->GetBar(b), [&](CBarItem& item) {
        m_barItemMet = true;
        int time = item.Rec().time;
        if (!ReachesWaitingBar(b, time))
            return EPastEnd::kLeft;
        m_heldBarItems.push_back({time, {item.Bytes(), item.Bytes() + item.Header().length}});
        return EPastEnd::kTakenOut;
    });
}

void CAddMeterTask::SendHeldBarItems()
{
    for (THeldItem& held : m_heldBarItems) {
        int time = held.time;
        const int16_t target = FindBarOfTime(m_waitFrom, time);
        CBar& into = *m_score->GetBar(target);
        if (!SaveBar(target))
            RaiseMemoryError();
        auto& moved = *reinterpret_cast<CBarItem*>(held.bytes.data());
        moved.Rec().time = int16_t(time);
        into.MakeCurrent();
        moved.Rec().position = int16_t(into.TimeToPos(time));
        if (!into.InsertItem(moved))
            RaiseMemoryError();
    }
    m_heldBarItems.clear();
}

void CAddMeterTask::SendHeldTrackItems(int16_t t)
{
    if (std::size_t(t) >= m_heldTrackItems.size())
        return;
    for (THeldItem& held : m_heldTrackItems[std::size_t(t)]) {
        int time = held.time;
        const int16_t target = FindBarOfTime(m_waitFrom, time);
        if (!SaveTrackBar(t, target))
            RaiseMemoryError();
        auto& moved = *reinterpret_cast<CBarItem*>(held.bytes.data());
        moved.Rec().time = int16_t(time);
        if (!moved.IsData())
            moved.Rec().position = int16_t(RawNotePosition(target, time));
        if (!m_score->GetTrkBar(t, target)->InsertItemCopy(moved))
            RaiseMemoryError();
    }
    m_heldTrackItems[std::size_t(t)].clear();
}

void CAddMeterTask::CarryTrackItemsOn(int16_t first, int16_t end)
{
    for (int16_t t = 0; t < m_score->GetTrackCount(); ++t) {
        // What the bars done before sent on reaches the waiting bars before their own items.
        if (first == m_waitFrom)
            SendHeldTrackItems(t);
        for (int16_t b = first; b < end; ++b) {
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
                if (ReachesWaitingBar(b, time)) {
                    m_heldTrackItems[std::size_t(t)].push_back(
                        {time, {item->Bytes(), item->Bytes() + item->Header().length}});
                    item->MarkDeleted();
                    carried = true;
                    continue;
                }
                const int16_t target = FindBarOfTime(b, time);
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
                    moved.Rec().position = int16_t(RawNotePosition(target, time));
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

int CAddMeterTask::RawNotePosition(int16_t bar, int time)
{
    CBar& into = *m_score->GetBar(bar);
    // By the bar's spacing for its new meter, also where that spacing was left for later.
    FinishDeferredSpacing(*m_document, into.GetPageIndex());
    return into.TimeToPos(time);
}

bool CAddMeterTask::Reaches(int page) const
{
    const CBar* first = m_waitFrom >= 0 ? m_score->GetBar(m_waitFrom) : nullptr;
    return first && page >= first->GetPageIndex();
}

void CAddMeterTask::Finish()
{
    if (m_waitFrom < 0)
        return;
    CScoreContextSaver saver;
    m_score->MakeCurrent();
    gScoreContext.zoom = m_document->GetZoom();
    const int16_t first = m_waitFrom;
    try {
        // The waiting bars are done as the task does its bars with nothing waiting: off screen
        // they are left to be spaced.
        m_waitFrom = -1;
        const int16_t end = SetMeterFrom(first, m_score->GetBarCount());
        m_waitFrom = first;
        if (m_changed) {
            // The bars a bar item goes on to place it by their spacing.
            if (m_barItemMet)
                FinishDeferredSpacing(*m_document);
            SendHeldBarItems();
            CarryBarItemsOn(first, end);
            CarryTrackItemsOn(first, end);
        }
        m_waitFrom = -1;
        m_score->Renumber();
        m_score->PropagateAttributes();
    } catch (const CException&) {
        // Out of memory on the way: the score stays as far as the work came, and the task, whose
        // copies are no longer whole, cannot be undone.
        m_waitFrom = -1;
        m_saved = 0;
    }
    m_heldBarItems.clear();
    m_heldTrackItems.clear();
}
