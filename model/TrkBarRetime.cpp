// The track-bar's timing: retiming from the running sums of the durations per voice, the order of
// items that share a time, and the timing queries other passes use.
//
// Retiming walks the live items in the order of the sorted list (by position), so a note's time
// follows from the notes and rests of its voice placed before it. Running times are kept as
// floating ticks: tuplet members add a little more than their exact share, so that a group of
// them never sums to just under a whole beat.
#include "model/TrkBar.h"

#include "model/Bar.h"
#include "model/ClefTiming.h"
#include "model/HoldTiming.h"
#include "model/LiveItems.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/SortBlock.h"
#include "model/TrkBarItems.h"
#include "notation/Expression.h"
#include "notation/Tuplet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int kVoices = 8;
constexpr int kMaxTuplets = 4;          // tuplets a voice's stack holds
constexpr double kTupletExtra = 0.0001; // ticks a tuplet member adds beyond its share
constexpr int kSwapBufferSize = 8192;   // records up to this length swap through the fixed buffer
constexpr int kNextNoteMinimum = 15;    // ticks a next note must start after the head
constexpr uint8_t kPickupFlag = kBarPickup;

// What the retiming pass keeps per voice.
struct TVoiceTiming
{
    int noteCount = 0;
    int restCount = 0;
    int graceCount = 0;
    int graceStart = 0; // list index of the first waiting grace note
    std::array<CTuplet*, kMaxTuplets> tuplets{};
    int tupletCount = 0;
    double running = 0; // ticks: where the voice's next note or rest starts
};

int16_t ToShort(double ticks)
{
    return static_cast<int16_t>(std::clamp<double>(std::trunc(ticks), INT16_MIN, INT16_MAX));
}

int16_t ToShort(int64_t value)
{
    return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

int ExactEnd(const CBarItem& item)
{
    return static_cast<int>(std::trunc(trkbar::HeadOf(item).GetEndTimeExact()));
}

// Moves every head's start offset by delta ticks.
void ShiftHeadOffsets(CBarItem& chord, int delta)
{
    CRawNote& note = chord.As<CRawNote>();
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        THeadRec head = note.GetHead(n);
        head.startOffset = ToShort(int64_t(head.startOffset) + delta);
        note.SetHead(n, head);
    }
}

// True when a head of the note or the rest lies on the staff `staffOffset` staves below its own.
bool HasHeadOnStaff(const CBarItem& item, int staffOffset)
{
    if (trkbar::KindOf(item) == trkbar::kKindRest)
        return item.GetStaffOffset() == staffOffset;
    const CRawNote& note = item.As<CRawNote>();
    for (int n = 0; n < note.GetHeadCount(); ++n)
        if (CRawNote::GetStaffOffset(note.GetHead(n)) == staffOffset)
            return true;
    return false;
}

// The first live note or rest of the run at or after the position, later than the time, with a
// head on the given staff: its time, or -1.
int FindClefTime(const CTrkBar* trkBar, int position, int time, int staffOffset)
{
    int found = -1;
    if (!trkBar)
        return found;
    trkbar::ForEachLive(*trkBar, [&](CBarItem& item) {
        if (item.IsNoteOrRest() && item.Rec().position >= position && item.Rec().time > time &&
            HasHeadOnStaff(item, staffOffset)) {
            found = item.Rec().time;
            return false;
        }
        return true;
    });
    return found;
}

// Spreads the waiting grace notes of the voice found in the list from `first` up to `last`
// (excluded) before a main note whose first head starts `mainOffset` after its time.
void SpreadWaitingGrace(CBarItem** list, int first, int last, int voice, int mainOffset)
{
    std::vector<CBarItem*> graces;
    for (int i = first; i < last; ++i)
        if (trkbar::VoiceOf(*list[i]) == voice && trkbar::IsGraceNote(*list[i]))
            graces.push_back(list[i]);
    if (graces.size() >= 2)
        SpaceGraceNotes(graces.data(), int(graces.size()), mainOffset);
}

