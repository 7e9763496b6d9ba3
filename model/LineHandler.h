#pragma once
// The behaviour of system records (CLine): an array item that owns its staff array. Releasing a
// system frees the array, copying one gives the target its own copy of the staves, its total size
// counts the staves, and its stored forms are chunk "LINE" with one "STAF" chunk per staff and
// the older packed record followed by the staff array's raw form.
#include "model/ArrayItemHandler.h"

class CLineHandler : public CArrayItemHandler
{
public:
    void Release(CScoreItem& item) const override;
    bool CopyTo(const CScoreItem& item, CScoreItem& destination) const override;
    int32_t GetTotalSize(const CScoreItem& item) const override;
    void Draw(CScoreItem& item) const override;
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    void GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t staffIndex) const override;
    void Read(CScoreItem& item, CChunkStream& stream) const override;
    void Write(const CScoreItem& item, CChunkStream& stream) const override;
    void Load(CScoreItem& item, CFile& file) const override;
};

const CLineHandler& LineHandler();
