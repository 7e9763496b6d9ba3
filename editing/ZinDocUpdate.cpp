// The score document's command states: which of its menu commands are available and checked, and
// what the Undo and Redo items say. Commands whose action is not part of the program yet stay
// disabled whatever the rules would allow.
#include "model/ZinDoc.h"

#include "editing/CommandIds.h"
#include "editing/PlayStateHost.h"
#include "editing/ScoreTask.h"
#include "editing/ScoreViewHost.h"
#include "editing/Select.h"
#include "editing/UndoMenuText.h"
#include "editing/clip/Clipboard.h"
#include "foundation/Strings.h"
#include "model/Bar.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/Track.h"
#include "platform/ui/CmdUI.h"
#include "editing/CmdUIFilter.h"

#include <cstring>
#include <string>

namespace {

constexpr int kMenuTextSize = 257;

// The rules may have enabled a command the program cannot carry out yet.
void DisableUnrouted(CCmdUI* request)
{
    // The handlers call this as their last step, because an enable that came after it would bring
    // the command back.
    if (!request || IsCommandRouted(int(request->m_nID)))
        return;
    CCmdUIFilter filter(request, -1);
    filter.DisableIf(request->m_nID);
}

} // namespace

// Builds the text from the prefix, the task's name when nameId is not 0, and the shortcut the item
// already shows. A request for any other command is left untouched, so the caller passes the
// request's own id.
void SetUndoMenuText(CCmdUIFilter& filter, int prefixId, unsigned commandId, int32_t nameId)
{
    CCmdUI* request = filter.GetRequest();
    if (!request || request->m_nID != commandId)
        return;
    std::string text = GetResString(prefixId);
    if (nameId != 0) {
        const std::string name = GetResString(int(nameId));
        // Only what follows the first newline of the name string is shown: "Deletes the
        // selection\nDelete" adds "Delete". A name without a newline is added whole.
        const std::size_t newline = name.find('\n');
        text += newline == std::string::npos ? name : name.substr(newline + 1);
    }
    // Setting the text replaces the whole item, so the part from the tab on is read first and put
    // back: with "Undo\tCtrl+Z" the tab and "Ctrl+Z" end the new text too. A request without a
    // menu has no such part to keep.
    if (request->m_pMenu) {
        char current[kMenuTextSize] = "";
        filter.GetMenuTextIf(commandId, current);
        if (const char* tab = std::strchr(current, '\t'))
            text += tab;
    }
    filter.SetTextIf(commandId, text.c_str());
}

// Three situations are tried in order, and the first that applies decides alone: playing or print
// preview disables the item, an open text editor answers the request itself, and otherwise the
// rules for the score's cursor, undo list and selection run.
void CZinDoc::OnUpdateEdit(CCmdUI* request)
{
    if (!request)
        return;
    IScoreViewHost& view = GetScoreViewHost();
    CCmdUIFilter filter(request, -1);
    // m_undoIndex is the position in the undo list and the entry there is the next to redo. With 3
    // entries and index 2, Redo would run entry 2; at index 3 nothing is left to redo, and at
    // index 0 nothing to undo.
    const int count = GetUndoCount();
    const bool undoItem = request->m_nID == UINT(kCmdUndo) || request->m_nID == UINT(kCmdRedo);
    const bool undo = request->m_nID == UINT(kCmdUndo);
    CScoreTask* task = nullptr; // what the Undo or Redo item would run
    if (undo)
        task = GetUndoTask();
    else if (undoItem && m_undoIndex < count)
        task = GetUndoEntry(m_undoIndex);
    if (GetPlayStateHost().IsPlaying() || view.IsPrintPreview()) {
        // The items still name this score's last task: the menu bar is shared by every score.
        if (undoItem)
            SetUndoMenuText(filter, undo ? kTextUndoPrefix : kTextRedoPrefix, request->m_nID,
                            task ? task->GetNameId() : 0);
        filter.DisableIf(request->m_nID);
        return;
    }
    // The text editor has commands of its own under the same ids, so none of the score's rules,
    // nor the check for unrouted commands, may touch the request after it.
    if (view.IsTextEditorOpen(*this)) {
        view.UpdateTextEditorCommand(*this, request);
        return;
    }
    CSelect& selection = GetSelect();
    filter.EnableIf(kCmdSelectAll);
    // Pasting needs both a place at the cursor and a stored block. These lines only take the three
    // commands away; no call here enables them.
    if (m_cursor.pastePlace == 0 || !CClipboard::Get().GetData()) {
        filter.DisableIf(kCmdPaste);
        filter.DisableIf(kCmdMerge);
        filter.DisableIf(kCmdPasteSpecial);
    }
    if (count == 0 || m_undoIndex == 0)
        filter.DisableIf(kCmdUndo);
    if (m_undoIndex >= count)
        filter.DisableIf(kCmdRedo);
    // The text is set again on each request, since the task behind the item changes with every
    // edit, undo and redo. Without a task the name id is 0 and only the prefix is left.
    if (undoItem) {
        if (task)
            filter.EnableIf(request->m_nID);
        SetUndoMenuText(filter, undo ? kTextUndoPrefix : kTextRedoPrefix, request->m_nID,
                        task ? task->GetNameId() : 0);
    }
    const bool any = selection.GetItemCount() > 0;
    // These commands act on selected items, so one condition decides for them all, and each is set
    // either way.
    for (int id : {kCmdCut, kCmdCopy, kCmdClear, kCmdMakeInvisible, kCmdMakeVisible,
                   kCmdDisablePlayback, kCmdEnablePlayback}) {
        if (any)
            filter.EnableIf(UINT(id));
        else
            filter.DisableIf(UINT(id));
    }
    filter.EnableIf(kCmdMidiData);
    DisableUnrouted(request);
}

