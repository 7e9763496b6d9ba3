#pragma once
// The behaviour of staff records (CStaff): an array item that converts with its own line
// spacing, draws itself, is hit at its left and right edges, and is stored as chunk "STAF".
#include "model/ArrayItemHandler.h"

class CStaffHandler : public CArrayItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    bool HitTest(CScoreItem& item, int x, int y) const override;
    // Dragged by its edge (CStaff::BeginDrag and the rest).
    void BeginDrag(CScoreItem& item, TDragInfo* drag) const override;
    void DragBy(CScoreItem& item, TDragInfo* drag) const override;
    void EndDrag(CScoreItem& item, TDragInfo* drag) const override;
    void DrawDragged(CScoreItem& item) const override;
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    void GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t staffIndex) const override;
    void Read(CScoreItem& item, CChunkStream& stream) const override;
    void Write(const CScoreItem& item, CChunkStream& stream) const override;
    // The older packed record; refused (101) with a line spacing of 0 or a clef or key outside
    // their tables, as the chunk form is.
    void Load(CScoreItem& item, CFile& file) const override;
    int ScaleSize(const CScoreItem& item, int value) const override;
    int ToDeviceUnits(const CScoreItem& item, int value) const override;
    int FromDeviceUnits(const CScoreItem& item, int deviceValue) const override;
};

const CStaffHandler& StaffHandler();
