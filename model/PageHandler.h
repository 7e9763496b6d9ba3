#pragma once
// The behaviour of page records (CPage): an array item bounded by its paper, drawn with its
// systems and page texts, and stored as chunk "PAGE".
#include "model/ArrayItemHandler.h"

class CPageHandler : public CArrayItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    void GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t staffIndex) const override;
    void Read(CScoreItem& item, CChunkStream& stream) const override;
    void Write(const CScoreItem& item, CChunkStream& stream) const override;
};

const CPageHandler& PageHandler();
