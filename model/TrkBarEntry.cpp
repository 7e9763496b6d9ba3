// Entry, rests and performed notes: notes, rests and other items entered at the cursor, gaps of
// a voice filled with rests split at beats, performed notes inserted as played or split between
// two tracks, copied notes merged into a bar and notes tied across bar lines.
#include "model/TrkBar.h"

#include "model/Bar.h"
#include "model/ClefTiming.h"
#include "model/EntrySwitches.h"
#include "model/LiveItems.h"
#include "model/TrkBarItems.h"
#include "model/PerformedNote.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "notation/Beam.h"
#include "notation/Beamer.h"
#include "notation/Durations.h"
#include "notation/EngraverSettings.h"
#include "notation/Note.h"
#include "notation/PitchSpeller.h"
#include "notation/RawNote.h"
#include "notation/Rest.h"
#include "notation/Tie.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kKindNote = 144;
constexpr uint8_t kKindRest = 128;
constexpr uint8_t kKindRawNote = 112;
constexpr int kMaxPlannedRests = 64;
constexpr int kMaxHeads = 255;
constexpr int kWholeIndex = 1;

// One rest of a gap's plan.
struct TPlannedRest
{
    int16_t time;
    int16_t valueIndex;
    uint8_t dots;
    uint8_t tupletDivisor;
    uint8_t tupletMultiplier;
};

// Calls the function for every live item of the run; stops when it gives false.
template <class TFunction> void ForEachLive(const CTrkBar& trkBar, TFunction function)
{
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && !function(*item))
            return;
}

int16_t NarrowTime(double time)
{
    return static_cast<int16_t>(std::clamp(std::trunc(time), -32768.0, 32767.0));
}

// The grace-note size of the current engraver settings, percent.
int GraceSize()
{
    return gEngraver ? (gEngraver->m_graceSize & 0xFF) : 60;
}

// Makes a chord a grace note: the grace bit, the engraver's grace size for the chord and head n,
// the head played just before the beat, the stem up in voices 0-3 and down in voices 4-7.
void MakeGrace(CRawNote& chord, int n)
{
    chord.Rec().head.rhythm |= kRhythmGrace;
    const auto size = static_cast<uint8_t>(GraceSize());
    chord.Header().sizePercent = size;
    THeadRec head = chord.GetHead(n);
    head.sizePercent = size;
    head.startOffset = static_cast<int16_t>(-(head.duration + 1));
    chord.SetHead(n, head);
    chord.SetStemUp(chord.GetVoice() < 4);
}

int PositionOfTime(const CTrkBar& trkBar, int time)
{
    CBar* bar = trkBar.GetBar();
    return bar ? bar->TimeToPos(time) : 0;
}

// A new note or rest of the voice stands among the records of its voice by its time and, beside
// those of the same time, by its place. One that would stand among a tuplet's members goes in
// after the tuplet instead: at its last member's time, right of it.
void KeepEntryBesideTuplets(CTrkBar& trkBar, TScorePos& entry)
{
    const int16_t entered = NarrowTime(entry.time);
    int16_t time = entered;
    int position = entry.position;
    ForEachLive(trkBar, [&](CBarItem& item) {
        if (!item.IsTuplet() || item.GetVoice() != entry.voice || item.GetBarSpan() != 0)
            return true;
        const CRawHead* first = trkBar.FindTieStartNote(item);
        const CRawHead* last = trkBar.FindTieEndNote(item);
        if (!first || !last)
            return true;
        const TBarItemRec& from = first->Rec().item;
        const TBarItemRec& to = last->Rec().item;
        const bool afterFirst =
            time > from.time || (time == from.time && position >= from.position);
        const bool beforeLast = time < to.time || (time == to.time && position <= to.position);
        if (afterFirst && beforeLast) {
            time = to.time;
            position = to.position + 1;
        }
        return true;
    });
    if (time != entered || position != entry.position) {
        entry.time = time;
        entry.position = static_cast<int16_t>(std::min(position, 32767));
    }
}

// Ties join a note to the very next one of its voice: a note or rest entered between two tied
// notes parts them, and the tie before it goes. `next` is the item that follows `note` in the
// voice now.
// Whether the item is a note with a head of the pitch.
bool SharesPitch(const CBarItem& item, int pitch)
{
    if (!item.IsNote())
        return false;
    const auto& chord = item.As<CRawNote>();
    for (int h = 0; h < chord.GetHeadCount(); ++h)
        if (chord.GetHead(h).pitch == pitch)
            return true;
    return false;
}

void PartTieBefore(CTrkBar& holder, CBarItem& note, const CBarItem* next)
{
    if (!note.IsNote())
        return;
    auto& chord = note.As<CNote>();
    for (int h = 0; h < chord.GetHeadCount(); ++h) {
        if ((chord.GetHead(h).ties & kHeadTieStart) == 0)
            continue;
        holder.MakeCurrent();
        CBarItem* tie = holder.FindTieFrom(chord, h);
        if (!tie)
            continue;
        // A tie without an end note leaves the bar by its design, whatever follows; but a note
        // of its pitch entered after it would be the one it ends on, which its tie does not
        // reach: the tie goes.
        int head = 0;
        const CRawHead* end = holder.FindTieTarget(*tie, head, false);
        if ((end && end != next) || (!end && next && SharesPitch(*next, chord.GetHead(h).pitch)))
            chord.RemoveOutgoingTie(h);
    }
    holder.MakeCurrent();
}

