// The track-bar passes that keep beams, stems, tuplets and ties on their notes after edits.
#include "model/TrkBar.h"

#include "model/Bar.h"
#include "model/LiveItems.h"
#include "model/ScoreContext.h"
#include "model/Track.h"
#include "notation/Beam.h"
#include "notation/Beamer.h"
#include "notation/RawNote.h"
#include "notation/Durations.h"
#include "notation/Tuplet.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr uint8_t kKindSlur = 27;
constexpr uint8_t kKindTuplet = 31;
// Caps the stack arrays that RebeamMarked fills with slurs and RelinkTuplets fills with tuplets;
// once an array is full, further items are not stored in it.
constexpr int kMaxRemembered = 256;

// Record n of the run (deleted ones counted), or null past the end record.
CBarItem* RecordAt(CTrkBar& trkBar, int n)
{
    // Records vary in length, so record n is reached by adding up the header lengths from the
    // start on each call. The data pointer is fetched anew each time and the returned pointer goes
    // straight into that buffer, so callers that edit the run keep the number and ask again.
    unsigned char* data = trkBar.Items().GetData();
    const int32_t end = trkBar.Items().FindEnd();
    int32_t offset = 0;
    for (int i = 0; data && offset < end; ++i) {
        auto* item = reinterpret_cast<CBarItem*>(data + offset);
        if (i == n)
            return item;
        offset += item->Header().length;
    }
    return nullptr;
}

// Whether a note of another voice than the item's stands on the track-bar's staff from the
// item's start to its end.
bool SpanHasOtherVoice(const CTrkBar& start, const CBarItem& item)
{
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    // Without the score links or a current score the count stops just after the starting bar, so
    // the loop examines that bar alone instead of calling a null link.
    const int barCount = links && links->getBarCount && gScoreContext.score
                             ? links->getBarCount()
                             : start.GetBarIndex() + 1;
    const int span = std::max<int>(item.GetBarSpan(), 0);
    for (int offset = 0; offset <= span; ++offset) {
        const int bar = start.GetBarIndex() + offset;
        if (bar >= barCount)
            break;
        const CTrkBar* trkBar = &start;
        if (offset > 0) {
            trkBar = links && links->getTrkBar
                         ? links->getTrkBar(int16_t(start.GetTrackIndex()), int16_t(bar))
                         : nullptr;
            if (!trkBar)
                break;
        }
        // The first bar is read from the item's start, the last one up to its end, and bars
        // between them whole. An item from position 700 to position 200 of the next bar tests 700
        // to 1024, then 0 to 200.
        const int from = offset == 0 ? item.Rec().position : 0;
        const int to = offset == span ? item.GetEndPosition() : 1024;
        CLiveItems items(*trkBar);
        while (CBarItem* found = items.Next()) {
            if (!found->IsNote() || found->GetVoice() == item.GetVoice() ||
                found->GetHeadStaffOffset(0) != 0)
                continue;
            const int position = found->Rec().position;
            if (position >= from && position <= to)
                return true;
        }
    }
    return false;
}

} // namespace

// Rests are skipped, and a note counts once, by the line of its first head, however many heads it
// has. The return value is the number of voices that have notes, and it is at least 1.
int CTrkBar::GetVoiceStats(TVoiceStats& stats) const
{
    stats = TVoiceStats{};
    int32_t sums[8] = {};
    CLiveItems items(*this);
    while (CBarItem* item = items.Next()) {
        if (!item->IsNote())
            continue;
        const int voice = item->GetVoice() & 7;
        ++stats.voice[voice].notes;
        sums[voice] += item->GetHeadLine(0);
    }
    for (int v = 0; v < 8; ++v) {
        if (stats.voice[v].notes == 0)
            continue;
        stats.voice[v].averageLine = static_cast<int16_t>(sums[v] / stats.voice[v].notes);
        ++stats.voiceCount;
    }
    // A track-bar without notes reports voice 0 with one note, so callers need not handle a count
    // of zero.
    if (stats.voiceCount == 0) {
        stats.voice[0].notes = 1;
        stats.voiceCount = 1;
    }
    return stats.voiceCount;
}

