/*
 * Passes the generic item calls on to the CTrack behind the item through one shared constant
 * handler. The reading and writing methods first compare the record's length with TTrackRec,
 * because the track fields are all there only when the length covers it.
 */
#include "model/TrackHandler.h"

#include "foundation/Errors.h"
#include "model/DragInfo.h"
#include "model/Track.h"
#include "model/TrackHost.h"

#include <cstring>

const CTrackHandler& TrackHandler()
{
    static const CTrackHandler handler;
    return handler;
}

void CTrackHandler::Edit(CScoreItem&, int32_t, int32_t) const
{
    GetTrackHost().SendDocumentCommand(kCmdSetupTrack);
}

bool CTrackHandler::HitTest(CScoreItem& item, int x, int y) const
{
    return item.As<CTrack>().HitTestName(x, y);
}

void CTrackHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    if (drag)
        item.As<CTrack>().DragNameBy(drag->unitDeltaX, drag->unitDeltaY);
}

void CTrackHandler::EndDrag(CScoreItem& item, TDragInfo* drag) const
{
    item.As<CTrack>().EndNameDrag(HasDragMoved(drag));
}

void CTrackHandler::DrawDragged(CScoreItem& item) const
{
    item.As<CTrack>().DrawDraggedName();
}

// The base reader overwrites the record before its fields can be judged, so the old bytes are
// saved first and put back on any failure, whether the read itself threw or HasSoundFields refused
// the result. A record too short for a TTrackRec goes to the base reader without this check.
void CTrackHandler::Load(CScoreItem& item, CFile& file) const
{
    const int16_t length = item.Header().length;
    if (length < int16_t(sizeof(TTrackRec))) {
        CArrayItemHandler::Load(item, file);
        return;
    }
    unsigned char before[sizeof(TTrackRec)];
    std::memcpy(before, item.Bytes(), sizeof(TTrackRec));
    try {
        CArrayItemHandler::Load(item, file);
        if (!item.As<CTrack>().HasSoundFields())
            RaiseError(kErrBadFormat);
    } catch (...) {
        std::memcpy(item.Bytes(), before, sizeof(TTrackRec));
        throw;
    }
}

void CTrackHandler::Read(CScoreItem& item, CChunkStream& stream) const
{
    if (item.Header().length < int16_t(sizeof(TTrackRec)))
        RaiseError(kErrBadFormat);
    item.As<CTrack>().ReadFields(stream);
}

void CTrackHandler::Write(const CScoreItem& item, CChunkStream& stream) const
{
    if (item.Header().length < int16_t(sizeof(TTrackRec)))
        return;
    item.As<CTrack>().WriteFields(stream);
}