// Parts the ties that an entry into the voice came between: in the track-bar, and from the last
// note of the bar before into it. A main note's tie goes on to the next main note, over grace
// notes; a grace note's tie goes on to the very next note or rest, grace or not.
void PartInterruptedTies(CTrkBar& trkBar, int voice)
{
    auto isOfVoice = [voice](const CBarItem& item) {
        return !item.IsDeleted() && item.IsNoteOrRest() && item.GetVoice() == voice;
    };
    auto isGrace = [](const CBarItem& item) { return item.As<CRawHead>().IsGrace(); };
    CBarItem* first = nullptr;    // the voice's first main note or rest
    CBarItem* firstAny = nullptr; // its first note or rest, grace notes included
    CBarItem* previous = nullptr; // the last main note or rest so far
    CBarItem* previousAny = nullptr;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (!isOfVoice(*item))
            continue;
        if (!firstAny)
            firstAny = item;
        if (previousAny && isGrace(*previousAny))
            PartTieBefore(trkBar, *previousAny, item);
        previousAny = item;
        if (isGrace(*item))
            continue;
        if (!first)
            first = item;
        if (previous)
            PartTieBefore(trkBar, *previous, item);
        previous = item;
    }
    CScore* score = gScoreContext.score;
    // The voice's last note goes on to the next bar's first: one that no note of this bar
    // follows now (a grace note it led to became a main note, or the note after it went) parts
    // from a tie that ends elsewhere.
    CTrkBar* after = score && trkBar.GetBarIndex() + 1 < score->GetBarCount()
                         ? score->GetTrkBar(static_cast<int16_t>(trkBar.GetTrackIndex()),
                                            static_cast<int16_t>(trkBar.GetBarIndex() + 1))
                         : nullptr;
    CBarItem* next = nullptr;
    CBarItem* nextAny = nullptr;
    for (CBarItem* item = after ? after->GetItems() : nullptr; item && !item->IsEnd() && !next;
         item = item->GetNext())
        if (isOfVoice(*item)) {
            nextAny = nextAny ? nextAny : item;
            if (!isGrace(*item))
                next = item;
        }
    if (previous)
        PartTieBefore(trkBar, *previous, next);
    if (previousAny && isGrace(*previousAny))
        PartTieBefore(trkBar, *previousAny, nextAny);
    CTrkBar* before = score && trkBar.GetBarIndex() > 0
                          ? score->GetTrkBar(static_cast<int16_t>(trkBar.GetTrackIndex()),
                                             static_cast<int16_t>(trkBar.GetBarIndex() - 1))
                          : nullptr;
    CBarItem* last = nullptr;
    CBarItem* lastAny = nullptr;
    for (CBarItem* item = before ? before->GetItems() : nullptr; item && !item->IsEnd();
         item = item->GetNext())
        if (isOfVoice(*item)) {
            lastAny = item;
            if (!isGrace(*item))
                last = item;
        }
    if (last && first)
        PartTieBefore(*before, *last, first);
    if (lastAny && isGrace(*lastAny) && firstAny)
        PartTieBefore(*before, *lastAny, firstAny);
    // A tie that comes in from the left ends on the voice's first note: an entry before that note
    // leaves it nothing to come from, and it goes with the end mark on its note.
    trkBar.MakeCurrent();
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsTie() || item->GetVoice() != voice ||
            item->GetBarSpan() != 0)
            continue;
        int head = 0;
        const CRawHead* start = trkBar.FindTieTarget(*item, head, true);
        const bool startHere = start && gFoundTrkBar == &trkBar;
        trkBar.MakeCurrent();
        if (startHere)
            continue;
        CRawHead* end = trkBar.FindTieTarget(*item, head, false);
        trkBar.MakeCurrent();
        if (!end || end == first || !end->IsNoteOrRawNote())
            continue;
        auto& note = end->As<CRawNote>();
        THeadRec mark = note.GetHead(head);
        mark.ties &= static_cast<uint8_t>(~kHeadTieEnd);
        note.SetHead(head, mark);
        item->MarkDeleted();
    }
    trkBar.MakeCurrent();
}

// Whether a note or rest of the voice (grace notes aside) other than `except` starts in the
// track-bar at a time from `from` to before `to`.
bool VoiceStartsWithin(CTrkBar& trkBar, int voice, int from, int to, const CBarItem* except)
{
    bool found = false;
    ForEachLive(trkBar, [&](CBarItem& item) {
        if (&item != except && item.IsNoteOrRest() && item.GetVoice() == voice &&
            !item.As<CRawHead>().IsGrace() && item.Rec().time >= from && item.Rec().time < to)
            found = true;
        return !found;
    });
    return found;
}

// The voices with notes in the track-bar: how many there are (a tie curves by it).
int VoicesWithNotes(const CTrkBar& trkBar)
{
    uint8_t seen = 0;
    ForEachLive(trkBar, [&](CBarItem& item) {
        if (item.IsNote())
            seen |= static_cast<uint8_t>(1 << item.GetVoice());
        return true;
    });
    int voices = 0;
    for (int v = 0; v < 8; ++v)
        voices += (seen >> v) & 1;
    return voices;
}

// Inserts the ties made for a note into the track-bar, each taking the note's selected, new and
// deleted marks given in `carried`. False when memory ran out.
bool InsertTiesCarrying(CTrkBar& trkBar, std::vector<unsigned char>& ties, int count,
                        uint8_t carried)
{
    for (int i = 0; i < count; ++i) {
        auto* tie = reinterpret_cast<CBarItem*>(ties.data() + CTie::kLength * i);
        tie->Rec().flags = static_cast<uint8_t>(
            (tie->Rec().flags & ~(kItemSelected | kItemDeleted | kItemNew)) | carried);
        if (!trkBar.InsertItemCopy(*tie))
            return false;
    }
    return true;
}

// The slurs and lines at a note stay with its first part: its later part carries none of them.
void DropCurveMarks(CRawHead& later)
{
    later.SetSlurStart(false);
    later.SetSlurEnd(false);
    later.SetLineStart(false);
    later.SetLineEnd(false);
}

// The written ticks of a value that lasts `ticks` as the note's value (a tuplet member lasts its
// value scaled by the tuplet's ratio, a tremolo's note half of it), as a value is looked up by
// them.
int16_t WrittenTicks(const CBarItem& note, double ticks)
{
    const TRawHeadRec& rec = note.As<CRawHead>().Rec();
    if (rec.tupletDivisor != 0 && rec.tupletMultiplier != 0)
        ticks = ticks * rec.tupletDivisor / rec.tupletMultiplier;
    if (note.As<CRawHead>().IsHalved())
        ticks *= 2;
    return static_cast<int16_t>(std::clamp(ticks, 1.0, 32767.0));
}

// The played ticks of the shortest value a searched part may be written as (a sixty-fourth; a
// tremolo's note lasts half its value). A part shorter than that could only be written longer
// than it lasts, and push what follows it in its voice on by the difference.
int ShortestPart(const CBarItem& note)
{
    const int ticks = CDurations::GetTicks(CDurations::kSearchCount - 1);
    return note.As<CRawHead>().IsHalved() ? ticks / 2 : ticks;
}

