/*
 * Works out where a crescendo or decrescendo lies on the page and how it sounds. The geometry
 * comes from the bar and staff in gScoreContext, with plain unit conversion when they are missing.
 * For playback the same four levels serve twice: as up to four volume events, one per quarter of
 * the span, or as the points of a velocity curve.
 */
#include "notation/Cresc.h"

#include "foundation/Strings.h"
#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"

#include <algorithm>
#include <string>

namespace {

int CrescStaffUnits(const CScoreItem& item, int layoutUnits)
{
    const CStaff* staff = gScoreContext.staff;
    return staff ? staff->ToDeviceUnits(layoutUnits) : item.ToDeviceUnits(layoutUnits);
}

int OffsetToY(const CScoreItem& item, int offset)
{
    const CStaff* staff = gScoreContext.staff;
    return staff ? staff->OffsetToY(offset) : CrescStaffUnits(item, offset);
}

// The texts are loaded once; the string table does not change while the program runs.
const char* CrescText(bool decrescendo)
{
    // The strings are static, so the pointer MeasureText hands out stays valid.
    static const std::string cresc = GetResString(CCresc::kTextCresc);
    static const std::string decresc = GetResString(CCresc::kTextDecresc);
    return decrescendo ? decresc.c_str() : cresc.c_str();
}

} // namespace

void CCresc::GetSpanX(int& startX, int& endX)
{
    TCrescRec& rec = Rec();
    const CBar* bar = gScoreContext.bar;
    if (!bar) {
        startX = CrescStaffUnits(*this, rec.startX);
        endX = CrescStaffUnits(*this, rec.endX);
        return;
    }
    startX = bar->PosToXOffset(rec.item.position, rec.startX);
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    const int index = bar->GetIndex();
    const int barCount = links && links->getBarCount ? links->getBarCount() : index + 1;
    // Measuring also repairs the record: a span running past the last bar is cut to end there. In
    // bar 10 of a 12-bar score, indexed from 0, a span of 3 becomes 1. Without a bar count the
    // current bar is taken as the last.
    if (index + rec.barSpan >= barCount) {
        rec.barSpan = static_cast<int16_t>(std::max(barCount - index - 1, 0));
        rec.endPosition = kLastPosition;
        rec.endX = 0;
    }
    endX = bar->SpanPosToX(rec.barSpan, rec.endPosition, rec.endX);
}

void CCresc::GetSpanY(int& middle, int& top, int& bottom) const
{
    const TCrescRec& rec = Rec();
    middle = OffsetToY(*this, rec.y);
    top = OffsetToY(*this, int(rec.y) - rec.upper);
    bottom = OffsetToY(*this, int(rec.y) + rec.lower);
}

int CCresc::MeasureText(int startX, const char*& text) const
{
    text = CrescText(IsDecrescendo());
    if (!gCurrentArtist)
        return startX;
    // The font stays set on return, and the result is the x just behind the text.
    gCurrentArtist->SetFont(gTextFont.font, ScaleSize(kTextSize),
                            kFontStyleBold | kFontStyleItalic);
    return startX + gCurrentArtist->GetTextExtent(text).cx;
}

int CCresc::GetVolumeEvents(int channel, int32_t startTick, int32_t endTick, int32_t fillTick,
                            TVolumeEvent (&events)[4]) const
{
    const auto status = static_cast<uint8_t>(kControlChange + (channel & 0x0F));
    const int64_t s = startTick;
    const int64_t d = int64_t(endTick) - startTick;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        // With start 960, end 1920 and fillTick 1300, the first quarter ends at 1200 and is
        // skipped, while the second ends at 1440 and is kept, so its level applies from the start
        // of playback. The 64-bit values keep the product from overflowing.
        const int64_t quarterEnd = s + (i + 1) * d / 4;
        if (quarterEnd <= fillTick && fillTick > s)
            continue; // this quarter was over before playback started
        // Sent kVolumeLead ticks early, but not before tick 0.
        const int64_t tick = std::max<int64_t>(s + i * d / 4 - kVolumeLead, 0);
        events[count++] =
            TVolumeEvent{static_cast<int32_t>(tick), status, kChannelVolume, Rec().levels[i]};
    }
    return count;
}

TVelocityCurve CCresc::GetVelocityCurve(int16_t barIndex) const
{
    const TCrescRec& rec = Rec();
    TVelocityCurve curve{};
    curve.start = TVelocityPoint{barIndex, rec.item.position, rec.levels[0]};
    // The end bar is counted from the caller's index: bar 4 with a span of 2 ends in bar 6.
    curve.end = TVelocityPoint{static_cast<int16_t>(barIndex + rec.barSpan), rec.endPosition,
                               rec.levels[3]};
    curve.inner[0] = rec.levels[1];
    curve.inner[1] = rec.levels[2];
    curve.openEnded = false;
    return curve;
}
