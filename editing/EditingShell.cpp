/*
 * Answers the model's document shell calls by passing them to the document's current task, its
 * selection, the preferences or the play state. The class keeps no state of its own: the running
 * task is asked for at each call and its absence is handled here, so callers need not know whether
 * one runs. RemoveDocument is the call that acts on the transport.
 */
#include "editing/EditingShell.h"

#include "editing/PlayStateHost.h"
#include "editing/Preferences.h"
#include "editing/ScoreTask.h"
#include "editing/Select.h"
#include "model/ItemRecord.h"
#include "model/ZinDoc.h"
#include "sequencer/Midi.h"
#include "sequencer/TapeDeck.h"

void CEditingShell::DoCommand(CZinDoc& document, int command)
{
    document.DoCommand(command);
}

void CEditingShell::ClearUndoList(CZinDoc& document)
{
    document.ClearUndoList();
}

void CEditingShell::AttachSelection(CZinDoc& document)
{
    document.GetSelect().Attach(&document);
}

void CEditingShell::AttachCommands(CZinDoc& document)
{
    document.RegisterCommands();
}

int CEditingShell::GetSelectedCount(CZinDoc& document)
{
    return document.GetSelect().GetItemCount();
}

void CEditingShell::DeselectAll(CZinDoc& document)
{
    document.GetSelect().DeselectAll();
}

void CEditingShell::RefreshSelection(CZinDoc& document)
{
    document.GetSelect().Refresh();
}

void CEditingShell::SelectItem(CZinDoc& document, CScoreItem& item, CTrkBar& trkBar)
{
    document.GetSelect().SelectItem(&item, kAllStaves, &trkBar, true);
}

bool CEditingShell::SaveBar(CZinDoc& document, int16_t bar)
{
    CScoreTask* task = document.GetCurrentTask();
    // With no task running there is nothing to keep a copy in, and the call still reports success;
    // false comes only from a running task whose own save returned false.
    return !task || task->SaveBar(bar);
}

bool CEditingShell::SaveTrackBar(CZinDoc& document, int16_t track, int16_t bar)
{
    CScoreTask* task = document.GetCurrentTask();
    return !task || task->SaveTrackBar(track, bar);
}

void CEditingShell::AddTaskUpdateRect(CZinDoc& document, const RECT& rect, int16_t key)
{
    if (CScoreTask* task = document.GetCurrentTask())
        task->AddUpdateRect(rect, key);
    else
        document.GetSelect().AddUpdateRect(rect, key);
}

void CEditingShell::AddSelectionUpdateRect(CZinDoc& document, const RECT& rect, int16_t key)
{
    document.GetSelect().AddUpdateRect(rect, key);
}

void CEditingShell::AddSelectionUpdate(CZinDoc& document, const RECT& rect)
{
    // The rectangle is filed under the page of the document cursor, as the caller names no page.
    document.GetSelect().AddUpdateRect(rect, document.GetCursor().pageIndex);
}

bool CEditingShell::IsPlaying(const CScore& score)
{
    const CZinDoc* played = GetPlayStateHost().GetPlayedDocument();
    // Scores are compared by address, so a second document with the same content does not count as
    // playing.
    return played && &played->GetScore() == &score;
}

bool CEditingShell::AutoWrapSystems()
{
    return gPreferences.autoWrapSystems != 0;
}

void CEditingShell::RemoveDocument(CZinDoc& document)
{
    // Closing stops the playback of the document first; a document destroyed without being
    // closed must not leave the clock's thread reading its score, nor the tape deck holding it.
    if (gTapeDeck.GetDocument() != &document)
        return;
    // The stop command goes out while the deck still holds the document, and only then is the
    // document let go. With a transport state of 0 no command is sent.
    if (gTransportState != 0)
        gTapeDeck.OnCommand(kCmdStop);
    gTapeDeck.SetDocument(nullptr);
}
