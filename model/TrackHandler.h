#pragma once
// The behaviour of track records (CTrack): an array item whose chunk form is the bare 314 bytes
// of the native file's track list (no header: the list gives the count and every element is a
// track), whose older packed form is its memory image, and whose editing opens the track setup.
// Both readers refuse a track whose voice count, kind, string count, clefs, key, staff size or
// channels are out of range (error 101) and leave the record as it was.
#include "model/ArrayItemHandler.h"

class CTrackHandler : public CArrayItemHandler
{
public:
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    // The name shown on the current system, which a drag moves.
    bool HitTest(CScoreItem& item, int x, int y) const override;
    void DragBy(CScoreItem& item, TDragInfo* drag) const override;
    void EndDrag(CScoreItem& item, TDragInfo* drag) const override;
    void DrawDragged(CScoreItem& item) const override;
    void Load(CScoreItem& item, CFile& file) const override;
    void Read(CScoreItem& item, CChunkStream& stream) const override;
    void Write(const CScoreItem& item, CChunkStream& stream) const override;
};

const CTrackHandler& TrackHandler();
