/*
 * Passes item operations on to the CStaff record behind the item. The handler holds no data of its
 * own, so one shared instance serves every staff. Most methods only forward; drawing also fetches
 * the staff space from the current system, and loading checks the record after the base class has
 * read it.
 */
#include "model/StaffHandler.h"

#include "foundation/Errors.h"
#include "model/Line.h"
#include "notation/PitchSpeller.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"

// Built on the first call and kept until the program ends, so callers may hold the reference.
const CStaffHandler& StaffHandler()
{
    static const CStaffHandler handler;
    return handler;
}

void CStaffHandler::Draw(CScoreItem& item) const
{
    // The current system must be set before drawing; without one the staff is drawn with a staff
    // space of 0.
    CLine* line = gScoreContext.line;
    item.As<CStaff>().Draw(line ? line->Rec().staffSpace : 0);
}

bool CStaffHandler::HitTest(CScoreItem& item, int x, int y) const
{
    return item.As<CStaff>().HitTest(x, y);
}

void CStaffHandler::BeginDrag(CScoreItem& item, TDragInfo* drag) const
{
    item.As<CStaff>().BeginDrag(drag);
}

void CStaffHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    // The result of CStaff::DragBy, whether the feedback overlaps the staff's present place, is
    // dropped here.
    item.As<CStaff>().DragBy(drag);
}

void CStaffHandler::EndDrag(CScoreItem& item, TDragInfo* drag) const
{
    item.As<CStaff>().EndDrag(drag);
}

void CStaffHandler::DrawDragged(CScoreItem& item) const
{
    item.As<CStaff>().DrawDragged();
}

void CStaffHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    item.As<CStaff>().GetBounds(bounds);
}

void CStaffHandler::GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t) const
{
    item.As<CStaff>().GetBounds(bounds);
}

void CStaffHandler::Read(CScoreItem& item, CChunkStream& stream) const
{
    item.As<CStaff>().ReadStaff(stream);
}

void CStaffHandler::Write(const CScoreItem& item, CChunkStream& stream) const
{
    item.As<CStaff>().WriteStaff(stream);
}

int CStaffHandler::ScaleSize(const CScoreItem& item, int value) const
{
    return item.As<CStaff>().ScaleSize(value);
}

int CStaffHandler::ToDeviceUnits(const CScoreItem& item, int value) const
{
    return item.As<CStaff>().ToDeviceUnits(value);
}

int CStaffHandler::FromDeviceUnits(const CScoreItem& item, int deviceValue) const
{
    return item.As<CStaff>().FromDeviceUnits(deviceValue);
}

void CStaffHandler::Load(CScoreItem& item, CFile& file) const
{
    CArrayItemHandler::Load(item, file);
    const TStaffRec& rec = item.As<CStaff>().Rec();
    // These fields can be judged only once the record is filled. Table indexes start at 0, so a
    // clef equal to kClefCount is already out of range.
    if (rec.lineSpacing == 0 || rec.clef >= CPitchSpeller::kClefCount ||
        rec.key >= CPitchSpeller::kKeyCount)
        RaiseError(kErrBadFormat);
}