// Splits the note into two tied notes of its bar, the first `part` ticks long (a note value);
// the second takes on the note's own ties. The second, or null when memory ran out.
CBarItem* SplitTiedInBar(CTrkBar& trkBar, CBarItem& item, int part, int rest)
{
    CBarItem* first = trkBar.DuplicateItem(&item);
    if (!first)
        return nullptr;
    auto& note = first->As<CRawNote>();
    auto& copy = first->GetNext()->As<CRawNote>();
    int16_t index = 0;
    bool dotted = false;
    CDurations::ValueOfTicks(WrittenTicks(*first, part), index, dotted);
    note.SetValueCode(index);
    note.SetDots(dotted ? 1 : 0);
    CDurations::ValueOfTicks(WrittenTicks(*first, rest), index, dotted);
    copy.SetValueCode(index);
    copy.SetDots(dotted ? 1 : 0);
    const int time = note.Rec().head.item.time + part;
    copy.Rec().head.item.time = NarrowTime(time);
    // Timing walks the items by their places: the second part stands after the first and before
    // the next note or rest of the voice (or a grace note of it), wherever the bar's beat chart
    // (of the music it held before, while a bar is filled again) puts its time. Where the chart
    // puts it at or past that note, it takes its share of the room between the two by its time
    // (half of it when the next note's time tells nothing): the part may be split again, and each
    // of its parts needs a place of its own.
    const int16_t firstTime = note.Rec().head.item.time;
    const int firstPosition = note.Rec().head.item.position;
    int nextPosition = INT_MAX;
    int nextTime = 0;
    ForEachLive(trkBar, [&](CBarItem& other) {
        if (&other != first && &other != first->GetNext() && other.IsNoteOrRest() &&
            other.GetVoice() == first->GetVoice() && other.Rec().time > firstTime &&
            other.Rec().position < nextPosition) {
            nextPosition = other.Rec().position;
            nextTime = other.Rec().time;
        }
        return true;
    });
    const int after = firstPosition + 1;
    const int before = nextPosition == INT_MAX ? INT_MAX : std::max(after, nextPosition - 1);
    int position = PositionOfTime(trkBar, time);
    if (position > before) {
        const int room = nextPosition - firstPosition;
        position =
            nextTime > time
                ? firstPosition + int(int64_t(room) * (time - firstTime) / (nextTime - firstTime))
                : firstPosition + room / 2;
    }
    copy.Rec().head.item.position = static_cast<int16_t>(std::clamp(position, after, before));
    copy.SetBeamed(false);
    copy.Rec().head.rhythm &= static_cast<uint8_t>(~kRhythmBeamCarry);
    DropCurveMarks(copy);
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        if (CBarItem* tie = trkBar.FindTieFrom(note, h))
            if (gFoundTrkBar == &trkBar)
                tie->Rec().position = copy.Rec().head.item.position;
        THeadRec head = note.GetHead(h);
        THeadRec later = copy.GetHead(h);
        later.duration = std::max(head.duration - part, 1);
        later.startOffset = 0;
        later.ties = static_cast<uint8_t>(later.ties | kHeadTieEnd);
        later.accidental &= static_cast<uint8_t>(~kAccShown);
        head.duration = part;
        head.ties = static_cast<uint8_t>(head.ties | kHeadTieStart);
        note.SetHead(h, head);
        copy.SetHead(h, later);
    }
    std::vector<unsigned char> ties(std::size_t(CTie::kLength) * std::size_t(note.GetHeadCount()));
    int made = 0;
    CTie::CreateTies(note, true, copy.Rec().head.item.position, VoicesWithNotes(trkBar),
                     ties.data(), false, made);
    const std::ptrdiff_t offset = copy.Bytes() - trkBar.GetItems()->Bytes();
    const int16_t laterTime = copy.Rec().head.item.time;
    const int16_t laterPosition = copy.Rec().head.item.position;
    const int voice = copy.GetVoice();
    const uint8_t carried = note.Rec().head.item.flags & (kItemSelected | kItemNew);
    if (!InsertTiesCarrying(trkBar, ties, made, carried))
        return nullptr;
    // The ties go in at the first part's time, ahead of the second part: it is found again by
    // its place (no other note or rest of its voice stands there).
    for (CBarItem* found = trkBar.GetItems(); found && !found->IsEnd(); found = found->GetNext()) {
        if (found->Header().length <= 0)
            break;
        if (!found->IsDeleted() && found->IsNote() && found->GetVoice() == voice &&
            found->Rec().time == laterTime && found->Rec().position == laterPosition)
            return found;
    }
    return reinterpret_cast<CBarItem*>(trkBar.GetItems()->Bytes() + offset);
}

uint8_t EngraverAccidentalDistance()
{
    return gEngraver ? static_cast<uint8_t>(gEngraver->m_accidentalDistance) : 1;
}

} // namespace

// ---- heads
// ---------------------------------------------------------------------------------------

CBarItem* CTrkBar::InsertHeads(CBarItem* note, const THeadRec* heads, int count)
{
    if (!note || !note->IsNoteOrRawNote() || count <= 0)
        return note;
    auto* chord = &note->As<CRawNote>();
    const int oldHeads = chord->GetHeadCount();
    if (oldHeads + count > kMaxHeads)
        return nullptr;
    const int headsEnd = CRawNote::kFixedLength + CRawNote::kHeadSize * oldHeads;
    const int oldLength = note->Header().length;
    const int added = CRawNote::kHeadSize * count;
    note = ResizeItem(note, added);
    if (!note)
        return nullptr;
    unsigned char* bytes = note->Bytes();
    if (oldLength > headsEnd)
        std::memmove(bytes + headsEnd + added, bytes + headsEnd,
                     static_cast<std::size_t>(oldLength - headsEnd));
    if (heads)
        std::memcpy(bytes + headsEnd, heads, static_cast<std::size_t>(added));
    else
        std::memset(bytes + headsEnd, 0, static_cast<std::size_t>(added));
    chord = &note->As<CRawNote>();
    chord->Rec().headCount = static_cast<uint8_t>(oldHeads + count);
    return note;
}

// ---- items at the cursor
// -------------------------------------------------------------------------

bool CTrkBar::AddItemAtCursor(const TScorePos& entry, CBarItem& item)
{
    item.InitFromEntry(entry);
    CBarItem* copy = InsertItemCopy(item);
    if (!copy)
        return false;
    copy->Rec().flags |= kItemNew;
    return true;
}

// ---- gaps and rests
// ------------------------------------------------------------------------------

int CTrkBar::FindGaps(int voice, int16_t* starts, int16_t* ends, bool replaceRests)
{
    CTrkBar* previous = gScoreContext.trkBar;
    MakeCurrent();
    double t = GetPickupGap();
    int count = 0;
    auto addGap = [&](double from, int to) {
        if (count < kMaxGaps) {
            starts[count] = NarrowTime(from);
            ends[count] = static_cast<int16_t>(to);
            ++count;
        }
    };
    // The tuplet group being walked: its start and end, and the members so far.
    bool groupOpen = false;
    double groupStart = 0;
    double groupEnd = 0;
    int members = 0;
    double previousDuration = 0;
    bool tiedOn = false; // the voice's last note starts a tie
    const int barLength = GetBarDuration();
    // The time of the grace notes past the bar's end after the voice's last note or rest (-1:
    // none).
    int graceTail = -1;
    ForEachLive(*this, [&](CBarItem& item) {
        if (!item.IsNoteOrRest() || item.GetVoice() != voice)
            return true;
        auto& head = item.As<CRawHead>();
        if (head.IsGrace()) {
            if (graceTail < 0 && item.Rec().time >= barLength)
                graceTail = item.Rec().time;
            return true;
        }
        // A tuplet's rests are its members: they stay with it.
        if (replaceRests && item.IsRest() && !head.IsInTuplet()) {
            item.MarkDeleted();
            return true;
        }
        graceTail = -1;
        tiedOn = false;
        if (item.IsNote()) {
            const auto& note = item.As<CRawNote>();
            for (int h = 0; h < note.GetHeadCount(); ++h)
                tiedOn = tiedOn || (note.GetHead(h).ties & kHeadTieStart) != 0;
        }
        const int time = item.Rec().time;
        if (time - t > 0) {
            addGap(t, time);
            if (groupOpen)
                ++members;
        }
        const double d = head.GetDuration();
        const int divisor = head.Rec().tupletDivisor;
        if (divisor == 0) {
            groupOpen = false;
            t = time + d;
        } else if (groupOpen && d == previousDuration && time < groupEnd) {
            ++members;
            t = groupStart + members * d;
        } else {
            groupOpen = true;
            groupStart = time;
            groupEnd = time + divisor * d;
            members = 1;
            t = time + d + 0.0001;
        }
        previousDuration = d;
        return true;
    });
    // A note tied on to the next one is the last of its voice here: a rest after it would stand
    // between the tie's two notes. Grace notes past the bar's end stand at the end of the note or
    // rest before them, as the tail of a voice fuller than its meter: when that is gone (or
    // shorter), the gap runs up to them.
    if (!tiedOn && graceTail - t >= 1)
        addGap(t, graceTail);
    else if (!tiedOn && barLength > t && (count > 0 || t != 0))
        addGap(t, barLength);
    if (previous)
        previous->MakeCurrent();
    return count;
}