// The bar the track-bar's own bar index names, through the score's links.
CBar* BarAt(int index)
{
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    if (!links || !links->getBar || !links->getBarCount || index < 0 ||
        index >= links->getBarCount())
        return nullptr;
    return links->getBar(static_cast<int16_t>(index));
}

CTrkBar* TrkBarAt(int track, int bar)
{
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    if (!links || !links->getTrkBar || !BarAt(bar) || track < 0)
        return nullptr;
    return links->getTrkBar(static_cast<int16_t>(track), static_cast<int16_t>(bar));
}

// Moves the record `second` (which directly follows `first`) in front of it.
bool SwapWithNext(unsigned char* first, int32_t firstLength, int32_t secondLength,
                  unsigned char* buffer)
{
    std::unique_ptr<unsigned char[]> large;
    if (firstLength > kSwapBufferSize) {
        large.reset(new (std::nothrow) unsigned char[std::size_t(firstLength)]);
        if (!large)
            return false;
        buffer = large.get();
    }
    std::memcpy(buffer, first, std::size_t(firstLength));
    std::memmove(first, first + firstLength, std::size_t(secondLength));
    std::memcpy(first + secondLength, buffer, std::size_t(firstLength));
    return true;
}

// True when a clef of the staff reads the note or rest: a note by the staff of its first head (as
// its beam and tuplet take it), a rest wherever it is shown. A whole rest alone in its voice
// stands in the middle of the bar by its layout, not by its time: no clef reads it.
bool IsReadByClef(const CBarItem& item, const std::array<int, kVoices>& perVoice)
{
    if (trkbar::KindOf(item) == trkbar::kKindNote)
        return item.GetHeadStaffOffset(0) == 0;
    return trkbar::HeadOf(item).GetValueCode() > kValueWhole ||
           perVoice[std::size_t(trkbar::VoiceOf(item))] != 1;
}

// Times each clef of the list (the track-bar's items in place order).
void TimeClefs(CTrkBar& trkBar, CBarItem** list, int count)
{
    std::array<int, kVoices> perVoice{}; // the notes and rests of each voice
    for (int j = 0; j < count; ++j)
        if (list[j]->IsNoteOrRest())
            ++perVoice[std::size_t(trkbar::VoiceOf(*list[j]))];
    // A clef takes the time of the next note it governs on its staff: the first one placed after
    // it that does not start before the last one placed before it (a note of another voice that
    // starts with that one but stands after the clef is the one it governs). One that stands
    // before every note and rest of the bar governs the first of them, whose time is its own.
    for (int i = 0; i < count; ++i) {
        CBarItem& clef = *list[i];
        if (trkbar::KindOf(clef) != trkbar::kKindClef)
            continue;
        const int position = clef.Rec().position;
        // The list may be in the order of older times: where notes share a place, their times
        // tell which is last before the clef and which first after it.
        const CBarItem* before = nullptr;
        for (int j = 0; j < count; ++j) {
            const CBarItem* item = list[j];
            if (item->IsNoteOrRest() && item->Rec().position < position &&
                (!before || item->Rec().position > before->Rec().position ||
                 (item->Rec().position == before->Rec().position &&
                  item->Rec().time > before->Rec().time)))
                before = item;
        }
        const bool first = before == nullptr;
        const int time = first ? -1 : before->Rec().time;
        const CBarItem* next = nullptr;
        for (int j = 0; j < count; ++j) {
            const CBarItem* item = list[j];
            if (j != i && item->IsNoteOrRest() && item->Rec().position >= position &&
                item->Rec().time >= time && IsReadByClef(*item, perVoice) &&
                (!next || item->Rec().position < next->Rec().position ||
                 (item->Rec().position == next->Rec().position &&
                  item->Rec().time < next->Rec().time)))
                next = item;
        }
        int found = next ? next->Rec().time : -1;
        if (found < 0) // heads of the track above drawn on this staff, then this track's own
            found = FindClefTime(TrkBarAt(trkBar.GetTrackIndex() - 1, trkBar.GetBarIndex()),
                                 position, time, 1);
        if (found < 0)
            found = FindClefTime(&trkBar, position, time, 0);
        // Nothing after it on its staff: the clef follows the music before it and takes the
        // end of the nearest note or rest placed before it (at that note's start it would be
        // placed before the note, and read as its clef).
        for (int j = i - 1; found < 0 && !first && j >= 0; --j)
            if (list[j]->IsNoteOrRest() && list[j]->Rec().position < position)
                found = ExactEnd(*list[j]);
        if (found >= 0)
            clef.Rec().time = static_cast<int16_t>(found);
    }
}

} // namespace

