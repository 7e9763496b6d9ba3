#include "interchange/Transcriber.h"

#include "foundation/Errors.h"
#include "interchange/MidiImportHost.h"
#include "model/KindRegistry.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/TrkBarItems.h"
#include "notation/Durations.h"
#include "notation/RawNote.h"

#include <algorithm>
#include <cstring>
#include <vector>

CTranscriber gTranscriber;

using trkbar::kKindNote;
using trkbar::kKindRawNote;

namespace {

constexpr int kVoices = 8;
constexpr int32_t kLongestNote = 2880; // ticks: a dotted whole

CRawNote& TranscriberNoteAt(CTrkBar& trkBar, long offset)
{
    return *reinterpret_cast<CRawNote*>(trkBar.GetItems()->Bytes() + offset);
}

} // namespace

void CTranscriber::Setup(CScore* score, int16_t grid, bool allNotes, bool beam, bool severalVoices)
{
    m_score = score;
    m_grid = std::max<int16_t>(grid, 2);
    m_slack = int16_t(m_grid / 2 - 1);
    m_allNotes = allNotes;
    m_beam = beam;
    m_severalVoices = severalVoices;
}

int32_t CTranscriber::RoundToGrid(int32_t time) const
{
    const int32_t shifted = time + m_slack - 1;
    return shifted - shifted % m_grid;
}

bool CTranscriber::TakesPart(CBarItem& item, int voice) const
{
    return item.Rec().item.kind == kKindRawNote && !item.IsDeleted() && item.GetVoice() == voice &&
           (m_allNotes || (item.Rec().flags & kItemSelected));
}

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

int16_t CTranscriber::TranscribeBars(int16_t track, int16_t firstBar, int16_t lastBar,
                                     int16_t firstVoice)
{
    if (!m_score || !m_score->GetTrack(track) || m_score->GetBarCount() == 0)
        return kErrNone;
    m_track = track;
    m_lastBar = std::min<int16_t>(lastBar, int16_t(m_score->GetBarCount() - 1));
    firstBar = std::max<int16_t>(firstBar, 0);
    const int lastVoice = m_severalVoices ? kVoices - 1 : firstVoice;
    for (int voice = firstVoice; voice <= lastVoice; ++voice) {
        for (int16_t b = firstBar; b <= m_lastBar; ++b) {
            if (!QuantizeStarts(b, voice) || !MergeChords(b, voice))
                return kErrOutOfMemory;
        }
    }
    for (int16_t b = firstBar; b <= m_lastBar; ++b) {
        if (!GetMidiImportHost().StepProgress())
            return kErrCancelled;
        CTrkBar& trkBar = *m_score->GetTrkBar(track, b);
        trkBar.MakeCurrent();
        uint8_t written = 0;
        for (int voice = firstVoice; voice <= lastVoice; ++voice) {
            if (RawNoteOffsets(trkBar, voice).empty() && voice != firstVoice)
                continue;
            if (!BuildVoiceNotes(b, voice))
                return kErrOutOfMemory;
            written |= uint8_t(1 << voice);
        }
        trkBar.Compact();
        for (int voice = firstVoice; voice <= lastVoice; ++voice) {
            if (!(written & (1 << voice)))
                continue;
            if (!trkBar.FillWithRests(voice, false))
                return kErrOutOfMemory;
            if (m_beam)
                trkBar.AutoBeam(voice, 0);
        }
        trkBar.Compact();
        trkBar.Retime();
        if (m_severalVoices)
            trkBar.SetVoiceStems();
    }
    return kErrNone;
}

bool CTranscriber::QuantizeStarts(int16_t bar, int voice)
{
    CTrkBar& trkBar = *m_score->GetTrkBar(m_track, bar);
    trkBar.MakeCurrent();
    const int32_t duration = trkBar.GetBarDuration();
    const bool last = bar >= m_score->GetBarCount() - 1;
    for (long offset : RawNoteOffsets(trkBar, voice)) {
        CRawNote& note = TranscriberNoteAt(trkBar, offset);
        const int32_t time = note.Rec().head.item.time;
        int32_t rounded = RoundToGrid(time + note.GetHead(0).startOffset);
        rounded = std::max<int32_t>(rounded, 0);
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
        std::vector<unsigned char> copy(note.Bytes(), note.Bytes() + note.Header().length);
        auto& moved = *reinterpret_cast<CRawNote*>(copy.data());
        const int32_t nextTime =
            std::min<int32_t>(rounded - duration + next.GetPickupGap(), next.GetBarDuration() - 1);
        moved.Rec().head.item.time = int16_t(nextTime);
        moved.Rec().head.item.position = int16_t(next.TimeToBarFraction(nextTime));
        moved.Rec().head.item.flags |= kItemSelected;
        note.Rec().head.item.flags |= kItemDeleted;
        note.Rec().head.item.flags &= uint8_t(~kItemSelected);
        if (!next.InsertItemCopy(moved))
            return false;
        m_lastBar = std::max<int16_t>(m_lastBar, int16_t(bar + 1));
    }
    trkBar.SortItems();
    return true;
}

