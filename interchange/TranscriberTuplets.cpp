// The transcriber's tuplets: notes played evenly in the time of two or four (or, in eighths
// meters, of six) become a tuplet: windows of a span (a whole note halved down to the grid; a
// dotted quarter in eighths meters) are tried from the longest span down, and the notes whose
// starts fall in a window are checked against its thirds (or its n-ths) before they are written
// as tuplet notes.
#include "interchange/Transcriber.h"

#include "interchange/TranscriberNotes.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/TrkBarItems.h"
#include "notation/Durations.h"
#include "notation/RawNote.h"
#include "notation/Rest.h"
#include "notation/Tie.h"
#include "notation/Tuplet.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using trkbar::kKindNote;
using trkbar::kKindRawNote;
using trkbar::kKindRest;

namespace {

constexpr int32_t kWholeSpan = 1920;     // ticks: the longest window in halves and quarters
constexpr int32_t kCompoundSpan = 720;   // ticks: a dotted quarter
constexpr int32_t kShortestThirds = 480; // ticks: one or two notes make thirds from this span
constexpr int kCompoundNormal = 6;
constexpr int16_t kTupletHook = 120; // layout units: six points, the bracket above the notes

// Rounds down to a multiple of the step (toward minus infinity).
int32_t TranscriberFloorTo(int32_t value, int32_t step)
{
    // C++ keeps the sign of the dividend in %, so a negative value leaves a negative rest. Adding
    // a step makes it a true floor: -50 with a step of 120 gives a rest of 70 and so -120, not 0.
    int32_t rest = value % step;
    if (rest < 0)
        rest += step;
    return value - rest;
}

} // namespace

// Runs collect, classify, check and build on one window after another. Longest spans come first:
// once a window is built its notes are written notes, and these make CollectTupletCandidates give
// up a shorter window over the same place. False means that memory ran out; finding no tuplet is
// still true.
bool CTranscriber::FindTuplets(int16_t bar, int voice)
{
    CTrkBar& trkBar = *m_score->GetTrkBar(m_track, bar);
    trkBar.MakeCurrent();
    if (!HasRawNote(trkBar, voice))
        return true;
    const TMeter meter = trkBar.GetBarMeter();
    const int32_t barLength = trkBar.GetBarDuration();
    std::vector<int32_t> spans;
    if (meter.denominator == 2 || meter.denominator == 4) {
        int32_t span = kWholeSpan;
        // In a bar of 1440 ticks the first span is 960. With a grid of 120 the list is then 960,
        // 480, 240, since a window no longer than the grid is not tried.
        while (span > barLength)
            span /= 2;
        for (; span > m_grid; span /= 2)
            spans.push_back(span);
    } else if (meter.denominator == 8) {
        spans.push_back(kCompoundSpan);
    }
    // Meters with another denominator than 2, 4 or 8 get no tuplets.
    if (spans.empty())
        return true;
    // This must come before the windows are read: ClassifyTuplet goes by the number of notes, and
    // a chord still lying as two notes would count twice.
    if (!PreMergeChords(trkBar, voice))
        return false;
    for (int32_t span : spans) {
        // Windows start at multiples of their span, which FillTripletRests relies on to find them
        // again. A tail shorter than the span is left to the shorter spans: in 1440 ticks the span
        // 960 has one window, at 0.
        for (int32_t start = 0; start + span <= barLength; start += span) {
            // The candidate is filled anew for each window, because the offsets it holds no longer
            // fit the run once BuildTuplet has sorted it.
            TTupletCandidate candidate;
            candidate.windowStart = start;
            candidate.span = span;
            candidate.voice = voice;
            CollectTupletCandidates(trkBar, candidate);
            // The order matters: ClassifyTuplet sets the number of slots, by which CheckTuplet
            // divides.
            if (!ClassifyTuplet(trkBar, candidate) || !CheckTuplet(trkBar, candidate))
                continue;
            if (!BuildTuplet(trkBar, candidate))
                return false;
        }
    }
    return true;
}

