#pragma once
// A rounded rectangle (kind 66): a graphic whose corners are rounded by its corner size.
#include "notation/Graphic.h"

struct __attribute__((packed, may_alias)) TGrRndRectRec
{
    TGraphicRec graphic; // kind 66
    int16_t corner;      // points: width and height of the rounding
};
static_assert(sizeof(TGrRndRectRec) == 40);

class CGrRndRect : public CGraphic
{
public:
    static constexpr uint8_t kKind = 66;
    static constexpr int16_t kLength = sizeof(TGrRndRectRec);

    TGrRndRectRec& Rec() { return *reinterpret_cast<TGrRndRectRec*>(this); }
    const TGrRndRectRec& Rec() const { return *reinterpret_cast<const TGrRndRectRec*>(this); }
};