// Gives the voice with the highest average line direction 1 (up) and the lowest direction 2
// (down); other voices, or a lone voice, get 0. Stems are set first, then RebeamMarked rebuilds
// what was marked, and the tie-type curves are turned last.
void CTrkBar::SetVoiceStems()
{
    MakeCurrent();
    TVoiceStats stats;
    const int voices = GetVoiceStats(stats);
    int directions[8] = {};
    if (voices > 1) {
        int highest = 0, lowest = 0;
        for (int v = 1; v < voices && v < 8; ++v) {
            if (stats.voice[v].averageLine > stats.voice[highest].averageLine)
                highest = v;
            if (stats.voice[v].averageLine < stats.voice[lowest].averageLine)
                lowest = v;
        }
        const int lastVoice = voices - 1 < 8 ? voices - 1 : 7;
        // On a tie for lowest, the last voice is chosen. With averages 4 and 4 the loop leaves
        // both highest and lowest at voice 0, and direction 2 would overwrite direction 1 there;
        // this moves lowest to voice 1, so the two voices part.
        if (stats.voice[lastVoice].averageLine == stats.voice[lowest].averageLine)
            lowest = lastVoice;
        directions[highest] = 1;
        directions[lowest] = 2;
    }
    {
        CLiveItems items(*this);
        while (CBarItem* item = items.Next()) {
            if (item->IsNote())
                item->As<CRawNote>().SetStemDirection(directions[item->GetVoice() & 7], true);
            else if (item->IsSlur() || item->IsTuplet())
                item->Rec().workFlags |= kWorkRelayout;
        }
    }
    RebeamMarked(1);
    CLiveItems items(*this);
    while (CBarItem* item = items.Next()) {
        if (!item->IsTieType())
            continue;
        const int direction = directions[item->GetVoice() & 7];
        const bool up = item->As<CTieType>().IsCurveUp();
        // Direction 0 matches neither test, so curves of middle voices and of a lone voice stay as
        // they are.
        if ((direction == 1 && !up) || (direction == 2 && up))
            item->Flip(0);
    }
}

void CTrkBar::LayoutHeadsFrom(int voice, int16_t position)
{
    MakeCurrent();
    CLiveItems items(*this);
    while (CBarItem* item = items.Next())
        if (item->IsNote() && item->GetVoice() == voice && item->Rec().position >= position)
            item->LayoutHeads();
}

bool CTrkBar::AutoBeam(int voice, int16_t fromTime)
{
    // The shared beamer has to be started on this track-bar before it is given a range.
    gBeamer.Begin(this, true, 0);
    return gBeamer.BeamRange(GetTrackIndex(), voice, fromTime, CBeamer::kToBarEnd);
}

// Works through the records marked kWorkRelayout in a fixed order: beams during the walk, then
// tuplets by voice, then lost beam marks, then slurs. Slurs come last because their side is read
// from stem directions, which must be settled by then. Returns the result of Retime if a tuplet
// was marked, otherwise 0.
int CTrkBar::RebeamMarked(int mode)
{
    MakeCurrent();
    gBeamer.Begin(this, true, 0);
    int slurs[kMaxRemembered];
    int slurCount = 0;
    unsigned markedVoices = 0;
    // Each record is looked up again by number, so no pointer is carried across a beam rebuild
    // that may have changed the run.
    for (int n = 0;; ++n) {
        CBarItem* item = RecordAt(*this, n);
        if (!item || item->IsEnd())
            break;
        if (item->IsDeleted() || (item->Rec().workFlags & kWorkRelayout) == 0)
            continue;
        if (item->IsBeam()) {
            auto& beam = item->As<CBeam>();
            beam.Rec().item.workFlags &= static_cast<uint8_t>(~kWorkRelayout);
            int flags = mode;
            // The beam's own recompute request adds bit 1 to the caller's mode and is cleared once
            // taken, so it acts on one rebuild.
            if (beam.Rec().beamFlags & kBeamRecompute) {
                flags |= 1;
                beam.Rec().beamFlags &= static_cast<uint8_t>(~kBeamRecompute);
            }
            // A beam that starts and ends on different staves is rebuilt with no flags, whatever
            // the caller or the recompute bit asked for.
            if (beam.GetStartStaff() != beam.GetEndStaff())
                flags = 0;
            // A beam that rebuilds into none has gone and unbeamed its notes; the beams marked
            // after it are rebuilt all the same.
            gBeamer.RebuildBeam(&beam, flags);
            MakeCurrent();
        } else if (item->Header().kind == kKindSlur) {
            if (slurCount < kMaxRemembered)
                slurs[slurCount++] = n;
        } else if (item->Header().kind == kKindTuplet) {
            item->Rec().workFlags &= static_cast<uint8_t>(~kWorkRelayout);
            // One bit per voice: several marked tuplets in voice 2 set the value 4 once, and the
            // voice is relinked a single time.
            markedVoices |= 1u << (item->GetVoice() & 7);
        }
    }
    for (int voice = 0; voice < 8; ++voice)
        if (markedVoices & (1u << voice))
            RelinkTuplets(voice);
    ClearLostBeamMarks();
    for (int s = slurCount - 1; s >= 0; --s) {
        // The current track-bar is noted before each slur and put back after it, so the caller's
        // context survives this loop.
        CTrkBar* previous = gScoreContext.trkBar;
        MakeCurrent();
        CBarItem* slur = RecordAt(*this, slurs[s]);
        if (slur && !slur->IsEnd()) {
            slur->Rec().workFlags &= static_cast<uint8_t>(~kWorkRelayout);
            // The curve's side is read again after this flip, and a second flip follows only if
            // that side is not the wanted one.
            slur->Flip(0);
            const int voice = slur->GetVoice();
            const CTrack* track = GetTrack();
            bool over;
            if (!track || track->IsStemAuto(voice))
                // Beside another voice the slur keeps to its stems' side, clear of that voice;
                // alone it goes to the heads' side.
                over = SpanHasOtherVoice(*this, *slur) ? !SpanHasNotes(*slur) : SpanHasNotes(*slur);
            else
                over = track->GetStemDirection(voice) == 1;
            // SpanHasNotes is true when a note of the slur's voice has its stem down. Alone with
            // stems down, the slur therefore goes over, on the heads' side; beside another voice
            // the same slur goes under, with the stems.
            if (slur->As<CTieType>().IsCurveUp() != over)
                slur->Flip(0);
        }
        if (previous)
            previous->MakeCurrent();
    }
    // Relinking can change the ratios of notes, so the bar is retimed when at least one tuplet was
    // marked.
    return markedVoices != 0 ? Retime() : 0;
}

