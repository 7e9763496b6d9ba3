/*
 * Turns the raw notes of one track into written notes. Setup stores the score, grid and switches,
 * and TranscribeBars makes the passes: starts go on the grid and close notes merge into chords;
 * with several voices the notes are dealt out again; then, bar by bar, raw notes are rewritten as
 * notes, gaps filled with rests and beams set. The order matters, since merging needs items sorted
 * by time and beaming needs filled voices. The passes hold items by byte offset, because growing a
 * record can move others, and share m_track and m_lastBar, which grows when a note moves past the
 * range.
 */
#include "interchange/Transcriber.h"

#include "foundation/Errors.h"
#include "interchange/MidiImportHost.h"
#include "interchange/TranscriberNotes.h"
#include "model/KindRegistry.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"
#include "model/TrkBarItems.h"
#include "notation/Beamer.h"
#include "notation/Durations.h"
#include "notation/RawNote.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

CTranscriber gTranscriber;

using trkbar::kKindNote;
using trkbar::kKindRawNote;

namespace {

constexpr int32_t kLongestNote = 2880; // ticks: a dotted whole

// A tuplet mark made in the bar that waits to be laid out.
bool HasNewTuplet(CTrkBar& trkBar)
{
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (!item->IsDeleted() && item->IsTuplet() && (item->Rec().workFlags & kWorkRelayout))
            return true;
    }
    return false;
}

} // namespace

// Must run before TranscribeBars; the settings and the score pointer stay in force until the next
// call. A null score is accepted here and makes TranscribeBars return without doing anything.
void CTranscriber::Setup(CScore* score, int16_t grid, bool allNotes, bool beam, bool severalVoices)
{
    m_score = score;
    // At least 2, so that m_slack does not fall below 0 and RoundToGrid never divides by 0.
    m_grid = std::max<int16_t>(grid, 2);
    // Just under half a grid step: a grid of 240 gives 119. Chord merging uses it as the distance
    // within which two starts or ends count as together.
    m_slack = int16_t(m_grid / 2 - 1);
    m_allNotes = allNotes;
    m_beam = beam;
    m_severalVoices = severalVoices;
}

// Rounds to the nearest grid line, with the halfway point going down. With grid 240 and slack 119
// the time is moved by 118 and cut to a multiple: 121 becomes 239 and gives 0, 122 becomes 240 and
// gives 240. A slightly negative time gives 0, as the remainder keeps the sign of the dividend.
int32_t CTranscriber::RoundToGrid(int32_t time) const
{
    const int32_t shifted = time + m_slack - 1;
    return shifted - shifted % m_grid;
}

// Unless m_allNotes is set, only selected raw notes take part. A raw note that is moved to another
// bar must therefore be selected there, or the later passes would skip it.
bool CTranscriber::TakesPartInAnyVoice(CBarItem& item) const
{
    return item.Rec().item.kind == kKindRawNote && !item.IsDeleted() &&
           (m_allNotes || (item.Rec().flags & kItemSelected));
}

bool CTranscriber::TakesPart(CBarItem& item, int voice) const
{
    return TakesPartInAnyVoice(item) && trkbar::VoiceOf(item) == voice;
}

// Offsets count from the bar's first item and stay usable when the item buffer moves, but not when
// a record before them changes size. Callers that merge notes list them anew after each merge.
std::vector<long> CTranscriber::RawNoteOffsets(CTrkBar& trkBar, int voice) const
{
    std::vector<long> offsets;
    unsigned char* start = trkBar.GetItems()->Bytes();
    for (CBarItem* item = trkBar.GetItems(); item->Rec().item.kind != 255; item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (TakesPart(*item, voice))
            offsets.push_back(long(item->Bytes() - start));
    }
    return offsets;
}

bool CTranscriber::HasRawNote(CTrkBar& trkBar, int voice) const
{
    for (CBarItem* item = trkBar.GetItems(); item->Rec().item.kind != 255; item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (TakesPart(*item, voice))
            return true;
    }
    return false;
}

