/*
 * Reads and writes the values shown by a lane of one type: note velocities, one controller, pitch
 * bend, channel pressure or tempo. Data events and tempo changes are replaced, not altered:
 * MarkRangeDeleted marks the old ones in a tick span and WriteValues inserts new ones. Velocities
 * belong to the heads of existing notes, so SetVelocities changes them in place, and WriteValues
 * and EraseRange refuse that type. The writers get a task from BeginChange first, save a bar or
 * track-bar before changing its items, and finish with a redraw.
 */
#include "editing/LaneValues.h"

#include "editing/ScoreTask.h"
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/ItemRecord.h"
#include "model/KindRegistry.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Data.h"
#include "notation/RawNote.h"
#include "notation/Tempo.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <cstring>

namespace {

bool LaneTickInRange(int32_t tick, int32_t first, int32_t last)
{
    // Both ends belong to the range, so a span whose ends are equal still takes the events at that
    // tick.
    return tick >= first && tick <= last;
}

int32_t BarStart(const CScore& score, int32_t bar)
{
    // Needs a bar index inside the score; the callers here check it or take it from a loop bounded
    // by the bar count.
    return int32_t(score.GetBar(int16_t(bar))->GetStartTick());
}

} // namespace

CLaneValues::CLaneValues(int type, int controller)
    : m_type(type >= 0 && type < kTypeCount ? type : kVelocity), m_controller(controller)
{
}

int CLaneValues::MaxValueOf(int type)
{
    switch (type) {
    case kWheel:
        return kMaxWheel;
    case kTempo:
        return kMaxTempo;
    default:
        return kMaxDataValue;
    }
}

bool CLaneValues::IsShownEvent(const CBarItem& item) const
{
    switch (m_type) {
    case kVelocity:
        return item.IsNoteOrRawNote();
    case kWheel:
        return item.IsPitchBend();
    case kChannelPressure:
        return item.IsChannelPressure();
    case kControl:
        // All controllers are one kind of event, so the first data byte decides: a lane for
        // controller 7 leaves out the events of controller 64.
        return item.IsController() && item.As<CData>().GetData1() == m_controller;
    case kTempo:
        return item.IsTempo();
    default:
        return false;
    }
}

// The head index matters only for velocities, where each head of a chord has its own; the other
// types ignore it. Whenever false is returned, value is 0.
bool CLaneValues::GetEventValue(const CBarItem& item, int head, int& value) const
{
    value = 0;
    if (!IsShownEvent(item))
        return false;
    if (m_type == kVelocity) {
        const auto& note = item.As<CRawNote>();
        if (head < 0 || head >= note.GetHeadCount())
            return false;
        value = note.GetHead(head).velocity;
        return true;
    }
    value = item.GetValue();
    return true;
}

// Expects storedValue in the event's own form: WriteValues takes kBendCentre off a wheel value
// before the call, so a centred wheel arrives as 0.
CBarItem* CLaneValues::InsertDataEvent(CTrkBar& trkBar, int type, int controller, int storedValue,
                                       int16_t time)
{
    // Any type other than wheel and channel pressure ends up as a controller event; WriteValues
    // handles tempo before it gets here.
    uint8_t kind = CData::kController;
    if (type == kWheel)
        kind = CData::kPitchBend;
    else if (type == kChannelPressure)
        kind = CData::kChannelPressure;
    alignas(8) unsigned char record[sizeof(TBarItemRec)] = {};
    reinterpret_cast<TScoreItemRec*>(record)->length = int16_t(sizeof record);
    auto& data = ConstructItemOfKind(kind, record)->As<CData>();
    data.SetValue(int16_t(storedValue));
    if (type == kControl)
        data.SetData1(uint8_t(controller));
    data.Rec().time = time;
    return trkBar.InsertItemCopy(data);
}

// Builds the mark in the caller's memory, which must hold CTempo::kLength bytes and outlive the
// returned reference. A tempo below kMinTempo is raised to it, so the lowest lane values share one
// tempo.
CTempo& CLaneValues::BuildTempoChange(void* memory, CBar& bar, int tempo, int16_t time)
{
    const auto value = int16_t(std::clamp<int>(tempo, CTempo::kMinTempo, CTempo::kMaxTempo));
    std::memset(memory, 0, std::size_t(CTempo::kLength));
    CTempo& mark = *CTempo::MakeDefault(memory, value);
    mark.SetValue(value);
    mark.Rec().item.time = time;
    mark.Rec().item.position = int16_t(bar.TimeToPos(time));
    return mark;
}