// ---- retiming ----

int CTrkBar::Retime(int* trackOut, int* voiceOut)
{
    HGLOBAL listBlock = nullptr;
    const int count = BuildSortedList(listBlock);
    if (count < 0)
        return 0;
    auto* list = listBlock ? static_cast<CBarItem**>(GlobalLock(listBlock)) : nullptr;

    CScoreContextSaver saver;
    CBar* bar = GetBar();
    gScoreContext.trkBar = this;
    if (bar)
        gScoreContext.bar = bar; // a whole-bar rest lasts this bar's length
    const int barLength = GetBarDuration();

    std::array<TVoiceTiming, kVoices> voices{};
    double filled = 0;
    bool anyNoteOrRest = false;
    bool clefMet = false;
    bool graceMet = false;
    const CBarItem* last = nullptr; // the last note or rest met
    const bool hold = gHoldTiming != 0;

    for (int i = 0; i < count; ++i) {
        CBarItem& item = *list[i];
        TVoiceTiming& voice = voices[std::size_t(trkbar::VoiceOf(item))];
        const int16_t oldTime = item.Rec().time;
        const uint8_t kind = trkbar::KindOf(item);

        if (kind == trkbar::kKindNote || kind == trkbar::kKindRest) {
            anyNoteOrRest = true;
            last = &item;
            item.Rec().time = ToShort(voice.running);
            if (hold && kind == trkbar::kKindNote)
                ShiftHeadOffsets(item, oldTime - item.Rec().time);
            const bool grace = trkbar::IsGraceNote(item);
            if (grace) {
                graceMet = true;
                if (voice.graceCount == 0)
                    voice.graceStart = i;
                ++voice.graceCount;
                continue;
            }
            if (kind == trkbar::kKindNote) {
                ++voice.noteCount;
                if (voice.graceCount >= 2 && !hold)
                    SpreadWaitingGrace(list, voice.graceStart, i, trkbar::VoiceOf(item),
                                       trkbar::FirstHead(item).startOffset);
                voice.graceCount = 0;
            } else {
                ++voice.restCount;
            }
            const CRawHead& head = trkbar::HeadOf(item);
            double d = head.GetDuration();
            if (head.Rec().tupletDivisor != 0) {
                if (voice.tupletCount >= 2) {
                    const TTupletRec& enclosing =
                        voice.tuplets[std::size_t(voice.tupletCount - 2)]->Rec();
                    if (enclosing.first != 0)
                        d = d * enclosing.second / enclosing.first;
                }
                d += kTupletExtra;
            }
            if (voice.tupletCount > 0 &&
                item.Rec().position >=
                    voice.tuplets[std::size_t(voice.tupletCount - 1)]->GetRangeEnd())
                --voice.tupletCount;
            voice.running +=
                (kind == trkbar::kKindRest && barLength > 0 && d >= barLength) ? barLength : d;
            filled = std::max(filled, voice.running);
            continue;
        }

        if (kind == trkbar::kKindRawNote || item.IsData() ||
            (kind == trkbar::kKindTempo && (item.Rec().flags & kItemInvisible) != 0))
            continue;

        if (kind == trkbar::kKindTuplet) {
            if (voice.tupletCount < kMaxTuplets)
                voice.tuplets[std::size_t(voice.tupletCount++)] = &item.As<CTuplet>();
        } else {
            while (voice.tupletCount > 0 &&
                   voice.tuplets[std::size_t(voice.tupletCount - 1)]->GetRangeEnd() <=
                       item.Rec().position)
                --voice.tupletCount;
        }
        if (kind == trkbar::kKindExpression && item.Header().length >= CExpression::kFixedLength) {
            TExpressionRec& expression = item.As<CExpression>().Rec();
            if (expression.playback & kExprNew) {
                expression.timeOffset = ToShort(oldTime - voice.running);
                expression.playback = static_cast<uint8_t>(expression.playback & ~kExprNew);
            }
        }
        item.Rec().time = ToShort(voice.running);
        // A key signature belongs to its bar: one that stands after a voice fuller than its meter
        // has run past the barline takes effect at the bar's last tick.
        if (kind == trkbar::kKindKeySig && barLength > 0 && voice.running >= barLength)
            item.Rec().time = ToShort(int64_t(barLength) - 1);
        if (kind == trkbar::kKindClef) {
            clefMet = true;
            // From the start of the last note or rest placed before it (a longer one of another
            // voice may end past notes the clef stands before).
            for (int j = i - 1; j >= 0; --j)
                if (list[j]->IsNoteOrRest() && list[j]->Rec().position < item.Rec().position) {
                    item.Rec().time = list[j]->Rec().time;
                    break;
                }
        } else if (item.IsNoteBound() && last && item.Rec().position == last->Rec().position) {
            item.Rec().time = last->Rec().time;
        }
    }

    if (clefMet)
        TimeClefs(*this, list, count);

    // Grace notes at the end of the bar end with it.
    if (graceMet && !hold)
        for (int v = 0; v < kVoices; ++v)
            if (voices[std::size_t(v)].graceCount >= 2)
                SpreadWaitingGrace(list, voices[std::size_t(v)].graceStart, count, v, 0);

    if (listBlock) {
        GlobalUnlock(listBlock);
        GlobalFree(listBlock);
    }
    SortItems();

    // With nothing to time, the bar counts as filled.
    const int filledTicks = anyNoteOrRest ? static_cast<int>(std::trunc(filled)) : barLength;
    if (bar && (filledTicks != barLength || bar->Rec().contentLength != barLength))
        bar->MeasureContent();

    // A pickup bar's content ends at the bar end.
    const bool pickup = bar && (bar->Rec().barFlags & kPickupFlag) != 0;
    if (pickup && filledTicks < barLength) {
        const int shift = barLength - filledTicks;
        trkbar::ForEachLive(*this, [&](CBarItem& item) {
            if (trkbar::KindOf(item) == trkbar::kKindRawNote || item.IsData())
                return true;
            item.Rec().time = ToShort(int64_t(item.Rec().time) + shift);
            if (hold && trkbar::KindOf(item) == trkbar::kKindNote)
                ShiftHeadOffsets(item, -shift); // the played times stay
            return true;
        });
    }

    if (!trackOut || !voiceOut)
        return 0;
    for (int v = 0; v < kVoices; ++v) {
        const TVoiceTiming& voice = voices[std::size_t(v)];
        const int running = static_cast<int>(std::trunc(voice.running));
        const bool wrong = pickup ? running > barLength
                                  : running != 0 && running != barLength &&
                                        (voice.noteCount > 0 || voice.restCount > 1);
        if (wrong) {
            *trackOut = GetTrackIndex();
            *voiceOut = v;
            return running - barLength;
        }
    }
    return 0;
}