// Unlike RawNoteOffsets this also lists the voice's written notes, selected or not, because they
// can take in a raw note or limit how long it may last.
std::vector<long> CTranscriber::VoiceNoteOffsets(CTrkBar& trkBar, int voice) const
{
    std::vector<long> offsets;
    unsigned char* start = trkBar.GetItems()->Bytes();
    for (CBarItem* item = trkBar.GetItems(); item->Rec().item.kind != 255; item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        const bool note = item->Rec().item.kind == kKindNote && !item->IsDeleted() &&
                          trkbar::VoiceOf(*item) == voice;
        if (note || TakesPart(*item, voice))
            offsets.push_back(long(item->Bytes() - start));
    }
    return offsets;
}

// Moves all heads of the source note into the destination and leaves the source as a deleted
// record. The caller checks beforehand that the two head counts together stay within kMostHeads.
// Offsets held by the caller are stale afterwards.
bool CTranscriber::MergeNotes(CTrkBar& trkBar, long source, long destination)
{
    CRawNote& from = TranscriberNoteAt(trkBar, source);
    CRawNote& to = TranscriberNoteAt(trkBar, destination);
    const int added = from.GetHeadCount();
    std::vector<THeadRec> heads;
    const int32_t toTime = to.Rec().head.item.time;
    for (int h = 0; h < added; ++h) {
        // Each head keeps its played start, which is item time plus startOffset: a head at 480
        // with offset -10, joined to a note at 240, gets 480 - 10 - 240 = 230.
        THeadRec head = from.GetHead(h);
        head.startOffset = int16_t(std::clamp<int32_t>(
            from.Rec().head.item.time + head.startOffset - toTime, -32768, 32767));
        heads.push_back(head);
    }
    // Marked before the destination grows, since InsertHeads may move the records and leave this
    // reference dangling.
    from.Rec().head.item.flags |= kItemDeleted;
    from.Rec().head.item.flags &= uint8_t(~kItemSelected);
    CBarItem* grown = trkBar.InsertHeads(&to, heads.data(), added);
    if (!grown)
        return false;
    grown->Rec().workFlags |= kWorkRelayout;
    TidySpelling(grown->As<CRawNote>());
    if (grown->Header().kind == kKindNote)
        grown->LayoutHeads();
    return true;
}

// Marks heads to be respelled for two reasons, a shared line and a mix of sharps and flats, then
// has Respell change just those. A chord with nothing marked is left untouched, without a new
// layout.
void CTranscriber::TidySpelling(CRawNote& chord) const
{
    const int heads = chord.GetHeadCount();
    std::vector<bool> respell(std::size_t(std::max(heads, 0)), false);
    bool sharps = false;
    bool flats = false;
    for (int h = 0; h < heads; ++h) {
        const THeadRec head = chord.GetHead(h);
        const int accidental = CRawNote::GetAccidental(head);
        sharps = sharps || accidental == kAccSharp || accidental == kAccDoubleSharp;
        flats = flats || accidental == kAccFlat || accidental == kAccDoubleFlat;
        // Of two heads on one line, the one with an accidental takes the neighbouring line.
        for (int other = 0; other < h; ++other) {
            const THeadRec earlier = chord.GetHead(other);
            // A head already marked is leaving its line, so it no longer collides with the later
            // ones.
            if (earlier.line != head.line || respell[std::size_t(other)])
                continue;
            if (accidental != kAccNone)
                respell[std::size_t(h)] = true;
            else if (CRawNote::GetAccidental(earlier) != kAccNone)
                respell[std::size_t(other)] = true;
        }
    }
    if (sharps && flats) {
        // Both: the heads against the side of the key are spelled the other way.
        int clef = 0;
        int key = 0;
        if (gScoreContext.trkBar)
            gScoreContext.trkBar->GetClefAndKeyAt(chord.Rec().head.item.position, clef, key);
        // Codes 1-7 are flat keys and 8-14 sharp keys, so key 9 marks the flats while key 3 marks
        // the sharps. Key 0, also used when no bar is current, counts with the flat keys.
        const bool sharpKey = key >= 8;
        for (int h = 0; h < heads; ++h) {
            const int accidental = CRawNote::GetAccidental(chord.GetHead(h));
            const bool flat = accidental == kAccFlat || accidental == kAccDoubleFlat;
            const bool sharp = accidental == kAccSharp || accidental == kAccDoubleSharp;
            if (sharpKey ? flat : sharp)
                respell[std::size_t(h)] = true;
        }
    }
    if (std::find(respell.begin(), respell.end(), true) == respell.end())
        return;
    // Respell works on the selected heads: select just these for it, then put the selection
    // back.
    std::vector<uint8_t> shapes;
    for (int h = 0; h < heads; ++h) {
        THeadRec head = chord.GetHead(h);
        shapes.push_back(head.shape);
        head.shape = respell[std::size_t(h)] ? uint8_t(head.shape | kHeadSelected)
                                             : uint8_t(head.shape & ~kHeadSelected);
        chord.SetHead(h, head);
    }
    chord.Respell();
    for (int h = 0; h < heads; ++h) {
        THeadRec head = chord.GetHead(h);
        // Only the selection bit is restored from the saved shape; the other bits stay as Respell
        // left them.
        head.shape =
            uint8_t((head.shape & ~kHeadSelected) | (shapes[std::size_t(h)] & kHeadSelected));
        chord.SetHead(h, head);
    }
    chord.LayoutHeads();
}

