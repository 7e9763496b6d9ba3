#pragma once
// The behaviour of text items (CText, kind 29): layout and drawing through the current artist,
// the box and its hit parts (corners, edges, body), drags that move the text or (with Alt held)
// widen its frame, the drop into another bar or onto a staff, and the stored forms. The chunk
// form inside "BDAT" is the fields in order, big-endian, box and frame values divided by 5; it is
// read as one raw block and converted in place (ConvertRaw). The older packed form is the record
// as it lies in memory. Either way the counts of characters, runs and lines are checked against
// the record's length before anything is read through them; a record they do not fit is marked
// deleted.
#include "model/BarItemHandler.h"

class CText;

class CTextHandler : public CBarItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    void Edit(CScoreItem& item, int32_t x, int32_t y) const override;
    bool HitTest(CScoreItem& item, int x, int y) const override;
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    void BeginDrag(CScoreItem& item, TDragInfo* drag) const override;
    void DragBy(CScoreItem& item, TDragInfo* drag) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    void UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const override;
    bool IsTextKind2(const CScoreItem& item) const override;
    bool IsTextKind1(const CScoreItem& item) const override;
    bool IsSelectable(const CScoreItem& item) const override;
    void DrawDragged(CScoreItem& item) const override;

    void SetVoice(CBarItem& item, int voice) const override;
    void SetXOffset(CBarItem& item, int16_t offset) const override;
    void SetYOffset(CBarItem& item, int16_t offset) const override;
    int16_t GetYOffset(const CBarItem& item) const override;
    bool IsBarRelative(const CBarItem& item) const override;
    bool IsStaffAttached(const CBarItem& item) const override;
    bool KeepsStaffOnDrag(const CBarItem& item) const override { return true; }
    CBarItem* DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const override;
};

const CTextHandler& TextHandler();
