#pragma once
// The behaviour of text jumps (CTextJumper, kind 49): drawing, bounds and hits piece by piece,
// drags of the whole text or of one sign, a drop that keeps the text where it was drawn, and the
// stored form: the jump body, the six offsets divided by 5, the two styles and the text.
#include "notation/JumperHandler.h"

class CTextJumperHandler : public CJumperHandler
{
public:
    void Draw(CScoreItem& item) const override;
    bool HitTest(CScoreItem& item, int x, int y) const override;
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    int16_t GetStoredLength(const CScoreItem& item) const override;
    void ReadBody(CScoreItem& item, CChunkStream& stream) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const override;

    void DrawInContext(CBarItem& item) const override;
    bool HitTestPart(CBarItem& item, int x, int y) const override;
    int16_t GetXOffset(const CBarItem& item) const override;
    int16_t GetYOffset(const CBarItem& item) const override;
    void SetXOffset(CBarItem& item, int16_t offset) const override;
    void SetYOffset(CBarItem& item, int16_t offset) const override;
    CBarItem* DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const override;

    // Text font: the program's jump-text style; signs: the music face at twice its size.
    void Init(CJumper& jumper, uint8_t subtype) const override;
};

const CTextJumperHandler& TextJumperHandler();