// Marks the shown events from t1 to t2, both included. An event's tick is its bar's start plus its
// time: time 480 in a bar starting at 1920 is tick 2400. Tempo changes lie in the bar's own list
// and are saved with SaveBar; the other types lie in the track's items and are saved with
// SaveTrackBar, in each case just before the mark is set.
void CLaneValues::MarkRangeDeleted(CZinDoc& document, CScoreTask& task, int16_t track,
                                   int32_t firstBar, int32_t t1, int32_t t2) const
{
    CScore& score = document.GetScore();
    for (int32_t b = std::max<int32_t>(firstBar, 0); b < score.GetBarCount(); ++b) {
        const int32_t start = BarStart(score, b);
        // Later bars start later still, so the walk can end at the first bar that begins after the
        // span.
        if (start > t2)
            break;
        CBar& bar = *score.GetBar(int16_t(b));
        if (m_type == kTempo) {
            CItemArray* list = bar.GetItems();
            if (!list)
                continue;
            for (int16_t i = 0; i < list->GetCount(); ++i) {
                auto* item = static_cast<CBarItem*>(list->GetAt(i));
                if (!item || item->IsDeleted() || !IsShownEvent(*item) ||
                    !LaneTickInRange(start + item->Rec().time, t1, t2))
                    continue;
                task.SaveBar(int16_t(b));
                item->MarkDeleted();
            }
            bar.RefreshItemCache();
            continue;
        }
        CTrkBar* trkBar = score.GetTrkBar(track, int16_t(b));
        if (!trkBar)
            continue;
        for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->IsDeleted() || !IsShownEvent(*item) ||
                !LaneTickInRange(start + item->Rec().time, t1, t2))
                continue;
            task.SaveTrackBar(track, int16_t(b));
            item->MarkDeleted();
        }
    }
}

bool CLaneValues::WriteValues(CZinDoc& document, int16_t track, int32_t t1, int32_t t2,
                              const std::vector<TValuePoint>& points) const
{
    if (m_type == kVelocity)
        return false;
    if (t1 > t2)
        std::swap(t1, t2);
    CScore& score = document.GetScore();
    if (track < 0 || track >= score.GetTrackCount())
        return false;
    const int32_t b1 = score.BarAtTime(t1);
    int32_t b2 = score.BarAtTime(t2);
    // Points may lie beyond t2, so the last bar is moved out to cover them before bars are saved
    // or appended.
    for (const TValuePoint& point : points)
        b2 = std::max(b2, score.BarAtTime(point.tick));
    // The range begun reaches one bar past the span on either side: bars 4 to 6 give 3 to 7. It
    // does not go below bar 0, and its end is held to what int16_t can carry.
    CScoreTask* task = score.BeginChange(0, track, int16_t(std::max<int32_t>(0, b1 - 1)), track,
                                         int16_t(std::min<int32_t>(b2 + 1, INT16_MAX)));
    if (!task)
        return false;
    if (b2 >= score.GetBarCount()) {
        // Appended bars get a track-bar on every track: every track is kept so that undo takes
        // them all back together.
        if (!task->SaveTrackBarArrays(0, int16_t(score.GetTrackCount() - 1)))
            return false;
    }
    bool complete = true;
    // Appends bars until bar b2 exists: with 8 bars and b2 at 9, two are added.
    while (b2 >= score.GetBarCount()) {
        if (score.GetBarCount() >= INT16_MAX || !score.InsertBar(score.GetBarCount())) {
            complete = false;
            break;
        }
    }
    // The old events must be marked before the points are inserted, or the new events inside the
    // span would be marked deleted too.
    MarkRangeDeleted(document, *task, track, b1, t1, t2);

    const int maxValue = GetMaxValue();
    alignas(8) unsigned char tempoRecord[CTempo::kLength];
    for (const TValuePoint& point : points) {
        if (!complete)
            break;
        const int32_t b = score.BarAtTime(point.tick);
        if (point.tick < 0 || b >= score.GetBarCount())
            continue;
        const int32_t time = point.tick - BarStart(score, b);
        const int value = std::clamp(point.value, 0, maxValue);
        if (m_type == kTempo) {
            CBar& bar = *score.GetBar(int16_t(b));
            task->SaveBar(int16_t(b));
            CTempo& mark = BuildTempoChange(tempoRecord, bar, value, int16_t(time));
            mark.Rec().item.flags |= kItemInvisible;
            complete = bar.InsertItem(mark) != nullptr;
            continue;
        }
        CTrkBar* trkBar = score.GetTrkBar(track, int16_t(b));
        task->SaveTrackBar(track, int16_t(b));
        // The lane counts the wheel from 0 to kMaxWheel, while the event stores the distance from
        // the centre.
        const int stored = m_type == kWheel ? value - CData::kBendCentre : value;
        complete = trkBar && InsertDataEvent(*trkBar, m_type, m_controller, stored, int16_t(time));
    }
    if (m_type == kTempo)
        score.PropagateAttributes();
    task->Redraw();
    return true;
}