bool CTranscriber::PreMergeChords(CTrkBar& trkBar, int voice)
{
    // Starts (and, with several voices, durations) that fall in one step of half a grid make
    // one chord before the notes are counted.
    const int32_t step = std::max(m_grid / 2, 1);
    // The lead centres the steps on multiples of half a grid. With a grid of 120 the step is 60
    // and the lead 29, so starts from 31 to 90 all give 31, while 91 begins the next step.
    const int32_t lead = step / 2 - 1;
    auto bucket = [&](int32_t x) { return x - (x + lead) % step; };
    // A merge makes the offsets stale, so the list is read again after each one. Every merge takes
    // away a note, which brings the loop to its end.
    for (bool merged = true; merged;) {
        merged = false;
        const std::vector<long> offsets = VoiceNoteOffsets(trkBar, voice);
        for (std::size_t i = 0; i < offsets.size() && !merged; ++i) {
            CRawNote& note = TranscriberNoteAt(trkBar, offsets[i]);
            // Only a performed note is moved into another. The partner it joins may be performed
            // or already written.
            if (note.Header().kind != kKindRawNote)
                continue;
            const int32_t start = bucket(TranscriberMeanStart(note));
            const int32_t length = bucket(TranscriberMeanDuration(note));
            for (std::size_t j = 0; j < offsets.size(); ++j) {
                if (j == i)
                    continue;
                CRawNote& partner = TranscriberNoteAt(trkBar, offsets[j]);
                if (bucket(TranscriberMeanStart(partner)) != start)
                    continue;
                // With several voices, notes that start together but last differently stay apart,
                // so that they can still go to different voices.
                if (m_severalVoices && bucket(TranscriberMeanDuration(partner)) != length)
                    continue;
                if (partner.GetHeadCount() + note.GetHeadCount() > kMostHeads)
                    continue;
                if (!MergeNotes(trkBar, offsets[i], offsets[j]))
                    return false;
                merged = true;
                break;
            }
        }
    }
    return true;
}

// Walks the run in time order and keeps the performed notes whose rounded start falls in the
// window. Returning with a count of 0 means no tuplet, as ClassifyTuplet refuses an empty
// candidate; returning later keeps what was collected so far.
void CTranscriber::CollectTupletCandidates(CTrkBar& trkBar, TTupletCandidate& candidate) const
{
    const int32_t quarter = std::max<int32_t>(candidate.span / 4, 1);
    const int32_t windowStart = candidate.windowStart;
    const int32_t windowEnd = windowStart + candidate.span;
    bool havePrevious = false;
    bool previousNotated = false;
    double previousEnd = 0;
    unsigned char* runStart = trkBar.GetItems()->Bytes();
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted() || trkbar::VoiceOf(*item) != candidate.voice)
            continue;
        if (item->Header().kind == kKindNote) {
            // A written note inside the window (music left out of the transcription) takes its
            // place there: the window holds no tuplet.
            if (item->Rec().time >= windowStart && item->Rec().time < windowEnd) {
                candidate.count = 0;
                return;
            }
            havePrevious = true;
            previousNotated = true;
            previousEnd = item->Rec().time + item->As<CRawHead>().GetDuration();
            continue;
        }
        if (!TakesPart(*item, candidate.voice))
            continue;
        // A window that a note before it still sounds into holds no tuplet.
        if (havePrevious && candidate.count == 0) {
            // The end of a written note is exact and may not pass the window's start at all. A
            // performed end is loose, so up to one grid of overlap is let through.
            if (previousNotated ? previousEnd > windowStart : previousEnd > windowStart + m_grid)
                return;
        }
        const auto& note = item->As<CRawNote>();
        const int32_t start = TranscriberMeanStart(note);
        const int32_t duration = TranscriberMeanDuration(note);
        havePrevious = true;
        previousNotated = false;
        previousEnd = start + duration;
        // Rounds to the nearest quarter of the span, a tie going down. For the window at 0 with a
        // span of 480 this takes starts from -59 to 420; a note at 421 rounds to 480 and counts
        // for the next window, as one played slightly early.
        const int32_t roundedStart = TranscriberFloorTo(start + quarter / 2 - 1, quarter);
        const int32_t roundedDuration = TranscriberFloorTo(duration + quarter / 2 - 1, quarter);
        if (roundedStart < windowStart)
            continue;
        // The run is in time order, so no later note can belong to the window and the search ends
        // with the notes it has.
        if (roundedStart >= windowEnd)
            return;
        // With several voices a long note is passed over, not counted against the tuplet. In a
        // span of 480 a duration of 300 rounds to 240 and stays, while 301 rounds to 360 and is
        // left out.
        if (m_severalVoices && roundedDuration > candidate.span / 2)
            continue;
        // The slots are full here. The flag is needed because a count of nine alone would look
        // like a valid group of nine.
        if (candidate.count == kMaxTupletNotes) {
            candidate.overflow = true;
            return;
        }
        // The slot keeps an offset, not a pointer. It holds until the run changes, which first
        // happens when BuildTuplet sorts the items.
        candidate.tupletSlots[candidate.count++] = {start, duration,
                                                    long(item->Bytes() - runStart)};
    }
}

