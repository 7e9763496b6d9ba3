/*
 * Maps dynamic signs to their glyphs and turns a sign's stored value into playback data. The
 * performer gets either timed channel-volume messages or a velocity curve, both computed from the
 * record without changing it.
 */
#include "notation/Dynamic.h"

#include <algorithm>

namespace {

constexpr TDynamicSign kSigns[CDynamic::kSignCount] = {
    {147, 4, 2}, // pianissississimo
    {146, 4, 2}, // pianississimo
    {145, 4, 2}, // pianissimo
    {144, 4, 2}, // piano
    {148, 4, 2}, // mezzo-piano
    {153, 6, 2}, // mezzo-forte
    {149, 6, 2}, // forte
    {150, 6, 2}, // fortissimo
    {151, 6, 2}, // fortississimo
    {152, 6, 2}, // fortissississimo
    {154, 6, 2}, // sforzando
    {155, 6, 2}, // forzando
    {156, 6, 2}, // sforzato
    {157, 6, 2}, // forte-piano
};

} // namespace

const TDynamicSign* CDynamic::GetSignInfo(int sign)
{
    return sign >= 0 && sign < kSignCount ? &kSigns[sign] : nullptr;
}

void CDynamic::SetSign(int sign)
{
    // The low four bits hold flags and are preserved; only the sign's low four bits are stored.
    Rec().sign = static_cast<uint8_t>((Rec().sign & 0x0F) | ((sign & 0x0F) << kDynamicSignShift));
}

int CDynamic::GetVolumeEvents(int channel, int32_t itemTick, int32_t fillTick, uint8_t pianoLevel,
                              TVolumeEvent (&events)[2]) const
{
    const auto status = static_cast<uint8_t>(kControlChange + (channel & 0x0F));
    // With an item tick of 1000 the message goes out at 990, or at 995 if the fill time has
    // already reached that.
    const int32_t tick = std::max(itemTick - kVolumeLead, fillTick);
    events[0] = TVolumeEvent{tick, status, kChannelVolume, Rec().value};
    if (GetSign() != kFortePiano)
        return 1;
    // The delay counts from the first message's adjusted tick, so the gap stays the same when the
    // fill tick moved it.
    events[1] = TVolumeEvent{tick + kFortePianoDelay, status, kChannelVolume, pianoLevel};
    return 2;
}

TVelocityCurve CDynamic::GetVelocityCurve(int16_t barIndex) const
{
    TVelocityCurve curve{};
    curve.start = TVelocityPoint{barIndex, Rec().item.position, Rec().value};
    // End and inner points repeat the start, making the curve flat at this one value.
    curve.end = curve.start;
    curve.inner[0] = curve.inner[1] = Rec().value;
    curve.openEnded = true;
    return curve;
}
