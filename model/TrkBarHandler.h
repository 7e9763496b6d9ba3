#pragma once
// The behaviour of track-bar records (CTrkBar): an array item that owns its block of bar items.
// Releasing it frees the block, copying it gives the target its own copy of the run, its total
// size is the run's, and the older packed form carries the run after the record.
#include "model/ArrayItemHandler.h"

class CTrkBarHandler : public CArrayItemHandler
{
public:
    void Release(CScoreItem& item) const override;
    // Gives the destination (a track-bar) a new block holding a copy of this run and this
    // record's bar and track indexes, after freeing its old block; false, with the destination
    // unchanged, when memory runs out.
    bool CopyTo(const CScoreItem& item, CScoreItem& destination) const override;
    int32_t GetTotalSize(const CScoreItem& item) const override;
    void Load(CScoreItem& item, CFile& file) const override;
    void UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const override;
    // Across its bar, from the top to the bottom of its staff.
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    // Its bounds go to the region of its own page.
    void Invalidate(CScoreItem& item) const override;
};

const CTrkBarHandler& TrkBarHandler();