// The count lives in the upper five bits of the flags, hence the limit of 31, and the lower three
// bits are kept: flags 0x05 with a count of 2 become 0x15.
void CTranscriber::SetVoiceCount(CTrkBar& trkBar, int count)
{
    uint8_t& flags = trkBar.Rec().element.flags;
    flags = uint8_t((flags & 0x07) | (std::clamp(count, 0, 31) << 3));
}

// Works on every raw note of the bar, whatever its voice or selection. Trimming comes first
// because the sort swaps records in place, which needs equal lengths.
void CTranscriber::SortHeads(int16_t bar)
{
    CTrkBar& trkBar = *m_score->GetTrkBar(m_track, bar);
    trkBar.MakeCurrent();
    // Records grown for heads they no longer hold give the room back.
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted() || item->Header().kind != kKindRawNote)
            continue;
        const auto& note = item->As<CRawNote>();
        // Room for one head is kept even when none is stored.
        const int32_t needed =
            CRawNote::kFixedLength + CRawNote::kHeadSize * std::max(note.GetStoredHeadCount(), 1);
        if (item->Header().length > needed)
            item = trkBar.ResizeItem(item, needed - item->Header().length);
        if (!item)
            return;
    }
    // Single notes of one time, highest key first.
    for (bool swapped = true; swapped;) {
        swapped = false;
        CBarItem* previous = nullptr;
        for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            if (item->IsDeleted() || item->Header().kind != kKindRawNote ||
                item->As<CRawNote>().GetHeadCount() != 1)
                continue;
            // Swaps only on a strictly lower pitch, so equal pitches stay put and the loop comes
            // to an end. Keys 60, 64, 67 at one time end up as 67, 64, 60.
            if (previous && previous->Header().length == item->Header().length &&
                previous->Rec().time == item->Rec().time &&
                previous->As<CRawNote>().GetHead(0).pitch < item->As<CRawNote>().GetHead(0).pitch) {
                std::swap_ranges(previous->Bytes(), previous->Bytes() + item->Header().length,
                                 item->Bytes());
                swapped = true;
            }
            previous = item;
        }
    }
}

// Turns the record into a written note in place, with a plain or single-dotted value. Lengths
// outside 1 to 2880 ticks are clamped, so anything longer must be split before it gets here. The
// position is worked out in the current bar, which must be the one the note belongs to.
void CTranscriber::SetNoteValue(CRawNote& note, int32_t time, int32_t ticks) const
{
    ConstructItemOfKind(kKindNote, &note);
    int16_t value = 0;
    bool dotted = false;
    CDurations::ValueOfTicks(int16_t(std::clamp<int32_t>(ticks, 1, kLongestNote)), value, dotted);
    note.SetValueCode(value);
    note.SetDots(dotted ? 1 : 0);
    note.Rec().head.item.time = int16_t(time);
    note.Rec().head.item.position =
        int16_t(gScoreContext.trkBar ? gScoreContext.trkBar->TimeToBarFraction(time) : 0);
    note.Rec().head.item.flags &= uint8_t(~kItemDeleted);
    note.Rec().head.item.workFlags |= kWorkRelayout;
}