bool CTrkBar::FillGap(int voice, int16_t start, int16_t end, int verticalOffset)
{
    const TMeter meter = GetBarMeter();
    const bool compound =
        (meter.numerator % 3 == 0 && meter.denominator >= 8) || meter.denominator == 8;
    int unit = meter.unitTicks;
    if (unit <= 0)
        unit = meter.denominator > 0 ? 1920 / meter.denominator : 480;
    const int beat = std::max(compound ? 3 * unit : unit, 1);
    const int barLength = GetBarDuration();

    TPlannedRest plan[kMaxPlannedRests];
    int planned = 0;
    int s = start;
    const int e = end;
    while (s < e && planned < kMaxPlannedRests) {
        if (s == 0 && e == barLength) {
            // The whole-bar rest: it takes the bar from its start (the placement stands it in
            // the middle of the bar); a time of half the bar would run the voice half a bar over.
            plan[planned++] = TPlannedRest{0, kWholeIndex, 0, 0, 0};
            break;
        }
        const int k = s / beat;
        const int beatStart = k * beat;
        const int nextBeat = beatStart + beat;
        const int pairEnd = (k % 2 != 0 ? k + 1 : k + 2) * beat;
        int restEnd;
        if (s % beat == 0) {
            restEnd = e >= pairEnd ? pairEnd : e >= nextBeat ? nextBeat : e;
        } else if (e - s == 640) {
            restEnd = e;
        } else {
            restEnd = std::min(e, s + 3 * (s - beatStart));
            if (restEnd - s > 480 && !compound)
                restEnd = std::min(e, s + (s - beatStart));
            if (restEnd > nextBeat && !(s + 2 * beat / 3 == e && !compound))
                restEnd = nextBeat;
        }
        // A rest sounds no longer than its bar: past the bar's end (the tail of a voice fuller
        // than its meter) a longer one would leave what follows it standing alone.
        if (barLength > 0)
            restEnd = std::min(restEnd, s + barLength);
        int16_t index = CDurations::GetValueIndex(static_cast<int16_t>(restEnd - s));
        int d = CDurations::GetTicks(index);
        TPlannedRest rest{static_cast<int16_t>(s), index, 0, 0, 0};
        auto tuplet = [&](int divisor, int multiplier) {
            if (rest.valueIndex > 0)
                --rest.valueIndex;
            rest.tupletDivisor = static_cast<uint8_t>(divisor);
            rest.tupletMultiplier = static_cast<uint8_t>(multiplier);
        };
        if (s + d * 4 / 3 == e) {
            tuplet(3, 2);
            d = d * 4 / 3;
        } else if (s + d < restEnd) {
            if (s + d * 3 / 2 == restEnd) {
                rest.dots = 1;
                d = d * 3 / 2;
            } else if (s + d * 4 / 3 == restEnd) {
                tuplet(3, 2);
                d = d * 4 / 3;
            } else {
                for (int n : {5, 7}) {
                    if (std::abs(s + d * 8 / n - restEnd) <= 1) {
                        tuplet(n, 4);
                        d = restEnd - s;
                        break;
                    }
                }
            }
        }
        if (d <= 0)
            break;
        plan[planned++] = rest;
        s += d;
    }

    for (int i = 0; i < planned; ++i) {
        const TPlannedRest& rest = plan[i];
        CBarItem* item = InsertNewItem(kKindRest, rest.time);
        if (!item)
            return false;
        item->InitAt(voice, rest.time, static_cast<int16_t>(PositionOfTime(*this, rest.time)));
        item->Rec().flags |= kItemNew;
        auto& r = item->As<CRest>();
        r.SetValueCode(rest.valueIndex);
        r.SetDots(rest.dots);
        r.Rec().tupletDivisor = rest.tupletDivisor;
        r.Rec().tupletMultiplier = rest.tupletMultiplier;
        r.Rec().line = static_cast<int8_t>(
            std::clamp(CRest::GetDefaultLine(rest.valueIndex) + verticalOffset, -128, 127));
    }
    return true;
}

// ---- performed notes
// -----------------------------------------------------------------------------

bool CTrkBar::AddRawNote(const TPerformedNote& played)
{
    MakeCurrent();
    CBarItem* item = InsertNewItem(kKindRawNote, played.time);
    if (!item)
        return false;
    item->InitAt(played.voice, played.time,
                 static_cast<int16_t>(PositionOfTime(*this, played.time)));
    item->Rec().flags |= kItemNew;
    auto& chord = item->As<CRawNote>();
    chord.Rec().notation |= kNotationPerformed;
    chord.SetValueCode(kValueQuarter);
    chord.Rec().headCount = 1;

    CTrack* track = GetTrack();
    int pitch = played.pitch;
    if (track && gScoreContext.score && gScoreContext.score->Switches().transposedDisplay)
        pitch += track->GetTransposition();
    pitch = std::clamp(pitch, 0, 127);
    THeadRec head{};
    head.pitch = static_cast<uint8_t>(pitch);
    head.velocity = played.velocity;
    head.performance = played.releaseVelocity;
    head.duration = played.playedDuration;
    head.accidental = kAccShown;
    head.accDistance = EngraverAccidentalDistance();
    chord.SetHead(0, head);

    int clef = 0;
    int key = 0;
    GetClefAndKeyAt(item->Rec().position, clef, key);
    chord.SetHeadType(0, track ? track->GetHeadForPitch(pitch, 0) : kHeadStandard);
    head = chord.GetHead(0);
    CRawNote::SetAccidentalCode(
        head, CPitchSpeller::GetAccidental(static_cast<int16_t>(pitch), static_cast<int16_t>(key)));
    const int line =
        track ? track->PitchToStep(pitch, clef, key)
              : CPitchSpeller::GetStaffStep(static_cast<int16_t>(pitch), static_cast<int16_t>(clef),
                                            static_cast<int16_t>(key));
    head.line = static_cast<int8_t>(std::clamp(line, -128, 127));
    chord.SetHead(0, head);
    chord.SetStemHeight(0);
    chord.SetStemDirection(3, false);
    return true;
}

bool CTrkBar::SplitRawNotes(CTrack& track, int splitPitch)
{
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    CTrkBar* target = links && links->getTrkBar
                          ? links->getTrkBar(static_cast<int16_t>(track.GetIndex() + 1),
                                             static_cast<int16_t>(GetBarIndex()))
                          : nullptr;
    if (!target)
        return true; // no next track: nothing can move
    CTrkBar* next = links->getTrkBar(static_cast<int16_t>(track.GetIndex()),
                                     static_cast<int16_t>(GetBarIndex() + 1));
    const int barLength = GetBarDuration();

    // A performed note's sounding span, its start offset in ticks from this bar's start.
    struct TSpan
    {
        CBarItem* note;
        int start;
        int end;
        int pitch;
    };
    std::vector<TSpan> spans;
    std::vector<bool> moving;
    try {
        auto collect = [&](const CTrkBar& trkBar, int offset) {
            ForEachLive(trkBar, [&](CBarItem& item) {
                if (!item.IsRawNote())
                    return true;
                const THeadRec head = item.As<CRawNote>().GetHead(0);
                const int start = offset + item.Rec().time;
                spans.push_back(
                    TSpan{&item, start, start + std::max(head.duration, 0), head.pitch});
                return true;
            });
        };
        collect(*this, 0);
        const std::size_t own = spans.size();
        if (next)
            collect(*next, barLength);
        moving.assign(spans.size(), false);
        for (std::size_t i = 0; i < own; ++i) {
            const TSpan& n = spans[i];
            bool move = n.pitch < splitPitch;
            for (std::size_t j = 0; j < spans.size(); ++j) {
                const TSpan& other = spans[j];
                // A note already sent down is gone from here.
                if (j == i || moving[j] || other.start >= n.end || other.end <= n.start)
                    continue;
                if (other.pitch < splitPitch && other.pitch < n.pitch - 12)
                    move = false;
                else if (other.pitch >= splitPitch && other.pitch > n.pitch + 12)
                    move = true;
            }
            moving[i] = move;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }

    // Each note leaves this bar once its copy is in the target.
    CTrack* targetTrack = target->GetTrack();
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (!moving[i])
            continue;
        CBarItem* inserted = target->InsertItemCopy(*spans[i].note);
        if (!inserted)
            return false;
        spans[i].note->Rec().flags |= kItemDeleted;
        auto& chord = inserted->As<CRawNote>();
        int clef = 0;
        int key = 0;
        target->GetClefAndKeyAt(inserted->Rec().position, clef, key);
        THeadRec head = chord.GetHead(0);
        CRawNote::SetAccidentalCode(
            head, CPitchSpeller::GetAccidental(head.pitch, static_cast<int16_t>(key)));
        const int line = targetTrack
                             ? targetTrack->PitchToStep(head.pitch, clef, key)
                             : CPitchSpeller::GetStaffStep(head.pitch, static_cast<int16_t>(clef),
                                                           static_cast<int16_t>(key));
        head.line = static_cast<int8_t>(std::clamp(line, -128, 127));
        chord.SetHead(0, head);
    }
    return true;
}