// Notes and rests still flagged as beamed, but for which FindBeamOf finds no beam, lose the flag
// and have their heads laid out anew. RebeamMarked calls it after its rebuilds.
void CTrkBar::ClearLostBeamMarks()
{
    MakeCurrent();
    CLiveItems items(*this);
    while (CBarItem* item = items.Next()) {
        if (!item->IsNoteOrRest())
            continue;
        auto& head = item->As<CRawHead>();
        if (!head.IsBeamed())
            continue;
        // The search may change this global, so the caller's value is saved and restored around
        // it.
        CTrkBar* previous = gFoundTrkBar;
        const bool found = FindBeamOf(head) != nullptr;
        gFoundTrkBar = previous;
        if (!found) {
            head.SetBeamed(false);
            head.LayoutHeads();
        }
    }
}

// Fits the voice's tuplets to the notes and rests now standing in their range, and writes the
// ratio back to those members. Where ranges overlap, the tuplet later in the run sets the ratio
// that stays.
void CTrkBar::RelinkTuplets(int voice)
{
    CBarItem* tuplets[kMaxRemembered];
    int count = 0;
    {
        CLiveItems items(*this);
        while (CBarItem* item = items.Next()) {
            if (item->GetVoice() != voice)
                continue;
            if (item->IsNoteOrRest()) {
                auto& head = item->As<CRawHead>();
                // Old ratios of unbeamed members are wiped first, so a head that no tuplet covers
                // any more does not keep a stale one; the loop below fills in the rest.
                if (head.IsInTuplet() && !head.IsBeamed()) {
                    head.Rec().tupletDivisor = 0;
                    head.Rec().tupletMultiplier = 0;
                }
            } else if (item->IsTuplet() && count < kMaxRemembered) {
                tuplets[count++] = item;
            }
        }
    }
    for (int t = 0; t < count; ++t) {
        CBarItem& tuplet = *tuplets[t];
        TTupletRec& rec = tuplet.As<CTuplet>().Rec();
        TTieTypeRec& anchors = rec.curve;
        // The tuplet counts as deleted until a member is found, so one whose notes are all gone
        // stays deleted.
        tuplet.Rec().flags |= kItemDeleted;
        const int start = tuplet.Rec().position;
        // An end in a later bar is raised by 1024 so that this bar's remaining notes still fall
        // inside: end position 100 becomes 1124, and a note at 900 is a member. The bar offset is
        // then cleared, since the new end is a member of this bar.
        const int end = anchors.endPosition + (anchors.endBarOffset != 0 ? 1024 : 0);
        anchors.endBarOffset = 0;
        const uint8_t divisor = rec.first;
        const uint8_t multiplier = rec.second;
        bool first = true;
        int lastPosition = start;
        CLiveItems items(*this);
        while (CBarItem* item = items.Next()) {
            if (!item->IsNoteOrRest() || item->GetVoice() != voice)
                continue;
            const int position = item->Rec().position;
            if (position < start || position > end)
                continue;
            auto& head = item->As<CRawHead>();
            tuplet.Rec().flags &= static_cast<uint8_t>(~kItemDeleted);
            head.Rec().rhythm |= kRhythmInTuplet;
            head.Rec().tupletDivisor = divisor;
            head.Rec().tupletMultiplier = multiplier;
            if (first) {
                // The start moves to the first member found. If a tuplet ran from 0 to 512 and the
                // note at 0 is gone, with others at 256 and 512, it now runs from 256 to 512.
                tuplet.Rec().position = static_cast<int16_t>(position);
                first = false;
            }
            // The last member seen gives the new end, which relies on the items standing in order
            // of position.
            lastPosition = position;
        }
        anchors.endPosition = static_cast<int16_t>(lastPosition);
        if (tuplet.Rec().position >= anchors.endPosition && !first) {
            // A tuplet over one place is none: what stands there is its member no longer (it
            // keeps its value), unless another tuplet of the voice holds it.
            tuplet.Rec().flags |= kItemDeleted;
            // FindTupletAt may change this global, so it is saved before the search and put back
            // after it.
            CTrkBar* previous = gFoundTrkBar;
            CLiveItems held(*this);
            while (CBarItem* item = held.Next()) {
                if (!item->IsNoteOrRest() || item->GetVoice() != voice ||
                    item->Rec().position != tuplet.Rec().position)
                    continue;
                auto& head = item->As<CRawHead>();
                if (!head.IsBeamed() && !FindTupletAt(head, false))
                    head.Rec().rhythm &= static_cast<uint8_t>(~kRhythmInTuplet);
            }
            gFoundTrkBar = previous;
        } else if (tuplet.Rec().position >= anchors.endPosition) {
            tuplet.Rec().flags |= kItemDeleted;
        }
        tuplet.Flip(-1);
    }
}

