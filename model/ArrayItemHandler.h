#pragma once
// The behaviour of array items (CArrayItem): the records kept as elements of the score arrays
// (pages, systems, staves, tracks, bars, track-bars). Elements live inside their array's block,
// so releasing one frees nothing, and copying one over another keeps the target's place in its
// array.
#include "model/ScoreItemHandler.h"

class CArrayItemHandler : public CScoreItemHandler
{
public:
    void Release(CScoreItem& item) const override {}
    bool CopyTo(const CScoreItem& item, CScoreItem& destination) const override;
};

const CArrayItemHandler& ArrayItemHandler();
