#pragma once
// Small reading helpers shared by the track-bar's timing, spacing and placement passes: the kinds
// they tell apart, the voice and grace bit of an item, a chord's first head, and a walk over the
// live records of a run. Records of a run may be damaged: a walk stops at a record whose length
// would not move it on, and fields beyond a record's length read as 0.
#include "model/TrkBar.h"
#include "notation/RawNote.h"

#include <cstdint>
#include <cstring>

namespace trkbar {

constexpr uint8_t kKindClef = 18;
constexpr uint8_t kKindCresc = 19;
constexpr uint8_t kKindDynamic = 20;
constexpr uint8_t kKindKeySig = 23;
constexpr uint8_t kKindLyric = 24;
constexpr uint8_t kKindOttava = 25;
constexpr uint8_t kKindTempo = 28;
constexpr uint8_t kKindTuplet = 31;
constexpr uint8_t kKindExpression = 37;
constexpr uint8_t kKindRawNote = 112;
constexpr uint8_t kKindRest = 128;
constexpr uint8_t kKindNote = 144;

// Positions of a bar's note area.
constexpr int kPositions = 1024;

inline uint8_t KindOf(const CBarItem& item)
{
    return item.Header().kind;
}

inline int VoiceOf(const CBarItem& item)
{
    return item.Rec().flags >> kVoiceShift;
}

inline bool IsChordItem(const CBarItem& item)
{
    return KindOf(item) == kKindNote || KindOf(item) == kKindRawNote;
}

// A notated chord with the grace bit of its rhythm flags.
inline bool IsGraceNote(const CBarItem& item)
{
    return KindOf(item) == kKindNote && item.Header().length > int(sizeof(TRawHeadRec)) &&
           (item.As<CRawHead>().Rec().rhythm & kRhythmGrace) != 0;
}

inline CRawHead& HeadOf(CBarItem& item)
{
    return item.As<CRawHead>();
}

inline const CRawHead& HeadOf(const CBarItem& item)
{
    return item.As<CRawHead>();
}

// The chord's first head (an empty head for a record without one).
inline THeadRec FirstHead(const CBarItem& chord)
{
    return chord.As<CRawNote>().GetHead(0);
}

// The played start of a chord's first head, ticks from the bar's start.
inline int FirstHeadStart(const CBarItem& chord)
{
    return chord.Rec().time + FirstHead(chord).startOffset;
}

inline int16_t ShortAt(const CBarItem& item, int offset)
{
    int16_t value = 0;
    if (item.Header().length >= offset + 2)
        std::memcpy(&value, item.Bytes() + offset, sizeof(value));
    return value;
}

inline uint8_t ByteAt(const CBarItem& item, int offset)
{
    return item.Header().length > offset ? item.Bytes()[offset] : uint8_t(0);
}

// Calls fn(item) for each live record of the run in order, until fn gives false. Records are not
// moved while the walk runs, so fn may change fields but not lengths.
template <class TFn> void ForEachLive(const CTrkBar& trkBar, TFn fn)
{
    unsigned char* data = trkBar.Items().GetData();
    const int32_t end = trkBar.Items().FindEnd();
    for (int32_t offset = 0; data && offset >= 0 && offset < end;) {
        auto* item = reinterpret_cast<CBarItem*>(data + offset);
        const int16_t length = item->Header().length;
        if (length <= 0 || item->IsEnd())
            return;
        offset += length;
        if (!item->IsDeleted() && !fn(*item))
            return;
    }
}

} // namespace trkbar
