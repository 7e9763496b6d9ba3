/*
 * Reads and writes the packed link byte of a curve, finds the staffs its two ends sit on, and
 * forwards the curve operations to the handler of the record's kind. The object is the stored
 * record itself, so the setters change it in place. Staff look-ups read gScoreContext, which must
 * be current for the item.
 */
#include "notation/TieType.h"

#include "model/HandlerCast.h"
#include "model/Line.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/Slur.h"
#include "notation/TieTypeHandler.h"

namespace {

int SignedField(uint8_t flags, int shift)
{
    // Three bits hold -4 to 3 in two's complement: a stored 6 reads as 6 - 8 = -2.
    const int v = (flags >> shift) & 7;
    return v >= 4 ? v - 8 : v;
}

uint8_t WithStaffField(uint8_t flags, int shift, int offset)
{
    const auto mask = static_cast<uint8_t>(7 << shift);
    // Masking keeps the neighbouring bits intact and wraps what does not fit: -1 is stored as 7
    // and reads back as -1, while 5 reads back as -3.
    return static_cast<uint8_t>((flags & ~mask) | ((offset & 7) << shift));
}

} // namespace

const CTieTypeHandler& CTieType::CurveHandler() const
{
    const auto* handler = FindHandlerAs<CTieTypeHandler>(*this);
    // A kind without a curve handler of its own gets the base behaviour.
    return handler ? *handler : TieTypeHandler();
}

int CTieType::GetStartStaffField() const
{
    return SignedField(Rec().linkFlags, kStartStaffShift);
}

int CTieType::GetEndStaffField() const
{
    return SignedField(Rec().linkFlags, kEndStaffShift);
}

void CTieType::SetStartStaffField(int offset)
{
    Rec().linkFlags = WithStaffField(Rec().linkFlags, kStartStaffShift, offset);
}

void CTieType::SetEndStaffField(int offset)
{
    Rec().linkFlags = WithStaffField(Rec().linkFlags, kEndStaffShift, offset);
}

void CTieType::SetDotted(bool dotted)
{
    if (dotted)
        Rec().linkFlags |= kCurveDotted;
    else
        Rec().linkFlags &= static_cast<uint8_t>(~kCurveDotted);
}

CStaff* CTieType::GetAnchorStaff(int end) const
{
    const CLine* line = gScoreContext.line;
    const CTrack* track = gScoreContext.track;
    if (!line || !track)
        return gScoreContext.staff;
    const int offset = end == 0 ? GetStartStaffField() : GetEndStaffField();
    CStaff* staff = line->GetStaff(static_cast<int16_t>(track->GetIndex() + offset));
    // An offset that leads to no staff of the system falls back to the current staff.
    return staff ? staff : gScoreContext.staff;
}

int CTieType::GetRangeEnd() const
{
    // An end two bars on at position 512 gives 512 + 2048 = 2560.
    return Rec().endPosition + 1024 * int(Rec().endBarOffset);
}

bool CTieType::EndsInTheAir() const
{
    const TTieTypeRec& curve = Rec();
    return Header().kind == CSlur::kKind && curve.endBarOffset == 0 && curve.endX == 0 &&
           curve.endY == 0 && curve.endLine == curve.startLine;
}

void CTieType::DrawShape(POINT* points, int count)
{
    CurveHandler().DrawShape(*this, points, count);
}

int CTieType::ComputePoints(POINT* points)
{
    return CurveHandler().ComputePoints(*this, points);
}

bool CTieType::DeleteIfDangling(bool markDeleted)
{
    return CurveHandler().DeleteIfDangling(*this, markDeleted);
}

bool CTieType::IsCurveUp() const
{
    return CurveHandler().IsCurveUp(*this);
}

bool CTieType::AttachesEndToNote() const
{
    return CurveHandler().AttachesEndToNote(*this);
}

bool CTieType::KeepsEndHeightOnDrop() const
{
    return CurveHandler().KeepsEndHeightOnDrop(*this);
}