// Decides from the number of notes which tuplet the window could hold and, for triplets, which
// third each note takes. It is a first sieve: the exact distances are left to CheckTuplet.
bool CTranscriber::ClassifyTuplet(CTrkBar& trkBar, TTupletCandidate& candidate) const
{
    const int count = candidate.count;
    if (count == 0 || candidate.overflow)
        return false;
    const int32_t span = candidate.span;
    if (trkBar.GetBarMeter().denominator == 8) {
        // Three or six notes divide a dotted quarter plainly, and fewer than three suggest no
        // tuplet. So 4, 5, 7, 8 or 9 notes remain, taken in the time of six.
        if (count <= 3 || count == kCompoundNormal)
            return false;
        candidate.actual = count;
        candidate.normal = kCompoundNormal;
        return true;
    }
    const int32_t unit = span / 3;
    const int32_t tolerance = m_slack / 2;
    const int32_t ws = candidate.windowStart;
    auto from = [&](int n, int32_t line) { return candidate.tupletSlots[n].start - line; };
    TTupletSlot rest;
    if (count == 1 && span >= kShortestThirds) {
        const TTupletSlot only = candidate.tupletSlots[0];
        const int32_t at = from(0, ws);
        // A lone note must also last about a third. With a span of 480 and a slack of 59 the third
        // is 160, and durations from 101 to 218 pass.
        if (!(at % unit < tolerance && only.duration >= unit - m_slack &&
              only.duration < unit + m_slack))
            return false;
        // With thirds of 160, a note 170 ticks into the window has a remainder of 10 and goes to
        // slot 1, since 170 is below 160 + 59. At 325 it would go to slot 2.
        const int slot = at < m_slack ? 0 : at < unit + m_slack ? 1 : 2;
        for (int s = 0; s < 3; ++s)
            candidate.tupletSlots[s] = s == slot ? only : rest;
    } else if (count == 2 && span >= kShortestThirds) {
        if (std::abs(from(0, ws) % unit) >= tolerance ||
            std::abs(from(1, ws + unit) % unit) >= tolerance)
            return false;
        // Both are copied first, because the assignments below overwrite the slots they come from.
        const TTupletSlot first = candidate.tupletSlots[0];
        const TTupletSlot second = candidate.tupletSlots[1];
        // Two notes leave one third silent, and their starts tell which. At 5 and 325 in a window
        // at 0 with thirds of 160, the second lies 165 past the second third's line, so the middle
        // slot becomes the rest.
        if (from(0, ws) < m_slack) {
            if (from(1, ws + unit) < m_slack) {
                candidate.tupletSlots[2] = rest;
            } else {
                candidate.tupletSlots[1] = rest;
                candidate.tupletSlots[2] = second;
            }
        } else {
            candidate.tupletSlots[0] = rest;
            candidate.tupletSlots[1] = first;
            candidate.tupletSlots[2] = second;
        }
    } else if (count == 3) {
        // The remainder alone cannot tell one third from the next: a note a whole third late
        // passes here too. CheckTuplet then measures it against its own third and refuses it.
        for (int n = 0; n < 3; ++n)
            if (std::abs(from(n, ws + n * unit) % unit) >= tolerance)
                return false;
    } else if ((count == 5 || count == 7 || count == 9) && (span == 480 || span == 960)) {
        candidate.actual = count;
        candidate.normal = 4;
        return true;
    } else {
        return false;
    }
    candidate.actual = 3;
    candidate.normal = 2;
    return true;
}