// ---- notes and rests at the cursor
// ---------------------------------------------------------------

bool CTrkBar::AddRestAtCursor(TScorePos& entry)
{
    MakeCurrent();
    KeepEntryBesideTuplets(*this, entry);
    CBarItem* rest = InsertNewItem(kKindRest, NarrowTime(entry.time));
    if (!rest)
        return false;
    rest->InitFromEntry(entry);
    entry.time += rest->As<CRawHead>().GetDuration();
    Retime();
    PartInterruptedTies(*this, entry.voice);
    if (gAutoPosition)
        PlaceItems(entry.voice);
    return true;
}

bool CTrkBar::AddNoteAtCursor(TScorePos& entry, bool addToChord, int staffOffset)
{
    MakeCurrent();
    // The head is entered on the staff it is shown on: its line is read under that staff's clef.
    int clef = 0;
    int key = 0;
    CTrkBar* shownOn = this;
    if (staffOffset != 0 && gScoreContext.score)
        if (CTrkBar* other =
                gScoreContext.score->GetTrkBar(static_cast<int16_t>(GetTrackIndex() + staffOffset),
                                               static_cast<int16_t>(GetBarIndex())))
            shownOn = other;
    shownOn->GetClefAndKeyAt(entry.position, clef, key);
    CRawHead* found = nullptr;
    if (addToChord) {
        const CBar* bar = GetBar();
        const CStaff* staff = gScoreContext.staff;
        const int tolerance = bar && staff ? bar->WidthToPos(staff->GetLineSpacing()) : 0;
        found = FindNoteNear(entry.voice, entry.position, tolerance);
    }
    bool underBeam = false;
    bool newNote = false;
    bool leftGrace = false; // a grace chord became a normal note
    CBeam* graceBeam = nullptr; // the grace beam it left, and the track-bar that holds it
    CTrkBar* beamHolder = nullptr;
    int enteredTime = 0;
    CBarItem* item;
    if (found) {
        if (!found->IsNote())
            return false; // a rest takes no heads
        const auto& chord0 = found->As<CRawNote>();
        const int headType = CRawNote::GetHeadType(chord0.GetHead(0));
        item = InsertHeads(found, nullptr, 1);
        if (!item)
            return false;
        auto& chord = item->As<CRawNote>();
        const int n = chord.GetHeadCount() - 1;
        THeadRec head{};
        head.velocity = static_cast<uint8_t>(entry.velocity);
        head.performance = static_cast<uint8_t>(entry.releaseVelocity);
        head.duration = entry.playedDuration;
        head.line = static_cast<int8_t>(entry.staffStep);
        head.pitch = static_cast<uint8_t>(entry.pitch);
        head.trill = static_cast<uint8_t>((head.trill & 0x1F) | ((staffOffset & 7) << 5));
        CRawNote::SetAccidentalCode(head, entry.accidental);
        head.accDistance = EngraverAccidentalDistance();
        chord.SetHead(n, head);
        chord.SetHeadType(n, headType);
        // A grace note of a tuplet over grace notes alone stays one: as a normal note it would
        // stand under that tuplet, which its time does not fill.
        if (entry.grace || (chord.IsGrace() && chord.IsInTuplet())) {
            MakeGrace(chord, n);
        } else {
            // A normal head makes a grace chord a normal note: it leaves its grace beam, which is
            // fitted again to the grace notes left under it.
            leftGrace = chord.IsGrace();
            graceBeam = leftGrace && chord.IsBeamed() ? FindBeamOf(chord) : nullptr;
            beamHolder = gFoundTrkBar;
            chord.Rec().head.rhythm &= static_cast<uint8_t>(~kRhythmGrace);
            if (graceBeam && beamHolder)
                chord.SetBeamed(false);
            THeadRec added = chord.GetHead(n);
            added.sizePercent = 0;
            added.startOffset = 0;
            chord.SetHead(n, added);
        }
        chord.PlaceHead(n, entry, clef, key);
        THeadRec placed = chord.GetHead(n);
        if (CRawNote::GetAccidental(placed) != kAccNone)
            placed.accidental |= kAccShown;
        chord.SetHead(n, placed);
        entry.position = item->Rec().position;
        entry.time = chord.GetEndTimeExact();
        item->Rec().flags |= kItemNew;
        item->LayoutHeads();
        enteredTime = item->Rec().time;
        // The grace beam is fitted again last: it may grow in this track-bar's block, which
        // then moves, and the chord is not reached through its old address after that.
        if (graceBeam && beamHolder) {
            gBeamer.Begin(beamHolder, true, 0);
            gBeamer.RebuildBeam(graceBeam, 0);
            MakeCurrent();
        }
        // The note it became takes time: it goes after the grace notes of its time. A tie it
        // carried on as a grace note went to the very next note, grace or not; as a main note its
        // tie goes to the next main note, and one that grace notes now part from it goes.
        if (leftGrace) {
            Retime();
            PartInterruptedTies(*this, entry.voice);
        }
    } else {
        KeepEntryBesideTuplets(*this, entry);
        item = InsertNewItem(kKindNote, NarrowTime(entry.time));
        if (!item)
            return false;
        item->InitFromEntry(entry);
        auto& chord = item->As<CRawNote>();
        THeadRec head = chord.GetHead(0);
        head.trill = static_cast<uint8_t>((head.trill & 0x1F) | ((staffOffset & 7) << 5));
        chord.SetHead(0, head);
        chord.PlaceHead(0, entry, clef, key);
        entry.time += chord.GetDuration();
        if (entry.grace)
            MakeGrace(chord, 0);
        item->Rec().flags |= kItemNew;
        newNote = true;
        enteredTime = item->Rec().time;
        if (CBeam* beam = FindBeamOf(chord)) {
            underBeam = true;
            if (chord.GetValueCode() >= kValueEighth)
                beam->Rec().item.workFlags |= kWorkRelayout;
            else
                beam->MarkDeleted();
        }
        if (!chord.IsGrace())
            if (CBarItem* tuplet = FindTupletAt(chord, false))
                tuplet->Rec().workFlags |= kWorkRelayout;
        Retime();
        PartInterruptedTies(*this, entry.voice);
    }
    SetAccidentals();
    if (gAutoPosition)
        PlaceItems(entry.voice);
    const bool tupletAround = newNote && [&] {
        CBarItem* entered = FindItem(entry.voice, static_cast<int16_t>(enteredTime), kKindNote);
        return entered && FindTupletAt(entered->As<CRawHead>(), false) != nullptr;
    }();
    if (gAutoBeam || underBeam) {
        const TMeter meter = GetBarMeter();
        int group = meter.primaryGroups[0] != 0 ? meter.primaryGroups[0] * 240 : meter.unitTicks;
        // Mixed values before the note beam by the quarter.
        ForEachLive(*this, [&](CBarItem& other) {
            if (!other.IsNote() || other.GetVoice() != entry.voice ||
                other.Rec().time >= entry.time)
                return true;
            const auto& note = other.As<CRawHead>();
            if (note.IsGrace())
                return true;
            if (note.GetValueCode() != entry.noteValue || note.GetDots() != 0 ||
                note.Rec().tupletDivisor != 0 ||
                (meter.denominator == 4 && note.GetValueCode() != kValueEighth)) {
                group = 480;
                return false;
            }
            return true;
        });
        if (group <= 0)
            group = 480;
        AutoBeam(entry.voice, static_cast<int16_t>(enteredTime - enteredTime % group));
        if (!tupletAround)
            return true;
    }
    RebeamMarked(0);
    return true;
}