// Inserts the tuplet and then flags the notes and rests of its voice from the first to the last
// position, both included. If the insertion fails, it returns false before touching a note.
bool CTrkBar::AddTuplet(const TTupletPlacement& placement)
{
    CBarItem* item = InsertNewItem(CTuplet::kKind, placement.time);
    if (!item)
        return false;
    item->As<CTuplet>().Setup(placement);
    CLiveItems items(*this);
    while (CBarItem* member = items.Next()) {
        if (!member->IsNoteOrRest() || member->GetVoice() != placement.voice)
            continue;
        const int position = member->Rec().position;
        if (position < placement.position || position > placement.endPosition)
            continue;
        TRawHeadRec& head = member->As<CRawHead>().Rec();
        head.rhythm |= kRhythmInTuplet;
        // The ratio is stored in bytes, so both numbers of the placement must fit in 0 to 255.
        head.tupletDivisor = static_cast<uint8_t>(placement.first);
        head.tupletMultiplier = static_cast<uint8_t>(placement.second);
    }
    return true;
}

// Despite the name, it looks for a note of the item's own voice whose stem is not up; a span with
// stems all up gives false, just like an empty one.
bool CTrkBar::SpanHasNotes(const CBarItem& item) const
{
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    const int barCount = links && links->getBarCount && gScoreContext.score ? links->getBarCount()
                                                                            : GetBarIndex() + 1;
    const int span = item.GetBarSpan();
    const int endPosition = item.GetEndPosition();
    for (int offset = 0; offset <= span; ++offset) {
        const int bar = GetBarIndex() + offset;
        if (bar >= barCount)
            break;
        const CTrkBar* trkBar = this;
        if (offset > 0) {
            trkBar = links && links->getTrkBar
                         ? links->getTrkBar(int16_t(GetTrackIndex()), int16_t(bar))
                         : nullptr;
            if (!trkBar)
                break;
        }
        const int from = offset == 0 ? item.Rec().position : 0;
        const int to = span > 0 ? 1024 : endPosition;
        CLiveItems items(*trkBar);
        while (CBarItem* found = items.Next()) {
            if (!found->IsNote() || found->GetVoice() != item.GetVoice())
                continue;
            const int position = found->Rec().position;
            // Leaving the bar at the first note past the limit relies on the items being in order
            // of position.
            if (position >= to)
                break;
            if (position >= from && !found->As<CRawHead>().IsStemUp())
                return true;
        }
    }
    return false;
}

