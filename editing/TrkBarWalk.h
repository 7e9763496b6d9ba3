#pragma once
// Walks the records of a track-bar's run in order, from the first up to the end record, bounded
// by the run's length so that a broken run ends the walk instead of running past the block. The
// function receives each record (deleted ones too) and must not resize the run.
#include "model/BarItem.h"
#include "model/TrkBar.h"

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

// The voice of a record (bits 5-7 of its flags).
inline int VoiceOf(const CBarItem& item)
{
    return item.Rec().flags >> kVoiceShift;
}

inline bool IsLiveSelected(const CBarItem& item)
{
    return (item.Rec().flags & (kItemSelected | kItemDeleted)) == kItemSelected;
}