// Besides judging the candidate it writes to the run: for a triplet it clears the transcribed mark
// on its notes and sets it on the last one, which is how ExtendTupletNotes finds the notes to hold
// on.
bool CTranscriber::CheckTuplet(CTrkBar& trkBar, const TTupletCandidate& candidate) const
{
    const int32_t unit = candidate.span / candidate.actual;
    const int32_t ws = candidate.windowStart;
    if (candidate.actual == 3 && candidate.normal == 2) {
        int notes = 0;
        for (int s = 0; s < 3; ++s) {
            const TTupletSlot& slot = candidate.tupletSlots[s];
            if (slot.offset < 0) {
                // A rest after a note the note would have filled more than half of.
                if (s > 0 && candidate.tupletSlots[s - 1].offset >= 0 &&
                    2 * candidate.tupletSlots[s - 1].duration > 3 * unit)
                    return false;
                continue;
            }
            ++notes;
            CRawNote& note = TranscriberNoteAt(trkBar, slot.offset);
            note.Rec().head.item.flags &= uint8_t(~kItemTranscribed);
            const int32_t third = ws + s * unit;
            for (int h = 0; h < note.GetHeadCount(); ++h) {
                const int32_t played = note.Rec().head.item.time + note.GetHead(h).startOffset;
                const int32_t off = std::abs(played - third);
                // Each head is tested, not the chord's mean. It must lie within a quarter of a
                // third and no farther from the third than from its grid line. With thirds of 160
                // and a grid of 120, a head at 170 is 10 off against 50 and passes; one at 125 is
                // 35 off against 5 and fails.
                if (4 * off > unit || off > std::abs(played - RoundToGrid(played)))
                    return false;
            }
        }
        // One note on the window's start fits the plain grid just as well, so it makes no triplet
        // by itself.
        if (notes == 1 && candidate.tupletSlots[0].offset >= 0)
            return false;
        // The last note may have been held on past the tuplet.
        const long last = candidate.tupletSlots[2].offset >= 0 ? candidate.tupletSlots[2].offset
                                                               : candidate.tupletSlots[1].offset;
        if (last >= 0)
            TranscriberNoteAt(trkBar, last).Rec().head.item.flags |= kItemTranscribed;
        return true;
    }
    for (int n = 0; n + 1 < candidate.count; ++n) {
        const int32_t start = candidate.tupletSlots[n].start;
        // Five notes in 480 ticks stand 96 apart: a start may be 24 off its place, and the gap to
        // the next must be from 96 to 120. The last note is judged by the gap before it alone.
        if (std::abs(start - (ws + n * unit)) > unit / 4)
            return false;
        const int32_t gap = candidate.tupletSlots[n + 1].start - start;
        if (gap < unit || gap > candidate.span / 4)
            return false;
    }
    return true;
}

