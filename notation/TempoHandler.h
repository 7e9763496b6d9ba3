#pragma once
// The behaviour of tempo marks (CTempo, kind 28): drawing of the text and the metronome mark,
// their two rectangles (part 0 the text, part 1 the mark) for bounds, hits and drags, playback
// (the quarter-note tempo goes to the MIDI engine), the tempo setter that keeps both tempos in
// 10-500, and the stored forms. The chunk form inside "BDAT" and "COND" is the fields in order,
// big-endian, offsets divided by 5 and both flag bytes in file bit order; it is read field by
// field, 58 bytes whatever the stored length says. The older packed form is the record as it lies
// in memory.
#include "model/BarItemHandler.h"

class CTempoHandler : public CBarItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    bool HitTest(CScoreItem& item, int x, int y) const override;
    void GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t part) const override;
    void DragBy(CScoreItem& item, TDragInfo* drag) const override;
    bool Perform(CScoreItem& item, int16_t port, int16_t channel) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    void ReadBody(CScoreItem& item, CChunkStream& stream) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    void UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const override;

    void DrawInContext(CBarItem& item) const override;
    bool HitTestPart(CBarItem& item, int x, int y) const override;
    int16_t GetValue(const CBarItem& item) const override;
    int16_t GetXOffset(const CBarItem& item) const override;
    int16_t GetYOffset(const CBarItem& item) const override;
    void SetValue(CBarItem& item, int16_t value) const override;
    void SetXOffset(CBarItem& item, int16_t offset) const override;
    void SetYOffset(CBarItem& item, int16_t offset) const override;
    bool IsStaffAttached(const CBarItem& item) const override;
    bool UsesVoiceColour(const CBarItem& item) const override { return false; }
    CBarItem* DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const override;
};

const CTempoHandler& TempoHandler();
