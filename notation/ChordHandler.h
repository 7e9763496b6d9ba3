#pragma once
// The behaviour of chord symbols (CChord, kind 17): drawing through the chord library at the
// staff's chord-symbol line, bounds from the widths of the symbol's parts, editing in the chord
// library, drags and drops, enharmonic respelling and transposition, and the stored forms. The
// chunk form inside "BDAT" is the spelling byte (file bit order, fields 1, 1, 3, 3), the carried
// byte, the y offset divided by 5, the mask, the root and bass letters and the x offset divided by
// 5; it is read as one raw block and converted in place.
//
// TransposeToKey takes (clef, old key, new key, enable) as the key-change passes pass them: the
// letters move to the same degrees of the new key when enable is not 0.
#include "model/BarItemHandler.h"

class CChordHandler : public CBarItemHandler
{
public:
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    void GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t part) const override;
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;

    void DrawInContext(CBarItem& item) const override;
    int16_t GetXOffset(const CBarItem& item) const override;
    int16_t GetYOffset(const CBarItem& item) const override;
    void SetXOffset(CBarItem& item, int16_t offset) const override;
    void SetYOffset(CBarItem& item, int16_t offset) const override;
    void Respell(CBarItem& item) const override;
    void Transpose(CBarItem& item, int amount, int kind) const override;
    void TransposeToKey(CBarItem& item, int clef, int oldKey, int newKey,
                        int enable) const override;
    bool KeepsStaffOnDrag(const CBarItem& item) const override { return true; }
    CBarItem* DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const override;
};

const CChordHandler& ChordHandler();