void RetimeClefs(CTrkBar& trkBar)
{
    HGLOBAL listBlock = nullptr;
    const int count = trkBar.BuildSortedList(listBlock);
    if (count < 0 || !listBlock)
        return;
    auto* list = static_cast<CBarItem**>(GlobalLock(listBlock));
    const bool clefs = std::any_of(list, list + count, [](const CBarItem* item) {
        return trkbar::KindOf(*item) == trkbar::kKindClef;
    });
    if (clefs)
        TimeClefs(trkBar, list, count);
    GlobalUnlock(listBlock);
    GlobalFree(listBlock);
    if (clefs)
        trkBar.SortItems();
}

void SpaceGraceNotes(CBarItem* const* graceNotes, int count, int mainOffset)
{
    if (!graceNotes || count <= 0)
        return;
    int64_t sum = 0;
    bool rising = true;
    for (int i = 0; i < count; ++i) {
        sum += trkbar::FirstHead(*graceNotes[i]).duration;
        if (i > 0 &&
            trkbar::FirstHeadStart(*graceNotes[i]) <= trkbar::FirstHeadStart(*graceNotes[i - 1]))
            rising = false;
    }
    if (rising)
        return;
    const int64_t step = sum / count;
    for (int i = 0; i < count; ++i) {
        CRawNote& note = graceNotes[i]->As<CRawNote>();
        const int16_t offset = ToShort(mainOffset - sum + i * step);
        for (int n = 0; n < note.GetHeadCount(); ++n) {
            THeadRec head = note.GetHead(n);
            head.startOffset = offset;
            note.SetHead(n, head);
        }
    }
}