// Returns kErrNone also when there is no score, track or bar to work on. The bar range is cut to
// the score and the first voice to the valid voices. On an error or a cancel the work done so far
// stays in the score.
int16_t CTranscriber::TranscribeBars(int16_t track, int16_t firstBar, int16_t lastBar,
                                     int16_t firstVoice)
{
    if (!m_score || !m_score->GetTrack(track) || m_score->GetBarCount() == 0)
        return kErrNone;
    m_track = track;
    // A member rather than a local: QuantizeStarts raises it when a note crosses into the
    // following bar, and the loops below read it afresh on each pass, so that bar is transcribed
    // too.
    m_lastBar = std::min<int16_t>(lastBar, int16_t(m_score->GetBarCount() - 1));
    firstBar = std::max<int16_t>(firstBar, 0);
    firstVoice = std::clamp<int16_t>(firstVoice, 0, kVoices - 1);
    // Voice slots left by an earlier run must not influence this one.
    for (TVoiceSlot& slot : m_voiceSlots)
        slot = TVoiceSlot{};
    // Performed notes that came in other voices (a channel each) are put on the grid in their
    // own voice before the voices are dealt out again.
    const int lastVoice = m_severalVoices ? kVoices - 1 : firstVoice;
    for (int voice = firstVoice; voice <= lastVoice; ++voice) {
        for (int16_t b = firstBar; b <= m_lastBar; ++b) {
            if (!QuantizeStarts(b, voice) || !FindTuplets(b, voice))
                return kErrOutOfMemory;
            SortHeads(b);
            if (!MergeChords(b, voice))
                return kErrOutOfMemory;
        }
    }
    if (m_severalVoices) {
        // Counts ticks from firstBar, not from the start of the score: bars of 1920 and 1440 ticks
        // start at 0 and 1920, and a third at 3360.
        m_barStart = 0;
        for (int16_t b = firstBar; b <= m_lastBar; ++b) {
            AssignVoices(b, firstVoice);
            m_barStart += m_score->GetTrkBar(track, b)->GetBarDuration();
        }
    }
    const CBarByBarBeaming barByBar; // the bars are beamed first to last
    for (int16_t b = firstBar; b <= m_lastBar; ++b) {
        // Asked before a bar is begun, so a cancel never leaves a bar half written; later bars may
        // already be quantized but still hold raw notes.
        if (!GetMidiImportHost().StepProgress())
            return kErrCancelled;
        CTrkBar& trkBar = *m_score->GetTrkBar(track, b);
        trkBar.MakeCurrent();
        // Every voice that owns a note or performed note in the bar is written.
        uint8_t owned = uint8_t(1 << firstVoice);
        if (m_severalVoices)
            for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
                if (item->Header().length <= 0)
                    break;
                if (!item->IsDeleted() && item->IsNoteOrRawNote() &&
                    trkbar::VoiceOf(*item) >= firstVoice)
                    owned |= uint8_t(1 << trkbar::VoiceOf(*item));
            }
        // All voices are built before the bar is compacted, and all are filled with rests before
        // the first is beamed.
        for (int voice = firstVoice; voice <= lastVoice; ++voice) {
            if (!(owned & (1 << voice)))
                continue;
            if (!BuildVoiceNotes(b, voice) || !ExtendTupletNotes(b, voice))
                return kErrOutOfMemory;
        }
        trkBar.MakeCurrent();
        trkBar.Compact();
        for (int voice = firstVoice; voice <= lastVoice; ++voice) {
            if (!(owned & (1 << voice)))
                continue;
            if (!FillTripletRests(trkBar, voice) || !trkBar.FillWithRests(voice, false))
                return kErrOutOfMemory;
        }
        // Beaming retimes the bar: every voice is filled out first.
        for (int voice = firstVoice; voice <= lastVoice && m_beam; ++voice)
            if (owned & (1 << voice))
                trkBar.AutoBeam(voice, 0);
        trkBar.Compact();
        trkBar.Retime();
        if (m_severalVoices)
            trkBar.SetVoiceStems();
        else if (HasNewTuplet(trkBar))
            trkBar.RebeamMarked(1);
    }
    return kErrNone;
}