// The commands that depend on the cursor are enabled one by one under their own conditions, then
// the rest of the range in one loop. An early return enables nothing.
void CZinDoc::OnUpdatePage(CCmdUI* request)
{
    IScoreViewHost& view = GetScoreViewHost();
    CCmdUIFilter filter(request, 0);
    if (GetPlayStateHost().IsPlaying() || view.IsPrintPreview() || view.IsTextEditorOpen(*this))
        return;
    if (m_cursor.pastePlace) {
        filter.EnableIf(kCmdInsertTrack);
        // A score keeps at least one track, and below, in the same way, at least one page.
        if (m_score->GetTrackCount() > 1)
            filter.EnableIf(kCmdDeleteTrack);
        filter.EnableIf(kCmdSetupTrack);
        // Without page panes (the headless tool) the cursor's page is the one shown.
        if (m_cursor.bar && (!m_view || view.IsPageShown(*this, m_cursor.bar->GetPageIndex())))
            filter.EnableIf(kCmdHideShowStaves);
        // The last page is excluded, as is a page with a single line: in a score of 3 pages only
        // page indexes 0 and 1 can qualify.
        if (m_cursor.page && m_cursor.page->GetLineCount() > 1 &&
            m_cursor.pageIndex < m_score->GetPageCount() - 1)
            filter.EnableIf(kCmdDecreaseSystems);
        filter.EnableIf(kCmdIncreaseSystems);
    }
    filter.EnableIf(kCmdInsertPage);
    if (m_score->GetPageCount() > 1)
        filter.EnableIf(kCmdDeletePage);
    // The six ids left out have conditions above that depend on the cursor. Enabling them here
    // would override those conditions.
    for (int id = 33002; id <= kCmdPageLast; ++id)
        if (id != kCmdIncreaseSystems && id != kCmdDecreaseSystems && id != kCmdHideShowStaves &&
            id != kCmdInsertTrack && id != kCmdDeleteTrack && id != kCmdSetupTrack)
            filter.EnableIf(UINT(id));
    DisableUnrouted(request);
}

void CZinDoc::OnUpdateMeasure(CCmdUI* request)
{
    IScoreViewHost& view = GetScoreViewHost();
    CCmdUIFilter filter(request, 0);
    if (GetPlayStateHost().IsPlaying() || view.IsPrintPreview() || view.IsTextEditorOpen(*this))
        return;
    // A place at the cursor opens the whole measure range. With only a selection, justifying is
    // the one command offered, and with neither there is none.
    if (m_cursor.pastePlace) {
        filter.EnableIf(kCmdInsertMeasure);
        if (m_score->GetBarCount() >= 1)
            filter.EnableIf(kCmdDeleteMeasure);
        filter.EnableRange(34002, kCmdMeasureLast);
    } else if (GetSelect().GetItemCount() > 0) {
        filter.EnableIf(kCmdJustify);
    }
    DisableUnrouted(request);
}

