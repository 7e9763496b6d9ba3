#pragma once
// The document shell with the editing subsystem's part filled in: commands, the undo list, the
// selection, the running task's undo copies and the routing of invalidated rectangles to the
// running task or the selection. The application's shell derives from it and adds the windows;
// tests install it on its own.
#include "model/DocumentShell.h"

class CEditingShell : public IDocumentShell
{
public:
    // Installs the editing subsystem's drag task factory, through which items start their drags.
    CEditingShell();

    void DoCommand(CZinDoc& document, int command) override;
    void ClearUndoList(CZinDoc& document) override;
    void AttachSelection(CZinDoc& document) override;
    void AttachCommands(CZinDoc& document) override;
    int GetSelectedCount(CZinDoc& document) override;
    void DeselectAll(CZinDoc& document) override;
    void SelectItem(CZinDoc& document, CScoreItem& item, CTrkBar& trkBar) override;
    bool SaveBar(CZinDoc& document, int16_t bar) override;
    bool SaveTrackBar(CZinDoc& document, int16_t track, int16_t bar) override;
    void AddTaskUpdateRect(CZinDoc& document, const RECT& rect, int16_t key) override;
    void AddSelectionUpdateRect(CZinDoc& document, const RECT& rect, int16_t key) override;
    void AddSelectionUpdate(CZinDoc& document, const RECT& rect) override;
    void RefreshSelection(CZinDoc& document) override;
};