namespace {

// How far the music font's rest glyphs reach above and below their line (layout units, 60 to
// the staff step), by value code: a whole rest hangs under a line, shorter rests reach further
// up the more flags they have.
constexpr int kRestReachUp[CRest::kValueCount] = {120, 120, 75, 191, 39, 159, 279, 399, 579};
constexpr int kRestReachDown[CRest::kValueCount] = {-45, -45, 0, 155, 185, 185, 185, 185, 125};
constexpr int kRestStepUnits = 60;

// The side of the staff a voice's rests keep to among other voices: +1 above, -1 below, 0
// none. A voice whose notes stand higher on average than those of the other voices goes above
// them, a lower one below; with equal averages the voice of the lower number goes above.
int RestSideAmongVoices(const TVoiceStats& stats, int voice)
{
    int32_t sum = 0;
    int notes = 0;
    int firstOther = -1;
    for (int v = 0; v < 8; ++v) {
        if (v == voice || stats.voice[v].notes == 0)
            continue;
        sum += int32_t(stats.voice[v].averageLine) * stats.voice[v].notes;
        notes += stats.voice[v].notes;
        if (firstOther < 0)
            firstOther = v;
    }
    if (notes == 0 || stats.voice[voice].notes == 0)
        return 0;
    const int mine = stats.voice[voice].averageLine * notes;
    if (mine != sum)
        return mine > sum ? 1 : -1;
    return voice < firstOther ? 1 : -1;
}

// Moves the rests of the voice between the times by whole spaces to its side of the staff
// (`side` +1 above, -1 below, 0 none) until they clear the notes of other voices that sound with
// them.
void KeepRestsClearOfVoices(CTrkBar& trkBar, int voice, int side, int16_t from, int16_t to)
{
    if (side == 0)
        return;
    trkBar.MakeCurrent();
    CLiveItems rests(trkBar);
    while (CBarItem* item = rests.Next()) {
        if (!item->IsRest() || item->GetVoice() != voice || item->Rec().time < from ||
            item->Rec().time >= to)
            continue;
        auto& rest = item->As<CRest>();
        if (rest.GetStaffOffset() != 0)
            continue;
        const double start = item->Rec().time;
        const double end = start + rest.GetDuration();
        // The furthest the notes of the other voices sounding with the rest reach towards it,
        // their stems and beams counted: the line a mark over (or under) them would take.
        int reach = side > 0 ? INT_MIN : INT_MAX;
        CLiveItems notes(trkBar);
        while (CBarItem* other = notes.Next()) {
            if (!other->IsNote() || other->GetVoice() == voice || other->GetHeadStaffOffset(0) != 0)
                continue;
            auto& note = other->As<CRawHead>();
            const double noteStart = other->Rec().time;
            if (noteStart >= end || noteStart + note.GetDuration() <= start)
                continue;
            const int line = note.GetMarkPosition(side > 0);
            reach = side > 0 ? std::max(reach, line) : std::min(reach, line);
        }
        if (reach == INT_MIN || reach == INT_MAX)
            continue;
        // Whole spaces at a time away from them, until the glyph clears the line.
        const int code = std::clamp<int>(rest.GetValueCode(), 0, CRest::kValueCount - 1);
        int line = rest.Rec().line;
        for (int step = 0; step < 64; ++step) {
            const bool clear =
                side > 0 ? line * kRestStepUnits - kRestReachDown[code] >= reach * kRestStepUnits
                         : line * kRestStepUnits + kRestReachUp[code] <= reach * kRestStepUnits;
            if (clear)
                break;
            line += 2 * side;
        }
        rest.Rec().line = static_cast<int8_t>(std::clamp(line, -128, 127));
    }
}

} // namespace

bool CTrkBar::FillWithRests(int voice, bool replaceRests, bool toBarEnd)
{
    int16_t starts[kMaxGaps];
    int16_t ends[kMaxGaps];
    // With several voices holding notes, a voice's rests keep to its side of the staff: the side
    // its notes take beside the other voices'. They start four spaces out from their usual
    // lines when the voice's notes stand on that side of the staff's middle, else on them, and
    // move on by whole spaces until they clear the notes of the other voices sounding with them.
    TVoiceStats stats;
    int offset = 0;
    int side = 0;
    if (GetVoiceStats(stats) > 1 && voice >= 0 && voice < 8) {
        const int average = stats.voice[voice].averageLine;
        offset = average > 2 ? 8 : average < 2 ? -8 : 0;
        side = RestSideAmongVoices(stats, voice);
        if ((offset > 0 && side < 0) || (offset < 0 && side > 0))
            offset = 0;
    }
    const int count = FindGaps(voice, starts, ends, replaceRests);
    int filled = 0;
    for (int i = 0; i < count; ++i) {
        if (!toBarEnd && ends[i] >= GetBarDuration())
            continue;
        if (!FillGap(voice, starts[i], ends[i], offset))
            return false;
        ++filled;
    }
    if (filled > 0) {
        SortItems();
        for (int i = 0; i < count; ++i)
            if (toBarEnd || ends[i] < GetBarDuration())
                KeepRestsClearOfVoices(*this, voice, side, starts[i], ends[i]);
        PlaceItems(voice);
        RetimeClefs(*this); // a clef before the new rests may govern one of them
    }
    return true;
}

// ---- notes across the bar line
// -------------------------------------------------------------------