// Puts the voice's raw notes on the grid by the played start of their first head. The item time
// changes while the heads keep their played starts, which the chord and length decisions rely on
// later. A note rounded to the bar's end or beyond moves to the next bar. Returns false when that
// insertion fails.
bool CTranscriber::QuantizeStarts(int16_t bar, int voice)
{
    CTrkBar& trkBar = *m_score->GetTrkBar(m_track, bar);
    trkBar.MakeCurrent();
    const int32_t duration = trkBar.GetBarDuration();
    // This is the score's last bar, not the range's. With no bar to move to, a late note stays
    // here at its rounded time.
    const bool last = bar >= m_score->GetBarCount() - 1;
    const std::vector<long> offsets = RawNoteOffsets(trkBar, voice);
    if (offsets.empty()) {
        CountVoices(trkBar);
        return true;
    }
    for (long offset : offsets) {
        CRawNote& note = TranscriberNoteAt(trkBar, offset);
        note.Rec().head.item.flags &= uint8_t(~kItemTranscribed);
        const int32_t time = note.Rec().head.item.time;
        int32_t rounded = RoundToGrid(time + note.GetHead(0).startOffset);
        rounded = std::max<int32_t>(rounded, 0);
        // Compensates the offsets for the new time. With grid 240, time 470 and offset 20 give a
        // start of 490, rounded to 480; the shift of -10 makes the offset 10, and 480 + 10 is 490
        // again.
        const int32_t shift = time - rounded;
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            THeadRec head = note.GetHead(h);
            head.startOffset =
                int16_t(std::clamp<int32_t>(head.startOffset + shift, -32768, 32767));
            note.SetHead(h, head);
        }
        if (rounded < duration || last) {
            note.Rec().head.item.time = int16_t(std::min<int32_t>(rounded, 32767));
            note.Rec().head.item.position = int16_t(trkBar.TimeToBarFraction(rounded));
            continue;
        }
        CTrkBar& next = *m_score->GetTrkBar(m_track, int16_t(bar + 1));
        // Copied before the original is marked deleted, so the copy stays live.
        std::vector<unsigned char> copy(note.Bytes(), note.Bytes() + note.Header().length);
        auto& moved = *reinterpret_cast<CRawNote*>(copy.data());
        // In a bar of 1920 ticks with grid 240, a start of 1900 rounds to 1920 and lands at 0 in
        // the next bar, or at 480 if that bar has a pickup gap of 480. The time is kept inside the
        // next bar.
        const int32_t nextTime =
            std::min<int32_t>(rounded - duration + next.GetPickupGap(), next.GetBarDuration() - 1);
        moved.Rec().head.item.time = int16_t(nextTime);
        moved.Rec().head.item.position = int16_t(next.TimeToBarFraction(nextTime));
        moved.Rec().head.item.flags |= kItemSelected;
        note.Rec().head.item.flags |= kItemDeleted;
        note.Rec().head.item.flags &= uint8_t(~kItemSelected);
        if (!next.InsertItemCopy(moved))
            return false;
        trkBar.MakeCurrent();
        m_lastBar = std::max<int16_t>(m_lastBar, int16_t(bar + 1));
    }
    // New times can break the item order, and MergeChords stops comparing at the first different
    // time.
    trkBar.SortItems();
    CountVoices(trkBar);
    return true;
}

// Counts the distinct voices that hold a note, raw note or rest, one bit each: voices 0 and 3 give
// binary 1001 and so 2.
void CTranscriber::CountVoices(CTrkBar& trkBar)
{
    uint8_t occupied = 0;
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (!item->IsDeleted() && (item->IsNoteOrRawNote() || item->IsRest()))
            occupied |= uint8_t(1 << trkbar::VoiceOf(*item));
    }
    SetVoiceCount(trkBar, std::popcount(occupied));
}