// Brings ties and slash notes back into step: first marks the beams of beamed slash notes, then
// updates the tie-type items that have a target note, and finally lets RebeamMarked act on the
// marks.
void CTrkBar::RelinkTies()
{
    MakeCurrent();
    {
        CLiveItems items(*this);
        while (CBarItem* item = items.Next()) {
            if (!item->IsNote())
                continue;
            const uint8_t rhythm = item->As<CRawHead>().Rec().rhythm;
            if ((rhythm & kRhythmSlash) && (rhythm & kRhythmBeamed))
                if (CBeam* beam = FindBeamOf(item->As<CRawHead>()))
                    beam->Rec().item.workFlags |= kWorkRelayout;
        }
    }
    CLiveItems items(*this);
    while (CBarItem* item = items.Next()) {
        if (!item->IsTieType())
            continue;
        int head = 0;
        CRawHead* note = FindTieTarget(*item, head, true);
        // An item without a target note keeps its flags as they were.
        if (!note)
            continue;
        TTieTypeRec& anchors = item->As<CTieType>().Rec();
        item->Rec().flags &= static_cast<uint8_t>(~kItemInvisible);
        const bool slash = (note->Rec().rhythm & kRhythmSlash) != 0;
        // Bit 0 of the anchor flags mirrors whether the target is a slash note; the other bits are
        // kept.
        anchors.anchorFlags = static_cast<uint8_t>((anchors.anchorFlags & ~1) | (slash ? 1 : 0));
        // On a slash note just the tie at head 0 stays visible. For a three-head chord, the ties
        // at heads 1 and 2 are hidden; they were made visible above, so they return once the note
        // is no longer a slash.
        if (item->IsTie() && slash && head != 0)
            item->Rec().flags |= kItemInvisible;
    }
    RebeamMarked(1);
}

// Removes the voice's tuplets, within this bar, whose members' written lengths no longer add up to
// a whole group. Returns whether at least one was removed.
bool CTrkBar::DropUnfilledTuplets(int voice)
{
    const int length = GetBarDuration();
    auto unfilled = [&](const CBarItem& tuplet) {
        const TTupletRec& rec = tuplet.As<CTuplet>().Rec();
        const int first = tuplet.Rec().position;
        const int last = rec.curve.endPosition;
        int members = 0;
        int written = 0;
        bool nested = false;
        for (CBarItem* item = GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            // This walk goes over the raw records, so deleted ones must be skipped by hand.
            if (item->IsDeleted() || !item->IsNoteOrRest() || item->GetVoice() != voice ||
                item->Rec().position < first || item->Rec().position > last)
                continue;
            const CRawHead& head = item->As<CRawHead>();
            if (!head.IsInTuplet() || head.IsGrace())
                continue;
            ++members;
            written += head.GetWrittenTicks(length);
            // A member whose ratio a plain value took away takes the tuplet's again.
            nested = nested ||
                     (head.Rec().tupletDivisor != 0 && (head.Rec().tupletDivisor != rec.first ||
                                                        head.Rec().tupletMultiplier != rec.second));
        }
        // The written total must divide evenly by the tuplet's first number into a real note
        // value. With 3 and a total of 400 the remainder is 1, so it is unfilled; 300 gives 100,
        // which IsNoteValue then judges. A tuplet without members, with members of another ratio,
        // or with a first number of 0 is kept, and the zero test precedes the division.
        return members > 0 && !nested && rec.first != 0 &&
               (written % rec.first != 0 || !CDurations::IsNoteValue(written / rec.first));
    };
    // Each removal relinks the voice's tuplets: the walk starts again after it.
    bool any = false;
    // A removed tuplet is skipped as deleted on the next walk, so the restarts end once no
    // unfilled one is left.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (CBarItem* item = GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->IsDeleted() || !item->IsTuplet() || item->GetVoice() != voice ||
                item->GetBarSpan() != 0 || !unfilled(*item))
                continue;
            MakeCurrent();
            item->Invalidate();
            item->MarkDeleted();
            dropped = true;
            any = true;
            break;
        }
    }
    return any;
}