bool CTrkBar::ExtendWithTies(CBarItem* note)
{
    if (!note || !note->IsNoteOrRest())
        return true;
    MakeCurrent();
    std::vector<unsigned char> original(note->Bytes(), note->Bytes() + note->Header().length);
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    CTrkBar* bar = this;
    double remaining = note->As<CRawHead>().GetDuration();
    int placed = 0;        // ticks placed in earlier bars
    bool lastPart = false; // the note now stands as its part in a later bar
    while (note->Rec().time + remaining > bar->GetBarDuration()) {
        CTrkBar* next = links && links->getTrkBar
                            ? links->getTrkBar(static_cast<int16_t>(GetTrackIndex()),
                                               static_cast<int16_t>(bar->GetBarIndex() + 1))
                            : nullptr;
        if (!next)
            break; // the last bar: the note stays as it is
        const int fits = bar->GetBarDuration() - note->Rec().time;
        if (fits <= 0)
            break;
        // A tie joins a note to the very next one of its voice: the note goes on into the next
        // bar only as the last of its voice here and ahead of all its voice holds there. A voice
        // fuller than its bar keeps the note as it is.
        const int voice = note->GetVoice();
        const double carried = std::min(remaining - fits, double(next->GetBarDuration()));
        if (VoiceStartsWithin(*bar, voice, note->Rec().time, INT_MAX, note) ||
            VoiceStartsWithin(*next, voice, 0, int(std::ceil(carried)), nullptr))
            break;
        // The part in this bar is one note value: a part that no value fills becomes tied notes
        // of this bar first, the longest value first, so that the last one reaches the barline.
        // Ticks left over that no value is as short as (music off the beat's grid) are played
        // by the last of them, written a little shorter than it lasts: as a value they would
        // carry the voice over the barline.
        if (note->IsNote() && note->As<CRawHead>().Rec().tupletDivisor == 0) {
            int16_t partIndex = 0;
            bool partDotted = false;
            CDurations::ValueOfTicks(WrittenTicks(*note, fits), partIndex, partDotted);
            const int valueTicks = CDurations::GetTicks(partIndex);
            int part = partDotted ? valueTicks + valueTicks / 2 : valueTicks;
            if (note->As<CRawHead>().IsHalved())
                part /= 2;
            if (part > 0 && part < fits && fits - part >= ShortestPart(*note)) {
                note = SplitTiedInBar(*bar, *note, part, int(std::min(remaining - part, 32767.0)));
                if (!note)
                    return false;
                bar->MakeCurrent();
                placed += part;
                remaining -= part;
                continue;
            }
        }
        int16_t index = 0;
        bool dotted = false;
        CDurations::ValueOfTicks(WrittenTicks(*note, fits), index, dotted);
        auto* head = &note->As<CRawHead>();
        head->SetValueCode(index);
        head->SetDots(dotted ? 1 : 0);
        // The note's own ties move on with its last part.
        std::vector<std::vector<unsigned char>> saved;
        std::vector<bool> runsOff; // of each saved tie: no note carries its end
        if (note->IsNote()) {
            auto& chord = note->As<CRawNote>();
            auto& kept = reinterpret_cast<CBarItem*>(original.data())->As<CRawNote>();
            for (int n = 0; n < chord.GetHeadCount(); ++n) {
                THeadRec h = chord.GetHead(n);
                if ((h.ties & kHeadTieStart) == 0)
                    continue;
                if (CBarItem* tie = bar->FindTieFrom(chord, n)) {
                    int endHead = 0;
                    runsOff.push_back(bar->FindTieTarget(*tie, endHead, false) == nullptr);
                    bar->MakeCurrent();
                    saved.emplace_back(tie->Bytes(), tie->Bytes() + tie->Header().length);
                    tie->Rec().flags |= kItemDeleted | kItemNew;
                } else {
                    h.ties &= static_cast<uint8_t>(~kHeadTieStart);
                    chord.SetHead(n, h);
                    THeadRec k = kept.GetHead(n);
                    k.ties &= static_cast<uint8_t>(~kHeadTieStart);
                    kept.SetHead(n, k);
                }
            }
        }
        if (note->IsNote()) {
            auto& chord = note->As<CRawNote>();
            const int heads = chord.GetHeadCount();
            std::vector<unsigned char> ties(std::size_t(CTie::kLength) * std::size_t(heads), 0);
            int tieCount = 0;
            CTie::CreateTies(chord, false, 0, VoicesWithNotes(*bar), ties.data(), false, tieCount);
            for (int n = 0; n < heads; ++n) {
                THeadRec h = chord.GetHead(n);
                h.duration = fits;
                h.ties |= kHeadTieStart;
                chord.SetHead(n, h);
            }
            const uint8_t carried = note->Rec().flags & (kItemSelected | kItemDeleted | kItemNew);
            const auto offset = note->Bytes() - bar->GetItems()->Bytes();
            if (!InsertTiesCarrying(*bar, ties, tieCount, carried))
                return false;
            note = reinterpret_cast<CBarItem*>(bar->GetItems()->Bytes() + offset);
        }
        // The rest of the note starts the next bar, tied from this one.
        placed += fits;
        remaining -= fits;
        std::vector<unsigned char> copy = original;
        auto* continued = reinterpret_cast<CBarItem*>(copy.data());
        continued->Rec().time = 0;
        continued->Rec().position = 0;
        auto& rest = continued->As<CRawHead>();
        rest.SetBeamed(false);
        rest.Rec().rhythm &= static_cast<uint8_t>(~kRhythmBeamCarry);
        DropCurveMarks(rest);
        CDurations::ValueOfTicks(WrittenTicks(*continued, remaining), index, dotted);
        rest.SetValueCode(index);
        rest.SetDots(dotted ? 1 : 0);
        if (continued->IsNote()) {
            auto& chord = continued->As<CRawNote>();
            for (int n = 0; n < chord.GetHeadCount(); ++n) {
                THeadRec h = chord.GetHead(n);
                h.duration -= placed;
                h.ties |= kHeadTieEnd;
                h.accidental &= static_cast<uint8_t>(~kAccShown);
                chord.SetHead(n, h);
            }
        }
        CBarItem* inserted = next->InsertItemCopy(*continued);
        if (!inserted)
            return false;
        const bool nextIsLast = !links->getTrkBar(static_cast<int16_t>(GetTrackIndex()),
                                                  static_cast<int16_t>(next->GetBarIndex() + 1));
        for (std::size_t i = 0; i < saved.size(); ++i) {
            auto* tie = reinterpret_cast<CBarItem*>(saved[i].data());
            tie->Rec().time = 0;
            tie->Rec().position = 0;
            // The tie is the one the note carried, flags and all: one the current operation put
            // in (a pasted tie that finds its end note later) still counts as its own.
            tie->Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
            TTieTypeRec& anchors = tie->As<CTieType>().Rec();
            if (!runsOff[i]) {
                // It ends a bar nearer than it did.
                anchors.endBarOffset = std::max<int16_t>(0, int16_t(anchors.endBarOffset - 1));
            } else if (nextIsLast) {
                // A tie to no note runs off the bar the note's last part goes to: to its end in
                // the score's last bar, else into the bar after it.
                anchors.endBarOffset = 0;
                anchors.endPosition = CTieType::kLastPosition;
            } else {
                anchors.endBarOffset = 1;
            }
            const auto offset = inserted->Bytes() - next->GetItems()->Bytes();
            if (!next->InsertItemCopy(*tie))
                return false;
            inserted = reinterpret_cast<CBarItem*>(next->GetItems()->Bytes() + offset);
        }
        next->MakeCurrent();
        inserted->LayoutHeads();
        bar = next;
        note = inserted;
        lastPart = true;
    }
    // The part that ends the note in its last bar lasts what is left of it: where no one value
    // does, it becomes tied notes of that bar, the longest value first (a shorter note would
    // leave a gap before the note its tie goes on to). Ticks left over that no value is as
    // short as stay with the last part, as in the bars before.
    while (lastPart && note->IsNote() && note->As<CRawHead>().Rec().tupletDivisor == 0) {
        const int part = int(note->As<CRawHead>().GetDuration());
        if (part <= 0 || part >= remaining || remaining - part < ShortestPart(*note))
            break;
        note = SplitTiedInBar(*bar, *note, part, int(std::min(remaining - part, 32767.0)));
        if (!note)
            return false;
        bar->MakeCurrent();
        remaining -= part;
    }
    MakeCurrent();
    return true;
}