// Merges one pair at a time and lists the notes again, since each merge invalidates the offsets.
// Every merge uses up a raw note, so the loop ends. Several voices call for similar lengths, as a
// different length may belong to another voice; a single voice joins by start alone.
bool CTranscriber::MergeChords(int16_t bar, int voice)
{
    CTrkBar& trkBar = *m_score->GetTrkBar(m_track, bar);
    trkBar.MakeCurrent();
    bool anyMerged = false;
    for (bool merged = true; merged;) {
        merged = false;
        const std::vector<long> offsets = RawNoteOffsets(trkBar, voice);
        if (m_severalVoices) {
            // Notes quantized to one time join when they last about as long; the others are
            // left to the voices.
            for (std::size_t i = 0; i < offsets.size() && !merged; ++i) {
                CRawNote& note = TranscriberNoteAt(trkBar, offsets[i]);
                const int32_t time = note.Rec().head.item.time;
                for (std::size_t j = i + 1; j < offsets.size(); ++j) {
                    CRawNote& later = TranscriberNoteAt(trkBar, offsets[j]);
                    if (later.Rec().head.item.time != time)
                        break;
                    const THeadRec a = note.GetHead(0);
                    const THeadRec b = later.GetHead(0);
                    // With grid 240, lengths of 460 and 500 both round to 480 and match. Notes
                    // whose rounded lengths differ can still join if their mean ends lie within
                    // m_slack.
                    const bool sameLength = RoundToGrid(a.duration) == RoundToGrid(b.duration);
                    const int32_t endA = TranscriberMeanEnd(note);
                    const int32_t endB = TranscriberMeanEnd(later);
                    if ((sameLength || std::abs(endA - endB) <= m_slack) &&
                        note.GetHeadCount() + later.GetHeadCount() <= kMostHeads) {
                        if (!MergeNotes(trkBar, offsets[j], offsets[i]))
                            return false;
                        merged = true;
                        break;
                    }
                }
            }
            // Only notes of equal time were joined, so no time changed and no new sort is needed
            // here.
            continue;
        }
        for (std::size_t i = 1; i < offsets.size() && !merged; ++i) {
            CRawNote& previous = TranscriberNoteAt(trkBar, offsets[i - 1]);
            CRawNote& note = TranscriberNoteAt(trkBar, offsets[i]);
            const int32_t previousStart =
                previous.Rec().head.item.time + previous.GetHead(0).startOffset;
            // Played starts are compared as well, because close notes can fall on either side of a
            // rounding edge: with grid 240, starts of 355 and 365 go to 240 and 480, yet lie only
            // 10 ticks apart and become one chord.
            const int32_t start = note.Rec().head.item.time + note.GetHead(0).startOffset;
            if (note.Rec().head.item.time != previous.Rec().head.item.time &&
                std::abs(start - previousStart) >= m_slack)
                continue;
            if (previous.GetHeadCount() + note.GetHeadCount() > kMostHeads)
                continue;
            // The chord takes the later note's time, and the note's heads join it, their
            // offsets re-based to that time.
            const int32_t later = note.Rec().head.item.time;
            // In that example the earlier note moves from 240 to 480; its offset of 115 becomes
            // -125, which still means a start of 355.
            const int32_t shift = previous.Rec().head.item.time - later;
            if (shift != 0) {
                for (int h = 0; h < previous.GetHeadCount(); ++h) {
                    THeadRec head = previous.GetHead(h);
                    head.startOffset =
                        int16_t(std::clamp<int32_t>(head.startOffset + shift, -32768, 32767));
                    previous.SetHead(h, head);
                }
                previous.Rec().head.item.time = int16_t(later);
                previous.Rec().head.item.position = note.Rec().head.item.position;
            }
            if (!MergeNotes(trkBar, offsets[i], offsets[i - 1]))
                return false;
            merged = true;
            anyMerged = true;
        }
    }
    if (anyMerged)
        trkBar.SortItems();
    return true;
}

// Finds how far a note may last once its own bar has nothing more to stop it. The result counts
// from the start of the given bar: with bars of 1920 ticks, an item of the voice at 480 in the
// next bar gives 2400.
int32_t CTranscriber::LimitAfter(int16_t bar, int voice, int32_t wantedEnd) const
{
    int32_t read = m_score->GetTrkBar(m_track, bar)->GetBarDuration();
    const int16_t lastBar = int16_t(m_score->GetBarCount() - 1);
    for (int16_t b = int16_t(bar + 1); b <= lastBar; ++b) {
        CTrkBar& next = *m_score->GetTrkBar(m_track, b);
        for (CBarItem* item = next.GetItems(); !item->IsEnd(); item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            // A rest of the voice is music left as it stands: no tie crosses it.
            if (item->IsDeleted() || item->GetVoice() != voice || !item->IsRawHead())
                continue;
            return read + item->Rec().time;
        }
        read += next.GetBarDuration();
        // Without such an item the search stops at the first bar end beyond the wanted end: for a
        // wanted end of 2400 and slack 119, 3840 exceeds 2519 and is returned. At the end of the
        // score the limit is the last bar's end, so no note is tied past it.
        if (read > wantedEnd + m_slack)
            break;
    }
    return read;
}

