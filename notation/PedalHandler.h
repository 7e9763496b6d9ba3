#pragma once
// The behaviour of pedal lines (CPedal): a full pedal's bracket or a half pedal's line with its
// release notches, on the side the link flags' bit 0 names (the flip turns it over); the record
// needs 42 bytes and 10 per notch. Points, hits, drags and the stored form are the bend's.
#include "notation/BendHandler.h"

class CPedalHandler : public CBendHandler
{
public:
    int16_t ComputeLength(const CScoreItem& item) const override;
    void InitFromEntry(CBarItem& item, const TScorePos& entry) const override;
    void Flip(CBarItem& item, int direction) const override;
    void DrawShape(CTieType& curve, POINT* points, int count) const override;
};

const CPedalHandler& PedalHandler();
