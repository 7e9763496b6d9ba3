#pragma once
// The behaviour of symbols (CSymbol, kind 22): drawing the character, glyph or dashed barline,
// their boxes for bounds and hits, drags, the sustain-pedal messages they send when played, the
// drop onto a staff, and the stored form: the offsets divided by 5, the flags in file bit order
// (1, 1, 1, 1, 4) and the other bytes as they are, read as one raw block and converted in place.
#include "model/BarItemHandler.h"

class CSymbolHandler : public CBarItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    bool Perform(CScoreItem& item, int16_t port, int16_t channel) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    void UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const override;

    void DrawInContext(CBarItem& item) const override;
    void GetAnchorPoints(CBarItem& item, POINT& start, POINT& end) const override;
    bool IsStaffAttached(const CBarItem& item) const override;
    CBarItem* DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const override;
    int16_t GetXOffset(const CBarItem& item) const override;
    void SetXOffset(CBarItem& item, int16_t offset) const override;
};

const CSymbolHandler& SymbolHandler();