// Works in three steps: raw notes that meet a written note of the voice join it; the others are
// copied out with an end limit and marked deleted; then each copy is split into pieces and written
// as notes. Copying first matters because writing adds records to the bar. Returns false when a
// record cannot be added.
bool CTranscriber::BuildVoiceNotes(int16_t bar, int voice)
{
    CTrkBar& trkBar = *m_score->GetTrkBar(m_track, bar);
    trkBar.MakeCurrent();
    // A performed note at the time of a note already written joins that note; so does one that
    // starts while a written note of the voice still sounds (a note played before or past its
    // own bar lands among notation that is not transcribed): written on its own it would push
    // the notes after it on, out of their bar and between the notes of a tie.
    auto sounding = [](const CRawNote& written, int32_t time) {
        const int32_t start = written.Rec().head.item.time;
        // A written note from 0 to 480 takes in a raw note at 479 but not one at 480. A grace note
        // takes in only a raw note at its very own time.
        return start == time || (!written.IsGrace() && start < time &&
                                 time < int32_t(std::trunc(written.GetEndTimeExact())));
    };
    for (bool merged = true; merged;) {
        merged = false;
        const std::vector<long> offsets = VoiceNoteOffsets(trkBar, voice);
        for (std::size_t i = 0; i < offsets.size() && !merged; ++i) {
            CRawNote& note = TranscriberNoteAt(trkBar, offsets[i]);
            if (note.Header().kind != kKindRawNote)
                continue;
            const int32_t time = note.Rec().head.item.time;
            long host = -1;
            for (std::size_t j = 0; j < offsets.size(); ++j) {
                CRawNote& other = TranscriberNoteAt(trkBar, offsets[j]);
                if (other.Header().kind != kKindNote ||
                    other.GetHeadCount() + note.GetHeadCount() > kMostHeads ||
                    !sounding(other, time))
                    continue;
                // A host at the same time wins and ends the search; otherwise the last listed note
                // that still sounds is taken. Hosts without room for the extra heads were passed
                // over.
                host = offsets[j];
                if (other.Rec().head.item.time == time)
                    break;
            }
            if (host >= 0) {
                if (!MergeNotes(trkBar, offsets[i], host))
                    return false;
                merged = true;
            }
        }
    }
    // The performed notes are taken out of the bar, each with where the voice's next note
    // starts (its end limit), and written anew as notes.
    struct TOpenNote
    {
        std::vector<unsigned char> record;
        int32_t limit = 0;
    };
    std::vector<TOpenNote> open;
    {
        // The voice's rests: one at a performed note's time stood in for it (rests fill what
        // notes made raw left open) and gives way; a later one is music left as it stands (the
        // tail of a voice fuller than its meter among it) and bounds the note as a written note
        // does: held over it, the note would push it and the notes after it on. (Marking records
        // deleted below moves none of them.)
        std::vector<CBarItem*> rests;
        for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            if (!item->IsDeleted() && item->IsRest() && trkbar::VoiceOf(*item) == voice)
                rests.push_back(item);
        }
        const std::vector<long> offsets = VoiceNoteOffsets(trkBar, voice);
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            CRawNote& note = TranscriberNoteAt(trkBar, offsets[i]);
            if (note.Header().kind != kKindRawNote)
                continue;
            const int32_t time = note.Rec().head.item.time;
            int32_t limit = -1;
            for (std::size_t j = i + 1; j < offsets.size() && limit < 0; ++j) {
                const CRawNote& next = TranscriberNoteAt(trkBar, offsets[j]);
                if (next.Rec().head.item.time <= time)
                    continue;
                // A raw note limits by its rounded played start, which can lie before its item
                // time: the chord at 480 first played at 355 rounds to 240. The floor of time + 1
                // keeps the limit behind a note that itself stands at 240.
                limit = next.Header().kind == kKindRawNote
                            ? std::max(RoundToGrid(next.Rec().head.item.time +
                                                   next.GetHead(0).startOffset),
                                       time + 1)
                            : next.Rec().head.item.time;
            }
            for (CBarItem* rest : rests) {
                if (rest->IsDeleted())
                    continue;
                if (rest->Rec().time == time)
                    rest->MarkDeleted();
                else if (rest->Rec().time > time && (limit < 0 || rest->Rec().time < limit))
                    limit = rest->Rec().time;
            }
            // Nothing later in this bar bounds the note, so the following bars are searched as far
            // as its longest head lasts.
            if (limit < 0) {
                int32_t longest = 0;
                for (int h = 0; h < note.GetHeadCount(); ++h)
                    longest = std::max(longest, note.GetHead(h).duration);
                limit = LimitAfter(bar, voice, time + longest);
            }
            open.push_back(
                {std::vector<unsigned char>(note.Bytes(), note.Bytes() + note.Header().length),
                 limit});
            note.Rec().head.item.flags |= kItemDeleted;
            note.Rec().head.item.flags &= uint8_t(~kItemSelected);
        }
    }
    const TMeter meter = trkBar.GetBarMeter();
    // Ticks of one beat: 480 for a denominator of 4, 240 for 8. It is kept at 1 or more because it
    // serves as a divisor below.
    const int32_t beat = std::max<int32_t>(1920 / std::max<int>(meter.denominator, 1), 1);
    const int32_t pickup = trkBar.GetPickupGap();
    for (TOpenNote& entry : open) {
        auto& note = *reinterpret_cast<CRawNote*>(entry.record.data());
        note.Rec().head.item.flags &= uint8_t(~kItemDeleted);
        const int heads = std::max(note.GetHeadCount(), 1);
        int32_t time = note.Rec().head.item.time;
        auto latestEndOf = [&]() {
            int32_t latest = 0;
            for (int h = 0; h < heads; ++h) {
                const THeadRec head = note.GetHead(h);
                latest = std::max(latest, time + head.startOffset + head.duration);
            }
            return latest;
        };
        // A chord put one grid late by its later heads, whose first head was played well
        // before, goes back to the bar's start when it does not fall on a beat.
        if (time == pickup + m_grid && -note.GetHead(0).startOffset > m_grid / 2 &&
            latestEndOf() >= time + 2 * m_grid && time % beat != 0) {
            // With grid 240 and quarter beats, a chord at 240 with a first offset of -125 and an
            // end at 720 or later goes back to 0; adding 240 makes the offset 115, so the played
            // start stays at 115.
            for (int h = 0; h < heads; ++h) {
                THeadRec head = note.GetHead(h);
                head.startOffset =
                    int16_t(std::clamp<int32_t>(head.startOffset + m_grid, -32768, 32767));
                note.SetHead(h, head);
            }
            time = pickup;
            note.Rec().head.item.time = int16_t(time);
        }
        const int32_t latestEnd = latestEndOf();
        const int32_t meanStart = TranscriberMeanStart(note);
        const int32_t meanEnd = TranscriberMeanEnd(note);
        // The longest head sets the end as long as it fits before the limit. Otherwise the mean
        // end is used, so that one head held over the next note does not decide for the whole
        // chord.
        const int32_t end = latestEnd <= entry.limit ? latestEnd : meanEnd;
        const std::vector<TPiece> pieces =
            SplitDuration(bar, time, std::max(entry.limit, time + 1), meanStart, end);
        if (!MakePieces(entry.record, bar, pieces))
            return false;
    }
    trkBar.MakeCurrent();
    trkBar.SortItems();
    // Takes the transcribing mark off the voice's notes in this bar now that all its pieces are
    // written.
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (!item->IsDeleted() && item->Header().kind == kKindNote &&
            trkbar::VoiceOf(*item) == voice)
            item->As<CRawNote>().Rec().notation &= uint8_t(~kNotationTranscribing);
    }
    // Comes last, when the bar's notes are complete and in time order.
    trkBar.SetAccidentals();
    return true;
}