bool CTranscriber::MergeChords(int16_t bar, int voice)
{
    CTrkBar& trkBar = *m_score->GetTrkBar(m_track, bar);
    trkBar.MakeCurrent();
    for (bool merged = true; merged;) {
        merged = false;
        const std::vector<long> offsets = RawNoteOffsets(trkBar, voice);
        for (std::size_t i = 1; i < offsets.size() && !merged; ++i) {
            CRawNote& previous = TranscriberNoteAt(trkBar, offsets[i - 1]);
            CRawNote& note = TranscriberNoteAt(trkBar, offsets[i]);
            const int32_t previousStart =
                previous.Rec().head.item.time + previous.GetHead(0).startOffset;
            const int32_t start = note.Rec().head.item.time + note.GetHead(0).startOffset;
            if (note.Rec().head.item.time != previous.Rec().head.item.time &&
                std::abs(start - previousStart) >= m_slack)
                continue;
            // The note's heads join the chord, their offsets re-based to the chord's time.
            std::vector<unsigned char> source(note.Bytes(), note.Bytes() + note.Header().length);
            note.Rec().head.item.flags |= kItemDeleted;
            const auto& from = *reinterpret_cast<CRawNote*>(source.data());
            const int added = from.GetHeadCount();
            const int had = previous.GetHeadCount();
            if (had + added > 255)
                continue;
            CBarItem* grown = trkBar.ResizeItem(&previous, int32_t(sizeof(THeadRec)) * added);
            if (!grown)
                return false;
            auto& chord = *static_cast<CRawNote*>(grown);
            chord.Rec().headCount = uint8_t(had + added);
            const int32_t chordTime = chord.Rec().head.item.time;
            for (int h = 0; h < added; ++h) {
                THeadRec head = from.GetHead(h);
                head.startOffset =
                    int16_t(from.Rec().head.item.time + head.startOffset - chordTime);
                chord.SetHead(had + h, head);
            }
            merged = true;
        }
    }
    return true;
}

int32_t CTranscriber::FirstStartAfter(int16_t bar, int voice) const
{
    if (bar >= m_score->GetBarCount() - 1)
        return -1;
    CTrkBar& next = *m_score->GetTrkBar(m_track, int16_t(bar + 1));
    for (CBarItem* item = next.GetItems(); item->Rec().item.kind != 255; item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted() || item->GetVoice() != voice)
            continue;
        const uint8_t kind = item->Rec().item.kind;
        if (kind == kKindNote || kind == kKindRawNote)
            return item->Rec().time;
    }
    return next.GetBarDuration();
}

bool CTranscriber::BuildVoiceNotes(int16_t bar, int voice)
{
    CTrkBar& trkBar = *m_score->GetTrkBar(m_track, bar);
    trkBar.MakeCurrent();
    const int32_t duration = trkBar.GetBarDuration();
    const std::vector<long> offsets = RawNoteOffsets(trkBar, voice);
    // Later notes first: a tie across the bar line only adds to the next bar.
    std::vector<int32_t> starts;
    for (long offset : offsets)
        starts.push_back(TranscriberNoteAt(trkBar, offset).Rec().head.item.time);
    const int32_t afterBar = FirstStartAfter(bar, voice);
    for (std::size_t i = offsets.size(); i-- > 0;) {
        CRawNote& note = TranscriberNoteAt(trkBar, offsets[i]);
        const int32_t time = note.Rec().head.item.time;
        int32_t limit = duration;
        if (i + 1 < offsets.size())
            limit = starts[i + 1];
        else if (afterBar >= 0)
            limit = duration + afterBar;
        int32_t latestEnd = 0;
        int64_t endSum = 0;
        const int heads = std::max(note.GetHeadCount(), 1);
        for (int h = 0; h < heads; ++h) {
            const THeadRec head = note.GetHead(h);
            const int32_t end = time + head.startOffset + std::max<int32_t>(head.duration, 1);
            latestEnd = std::max(latestEnd, end);
            endSum += end;
        }
        const int32_t meanEnd = int32_t(endSum / heads);
        const int32_t end = latestEnd <= limit ? latestEnd : meanEnd;
        int32_t notated = std::min(limit, RoundToGrid(end));
        if (notated <= time)
            notated = time + m_grid;
        const int32_t length = std::clamp<int32_t>(notated - time, 1, kLongestNote);
        ConstructItemOfKind(kKindNote, &note);
        int16_t value = 0;
        bool dotted = false;
        const bool crosses = time + length > duration && bar < m_score->GetBarCount() - 1;
        CDurations::ValueOfTicks(int16_t(crosses ? length : std::min(length, duration - time)),
                                 value, dotted);
        note.SetValueCode(value);
        note.SetDots(dotted ? 1 : 0);
        note.Rec().head.item.workFlags |= kWorkRelayout;
        note.LayoutHeads();
        if (crosses && !trkBar.ExtendWithTies(&note))
            return false;
    }
    trkBar.SortItems();
    trkBar.SetAccidentals();
    return true;
}
