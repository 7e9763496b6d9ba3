#pragma once
// Set Time Signature (34005): the meter of the cursor's bar and of the bars after it that shared
// its old meter, chosen in dialog 247. Only meters, their display flags and the pickup flag
// change; the bars' contents are re-timed where they stand (Rebar moves them), but the bar's own
// items and the tracks' MIDI data and raw notes past a shortened bar's end go to the bar where
// their time falls. A meter that would time a voice far fuller than its meter past the latest
// time a bar can hold is refused with a message (Rebar spreads such a voice first). What holds: the
// change stops at the first later bar whose meter differs from the old one in numerator,
// denominator, pulses or primary beam groups; later bars that do not restate their meter lose its
// display.
//
// In a score window the bars past the pages on screen wait for idle time (model/DeferredSpacing.h):
// the task does the bars up to them, sends what leaves those bars for the waiting ones aside, and
// leaves the rest of its work (the waiting bars, then what was set aside, in the order the whole
// edit takes them) to be finished before anything else reads the score. The score ends with the
// same bytes either way.
#include "editing/Cruise.h"
#include "model/Meter.h"
#include "model/DeferredSpacing.h"
#include "resources/CommandIds.h"

#include <cstdint>
#include <vector>

class CAddMeterTask : public CCruise, private IWaitingWork
{
public:
    static CAddMeterTask* Create(CZinDoc& document);
    ~CAddMeterTask() override;

    bool Prepare() override;
    void Do() override;

    // The pickup flag the bar gets (set by the dialog).
    int16_t m_pickup = 0;

private:
    // An item on its way past the bars done to a waiting bar: its bytes and its time counted
    // from the start of the first waiting bar.
    struct THeldItem
    {
        int time = 0;
        std::vector<unsigned char> bytes;
    };

    // Whether every voice of the bars the change reaches still ends inside the time range a bar
    // can hold once the new meter times it (a voice far fuller than its meter may not).
    bool FitsTimeRange() const;
    // The first bar that may wait: the bars from it to the end of the change all lie on pages
    // off screen; `end` (the end of the change) when none may.
    int16_t FirstWaitingBar(int16_t end) const;
    // The new meter on the bars from `first` on, up to `stop` (excluded) or to the end of the
    // change, whichever comes first; each bar is saved (the first bar past the change too), retimed
    // and measured, and spaced or left to be spaced. Returns the bar it stopped at.
    int16_t SetMeterFrom(int16_t first, int16_t stop);
    // The bar's own items (tempo changes and the like) that a shorter meter leaves past the end
    // of a bar from `first` up to `end` (excluded) go on to the bar their time now falls in,
    // so that they keep their time in the score (the last bar's end holds what runs past it).
    // Those that would reach a waiting bar are held instead.
    void CarryBarItemsOn(int16_t first, int16_t end);
    // The bar's items past its new end that would reach a waiting bar, taken out and held.
    void HoldBarItems(int16_t bar);
    // The held items into the waiting bars, as their bars would have sent them on.
    void SendHeldBarItems();
    void SendHeldTrackItems(int16_t track);
    // The same for what every track plays at its own time (performed controllers and other MIDI
    // data, raw notes): the notes and rests stay, a voice fuller than its meter.
    void CarryTrackItemsOn(int16_t first, int16_t end);
    // Whether the item at `time` of bar `b` reaches a waiting bar; if so the time is made the
    // time in the first waiting bar.
    bool ReachesWaitingBar(int16_t b, int& time) const;
    // Where a raw note sent on to the bar at the time stands.
    int RawNotePosition(int16_t bar, int time);

    // IWaitingWork: the bars past the pages on screen.
    bool Reaches(int page) const override;
    void Finish() override;

    TMeter m_oldMeter{};       // the cursor's bar's meter before the task
    bool m_changed = false;    // the bars are retimed by the new meter
    int16_t m_waitFrom = -1;   // the first waiting bar; -1 while none waits
    bool m_barItemMet = false; // a bar item past its bar's new end was met before the wait
    std::vector<THeldItem> m_heldBarItems;
    std::vector<std::vector<THeldItem>> m_heldTrackItems; // per track
};
