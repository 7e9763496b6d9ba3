#pragma once
// One kind of performance value of a track drawn over time - note velocities, pitch-wheel,
// channel-pressure or controller events, or the tempo of the bars - as the controller lane of the
// graphic window and the MIDI data editor show and edit it. It says which items belong to the kind
// and what value each gives, builds the events a stroke writes, and makes the lane's edits over a
// span of time, each one undoable change of the document (CScore::BeginChange).
//
// What holds: values are those the lane shows: velocities 0..127, the wheel 0..16383 (the signed
// bend + 8192), pressure and controller values 0..127, tempos 0..500 quarter notes a minute. An
// edit touches only the document's own records: events of the kind, marked deleted (they stay in
// their store until it is next compacted), new events of the kind, and head velocities; every
// record it changes was saved for undo first, bars it appends included.
#include "resources/CommandIds.h"
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CBar;
class CBarItem;
class CScoreTask;
class CTempo;
class CTrkBar;
class CZinDoc;

class CLaneValues
{
public:
    enum EType : int
    {
        kVelocity,
        kWheel,
        kChannelPressure,
        kControl,
        kTempo,
    };
    static constexpr int kTypeCount = 5;
    static constexpr int kMaxDataValue = 127;
    static constexpr int kMaxWheel = 16383;
    static constexpr int kMaxTempo = 500;

    // One value written at an absolute time (ticks from the score's start).
    struct TValuePoint
    {
        int32_t tick = 0;
        int32_t value = 0;
    };

    // type: EType, out of range taken as velocity; controller: the number shown by kControl.
    CLaneValues(int type, int controller);

    int GetType() const { return m_type; }
    int GetController() const { return m_controller; }
    // The largest value of the kind: 16383 for the wheel, 500 for tempo, else 127.
    int GetMaxValue() const { return MaxValueOf(m_type); }
    static int MaxValueOf(int type);

    // The item belongs to the kind (whether it is deleted is not looked at): a note or raw note
    // for velocity, a pitch-bend, channel-pressure or controller event of the lane's controller,
    // or a tempo mark.
    bool IsShownEvent(const CBarItem& item) const;
    // The value the item gives for its head (head counts for notes only) on a lane of its kind:
    // the head's velocity, the signed bend, the pressure, the controller value or the tempo.
    // False (value 0) for an item that gives none.
    bool GetEventValue(const CBarItem& item, int head, int& value) const;

    // ---- building events; shared with the MIDI data editor ----
    // A pitch-bend (storedValue the signed bend), channel-pressure or controller event at the
    // time, made from a zeroed 14-byte record and inserted into the store in time order. Null when
    // the store cannot grow.
    static CBarItem* InsertDataEvent(CTrkBar& trkBar, int type, int controller, int storedValue,
                                     int16_t time);
    // A default tempo mark of the tempo (taken into 10..500) at the time of the bar, with the
    // position the time gives, built in the caller's memory (CTempo::kLength bytes).
    static CTempo& BuildTempoChange(void* memory, CBar& bar, int tempo, int16_t time);

    // ---- edits of the document's current score ----
    // Replaces the kind's events of the track (the bars' own lists for tempo) between t1 and t2
    // (inclusive, in either order) by the points' values (each taken into the kind's range), one
    // event per point, in the bar that holds its time; bars are appended while a point lies past
    // the score's end. Written tempo marks are hidden in the notation. One change task (name 0);
    // false when none could be made. Not for velocities.
    bool WriteValues(CZinDoc& document, int16_t track, int32_t t1, int32_t t2,
                     const std::vector<TValuePoint>& points) const;
    // Removes the kind's events of the track (bars' lists for tempo) in t1..t2, whatever their
    // values; nothing for velocities or when t1 lies past the score. False when nothing ran.
    bool EraseRange(CZinDoc& document, int16_t track, int32_t t1, int32_t t2) const;
    // Gives every head of every note and raw note of the track that starts in t1..t2 the velocity
    // velocityAt(start), taken into 0..127 (no value: the head keeps its own). The track-bars of
    // bars firstBar..lastBar are kept for undo under "Modify Notes" and the walk goes on until a
    // bar starts after walkEnd (heads found there are kept for undo as well). False when firstBar
    // lies past the score or no change task could be made.
    static bool SetVelocities(CZinDoc& document, int16_t track, int32_t firstBar, int32_t lastBar,
                              int32_t t1, int32_t t2, int32_t walkEnd,
                              const std::function<std::optional<int>(int32_t tick)>& velocityAt);

private:
    // Marks deleted the kind's live events in t1..t2 from bar firstBar on; the task keeps what it
    // touches.
    void MarkRangeDeleted(CZinDoc& document, CScoreTask& task, int16_t track, int32_t firstBar,
                          int32_t t1, int32_t t2) const;

    int m_type;
    int m_controller;
};