// ---- item order ----

bool CompareSameTimeItems(const CBarItem& first, const CBarItem& second)
{
    if (first.IsRawHead()) {
        if (!second.IsRawHead())
            return true; // other items come before notes and rests
        if (trkbar::IsChordItem(first) && trkbar::IsChordItem(second)) {
            // A grace note is written before the note it leads to, even where that note is
            // played from earlier on: at one time grace notes come first (one order for every
            // pair, so the sort ends).
            if (trkbar::IsGraceNote(first) != trkbar::IsGraceNote(second))
                return trkbar::IsGraceNote(second);
            return trkbar::FirstHead(second).startOffset < trkbar::FirstHead(first).startOffset;
        }
        return false;
    }
    auto leads = [](const CBarItem& item) {
        const uint8_t kind = trkbar::KindOf(item);
        return kind == trkbar::kKindClef || kind == trkbar::kKindKeySig ||
               kind == trkbar::kKindOttava;
    };
    if (leads(second) && !leads(first))
        return true;
    if (trkbar::KindOf(first) == trkbar::kKindTuplet &&
        trkbar::KindOf(second) == trkbar::kKindTuplet)
        return first.As<CTuplet>().GetRangeEnd() <
               second.As<CTuplet>().GetRangeEnd(); // the enclosing tuplet comes first
    return false;
}

namespace {

constexpr int kSortClefValueOffset = 14;  // a clef change's clef
constexpr int kSortKeySigClefOffset = 18; // the clef in force at a key signature
constexpr int kSortKeySigLength = 24;

// The kinds of the clefs and key signatures of the run, in its order.
std::vector<uint8_t> SignatureKinds(const CTrkBar& trkBar)
{
    std::vector<uint8_t> kinds;
    CLiveItems items(trkBar);
    while (const CBarItem* item = items.Next()) {
        const uint8_t kind = trkbar::KindOf(*item);
        if (kind == trkbar::kKindClef || kind == trkbar::kKindKeySig)
            kinds.push_back(kind);
    }
    return kinds;
}

// Gives each key signature of the run the clef in force before it in the run's order (the clef
// at the bar's start, then each clef met), as the attribute pass does.
void SetKeySignatureClefs(CTrkBar& trkBar)
{
    CScore* score = gScoreContext.score;
    if (!score)
        return;
    int clef = 0;
    int key = 0;
    trkBar.GetClefAndKeyAt(score, std::numeric_limits<int16_t>::min(), clef, key);
    CLiveItems items(trkBar);
    while (CBarItem* item = items.Next()) {
        const uint8_t kind = trkbar::KindOf(*item);
        if (kind == trkbar::kKindClef && item->Header().length > kSortClefValueOffset)
            clef = item->Bytes()[kSortClefValueOffset];
        else if (kind == trkbar::kKindKeySig && item->Header().length >= kSortKeySigLength)
            item->Bytes()[kSortKeySigClefOffset] = uint8_t(clef);
    }
}

} // namespace