// Playing is no reason to return here, unlike in the page and measure handlers, because the voice
// commands can stay available during it.
void CZinDoc::OnUpdateNotes(CCmdUI* request)
{
    IScoreViewHost& view = GetScoreViewHost();
    CCmdUIFilter filter(request, 0);
    if (view.IsPrintPreview() || view.IsTextEditorOpen(*this))
        return;
    const bool playing = GetPlayStateHost().IsPlaying();
    const CSelect& selection = GetSelect();
    const bool any = selection.GetItemCount() > 0;
    // Choosing a voice is refused in one case only, when the score plays while something is
    // selected. Playing without a selection, or a selection while stopped, leaves the range
    // enabled.
    if (!(playing && any))
        filter.EnableRange(kCmdVoiceFirst, kCmdVoiceLast);
    // The groups below go by the kinds of note in the selection, and one selection can satisfy
    // several: a tablature note alone opens the first group, while a plain note opens all of them.
    if (any && !playing) {
        const bool notes = selection.GetNoteCount() > 0;
        const bool raw = selection.GetRawNoteCount() > 0;
        const bool tab = selection.GetTabNoteCount() > 0;
        filter.EnableIf(35400);
        if (notes || tab) {
            filter.EnableRange(35500, 35507);
            filter.EnableRange(35200, 35205);
        }
        if (selection.GetChordSymbolCount() > 0 || notes || raw) {
            filter.EnableIf(kCmdTranspose);
            filter.EnableIf(35401);
        }
        if (notes || raw) {
            for (int id : {35001, 35002, 35603, 35602, 35800, 35403, 35402})
                filter.EnableIf(UINT(id));
        }
        if (notes) {
            filter.EnableRange(35600, 35601);
            filter.EnableRange(35100, 35102);
            filter.EnableRange(35300, 35305);
            filter.EnableRange(35700, 35709);
            filter.EnableIf(35801);
            // Command 35802 needs a tablature track directly below the first selected one. With 4
            // tracks, track 2 qualifies if track 3 is tablature, and track 3 never does, being the
            // last. The lookup comes before the range test, so a track of -1 would find track 0
            // and has to be refused by track >= 0.
            const int16_t track = selection.GetRange().firstTrack;
            const CTrack* next = m_score->GetTrack(int16_t(track + 1));
            if (track >= 0 && track < m_score->GetTrackCount() - 1 && next && next->IsTablature())
                filter.EnableIf(35802);
        }
    }
    DisableUnrouted(request);
}

void CZinDoc::OnUpdateView(CCmdUI* request)
{
    IScoreViewHost& view = GetScoreViewHost();
    CCmdUIFilter filter(request, 0);
    if (view.IsTextEditorOpen(*this))
        return;
    // Only the enabling depends on playing and print preview. The check marks below are set in
    // both, so the menu goes on showing the true state.
    if (!GetPlayStateHost().IsPlaying() && !view.IsPrintPreview())
        filter.EnableRange(kCmdViewFirst, kCmdViewLast);
    const TScoreSwitches& switches = m_score->Switches();
    filter.SetCheckIf(kCmdMargin, switches.showMargin);
    filter.SetCheckIf(kCmdHandles, m_cursor.showHandles);
    filter.SetCheckIf(kCmdSystemSeparations, switches.systemSeparations);
    filter.SetCheckIf(kCmdRulers, switches.rulers);
    filter.SetCheckIf(kCmdVoiceColours, switches.voicesInColours);
    filter.SetCheckIf(kCmdFilledRests, switches.filledMeasureRests);
    filter.SetCheckIf(kCmdTracksTransposed, switches.transposedDisplay);
    filter.SetCheckIf(kCmdInvisibles, m_cursor.showInvisibles);
    // With no bar at the cursor the chart item is shown unchecked.
    filter.SetCheckIf(kCmdBeatChart,
                      m_cursor.bar ? (m_cursor.bar->Rec().barFlags & kBarShowChart) : 0);
    filter.SetCheckIf(kCmdChordPositions, m_cursor.chordHandles);
    filter.SetCheckIf(kCmdLyricPositions, m_cursor.lyricHandles);
    filter.SetCheckIf(kCmdSlashPositions, m_cursor.slashHandles);
    // The play style commands lie outside the test above, so they are enabled while the score
    // plays as well.
    filter.EnableRange(kCmdAsRecorded, kCmdPlayStyleLast);
    // The three style items compare the same field, so choosing one style takes the check mark off
    // the other two.
    filter.SetCheckIf(kCmdAsRecorded, switches.playMode == kPlayAsRecorded);
    filter.SetCheckIf(kCmdInSwing, switches.playMode == kPlayInSwing);
    filter.SetCheckIf(kCmdAsWritten, switches.playMode == kPlayAsWritten);
    filter.SetCheckIf(kCmdRepeats, switches.playRepeats);
    DisableUnrouted(request);
}
