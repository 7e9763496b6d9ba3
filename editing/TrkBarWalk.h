#pragma once
// Walks the records of a track-bar's run in order, from the first up to the end record, bounded
// by the run's length so that a broken run ends the walk instead of running past the block. The
// function receives each record (deleted ones too) and must not resize the run.
#include "model/BarItem.h"
#include "model/TrkBar.h"
#include "notation/RawHead.h"

template <class TFunction> void ForEachRecord(CTrkBar& trkBar, TFunction function)
{
    const int32_t end = trkBar.Items().FindEnd();
    unsigned char* data = trkBar.Items().GetData();
    if (!data)
        return;
    for (int32_t offset = 0; offset < end;) {
        auto& item = *reinterpret_cast<CBarItem*>(data + offset);
        const int length = item.Header().length;
        function(item);
        if (length <= 0)
            break;
        offset += length;
    }
}

// The record after item in the track-bar's run; null after the end record and where the run is
// broken (a record shorter than its header, or one that runs past the run): a walk that changes
// the run as it goes ends there instead of standing on a record of no length or reading past
// the block.
inline CBarItem* NextInRun(CTrkBar& trkBar, CBarItem& item)
{
    constexpr int32_t kHeaderSize = sizeof(TBarItemRec);
    const unsigned char* data = trkBar.Items().GetData();
    const int32_t run = trkBar.Items().GetLength();
    const int32_t offset = data ? int32_t(item.Bytes() - data) : -1;
    const int32_t length = item.Header().length;
    if (offset < 0 || item.IsEnd() || length < kHeaderSize || length > run - offset ||
        run - offset - length < kHeaderSize)
        return nullptr;
    return item.GetNext();
}

// The note or rest of the note's voice that follows it in the track-bar's run (after a main note
// the next main one: the grace notes before it are passed over), or null when the note is the
// voice's last there.
inline CBarItem* FollowingInVoice(CTrkBar& trkBar, CBarItem& note)
{
    const int voice = note.GetVoice();
    const bool grace = note.As<CRawHead>().IsGrace();
    for (CBarItem* item = NextInRun(trkBar, note); item && !item->IsEnd();
         item = NextInRun(trkBar, *item))
        if (!item->IsDeleted() && item->IsNoteOrRest() && item->GetVoice() == voice &&
            (grace || !item->As<CRawHead>().IsGrace()))
            return item;
    return nullptr;
}

// The voice of a record (bits 5-7 of its flags).
inline int VoiceOf(const CBarItem& item)
{
    return item.Rec().flags >> kVoiceShift;
}

inline bool IsLiveSelected(const CBarItem& item)
{
    return (item.Rec().flags & (kItemSelected | kItemDeleted)) == kItemSelected;
}
