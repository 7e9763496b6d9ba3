#pragma once
// The behaviour of clef changes (CClef, kind 18): the glyph drawn through the font map so that
// it ends at the clef's position, its bounds, deletion (the notes behind it are placed again for
// the clef now in force), its bar range, selection only under the scale tool, dragging, and the
// stored forms.
//
// A drag hides the clef and keeps to one axis. Sideways, the clef follows the pointer and the
// drop moves it to the place under it, in this bar or another: the notes between its old and
// new places are placed again for the clef in force there. Up or down, only a C clef moves, from
// staff line to staff line, and the drop gives it the code of its new line (SnapCClef); the notes
// behind it follow. Either way the bars it touches are kept for undo first, and a drop without
// movement shows the clef again as it was.
//
// The chunk form inside "BDAT" is the clef code, the line, and the x offset (big-endian, divided
// by 5); it is read as one raw block and converted in place (ConvertRaw). A record too short for
// its fields is marked deleted.
#include "model/BarItemHandler.h"

class CClefHandler : public CBarItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    bool CanDragCopy(const CScoreItem& item) const override { return false; }
    bool IsMovable(const CScoreItem& item) const override { return false; }
    bool IsSelectable(const CScoreItem& item) const override;
    void BeginDrag(CScoreItem& item, TDragInfo* drag) const override;
    void DragBy(CScoreItem& item, TDragInfo* drag) const override;
    void EndDrag(CScoreItem& item, TDragInfo* drag) const override;

    void DeleteSelection(CBarItem& item) const override {}
    void MarkDeleted(CBarItem& item) const override;
    int GetBarRange(CBarItem& item, int& first, int& last, const CTrkBar& trkBar) const override;
    int16_t GetLine(const CBarItem& item) const override;
    int16_t GetValue(const CBarItem& item) const override;
    int16_t GetXOffset(const CBarItem& item) const override;
    void SetLine(CBarItem& item, int16_t line) const override;
    void SetVoice(CBarItem& item, int voice) const override;
    void SetValue(CBarItem& item, int16_t value) const override;
    void SetXOffset(CBarItem& item, int16_t offset) const override;
};

const CClefHandler& ClefHandler();