bool CLaneValues::EraseRange(CZinDoc& document, int16_t track, int32_t t1, int32_t t2) const
{
    if (m_type == kVelocity)
        return false;
    if (t1 > t2)
        std::swap(t1, t2);
    CScore& score = document.GetScore();
    const int32_t b1 = score.BarAtTime(t1);
    // Nothing is appended when erasing: in a score of 8 bars an end in bar 9 is cut back to bar 7,
    // and a span that begins past the last bar is refused below.
    const int32_t b2 = std::min<int32_t>(score.BarAtTime(t2), score.GetBarCount() - 1);
    if (track < 0 || track >= score.GetTrackCount() || b1 >= score.GetBarCount())
        return false;
    CScoreTask* task = score.BeginChange(0, track, int16_t(b1), track, int16_t(b2));
    if (!task)
        return false;
    MarkRangeDeleted(document, *task, track, b1, t1, t2);
    if (m_type == kTempo)
        score.PropagateAttributes();
    task->Redraw();
    return true;
}

// Asks velocityAt for each note head whose tick lies from t1 to t2; an empty answer leaves the
// head as it is. lastBar only sets the range given to BeginChange, while the walk itself runs on
// until a bar starts after walkEnd.
bool CLaneValues::SetVelocities(CZinDoc& document, int16_t track, int32_t firstBar, int32_t lastBar,
                                int32_t t1, int32_t t2, int32_t walkEnd,
                                const std::function<std::optional<int>(int32_t tick)>& velocityAt)
{
    CScore& score = document.GetScore();
    if (track < 0 || track >= score.GetTrackCount() || firstBar < 0 ||
        firstBar >= score.GetBarCount())
        return false;
    if (t1 > t2)
        std::swap(t1, t2);
    lastBar = std::clamp<int32_t>(lastBar, firstBar, score.GetBarCount() - 1);
    CScoreTask* task =
        score.BeginChange(kCmdModifyNotes, track, int16_t(firstBar), track, int16_t(lastBar));
    if (!task)
        return false;
    for (int32_t b = firstBar; b < score.GetBarCount(); ++b) {
        const int32_t start = BarStart(score, b);
        if (start > walkEnd)
            break;
        CTrkBar* trkBar = score.GetTrkBar(track, int16_t(b));
        if (!trkBar)
            continue;
        for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->IsDeleted() || !item->IsNoteOrRawNote())
                continue;
            auto& note = item->As<CRawNote>();
            for (int n = 0; n < note.GetHeadCount(); ++n) {
                THeadRec head = note.GetHead(n);
                // The head's own offset counts, so a head can fall outside its bar: bar start
                // 1920, item time 0 and offset -10 give tick 1910. This is why the walk is bounded
                // by walkEnd and not by t2.
                const int32_t time = start + item->Rec().time + head.startOffset;
                if (!LaneTickInRange(time, t1, t2))
                    continue;
                const std::optional<int> velocity = velocityAt(time);
                if (!velocity)
                    continue;
                // The track-bar is saved only once a head is about to change, and before SetHead.
                // The local head is a copy, so the new velocity takes effect only when SetHead
                // writes it back.
                task->SaveTrackBar(track, int16_t(b));
                head.velocity = uint8_t(std::clamp(*velocity, 0, kMaxDataValue));
                note.SetHead(n, head);
            }
        }
    }
    task->Redraw();
    return true;
}