void CTrkBar::SortItems()
{
    unsigned char* data = Items().GetData();
    const int32_t end = Items().FindEnd();
    if (!data || end <= 0)
        return;
    auto outOfOrder = [](const CBarItem& first, const CBarItem& second) {
        const int16_t firstTime = first.Rec().time;
        const int16_t secondTime = second.Rec().time;
        return secondTime < firstTime ||
               (secondTime == firstTime && CompareSameTimeItems(first, second));
    };
    // Most runs are in order already (each retiming sorts its run): one scan tells.
    int32_t firstOut = -1;
    for (int32_t offset = 0; offset < end;) {
        const auto* first = reinterpret_cast<const CBarItem*>(data + offset);
        const int32_t next = offset + first->Header().length;
        if (next >= end)
            break;
        if (outOfOrder(*first, *reinterpret_cast<const CBarItem*>(data + next))) {
            firstOut = offset;
            break;
        }
        offset = next;
    }
    if (firstOut < 0)
        return;
    // The attribute pass gives a key signature the clef before it in the run: when the sort puts
    // a clef and a key signature the other way round, the key signature takes the clef the new
    // order gives it, as the pass would.
    const std::vector<uint8_t> signatures = SignatureKinds(*this);
    // The start-up's scratch block when there is one, else a block of this sort's own.
    std::vector<unsigned char> ownBuffer(gSortBlock ? 0 : kSwapBufferSize);
    unsigned char* swapBuffer = gSortBlock ? gSortBlock : ownBuffer.data();
    // The offsets of the records before the one looked at, so that a scan can go back one pair
    // after a swap: the pairs before that were in order and have not changed.
    std::vector<int32_t> starts;
    int32_t offset = 0;
    while (offset < end) {
        auto* first = reinterpret_cast<CBarItem*>(data + offset);
        const int32_t firstLength = first->Header().length;
        const int32_t next = offset + firstLength;
        if (next >= end)
            break;
        auto* second = reinterpret_cast<CBarItem*>(data + next);
        const int32_t secondLength = second->Header().length;
        if (!outOfOrder(*first, *second)) {
            starts.push_back(offset);
            offset = next;
            continue;
        }
        if (!SwapWithNext(data + offset, firstLength, secondLength, swapBuffer))
            break; // no room for a record this long: the run stays as far as it got
        if (!starts.empty()) {
            offset = starts.back();
            starts.pop_back();
        }
    }
    if (signatures.size() >= 2 && SignatureKinds(*this) != signatures)
        SetKeySignatureClefs(*this);
}

// ---- timing queries ----

int CTrkBar::GetEndBefore(int voice, int positionLimit) const
{
    int end = 0;
    trkbar::ForEachLive(*this, [&](CBarItem& item) {
        if (!item.IsNoteOrRest() || trkbar::IsGraceNote(item) ||
            (voice >= 0 && trkbar::VoiceOf(item) != voice))
            return true;
        if (item.Rec().position >= positionLimit)
            return false;
        end = ExactEnd(item);
        return true;
    });
    return end;
}

bool CTrkBar::RunsPastLatestTime() const
{
    std::array<bool, kVoices> pastLatest{};
    bool runsPast = false;
    trkbar::ForEachLive(*this, [&](CBarItem& item) {
        if (!item.IsNoteOrRest() || trkbar::IsGraceNote(item))
            return true;
        bool& voicePast = pastLatest[std::size_t(trkbar::VoiceOf(item))];
        if (voicePast) {
            runsPast = true;
            return false;
        }
        voicePast = trkbar::HeadOf(item).GetEndTimeExact() > INT16_MAX;
        return true;
    });
    return runsPast;
}

