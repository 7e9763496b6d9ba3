#pragma once
// The document shell with the editing subsystem's part filled in: every document made while it is
// installed registers its commands, and it runs them, keeps the undo list, the selection, the
// running task's undo copies and routes invalidated rectangles to the running task or the
// selection. The application object derives from it and adds the windows; the headless program
// installs it on its own (the program's assembly installs either). The tool windows that the
// document tells of its changes are not part of this version: BroadcastUpdate reaches nobody.
// A score plays while the sequencer's play state names its document as the one played; a
// document that goes while the transport still holds it stops the transport and is let go.
#include "model/DocumentShell.h"

class CEditingShell : public IDocumentShell
{
public:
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
    bool IsPlaying(const CScore& score) override;
    bool AutoWrapSystems() override;
    void RemoveDocument(CZinDoc& document) override;
};