// ---- merged notes
// --------------------------------------------------------------------------------

CBarItem* CTrkBar::MergeNote(const CBarItem& note, int32_t length, int voice)
{
    if (!note.IsNoteOrRawNote())
        return nullptr;
    MakeCurrent();
    std::vector<unsigned char> bytes(note.Bytes(), note.Bytes() + note.Header().length);
    auto& copy = reinterpret_cast<CBarItem*>(bytes.data())->As<CRawNote>();
    const int copyTime = copy.Rec().head.item.time;
    const int64_t spanEnd = int64_t(copyTime) + length;
    int clef = 0;
    int key = 0;
    GetClefAndKeyAt(copy.Rec().head.item.position, clef, key);
    const CTrack* track = GetTrack();
    for (int n = 0; n < copy.GetHeadCount(); ++n) {
        if (track && track->IsPercussion()) {
            THeadRec h = copy.GetHead(n);
            h.line = static_cast<int8_t>(track->PitchToStep(h.pitch, clef, key));
            copy.SetHead(n, h);
        } else {
            copy.SpellHead(n, clef, key);
        }
    }

    // The voices sounding over the copy's span, and a chord of the voice to join. A note lasts
    // to its own end or, when a head is tied on, to the end of that head's chain of ties.
    uint8_t used = 0;
    CBarItem* chordFound = nullptr;
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    const int barCount = links && links->getBarCount ? links->getBarCount() : 0;
    auto trkBarAt = [&](int b) -> CTrkBar* {
        if (b == GetBarIndex())
            return this;
        if (!links || !links->getTrkBar || b < 0 || b >= barCount)
            return nullptr;
        return links->getTrkBar(static_cast<int16_t>(GetTrackIndex()), static_cast<int16_t>(b));
    };
    // Ticks from this bar's start to the start of bar b (negative for an earlier bar).
    auto barOffset = [&](int b) {
        int64_t ticks = 0;
        for (int i = GetBarIndex(); i < b; ++i)
            if (CTrkBar* trkBar = trkBarAt(i))
                ticks += trkBar->GetBarDuration();
        for (int i = b; i < GetBarIndex(); ++i)
            if (CTrkBar* trkBar = trkBarAt(i))
                ticks -= trkBar->GetBarDuration();
        return ticks;
    };
    CTrkBar* bar = this;
    int64_t offset = 0;
    for (int b = GetBarIndex(); bar && offset < spanEnd;) {
        CLiveItems items(*bar);
        while (CBarItem* item = items.Next()) {
            if (!item->IsNote() || (voice >= 0 && item->GetVoice() != voice))
                continue;
            auto& chord = item->As<CRawNote>();
            const int64_t start = offset + item->Rec().time;
            int64_t end = offset + int64_t(chord.GetEndTimeExact());
            for (int n = 0; n < chord.GetHeadCount(); ++n) {
                if ((chord.GetHead(n).ties & kHeadTieStart) == 0)
                    continue;
                TTieChainEnd chainStart;
                TTieChainEnd chainEnd;
                bar->FollowTieChain(chord, n, chainStart, chainEnd);
                end = std::max(end, barOffset(chainEnd.barIndex) + int64_t(chainEnd.time));
            }
            const bool overlapsHere = bar == this && start <= copyTime && end > copyTime;
            const bool overlapsEnd = start < spanEnd && end >= spanEnd;
            if (overlapsHere || overlapsEnd)
                used |= static_cast<uint8_t>(1 << item->GetVoice());
            // A chord of the copy's own length takes it (one of its value with another dot or
            // tuplet ratio does not), or one that lasts over the whole span.
            if (bar == this && !chordFound && start == copyTime &&
                (end >= spanEnd || chord.GetDuration() == copy.GetDuration()))
                chordFound = item;
        }
        offset += bar->GetBarDuration();
        bar = trkBarAt(++b);
    }
    MakeCurrent();

    const double holderLength =
        chordFound ? chordFound->As<CRawHead>().GetDuration() : copy.GetDuration();
    for (int n = 0; n < copy.GetHeadCount(); ++n) {
        THeadRec h = copy.GetHead(n);
        if (holderLength < length)
            h.ties |= kHeadTieStart;
        else
            h.ties &= static_cast<uint8_t>(~kHeadTieStart);
        copy.SetHead(n, h);
    }

    CBarItem* result;
    if (chordFound) {
        std::vector<THeadRec> heads(static_cast<std::size_t>(copy.GetHeadCount()));
        for (int n = 0; n < copy.GetHeadCount(); ++n)
            heads[static_cast<std::size_t>(n)] = copy.GetHead(n);
        result = InsertHeads(chordFound, heads.data(), copy.GetHeadCount());
        if (!result)
            return nullptr;
        result->LayoutHeads();
    } else {
        int target = voice;
        if (target < 0) {
            target = 7;
            for (int v = 0; v < 7; ++v)
                if ((used & (1 << v)) == 0) {
                    target = v;
                    break;
                }
        }
        copy.SetVoice(target);
        copy.SetBeamed(false);
        // The copy had a place in the bar it came from; the bar's times follow the order of its
        // places, so it takes the place of its time in this bar (where the rests filling the
        // voice around it go too), kept between the notes and rests of its voice before and
        // after it in time, as far along that room as its time is along theirs (the notes merged
        // after it into the same room find places there too).
        const CBarItem* before = nullptr;
        const CBarItem* after = nullptr;
        CLiveItems items(*this);
        while (const CBarItem* item = items.Next()) {
            if (!item->IsNoteOrRest() || item->GetVoice() != target)
                continue;
            const int time = item->Rec().time;
            if (time < copyTime && (!before || time > before->Rec().time))
                before = item;
            else if (time > copyTime && (!after || time < after->Rec().time))
                after = item;
        }
        int position = copy.Rec().head.item.position;
        if (CBar* own = GetBar())
            position = own->TimeToPos(copyTime);
        const int low = before ? before->Rec().position + 1 : INT_MIN;
        const int high = after ? after->Rec().position - 1 : INT_MAX;
        if (before && after && (position < low || position > high)) {
            const int from = before->Rec().position;
            const int span = after->Rec().position - from;
            const int64_t ticks = int64_t(after->Rec().time) - before->Rec().time;
            position = from + int(int64_t(span) * (copyTime - before->Rec().time) / ticks);
        }
        if (low <= high)
            position = std::clamp(position, low, high);
        else if (before)
            position = before->Rec().position;
        copy.Rec().head.item.position = static_cast<int16_t>(position);
        result = InsertItemCopy(copy);
        if (!result)
            return nullptr;
        result->As<CRawNote>().SetStemDirection(3, false);
    }
    result->Invalidate();
    return result;
}
