#pragma once
// The behaviour of ending brackets (CEnding, kind 50): drawing in the start bar (later bars of the
// span draw their parts through their ending source), hits on the text, the line's ends and the
// hooks, drags that move or resize one of them, invalidation of the whole bracket over every
// system it reaches, and the stored form: the jump body, the seven offsets divided by 5, the
// style and the text.
#include "notation/JumperHandler.h"

class CEndingHandler : public CJumperHandler
{
public:
    void Draw(CScoreItem& item) const override;
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    bool HitTest(CScoreItem& item, int x, int y) const override;
    void Invalidate(CScoreItem& item) const override;
    CDragTask* CreateDragTask(CScoreItem& item, int16_t hitPart) const override;
    void BeginDrag(CScoreItem& item, CDragTask* task) const override {}
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    void DrawDragged(CScoreItem& item) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    int16_t GetStoredLength(const CScoreItem& item) const override;
    void ReadBody(CScoreItem& item, CChunkStream& stream) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const override;

    void DrawInContext(CBarItem& item) const override;
    bool HitTestPart(CBarItem& item, int x, int y) const override;

    // Subtype 9, text "1." in the program's jump-text style, the line 576 above the system with
    // hooks of 270, the text at 120 and 306.
    void Init(CJumper& jumper, uint8_t subtype) const override;
};

const CEndingHandler& EndingHandler();
