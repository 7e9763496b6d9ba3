/*
 * Connects sung syllables to the operations on score items: drawing, hit bounds, dragging,
 * nudging, saving and loading. Drawing and bounds both go through CLyric::Place; drags and nudges
 * change only the stored x and y, which Place reads the next time. WriteBody and ConvertRaw are
 * each other's reverse and must agree on field order, bit order and the factor 5.
 */
#include "notation/LyricHandler.h"

#include "foundation/ByteOrder.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Lyric.h"
#include "notation/MarkHost.h"
#include "notation/StaffUnits.h"

#include <algorithm>

namespace {

constexpr int kLyricBodyStart = sizeof(TBarItemRec);

CLyric& Lyric(CScoreItem& item)
{
    return item.As<CLyric>();
}

const CLyric& Lyric(const CScoreItem& item)
{
    return item.As<CLyric>();
}

// A record too short to be a syllable (it is marked deleted when read) is left alone.
bool IsWhole(const CScoreItem& item)
{
    return item.Header().length >= CLyric::kLength;
}

int16_t BigShort(const unsigned char* p)
{
    return static_cast<int16_t>(ReadBigU16(p));
}

// Multiplying unsigned avoids signed overflow: -3 becomes 65533, the product keeps its low 16
// bits, 65521, and reads as -15.
int16_t TimesFive(int16_t v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(v) * 5u);
}

} // namespace

const CLyricHandler& LyricHandler()
{
    static const CLyricHandler handler;
    return handler;
}

void CLyricHandler::DrawInContext(CBarItem& item) const
{
    if (!IsWhole(item))
        return;
    TLyricPlacement placement;
    Lyric(item).Place(placement, true);
}

void CLyricHandler::GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t) const
{
    bounds = RECT{0, 0, 0, 0};
    if (!IsWhole(item))
        return;
    CLyric& lyric = Lyric(item);
    // Place reads bar and staff from gScoreContext, so the context is set up first; DrawInContext
    // relies on its caller for that.
    lyric.SetStaffContext();
    TLyricPlacement placement;
    if (lyric.Place(placement, false))
        bounds = placement.box;
}

void CLyricHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    if (!IsWhole(item))
        return;
    int dx = 0;
    int dy = 0;
    if (!GetDragStep(drag, dx, dy))
        return;
    TLyricRec& rec = Lyric(item).Rec();
    // Added in 64 bits before the clamp, so a long drag stops at the limit of the field instead of
    // wrapping to the other side.
    rec.x = ClampShort(int64_t(rec.x) + LayoutStep(item, dx));
    rec.y = ClampShort(int64_t(rec.y) + LayoutStep(item, dy));
}

// Each step changes the drawn place: right and down are positive on the page, so a step up is a
// smaller y offset.
void CLyricHandler::Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const
{
    const CStaff* staff = gScoreContext.staff;
    if (!staff || !IsWhole(item))
        return;
    TLyricRec& rec = Lyric(item).Rec();
    if (horizontalSteps != 0)
        rec.x = ClampShort(staff->NextDistinctOffset(rec.x, horizontalSteps));
    if (verticalSteps != 0)
        rec.y = ClampShort(staff->NextDistinctOffset(rec.y, -verticalSteps));
}

int16_t CLyricHandler::GetXOffset(const CBarItem& item) const
{
    return IsWhole(item) ? Lyric(item).Rec().x : int16_t(0);
}

void CLyricHandler::SetXOffset(CBarItem& item, int16_t offset) const
{
    if (IsWhole(item))
        Lyric(item).Rec().x = offset;
}

int16_t CLyricHandler::ComputeLength(const CScoreItem& item) const
{
    // Bytes beyond the 28 of the record are not saved: a length of 40 gives 28, while a short
    // record of 20 keeps 20.
    return std::min(item.Header().length, CLyric::kLength);
}

void CLyricHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    // A short record goes out as it stands: with length 20, the 6 bytes after the 14-byte item
    // part.
    if (item.Header().length < CLyric::kLength) {
        if (item.Header().length > kLyricBodyStart)
            stream.WriteBytes(item.Bytes() + kLyricBodyStart,
                              item.Header().length - kLyricBodyStart);
        return;
    }
    const TLyricRec& rec = Lyric(item).Rec();
    stream.WriteByte(ToFileBits_1_1_1_5(rec.connector));
    stream.WriteByte(rec.carried);
    stream.WriteScaledShort(rec.x);
    stream.WriteScaledShort(rec.y);
    stream.WriteShort(rec.centreShift);
    stream.WriteShort(rec.verse);
    stream.WriteShort(rec.syllable);
    stream.WriteShort(rec.row);
}

// The record holds raw file bytes on entry. It must be converted only once, since a second pass
// would multiply x and y by 5 again.
void CLyricHandler::ConvertRaw(CScoreItem& item) const
{
    CLyric& lyric = Lyric(item);
    if (item.Header().length < CLyric::kLength) {
        lyric.MarkDeleted();
        return;
    }
    TLyricRec& rec = lyric.Rec();
    const unsigned char* bytes = item.Bytes();
    uint8_t connector = rec.connector;
    FromFileBits_1_1_1_5(connector);
    rec.connector = connector;
    // Each value is read from the same two bytes it is then written to, so no other field is
    // disturbed. Stored bytes 00 14 give 20 and then 100.
    rec.x = TimesFive(BigShort(bytes + offsetof(TLyricRec, x)));
    rec.y = TimesFive(BigShort(bytes + offsetof(TLyricRec, y)));
    rec.centreShift = BigShort(bytes + offsetof(TLyricRec, centreShift));
    rec.verse = BigShort(bytes + offsetof(TLyricRec, verse));
    rec.syllable = BigShort(bytes + offsetof(TLyricRec, syllable));
    rec.row = BigShort(bytes + offsetof(TLyricRec, row));
}