int CTrkBar::GetTimeToNextNote(CBarItem* item, int head, int limit)
{
    limit = std::max(limit, 0);
    if (!item)
        return 0;
    const int voice = trkbar::VoiceOf(*item);
    const int start = item->GetStartTime(head);
    int64_t barStart = 0; // ticks from this bar's start to the start of the bar searched
    for (CTrkBar* trkBar = this; trkBar;) {
        int64_t nearest = INT64_MAX;
        trkbar::ForEachLive(*trkBar, [&](CBarItem& other) {
            if (&other == item || trkbar::VoiceOf(other) != voice)
                return true;
            if (trkbar::IsChordItem(other)) {
                const CRawNote& note = other.As<CRawNote>();
                for (int n = 0; n < note.GetHeadCount(); ++n) {
                    const int64_t at = barStart + other.GetStartTime(n);
                    if (at > start + kNextNoteMinimum)
                        nearest = std::min(nearest, at);
                }
            } else if (trkbar::KindOf(other) == trkbar::kKindRest) {
                const int64_t at = barStart + other.Rec().time;
                if (at > start)
                    nearest = std::min(nearest, at);
            }
            return true;
        });
        if (nearest != INT64_MAX)
            return static_cast<int>(std::min<int64_t>(nearest - start, limit));
        const CBar* bar = trkBar->GetBar();
        if (!bar)
            break;
        barStart += bar->GetLength();
        if (barStart - start >= limit)
            return limit;
        trkBar = TrkBarAt(trkBar->GetTrackIndex(), trkBar->GetBarIndex() + 1);
    }
    // Nothing follows: the distance to the end of the last bar searched.
    return static_cast<int>(std::clamp<int64_t>(barStart - start, 0, limit));
}

bool CTrkBar::IsRangeFree(int voice, int time, int length) const
{
    const int64_t rangeEnd = int64_t(time) + length;
    bool free = true;
    trkbar::ForEachLive(*this, [&](CBarItem& item) {
        if (trkbar::KindOf(item) != trkbar::kKindNote || trkbar::VoiceOf(item) != voice)
            return true;
        const int start = item.Rec().time;
        const int end = ExactEnd(item);
        if (start == time) {
            free = end == rangeEnd;
        } else {
            free = !(start < rangeEnd && end > time);
        }
        return free;
    });
    return free;
}

void CTrkBar::GetSpanTimes(CBarItem* item, int& start, int& end)
{
    start = end = 0;
    CBar* ownBar = GetBar();
    if (!item || !ownBar)
        return;
    const int voice = trkbar::VoiceOf(*item);
    const int position = item->Rec().position;
    const int endPosition = item->GetEndPosition();
    const int span = std::max<int>(item->GetBarSpan(), 0);
    // A tie ends where the note it starts on ends; a slur, a line or a brace at the note of its
    // end position.
    const bool tieType = item->IsTie();
    start = ownBar->PosToTimeLinear(position);
    bool endSettled = false;
    int64_t sum = 0;
    const CBar* lastWalked = ownBar;
    for (int b = 0; b <= span; ++b) {
        CTrkBar* trkBar = TrkBarAt(GetTrackIndex(), GetBarIndex() + b);
        const CBar* bar = trkBar ? trkBar->GetBar() : nullptr;
        if (!bar)
            break;
        lastWalked = bar;
        bool done = false;
        trkbar::ForEachLive(*trkBar, [&](CBarItem& other) {
            if (!other.IsNoteOrRest() || trkbar::VoiceOf(other) != voice)
                return true;
            const int at = other.Rec().position;
            if (b == 0) {
                if (at < position) {
                    start = ExactEnd(other);
                } else if (at == position) {
                    start = other.Rec().time;
                    if (tieType) {
                        end = static_cast<int>(
                            std::trunc(start + trkbar::HeadOf(other).GetDuration()));
                        done = endSettled = true;
                        return false;
                    }
                }
            }
            if (b == span) {
                if (at < endPosition) {
                    end = static_cast<int>(sum + ExactEnd(other));
                    endSettled = true;
                } else {
                    if (at == endPosition) {
                        end = static_cast<int>(sum + other.Rec().time);
                        endSettled = true;
                    }
                    return false;
                }
            }
            return true;
        });
        if (done || bar->IsLastElement())
            break;
        if (b < span)
            sum += bar->GetLength();
    }
    if (!endSettled)
        end = static_cast<int>(sum + lastWalked->PosToTimeLinear(endPosition));
}