bool CTranscriber::BuildTuplet(CTrkBar& trkBar, const TTupletCandidate& candidate)
{
    const int32_t unit = candidate.span / candidate.actual;
    // Notes stand a unit apart but are written with the longer plain value. A triplet in 480 ticks
    // has its notes at 0, 160 and 320, each written as an eighth of 240.
    const int32_t length = candidate.span / candidate.normal;
    const int32_t ws = candidate.windowStart;
    int notes = 0;
    int firstValue = -1;
    for (int s = 0; s < candidate.actual; ++s) {
        const TTupletSlot& slot = candidate.tupletSlots[s];
        // A silent slot writes nothing here; FillTripletRests adds the rests of triplets.
        if (slot.offset < 0)
            continue;
        CRawNote& note = TranscriberNoteAt(trkBar, slot.offset);
        // The old time is read before SetNoteValue replaces it, as the offsets below are corrected
        // by the difference. A note at 170 with an offset of 5 moves to 160 and gets 15, so its
        // played start stays 175. The clamp keeps the result within 16 bits.
        const int32_t oldTime = note.Rec().head.item.time;
        const int32_t time = ws + s * unit;
        SetNoteValue(note, time, length);
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            THeadRec head = note.GetHead(h);
            head.startOffset =
                int16_t(std::clamp<int32_t>(head.startOffset + oldTime - time, -32768, 32767));
            note.SetHead(h, head);
        }
        note.Rec().head.tupletDivisor = uint8_t(candidate.actual);
        note.Rec().head.tupletMultiplier = uint8_t(candidate.normal);
        if (note.GetValueCode() <= kValueQuarter)
            note.Rec().head.rhythm |= kRhythmInTuplet;
        else
            note.Rec().head.rhythm &= uint8_t(~kRhythmInTuplet);
        note.LayoutHeads();
        if (firstValue < 0)
            firstValue = note.GetValueCode();
        ++notes;
    }
    // The notes have new times, so the run is put back in order. The candidate's offsets must not
    // be used after this.
    trkBar.SortItems();
    // Eighths and shorter show their number on the beam.
    if (firstValue >= kValueEighth && notes >= 2)
        return true;
    TTupletPlacement placement;
    placement.voice = candidate.voice;
    placement.time = int16_t(ws);
    placement.position = int16_t(trkBar.TimeToBarFraction(ws));
    // The end position is where the last slot starts, not where the window ends: 320 ticks in for
    // a triplet of 480.
    placement.endPosition = int16_t(trkBar.TimeToBarFraction(ws + (candidate.actual - 1) * unit));
    placement.first = candidate.actual;
    placement.second = candidate.normal;
    placement.bracket = kBracketStraight;
    placement.hook = kTupletHook;
    if (!trkBar.AddTuplet(placement))
        return false;
    if (CBarItem* tuplet = trkBar.FindItem(candidate.voice, int16_t(ws), CTuplet::kKind))
        tuplet->Rec().workFlags |= kWorkRelayout;
    // The tuplet's notes keep the in-tuplet bit only as quarters and longer.
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted() || item->Header().kind != kKindNote ||
            trkbar::VoiceOf(*item) != candidate.voice)
            continue;
        auto& note = item->As<CRawNote>();
        if (note.Rec().head.tupletDivisor == candidate.actual &&
            note.GetValueCode() > kValueQuarter)
            note.Rec().head.rhythm &= uint8_t(~kRhythmInTuplet);
    }
    return true;
}

