#pragma once
// The behaviour of bar records (CBar): an array item that owns its list of bar-level items.
// Releasing a bar frees the list, copying one gives the target its own copy of the list, its
// total size counts the list, and its stored forms are the "MEAS" chunk (the record's own fields)
// and the older packed record followed by the list in its raw form.
#include "model/ArrayItemHandler.h"

class CBarHandler : public CArrayItemHandler
{
public:
    void Release(CScoreItem& item) const override;
    // The array-item copy (the target keeps its place), then the target's own list (its old one,
    // or a new one) filled with copies of this bar's items; false, with the target keeping its
    // own list, when memory runs out.
    bool CopyTo(const CScoreItem& item, CScoreItem& destination) const override;
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    int32_t GetTotalSize(const CScoreItem& item) const override;
    void UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const override;
    // Chunk "MEAS"; reading starts the bar afresh (CBar::Init).
    void Read(CScoreItem& item, CChunkStream& stream) const override;
    void Write(const CScoreItem& item, CChunkStream& stream) const override;
    // The older packed form: the record, then, when it had a list, the list's raw form.
    void Load(CScoreItem& item, CFile& file) const override;
    void Save(CScoreItem& item, CFile& file) const override;

    // A bar reached as a score item (a hit object) draws, hit-tests, edits and drags as CBar
    // does (BarHandlerLayout.cpp); its drag task follows the part code of the last hit.
    void Draw(CScoreItem& item) const override;
    bool HitTest(CScoreItem& item, int x, int y) const override;
    void Edit(CScoreItem& item, int32_t x, int32_t y) const override;
    CDragTask* CreateDragTask(CScoreItem& item, int16_t hitPart) const override;
    void BeginDrag(CScoreItem& item, CDragTask* task) const override;
    void DragBy(CScoreItem& item, CDragTask* task) const override;
    void EndDrag(CScoreItem& item, CDragTask* task) const override;
    void DrawDragged(CScoreItem& item) const override;
};

const CBarHandler& BarHandler();
