#pragma once
// The behaviour of expressions (CExpression, kind 37): the text and its optional line with an end
// cap, drawn through the current artist (not on paper unless its print-text bit is set); hit
// parts (1 the line's end, 0 the text when a line leaves it, -32767 the body); drags that move the
// text, the whole item or the line's end, or step the line type and end cap with Alt held;
// playback (tempo, patch or controller through the MIDI engine) at the item's time plus its time
// offset; and the stored forms. The chunk form inside "BDAT" is the fixed fields in order,
// big-endian, offsets divided by 5 and both flag bytes in file bit order, followed by the own
// text's stored part; it is read as one raw block and converted in place, and the text is
// checked against the record's length before it is read.
#include "model/BarItemHandler.h"

class CExpressionHandler : public CBarItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    void GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t part) const override;
    int16_t GetTime(const CScoreItem& item) const override;
    void DragBy(CScoreItem& item, TDragInfo* drag) const override;
    bool Perform(CScoreItem& item, int16_t port, int16_t channel) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    void UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const override;

    void DrawInContext(CBarItem& item) const override;
    bool HitTestPart(CBarItem& item, int x, int y) const override;
    int16_t GetEndPosition(const CBarItem& item) const override;
    int16_t GetValue(const CBarItem& item) const override;
    int16_t GetXOffset(const CBarItem& item) const override;
    int16_t GetYOffset(const CBarItem& item) const override;
    int16_t GetBarSpan(const CBarItem& item) const override;
    void SetEndPosition(CBarItem& item, int16_t position) const override;
    void SetXOffset(CBarItem& item, int16_t offset) const override;
    void SetYOffset(CBarItem& item, int16_t offset) const override;
    void SetEndXOffset(CBarItem& item, int16_t offset) const override;
    void SetSpanEnd(CBarItem& item, int16_t bars, int16_t endPosition) const override;
    void GetAnchorPoints(CBarItem& item, POINT& start, POINT& end) const override;
    CBarItem* DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const override;
};

const CExpressionHandler& ExpressionHandler();