// Handles one marked note per pass and then reads the voice again, since inserting ties and notes
// moves the run. False means that memory ran out.
bool CTranscriber::ExtendTupletNotes(int16_t bar, int voice)
{
    CTrkBar& trkBar = *m_score->GetTrkBar(m_track, bar);
    trkBar.MakeCurrent();
    const int32_t barLength = trkBar.GetBarDuration();
    const bool lastBar = bar >= m_score->GetBarCount() - 1;
    for (bool again = true; again;) {
        again = false;
        const std::vector<long> offsets = VoiceNoteOffsets(trkBar, voice);
        for (std::size_t i = 0; i < offsets.size() && !again; ++i) {
            CRawNote& note = TranscriberNoteAt(trkBar, offsets[i]);
            if (note.Header().kind != kKindNote || !(note.Rec().head.item.flags & kItemTranscribed))
                continue;
            // The mark is cleared before anything can skip the note, so it is looked at once and
            // the passes come to an end. The copy taken below is therefore unmarked too.
            note.Rec().head.item.flags &= uint8_t(~kItemTranscribed);
            const int32_t time = note.Rec().head.item.time;
            int32_t from = int32_t(note.GetEndTimeExact() + 0.5);
            int32_t playedEnd = TranscriberMeanEnd(note);
            int32_t playedStart = TranscriberMeanStart(note);
            // Held past its notated end by more than a grid, it goes on as plain notes tied
            // from it, up to the voice's next note.
            if (from + m_grid >= playedEnd)
                continue;
            int16_t pieceBar = bar;
            // A tuplet that ends on the bar line goes on in the next bar, and the times are
            // counted from that bar's start from here on. After the score's last bar there is
            // nowhere to go.
            if (from >= barLength) {
                if (lastBar)
                    return true;
                pieceBar = int16_t(bar + 1);
                from -= barLength;
                playedEnd -= barLength;
                playedStart -= barLength;
            }
            // -1 stands for no later note or rest in this bar; the search then goes on into the
            // following bars.
            int32_t limit = -1;
            if (pieceBar == bar) {
                for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
                    if (item->Header().length <= 0)
                        break;
                    if (!item->IsDeleted() && trkbar::VoiceOf(*item) == voice &&
                        (item->IsNoteOrRawNote() || item->IsRest()) && item->Rec().time > time) {
                        limit = item->Rec().time;
                        break;
                    }
                }
            }
            if (limit < 0)
                limit = ContinuationLimit(pieceBar, voice, from, playedEnd);
            std::vector<TPiece> pieces;
            if (from % m_grid != 0) {
                // It stops inside its tuplet (before a rest the tuplet implies): the rest's
                // place takes the note on in the tuplet's own value, held to the played end.
                const int32_t unit = int32_t(note.GetDuration() + 0.5);
                // The piece is written whole or not at all: it must end by the limit and stay in
                // this bar.
                if (pieceBar != bar || from + unit > limit)
                    continue;
                pieces.push_back({bar, from, unit, true, false});
            } else {
                pieces = SplitDuration(pieceBar, from, limit, playedStart, playedEnd);
                if (pieces.empty())
                    continue;
                // SplitDuration marks ties only between its own pieces. This one tells MakePieces
                // that the first continues a note, so it keeps just the heads still sounding and
                // ends their ties there.
                pieces.front().tiedFrom = true;
            }
            // Where the voice already has a note at a piece's start, the note stays as it is.
            bool taken = false;
            for (const TPiece& piece : pieces) {
                CTrkBar& at = *m_score->GetTrkBar(m_track, piece.bar);
                for (CBarItem* item = at.GetItems(); !item->IsEnd() && !taken;
                     item = item->GetNext()) {
                    if (item->Header().length <= 0)
                        break;
                    taken = !item->IsDeleted() && item->IsNoteOrRawNote() &&
                            trkbar::VoiceOf(*item) == voice && item->Rec().time == piece.start;
                }
            }
            trkBar.MakeCurrent();
            if (taken)
                continue;
            // The copy must be made before MakeTie, which shortens the heads that go on and
            // inserts ties into the run. From there on the played durations are read from the
            // copy.
            std::vector<unsigned char> copy(note.Bytes(), note.Bytes() + note.Header().length);
            auto& continued = *reinterpret_cast<CRawNote*>(copy.data());
            // Pieces from a grid line are plain notes, so the tuplet's ratio is dropped. A piece
            // inside the tuplet keeps it.
            if (from % m_grid == 0) {
                continued.Rec().head.tupletDivisor = 0;
                continued.Rec().head.tupletMultiplier = 0;
                continued.Rec().head.rhythm &= uint8_t(~kRhythmInTuplet);
            }
            for (int h = 0; h < continued.GetHeadCount(); ++h) {
                THeadRec head = continued.GetHead(h);
                head.ties &= uint8_t(~kHeadTieStart);
                continued.SetHead(h, head);
            }
            // The heads still sounding where the continuation starts go on.
            const std::vector<bool> onward = HeadsSoundingAt(
                continued, TicksBetween(bar, time, pieces.front().bar, pieces.front().start));
            if (!MakeTie(trkBar, &note, pieces.front(), onward))
                return false;
            if (from % m_grid != 0) {
                // The tuplet keeps its value: write the one piece as a copy of the note.
                std::vector<unsigned char> heldCopy = TranscriberKeepHeads(copy, onward);
                auto& held = *reinterpret_cast<CRawNote*>(heldCopy.data());
                held.Rec().head.item.time = int16_t(from);
                held.Rec().head.item.position = int16_t(trkBar.TimeToBarFraction(from));
                held.Rec().head.rhythm &= uint8_t(~kRhythmBeamed);
                for (int h = 0; h < held.GetHeadCount(); ++h) {
                    THeadRec head = held.GetHead(h);
                    head.ties |= kHeadTieEnd;
                    // What is left is counted from the note's own time: a head of 400 ticks on a
                    // note at 160, held on from 320, keeps 240.
                    head.duration = RemainingDuration(head.duration, from - time);
                    head.accidental &= uint8_t(~kAccShown);
                    held.SetHead(h, head);
                }
                CBarItem* inserted = trkBar.InsertItemCopy(held);
                if (!inserted)
                    return false;
                inserted->LayoutHeads();
            } else if (!MakePieces(copy, bar, pieces)) {
                return false;
            }
            // MakePieces makes the bars of its pieces current, so this bar is made current again
            // before its items are sorted.
            trkBar.MakeCurrent();
            trkBar.SortItems();
            again = true;
        }
    }
    return true;
}

