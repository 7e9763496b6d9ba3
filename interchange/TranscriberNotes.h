#pragma once
// Reading helpers of the transcriber: a chord at an offset of a track-bar's run, and the means
// over its heads of the played start, duration and end (ticks from the bar's start).
#include "model/TrkBar.h"
#include "notation/RawNote.h"

#include <algorithm>
#include <cstdint>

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
