#pragma once
// The behaviour of beat charts (CBeatChart, kind 9): drawn as a row of drag handles above the bar
// when the bar shows its chart, and stored after the bar-item head as the entry count and, per
// entry, position, width, spacing (divided by 5) and time, all big-endian 16-bit values. The chart
// has no hit test or bounds of its own: the bar hits its handles.
#include "model/BarItemHandler.h"

class CBeatChartHandler : public CBarItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    // A count that cannot describe a record (below 0 or longer than a record can be) is bad
    // format; the record's length becomes 16 + 8 × count.
    void ReadBody(CScoreItem& item, CChunkStream& stream) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
};

const CBeatChartHandler& BeatChartHandler();