int32_t CTranscriber::ContinuationLimit(int16_t bar, int voice, int32_t from,
                                        int32_t playedEnd) const
{
    const int16_t lastBar = int16_t(m_score->GetBarCount() - 1);
    int32_t read = 0;
    for (int16_t b = bar; b <= lastBar; ++b) {
        CTrkBar& trkBar = *m_score->GetTrkBar(m_track, b);
        for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            if (item->IsDeleted() || trkbar::VoiceOf(*item) != voice ||
                !(item->IsNoteOrRawNote() || item->IsRest()))
                continue;
            // A note exactly at `from` sets no limit here; ExtendTupletNotes notices it when it
            // looks at the starts of the pieces.
            if (b == bar && item->Rec().time <= from)
                continue;
            // The result counts on across bar lines: an item at 480 in the bar after one of 1920
            // ticks gives 2400.
            return read + item->Rec().time;
        }
        read += trkBar.GetBarDuration();
        if (read >= playedEnd)
            break;
    }
    return read;
}

bool CTranscriber::FillTripletRests(CTrkBar& trkBar, int voice)
{
    // A triplet is written in the window it was found in: three thirds from a multiple of its
    // span. The thirds no note of the voice takes are its rests, written here as thirds; left
    // to the bar's gap filling, two silent thirds of neighbouring triplets would become one
    // rest across them, and neither triplet would add up.
    struct TSpan
    {
        double start;
        double end;
    };
    struct TThird
    {
        int16_t time;
        int value;
    };
    trkBar.MakeCurrent();
    const int32_t barLength = trkBar.GetBarDuration();
    std::vector<TSpan> taken;
    std::vector<CBarItem*> triplets;
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted() || trkbar::VoiceOf(*item) != voice || !item->IsNoteOrRest())
            continue;
        const auto& head = item->As<CRawHead>();
        // A grace note takes no time of its own, so it neither fills a third nor shows a triplet.
        if (head.IsGrace())
            continue;
        taken.push_back({double(item->Rec().time), item->Rec().time + head.GetDuration()});
        if (item->IsNote() && head.Rec().tupletDivisor == 3 && head.Rec().tupletMultiplier == 2)
            triplets.push_back(item);
    }
    // Half a tick of overlap is forgiven, because tuplet durations need not be whole ticks. A note
    // ending at 160.3 still leaves the third from 160 free.
    auto isFree = [&taken](double start, double end) {
        for (const TSpan& span : taken)
            if (span.start < end - 0.5 && start < span.end - 0.5)
                return false;
        return true;
    };
    // The rests are gathered first and inserted afterwards, because the triplets are held as
    // pointers into the run, which an insertion may move.
    std::vector<TThird> rests;
    for (CBarItem* item : triplets) {
        const auto& head = item->As<CRawHead>();
        const auto third = int32_t(head.GetDuration() + 0.5);
        const int32_t time = item->Rec().time;
        // A dotted note does not last one third, so the window cannot be worked out from it. The
        // test for zero also guards the divisions below.
        if (third <= 0 || head.GetDots() != 0)
            continue;
        // A note at 640 with thirds of 160 lies 160 into a window of 480, so the window starts at
        // 480 and its thirds at 480, 640 and 800.
        const int32_t windowStart = time - time % (3 * third);
        if ((time - windowStart) % third != 0)
            continue;
        for (int32_t at = windowStart; at < windowStart + 3 * third; at += third) {
            if (at + third > barLength || !isFree(at, at + third))
                continue;
            rests.push_back({int16_t(at), head.GetValueCode()});
            // The new rest counts as taken at once; otherwise a second note of the same triplet
            // would add it again.
            taken.push_back({double(at), double(at + third)});
        }
    }
    for (const TThird& third : rests) {
        CBarItem* item = trkBar.InsertNewItem(kKindRest, third.time);
        if (!item)
            return false;
        item->InitAt(voice, third.time, int16_t(trkBar.TimeToBarFraction(third.time)));
        item->Rec().flags |= kItemNew;
        auto& rest = item->As<CRest>();
        // The rest takes the written value of the triplet's note and its ratio of three to two, so
        // it lasts exactly one third.
        rest.SetValueCode(third.value);
        rest.Rec().tupletDivisor = 3;
        rest.Rec().tupletMultiplier = 2;
        rest.Rec().line = int8_t(CRest::GetDefaultLine(third.value));
    }
    if (!rests.empty())
        trkBar.SortItems();
    return true;
}
