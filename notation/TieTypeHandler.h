#pragma once
// The behaviour of the curve base (CTieType): anchors turned into points, handles at every point
// of a selected item, hit parts by point, bounds over the points, the nudge and the drop onto
// notes after a drag, the staff offsets and span fields, and the stored form of the 32-byte
// base: link flags (file fields 1, 1, 3, 3), anchor flags (1, 7), the lines, the end bar offset
// and the end position as big-endian 16-bit values and the four offsets divided by 5.
#include "model/BarItemHandler.h"

#include <cstdint>

class CTieType;
class CChunkStream;
class CStaff;

class CTieTypeHandler : public CBarItemHandler
{
public:
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    void EndDrag(CScoreItem& item, CDragTask* task) const override;
    void Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    bool IsTieType(const CScoreItem& item) const override { return true; }

    void DrawInContext(CBarItem& item) const override;
    void MarkDeleted(CBarItem& item) const override;
    bool HitTestPart(CBarItem& item, int x, int y) const override;
    bool IntersectsRect(CBarItem& item, const RECT& rect) const override;
    int16_t GetEndPosition(const CBarItem& item) const override;
    int16_t GetHeadLine(const CBarItem& item, int end) const override;
    int16_t GetBarSpan(const CBarItem& item) const override;
    int16_t GetStaffOffset(const CBarItem& item) const override;
    int16_t GetEndStaffOffset(const CBarItem& item) const override;
    void SetEndPosition(CBarItem& item, int16_t position) const override;
    void SetStaffOffset(CBarItem& item, int16_t offset) const override;
    void SetEndStaffOffset(CBarItem& item, int16_t offset) const override;
    void SetXOffset(CBarItem& item, int16_t offset) const override;
    void SetYOffset(CBarItem& item, int16_t offset) const override;
    void SetEndXOffset(CBarItem& item, int16_t offset) const override;
    void SetEndYOffset(CBarItem& item, int16_t offset) const override;
    void SetSpanEnd(CBarItem& item, int16_t bars, int16_t endPosition) const override;
    void GetAnchorPoints(CBarItem& item, POINT& start, POINT& end) const override;
    bool IsCrossStaff(const CBarItem& item) const override;
    bool KeepsStaffOnDrag(const CBarItem& item) const override { return true; }

    // The operations the curve base adds, in the program's slot order.
    virtual void DrawShape(CTieType& curve, POINT* points, int count) const {}
    // The two anchor points; 2.
    virtual int ComputePoints(CTieType& curve, POINT* points) const;
    // False when a live note or performed note of the item's voice lies in the current
    // track-bar between its position and its end position (both included); else true, and the
    // item is deleted when asked.
    virtual bool DeleteIfDangling(CTieType& curve, bool markDeleted) const;
    virtual bool IsCurveUp(const CTieType& curve) const;
    virtual bool AttachesEndToNote(const CTieType& curve) const { return true; }
    virtual bool KeepsEndHeightOnDrop(const CTieType& curve) const { return true; }

    // The stored form of the 32-byte base, for the classes' own WriteBody and ConvertRaw.
    static void WriteCurveFields(const CTieType& curve, CChunkStream& stream);
    static void ConvertCurveFields(CTieType& curve);

protected:
    // The bounds of the points: the rectangles of consecutive points united, the first grown
    // by 1.
    static RECT PointBounds(const POINT* points, int count);
};

const CTieTypeHandler& TieTypeHandler();

// Helpers the curve classes share.
namespace curve {

// Layout units of the current staff (or the item's own scaling) to points, and back.
int StaffPoints(const CScoreItem& item, int layoutUnits);
int16_t StaffLayout(const CScoreItem& item, int points);
// The x of a position (counted on into the following bars) of the bar `barOffset` bars after
// the current one, with an offset measured on the staff (the position itself without a bar).
int SpanX(const CScoreItem& item, CStaff* staff, int barOffset, int position, int offset);
// The line spacing of the current staff in points (6 without one).
int LineSpacing();
// The distance of (x, y) from the segment's line at x is at most 1 point, x lying in the
// segment's x range.
bool NearSegment(const POINT& a, const POINT& b, int x, int y);

} // namespace curve
