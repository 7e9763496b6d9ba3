#pragma once
// Reading helpers of the transcriber: a chord at an offset of a track-bar's run, and the means
// over its heads of the played start, duration and end (ticks from the bar's start).
#include "model/TrkBar.h"
#include "notation/RawNote.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The most heads one chord holds.
constexpr int kMostHeads = 255;

inline CRawNote& TranscriberNoteAt(CTrkBar& trkBar, long offset)
{
    return *reinterpret_cast<CRawNote*>(trkBar.GetItems()->Bytes() + offset);
}

inline int32_t TranscriberMeanStart(const CRawNote& note)
{
    const int heads = std::max(note.GetHeadCount(), 1);
    int64_t sum = 0;
    for (int h = 0; h < heads; ++h)
        sum += note.GetHead(h).startOffset;
    return note.Rec().head.item.time + int32_t(sum / heads);
}

inline int32_t TranscriberMeanDuration(const CRawNote& note)
{
    const int heads = std::max(note.GetHeadCount(), 1);
    int64_t sum = 0;
    for (int h = 0; h < heads; ++h)
        sum += note.GetHead(h).duration;
    return int32_t(sum / heads);
}

inline int32_t TranscriberMeanEnd(const CRawNote& note)
{
    const int heads = std::max(note.GetHeadCount(), 1);
    int64_t sum = 0;
    for (int h = 0; h < heads; ++h)
        sum += int64_t(note.GetHead(h).startOffset) + note.GetHead(h).duration;
    return note.Rec().head.item.time + int32_t(sum / heads);
}

// The note record with only the heads marked to keep (its marks stay).
inline std::vector<unsigned char> TranscriberKeepHeads(const std::vector<unsigned char>& record,
                                                const std::vector<bool>& keep)
{
    const auto& note = *reinterpret_cast<const CRawNote*>(record.data());
    const int heads = note.GetHeadCount();
    const std::size_t headsEnd = std::size_t(CRawNote::kFixedLength) +
                                 std::size_t(CRawNote::kHeadSize) * std::size_t(heads);
    std::vector<unsigned char> kept(record.begin(), record.begin() + CRawNote::kFixedLength);
    int count = 0;
    for (int h = 0; h < heads; ++h) {
        if (std::size_t(h) >= keep.size() || !keep[std::size_t(h)])
            continue;
        const auto at = record.begin() + CRawNote::kFixedLength + CRawNote::kHeadSize * h;
        kept.insert(kept.end(), at, at + CRawNote::kHeadSize);
        ++count;
    }
    if (headsEnd < record.size())
        kept.insert(kept.end(), record.begin() + std::ptrdiff_t(headsEnd), record.end());
    auto& result = *reinterpret_cast<CRawNote*>(kept.data());
    result.Header().length = int16_t(kept.size());
    result.Rec().headCount = uint8_t(count);
    return kept;
}
