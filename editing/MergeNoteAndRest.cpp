#include "editing/MergeNoteAndRest.h"

#include "model/TrkBar.h"
#include "notation/Durations.h"
#include "notation/RawNote.h"

#include <cmath>
#include <cstdint>

namespace {

int RoundedTicks(double ticks)
{
    return static_cast<int>(std::lround(ticks));
}

// The ticks of an item's written value with its dots, whatever tuplet it is in: two triplet
// eighths count as two eighths and make a triplet quarter.
int WrittenTicks(const CRawHead& item)
{
    const int code = item.GetValueCode();
    if (code == kValueWholeBar)
        return RoundedTicks(item.GetDuration());
    return CDurations::GetDuration(static_cast<int16_t>(code), static_cast<int16_t>(item.GetDots()),
                                   0, 0);
}

bool AllHeadsStartTies(const CRawNote& note)
{
    const int count = note.GetHeadCount();
    if (count == 0)
        return false;
    for (int n = 0; n < count; ++n)
        if ((note.GetHead(n).ties & kHeadTieStart) == 0)
            return false;
    return true;
}

// Whether a note of `total` ticks may stand at `time` in a bar of beats of `beat` ticks; `dotted`
// when the total is one and a half times the value of the longer item.
bool MayStandAt(int time, int total, int beat, bool dotted)
{
    if (total <= 0 || beat <= 0)
        return false;
    const int end = time + total;
    const bool fitsBeat = time / beat == end / beat || end % beat == 0;
    if (!fitsBeat)
        return false;
    if (dotted)
        return time % total == 0 || time % beat == 0 || (end % 480 == 0 && total <= 480) ||
               end % 960 == 0;
    const int half = total / 2;
    if (half == 0 || time % half != 0)
        return false;
    switch (total) {
    case 1920:
    case 960:
    case 480:
    case 240:
    case 120:
    case 60:
        return true;
    default:
        return false;
    }
}

// The note tied into the merged note (both in the track-bar) takes the merged note's length when
// the two fill twice its value; the merged note goes.
void JoinTiedPrevious(CTrkBar& trkBar, CRawNote& note)
{
    int head = 0;
    CRawNote* previous = trkBar.GetTiedPrevious(note, head);
    if (!previous || previous == &note || gFoundTrkBar != &trkBar || previous->IsDeleted())
        return;
    const int sum = WrittenTicks(*previous) + WrittenTicks(note);
    if (CDurations::GetTicks(static_cast<int16_t>(previous->GetValueCode())) * 2 != sum)
        return;
    SetValueOfTicks(*previous, sum);
    for (int n = 0; n < previous->GetHeadCount(); ++n) {
        THeadRec earlier = previous->GetHead(n);
        for (int m = 0; m < note.GetHeadCount(); ++m) {
            const THeadRec later = note.GetHead(m);
            if (later.pitch == earlier.pitch && later.line == earlier.line) {
                earlier.duration += later.duration;
                previous->SetHead(n, earlier);
                break;
            }
        }
    }
    note.MarkDeleted();
}

} // namespace

void SetValueOfTicks(CRawHead& note, int ticks)
{
    int16_t index = 0;
    bool dotted = false;
    CDurations::ValueOfTicks(static_cast<int16_t>(ticks), index, dotted);
    note.SetValueCode(index);
    note.SetDots(dotted ? 1 : 0);
}

bool MergeNoteAndRest(CTrkBar& trkBar, CRawHead& note, CRawHead& next)
{
    if (!note.IsNote() || note.IsDeleted() || next.IsDeleted() || &note == &next)
        return false;
    if (!next.IsNoteOrRest())
        return false;
    const bool twoNotes = next.IsNote();
    if (twoNotes && (note.Rec().tupletDivisor != 0 || !AllHeadsStartTies(note.As<CRawNote>())))
        return false;

    const int first = WrittenTicks(note);
    const int second = WrittenTicks(next);
    const CRawHead& longer = second > first ? next : note;
    const int value = CDurations::GetTicks(static_cast<int16_t>(longer.GetValueCode()));
    const int total = first + second;
    const int beat = trkBar.GetBarMeter().pulseLength;
    const bool bothTriplets = note.Rec().tupletDivisor == 3 && next.Rec().tupletDivisor == 3;
    const int time = note.Rec().item.time;
    if (!MayStandAt(time, total, beat, total * 2 == value * 3))
        return false;

    if (bothTriplets) {
        const int code = note.GetValueCode();
        note.SetValueCode(code > 0 ? code - 1 : 0);
        note.SetDots(0);
    } else {
        SetValueOfTicks(note, total);
    }
    if (note.GetValueCode() == kValueQuarter)
        note.SetBeamed(false);
    next.MarkDeleted();
    if (twoNotes)
        JoinTiedPrevious(trkBar, note.As<CRawNote>());
    return true;
}
