/*
 * Creates pedal lines and draws them. InitFromEntry fills in the record that ComputeLength and
 * DrawShape read later, and Flip changes the one link bit that decides the side of a half pedal.
 * DrawShape gets its points ready-made: the first and last are the line's ends, and those between
 * are the notches.
 */
#include "notation/PedalHandler.h"

#include "model/DragTaskFactory.h"
#include "model/ScorePos.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/Pedal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPedalBodyStart = sizeof(TBarItemRec);
constexpr int kPenWidth = 10;
constexpr int kSpan = 256;

} // namespace

const CPedalHandler& PedalHandler()
{
    static const CPedalHandler handler;
    return handler;
}

CDragTask* CPedalHandler::CreateDragTask(CScoreItem&, int16_t) const
{
    return GetDragTaskFactory().CreateDragTask(EDragTaskKind::kPedal);
}

int16_t CPedalHandler::ComputeLength(const CScoreItem& item) const
{
    // A record shorter than the fixed part may lack the segment count, so its own length stands.
    // Otherwise three notches give 42 + 30 = 72 bytes.
    if (item.Header().length < CBend::kLength)
        return item.Header().length;
    const auto& pedal = item.As<CPedal>();
    return static_cast<int16_t>(CBend::kLength + CBend::kSegmentSize * pedal.GetSegmentCount());
}

// The tool has put the pedal's type (its variant) and its amount byte into the record.
void CPedalHandler::InitFromEntry(CBarItem& item, const TScorePos& entry) const
{
    auto& pedal = item.As<CPedal>();
    // Both values must be read before the memset, which clears the record's whole fixed part
    // behind the bar item header.
    const uint8_t type = pedal.Rec().type;
    const int8_t amount = pedal.Rec().amount;
    item.Header().kind = CPedal::kKind;
    item.InitAt(entry.voice, static_cast<int16_t>(entry.time), entry.position);
    std::memset(item.Bytes() + kPedalBodyStart, 0, CBend::kLength - kPedalBodyStart);
    TBendRec& rec = pedal.Rec();
    rec.type = type;
    rec.amount = amount;
    rec.curve.endPosition = static_cast<int16_t>(entry.position + kSpan);
    rec.curve.endY = -360;
    rec.curve.linkFlags |= kCurveUp;
    if (type == kPedalHalf) {
        // Count and length grow together, so that the record covers the notch written next.
        rec.segmentCount = 1;
        item.Header().length = CBend::kLength + CBend::kSegmentSize;
        pedal.WriteSegment(0, TBendSegment{0, 0, 128, 0, 0, 0});
        rec.curve.startY = 0;
        rec.curve.endY = 0;
    }
}

void CPedalHandler::Flip(CBarItem& item, int) const
{
    // A second flip restores the first state. A full pedal looks the same either way, as its
    // drawing ignores this bit.
    item.As<CPedal>().Rec().curve.linkFlags ^= kCurveUp;
}

void CPedalHandler::DrawShape(CTieType& curve, POINT* points, int count) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist || count < 2)
        return;
    const auto& pedal = curve.As<CPedal>();
    const int spacing = curve::LineSpacing();
    const POINT start = points[0];
    const POINT end = points[count - 1];
    artist->SetLineWidth(curve.ScaleSize(kPenWidth));
    if (pedal.Rec().type != kPedalHalf) {
        // Level at the start's height whatever height the end is stored at (the task lowers the
        // end's offset by a space into the release hook): a hook up at the start, the line, and
        // the release hook up at the end.
        artist->DrawLine(start.x, start.y - spacing, start.x, start.y);
        artist->DrawLine(start.x, start.y, end.x, start.y);
        artist->DrawLine(end.x, start.y, end.x, start.y - spacing);
    } else {
        int h = std::max(2, spacing);
        if ((pedal.Rec().curve.linkFlags & kCurveUp) == 0)
            h = -h;
        // With a spacing of 8, h is 8 and the notch 6, or -8 and -6 when flipped; c stays 6, since
        // it is a width. The minimum of 2 for h keeps the notch at 1 or more.
        const int notch = 3 * h / 4;
        const int c = std::abs(notch);
        const int y = start.y;
        artist->DrawLine(start.x, y - h, start.x, y);
        int x = start.x;
        // Each pass draws the line up to the notch, then its two slopes, and leaves x where the
        // next stretch begins. With c = 6, a notch at 100 spans 94 to 106.
        for (int i = 1; i + 1 < count; ++i) {
            const int at = points[i].x;
            artist->DrawLine(x, y, at - c, y);
            artist->DrawLine(at - c, y, at, y - notch);
            artist->DrawLine(at, y - notch, at + c, y);
            x = at + c;
        }
        artist->DrawLine(x, y, end.x, y);
        artist->DrawLine(end.x, y, end.x, y - h);
    }
    // The artist is shared through a global, so the scaled pen width must not stay set.
    artist->SetLineWidth(20);
}
