// The score document's command routing: every command that changes or navigates a score comes to
// CZinDoc::DoCommand, which runs its task or acts at once; and the document's selection, its
// notifications to the tool windows and the transport, and showing a bar.
#include "model/ZinDoc.h"

#include "editing/AppHost.h"
#include "editing/CommandIds.h"
#include "notation/DrawingContext.h"
#include "editing/EditData.h"
#include "editing/MeasureCommands.h"
#include "editing/NotateAsTask.h"
#include "editing/NoteToRawTask.h"
#include "editing/PageCommands.h"
#include "editing/PageDimsCommands.h"
#include "editing/PageRect.h"
#include "editing/PlayStateHost.h"
#include "editing/ScoreViewHost.h"
#include "editing/Select.h"
#include "editing/TaskDialogs.h"
#include "editing/TieCommands.h"
#include "editing/TPTask.h"
#include "editing/notes/NoteTaskCommands.h"
#include "editing/TrackSetupCommands.h"
#include "editing/clip/ClipWriter.h"
#include "editing/clip/DeleteTask.h"
#include "editing/clip/EraseTask.h"
#include "editing/clip/PasteTask.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/DeferredSpacing.h"
#include "model/DocumentShell.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Track.h"
#include "notation/FontChoices.h"
#include "notation/FontMapEntry.h"
#include "notation/ItemDialogs.h"
#include "platform/ui/CmdUI.h"
#include "editing/Preferences.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace {

constexpr int kVoices = 8;

bool InRange(int id, int first, int last)
{
    return id >= first && id <= last;
}

// Commands the open in-place text editor takes instead of the score.
bool IsTextEditorCommand(int id)
{
    // While the editor is open these ids act on its text, so Undo here does not take back a task
    // of the score.
    return InRange(id, kCmdTextStyleFirst, kCmdTextStyleLast) || id == kCmdClear ||
           id == kCmdCopy || id == kCmdCut || id == kCmdPaste || id == kCmdUndo || id == kCmdRedo;
}

void Toggle(uint8_t& flag)
{
    // Any nonzero value becomes 0, so the flag holds 0 or 1 afterwards whatever it held before.
    flag = flag ? 0 : 1;
}

} // namespace

bool IsCommandRouted(int id)
{
    // The answer comes from the predicates and the list here alone. It is not derived from
    // DoCommand, so a new case there does not change what this function reports.
    if (IsTieCommand(id))
        return true;
    switch (id) {
    case kCmdFirstPage:
    case kCmdLastPage:
    case kCmdRecord:
    case kCmdStop:
    case kCmdPlay:
    case kCmdPlayFromStart:
    case kCmdResetAfterPlayback:
    case kCmdThruToVoices:
    case kCmdPlayMarkerOff:
    case kCmdBarCountChanged:
    case kCmdRefreshHover:
    case kCmdTracksChanged:
    case kCmdNextPage:
    case kCmdPrevPage:
    case kCmdSelectionChanged:
    case kCmdNotesChanged:
    case kCmdScoreChanged:
    case kCmdSelectTrack:
    case kCmdThruFollowsTrack:
    case kCmdAllVoices:
    case kCmdRevert:
    case kCmdRedrawPage:
    case kCmdAllotment:
    case kCmdFontMap:
    case kCmdTitlePage:
    case kCmdEngraverSettings:
    case kCmdBeatChart:
    case kCmdHandles:
    case kCmdMargin:
    case kCmdRulers:
    case kCmdInvisibles:
    case kCmdIncorrectRhythms:
    case kCmdRangeErrors:
    case kCmdFilledRests:
    case kCmdSystemSeparations:
    case kCmdVoiceColours:
    case kCmdTracksTransposed:
    case kCmdChordPositions:
    case kCmdLyricPositions:
    case kCmdSlashPositions:
    case kCmdBeatChartEveryBar:
    case kCmdAutoBeam:
    case kCmdAutoPosition:
    case kCmdAutoTranscribe:
    case kCmdAsRecorded:
    case kCmdInSwing:
    case kCmdAsWritten:
    case kCmdRepeats:
    case kCmdPageSetup:
    case kCmdPrint:
    case kCmdSelectAll:
    case kCmdUndo:
    case kCmdRedo:
    case kCmdClear:
    case kCmdCopy:
    case kCmdCut:
    case kCmdPaste:
    case kCmdMerge:
    case kCmdPasteSpecial:
    case CDeleteTask::kDeleteMarks:
    case CDeleteTask::kDeleteBeam:
    case CDeleteTask::kDeleteDuplicates:
    case CNoteToRawTask::kTranscribe:
    case CNoteToRawTask::kNotesToRaw:
        return true;
    default:
        // The note and measure tasks, the MIDI data editor, Notate As and the zoom commands (Set
        // to Voice and the zoom dialog, 38012, are routed with the ties).
        return IsNoteTaskCommand(id) || IsEditDataCommand(id) || IsMeasureCommand(id) ||
               IsTrackSetupCommand(id) || IsPageDimsCommand(id) || IsPageCommand(id) ||
               InRange(id, CNotateAsTask::kFirstCommand, CNotateAsTask::kLastCommand) ||
               InRange(id, kCmdZoomFirst, kCmdZoomLast);
    }
}

// ---- the document's command map ---------------------------------------------------------------

void CZinDoc::RegisterCommands()
{
    // Each pair is a first and a last id, both included; a single command repeats its id. All of
    // them end in DoCommand, which sorts them out again by id.
    static const int kCommandRanges[][2] = {
        {165, 166},     {2600, 2608},   {4327, 4328},   {4906, 4906},   {32800, 32800},
        {32802, 32803}, {32872, 32877}, {33000, 33016}, {34000, 34012}, {35000, 35907},
        {36000, 36015}, {36300, 36304}, {38000, 38013}, {57606, 57607}, {57632, 57632},
        {57634, 57635}, {57637, 57637}, {57639, 57639}, {57642, 57644},
    };
    for (const auto& range : kCommandRanges)
        AddCommandRange(UINT(range[0]), UINT(range[1]), [this](UINT id) { DoCommand(int(id)); });
    // This table comes from another module without a length: a pair whose first id is 0 ends it.
    // Without that pair the loop would run past the table.
    for (const int(*range)[2] = NoteTaskCommandRanges(); (*range)[0] != 0; ++range)
        AddCommandRange(UINT((*range)[0]), UINT((*range)[1]),
                        [this](UINT id) { DoCommand(int(id)); });
    static const int kEditUpdates[][2] = {
        {57632, 57632}, {57634, 57635}, {57637, 57637},
        {57639, 57639}, {57642, 57644}, {32872, 32877},
    };
    for (const auto& range : kEditUpdates)
        AddUpdateRange(UINT(range[0]), UINT(range[1]),
                       [this](CCmdUI* request) { OnUpdateEdit(request); });
    AddUpdateRange(33000, 33016, [this](CCmdUI* request) { OnUpdatePage(request); });
    // The menu entry is greyed during playback. OnFileCommand tests again, because a direct call
    // of DoCommand does not pass through this update.
    AddUpdateRange(UINT(kCmdExportMidi), UINT(kCmdExportMidi),
                   [](CCmdUI* request) { request->Enable(!GetPlayStateHost().IsPlaying()); });
    AddUpdateRange(34000, 34012, [this](CCmdUI* request) { OnUpdateMeasure(request); });
    AddUpdateRange(35000, 35907, [this](CCmdUI* request) { OnUpdateNotes(request); });
    AddUpdateRange(36000, 36015, [this](CCmdUI* request) { OnUpdateView(request); });
    AddUpdateRange(36300, 36304, [this](CCmdUI* request) { OnUpdateView(request); });
    RegisterMeasureCommands(*this);
}

// ---- routing -----------------------------------------------------------------------------------

void CZinDoc::DoCommand(int id)
{
    // Spacing put off by earlier edits is finished before the command is looked at, so that tasks
    // and navigation do not start from a half-spaced score.
    FinishDeferredSpacing(*this);
    IScoreViewHost& view = GetScoreViewHost();
    IPlayStateHost& play = GetPlayStateHost();
    if (!play.IsPlaying())
        HideCursor();
    // An open text editor gets its own commands and nothing else here sees them. For any other
    // command the text entry is ended first, and the command then goes on to the score.
    if (view.IsTextEditorOpen(*this)) {
        if (IsTextEditorCommand(id)) {
            view.TextEditorCommand(*this, id);
            return;
        }
        view.EndTextEntry(*this);
    }
    // Track setup commands are tried before the switch, so an id they accept does not reach the
    // cases below.
    if (RunTrackSetupCommand(*this, id))
        return;

    switch (id) {
    case kCmdFirstPage:
        SetCurrentPage(0);
        ShowBar(0, false);
        return;
    case kCmdLastPage:
        SetCurrentPage(m_score->GetPageCount() - 1);
        ShowBar(m_score->GetBarCount() - 1, false);
        return;
    case kCmdRecord:
    case kCmdPlay:
    case kCmdPlayFromStart:
        // A start command while the sequencer runs stops it.
        if (play.GetPlayState() != 0) {
            // The sequencer may be playing another score, so the stop goes to the played document
            // and not simply to this one.
            if (CZinDoc* played = play.GetPlayedDocument())
                played->StopPlayback();
        } else {
            PassToTransport(id);
        }
        // This follows both branches. StopPlayback turns the marker of the played document off, so
        // when that is this document the marker is turned on again here.
        GetDocumentShell().SetMarkerEnabled(*this, true);
        BroadcastUpdate(kWindowPianoRoll, kCmdResetAfterPlayback);
        return;
    case kCmdStop:
        if (play.GetPlayState() != 0)
            if (CZinDoc* played = play.GetPlayedDocument())
                played->StopPlayback();
        return;
    case kCmdPlayMarkerOff:
        GetDocumentShell().SetMarkerEnabled(*this, false);
        [[fallthrough]];
    case kCmdResetAfterPlayback:
        // The cursor and the last-click slot each keep their own pointer to a hit object, so both
        // have to be cleared. The id is then passed on unchanged, which lets the piano roll tell
        // the two commands apart.
        m_cursor.hitObject = nullptr;
        GetPosition(kLastClickSlot).hitObject = nullptr;
        HideCursor();
        BroadcastUpdate(kWindowPianoRoll, id);
        return;
    case kCmdThruToVoices: {
        bool changed = false;
        // CopyFromThru stands on the left of the || so that it runs for each shown voice. The
        // other way round, the first voice that changed would stop the copying for the voices
        // after it.
        if (m_cursor.track)
            for (int voice = 0; voice < kVoices; ++voice)
                if (m_score->IsVoiceShown(voice))
                    changed = m_cursor.track->CopyFromThru(voice) || changed;
        if (changed)
            GetAppHost().OnAppCommand(kCmdThruChanged);
        return;
    }
    case kCmdBarCountChanged:
        ArrangePanes();
        BroadcastUpdate(kWindowPianoRoll, id);
        return;
    case kCmdRefreshHover:
        view.RefreshHover(*this);
        return;
    case kCmdTracksChanged:
        // The plays flags follow mute and solo before the windows show the tracks again.
        if (m_score)
            m_score->ApplyMuteSolo();
        BroadcastUpdate(kWindowTrackList, id);
        BroadcastUpdate(kWindowPianoRoll, id);
        MarkModified(true);
        return;
    case kCmdNextPage:
        SetCurrentPage(m_cursor.pageIndex + 1);
        return;
    case kCmdPrevPage:
        SetCurrentPage(m_cursor.pageIndex - 1);
        return;
    // These three change nothing in the document; they only carry the news to the piano roll under
    // their own id.
    case kCmdSelectionChanged:
    case kCmdNotesChanged:
    case kCmdScoreChanged:
        BroadcastUpdate(kWindowPianoRoll, id);
        return;
    case kCmdSelectTrack:
        // First and last track are the same, so just the cursor's track is selected. The piano
        // roll hears of it as a changed selection, not under this command's id.
        GetSelect().SelectTracks(m_cursor.trackIndex, m_cursor.trackIndex, false);
        BroadcastUpdate(kWindowPianoRoll, kCmdSelectionChanged);
        return;
    case kCmdThruFollowsTrack:
        // The tests run from left to right: with the preference off, or without a track at the
        // cursor, nothing is copied and the application is not told.
        if (gPreferences.thruFollowsTracks && m_cursor.track &&
            m_cursor.track->CopyToThru(m_cursor.voice))
            GetAppHost().OnAppCommand(kCmdThruChanged);
        return;
    case kCmdDeleteMeasurePart:
    case kCmdDeleteBracket:
    case kCmdDeleteEnding:
    case kCmdDeletePageText:
        // The eraser's hit (gHitItem, gHitPart, gHitPartCode, gHitBar) names what goes.
        RunTask(CEraseTask::Create(*this, id));
        return;
    default:
        break;
    }
    // Each of these returns true when it took the command, and the first to do so ends the
    // routing. The order counts: Set to Voice reaches RunTieCommand before the voice test below,
    // which is how a selection is moved rather than the current voice changed.
    if (RunTieCommand(*this, id) || RunNoteTaskCommand(*this, id) || RunMeasureCommand(*this, id) ||
        RunPageDimsCommand(*this, id) || RunPageCommand(*this, id))
        return;
    // From here on the first matching test wins. Voice ids are tested ahead of the ranges, so they
    // reach OnNotesCommand whichever range their numbers fall in.
    if (id == kCmdAllVoices || InRange(id, kCmdVoiceFirst, kCmdVoiceLast)) {
        OnNotesCommand(id);
    } else if (id == kCmdRevert || InRange(id, kCmdExportMidi, kCmdExtractParts) ||
               id == kCmdPageSetup || id == kCmdPrint) {
        OnFileCommand(id);
    } else if (InRange(id, kCmdMerge, kCmdEnablePlayback) || id == kCmdClear || id == kCmdCopy ||
               id == kCmdCut || id == kCmdPaste || id == kCmdPasteSpecial ||
               InRange(id, kCmdSelectAll, kCmdRedo) || id == kCmdEraseItem) {
        OnEditCommand(id);
    } else if (InRange(id, kCmdPageFirst, kCmdPageLast)) {
        OnPageCommand(id);
    } else if (InRange(id, kCmdMeasureFirst, kCmdMeasureLast)) {
        OnMeasureCommand(id);
    } else if (InRange(id, kCmdNotesFirst, kCmdNotesLast)) {
        OnNotesCommand(id);
    } else if (InRange(id, kCmdViewFirst + 1, kCmdViewLast) ||
               InRange(id, kCmdAutoBeam, kCmdAutoTranscribe) ||
               InRange(id, kCmdAsRecorded, kCmdRepeats)) {
        OnViewCommand(id);
    } else if (InRange(id, kCmdZoomFirst, kCmdZoomLast)) {
        OnZoomCommand(id);
    } else {
        // No action of the program (yet) for this command.
        SetArrowCursor();
    }
}

void CZinDoc::OnFileCommand(int id)
{
    switch (id) {
    case kCmdRevert:
        Revert();
        break;
    case kCmdPageSetup:
        // The printer's paper is read back and applied to the score only when the setup reports
        // success; otherwise the pages keep their size.
        if (m_printer.RunSetup()) {
            ReadPrinterPaper(false);
            ApplyPaperSize(true, true);
        }
        break;
    case kCmdPrint:
        GetScoreViewHost().Print(*this);
        break;
    case kCmdExtractParts:
        GetTaskDialogs().RunExtractParts(*this);
        break;
    case kCmdExportMidi:
        // The writer replays the score through the one performer: not while it plays.
        if (!GetPlayStateHost().IsPlaying())
            Export();
        break;
    default:
        SetArrowCursor();
        break;
    }
}

void CZinDoc::OnEditCommand(int id)
{
    IScoreViewHost& view = GetScoreViewHost();
    // Unlike the test in DoCommand, this one does not filter by id: with an editor open, whatever
    // edit command arrives here goes to the text.
    if (view.IsTextEditorOpen(*this)) {
        view.TextEditorCommand(*this, id);
        return;
    }
    switch (id) {
    case kCmdSelectAll:
        // Track indices count from 0, so the range 0 to count - 1 takes in the whole score.
        GetSelect().SelectTracks(0, int16_t(m_score->GetTrackCount() - 1), false);
        BroadcastUpdate(kWindowPianoRoll, kCmdSelectionChanged);
        break;
    case kCmdUndo:
        UndoLastTask();
        break;
    case kCmdRedo:
        RedoNextTask();
        break;
    case kCmdCopy:
        CClipWriter().Copy(*this);
        break;
    case kCmdCut:
        // Only what reached the clipboard is deleted.
        if (CClipWriter().Copy(*this))
            RunTask(CDeleteTask::Create(*this, id));
        // The same task serves Cut and Clear; it is given the id and so can tell which of them it
        // is doing.
        break;
    case kCmdClear:
        RunTask(CDeleteTask::Create(*this, id));
        break;
    case kCmdPaste:
    case kCmdMerge:
    case kCmdPasteSpecial:
        RunTask(CPasteTask::Create(*this, id));
        break;
    case kCmdEraseItem:
        RunTask(CEraseTask::Create(*this, id));
        break;
    default:
        // Ids not named above are offered to the MIDI data editor's commands, and the arrow cursor
        // is set only when these decline as well.
        if (!RunEditDataCommand(*this, id))
            SetArrowCursor();
        break;
    }
}

void CZinDoc::OnPageCommand(int id)
{
    switch (id) {
    case kCmdRedrawPage:
        RedrawPages();
        break;
    case kCmdAllotment:
        // The dialog gets the document's own table, not a copy as with the font map below. A
        // document without a table ignores the command.
        if (m_allot && GetItemDialogs().EditAllotTable(*m_allot))
            MarkModified(true);
        break;
    case kCmdFontMap: {
        // A copy is edited; a score without a map gets one only on OK.
        TFontMap map;
        // A score without a map opens the dialog on the current music font and size, so the user
        // starts from a filled-in choice.
        if (m_fontMap) {
            map = *m_fontMap;
        } else {
            map.defaultFont = gMusicFont.font;
            map.defaultSize = gMusicFont.size;
        }
        // Leaving here on cancel drops just the local copy; the score's map, if it has one, is
        // untouched.
        if (!GetItemDialogs().EditFontMap(map))
            break;
        if (!m_fontMap) {
            // The nothrow form gives null when memory runs out. The command then ends with the
            // score still without a map and not marked modified.
            m_fontMap.reset(new (std::nothrow) TFontMap);
            if (!m_fontMap)
                break;
        }
        *m_fontMap = map;
        // The command comes to the active score, whose map the drawing uses.
        SetDrawContext();
        MarkModified(true);
        RedrawPages();
        break;
    }
    case kCmdTitlePage:
        if (EditTitlePage(*this, 0))
            RedrawPages();
        break;
    case kCmdEngraverSettings:
        if (GetItemDialogs().RunEngraver(m_engraver)) {
            // The settings are saved with the score.
            MarkModified(true);
            // The pages are brought up to date with the new settings before they are drawn again;
            // drawn first, they would show the old layout.
            UpdatePages(false);
            RedrawPages();
        }
        break;
    default:
        SetArrowCursor();
        break;
    }
}

void CZinDoc::OnMeasureCommand(int)
{
    // RunMeasureCommand has already had its turn in DoCommand, so an id that arrives here was
    // declined by it and has no action.
    SetArrowCursor();
}

void CZinDoc::OnNotesCommand(int id)
{
    // Voices count from 0, so kCmdVoiceFirst + 2 sets voice 2, and -1 stands for all voices. The
    // return is taken with a selection too, so a voice id does not fall through to the tests
    // below.
    if (id == kCmdAllVoices || InRange(id, kCmdVoiceFirst, kCmdVoiceLast)) {
        // With a selection Set to Voice moves the selected items (ZinDocTies.cpp) and All does
        // nothing.
        if (GetSelect().GetItemCount() == 0)
            SetCurrentVoice(id == kCmdAllVoices ? -1 : id - kCmdVoiceFirst);
        return;
    }
    if (InRange(id, CNotateAsTask::kFirstCommand, CNotateAsTask::kLastCommand)) {
        RunTask(CNotateAsTask::Create(*this, id));
        return;
    }
    if (id == CNoteToRawTask::kTranscribe || id == CNoteToRawTask::kNotesToRaw) {
        RunTask(CNoteToRawTask::Create(*this, id));
        return;
    }
    if (InRange(id, CDeleteTask::kDeleteMarks, CDeleteTask::kDeleteDuplicates)) {
        RunTask(CDeleteTask::Create(*this, id));
        return;
    }
    SetArrowCursor();
}

void CZinDoc::OnViewCommand(int id)
{
    // In this switch, break leads to the RedrawPages at the end, while return skips it: for
    // commands that do their own showing, and for switches that change no drawing. A new display
    // switch has to end in break to become visible.
    TScoreSwitches& switches = m_score->Switches();
    switch (id) {
    case kCmdBeatChart:
        ToggleBeatChart(m_cursor.trackIndex, m_cursor.barIndex);
        return;
    case kCmdHandles:
        // Handles and invisibles are kept with the document's cursor, whereas most other display
        // flags here are in the score's switches.
        Toggle(m_cursor.showHandles);
        break;
    case kCmdMargin:
        Toggle(switches.showMargin);
        break;
    case kCmdRulers:
        Toggle(switches.rulers);
        // The view host shows or hides the rulers itself, so the pages are not redrawn here.
        GetScoreViewHost().ShowRulers(*this, switches.rulers != 0);
        return;
    case kCmdInvisibles:
        Toggle(m_cursor.showInvisibles);
        // The drawing context keeps its own copy of this flag. It is updated before the redraw,
        // and only when the context belongs to this document, so another score's drawing keeps its
        // setting.
        if (gScoreContext.document == this)
            gScoreContext.showInvisibles = m_cursor.showInvisibles != 0;
        break;
    case kCmdIncorrectRhythms:
    case kCmdRangeErrors:
        // One search serves both commands: true looks for range errors, false for incorrect
        // rhythms.
        FindNextProblem(id == kCmdRangeErrors);
        return;
    case kCmdFilledRests:
        Toggle(switches.filledMeasureRests);
        break;
    case kCmdSystemSeparations:
        Toggle(switches.systemSeparations);
        break;
    case kCmdVoiceColours:
        Toggle(switches.voicesInColours);
        break;
    case kCmdBeatChartEveryBar:
        ToggleBeatChart(m_cursor.trackIndex, m_cursor.barIndex, true);
        return;
    case kCmdTracksTransposed:
        // Tasks recorded in the other display would undo into the wrong pitches.
        ClearUndoList();
        // PushDrawingState and EndDrawing enclose the change as a pair; a return added between
        // them would leave the drawing state pushed.
        PushDrawingState();
        m_score->ToggleTransposed();
        EndDrawing();
        MarkModified(true);
        break;
    case kCmdChordPositions:
    case kCmdLyricPositions:
    case kCmdSlashPositions: {
        // One kind of position lines at a time: chord symbols, slash notes or lyric verses.
        const int kinds[] = {kCmdChordPositions, kCmdSlashPositions, kCmdLyricPositions};
        // The three flags are copied before any call below can change them. Their order must match
        // kinds, because the index is also the kind handed to ShowVerticalHandles: 0 chords, 1
        // slashes, 2 lyrics.
        const uint8_t shown[] = {m_cursor.chordHandles, m_cursor.slashHandles,
                                 m_cursor.lyricHandles};
        // The search always finds its id, since the case labels are the same three commands, so
        // the index stays within 0 to 2.
        const int which = int(std::find(std::begin(kinds), std::end(kinds), id) - kinds);
        for (int other = 0; other < 3; ++other)
            if (other != which && shown[other])
                ShowVerticalHandles(false, other);
        // With chords shown, the lyric command gives index 2: the loop hides kind 0, then kind 2
        // is shown because its flag was 0. Given again, it finds the flag set and hides kind 2,
        // leaving none.
        ShowVerticalHandles(shown[which] == 0, which);
        return;
    }
    case kCmdAutoBeam:
        // The three automatic settings belong to the program's preferences and not to one score,
        // so neither a redraw nor a modified mark follows.
        Toggle(gPreferences.autoBeam);
        return;
    case kCmdAutoPosition:
        Toggle(gPreferences.autoPosition);
        return;
    case kCmdAutoTranscribe:
        Toggle(gPreferences.autoTranscribe);
        return;
    case kCmdAsRecorded:
    case kCmdInSwing:
    case kCmdAsWritten:
        // The mode is the id's distance from kCmdAsRecorded, which itself gives 0. The ids of the
        // other two commands must keep their distances, or a different play mode would be stored.
        switches.playMode = uint8_t(id - kCmdAsRecorded);
        return;
    case kCmdRepeats:
        Toggle(switches.playRepeats);
        return;
    default:
        SetArrowCursor();
        return;
    }
    RedrawPages();
}

int ZoomOfCommand(int id)
{
    // The id's offset picks the entry: kCmdZoomFirst + 2 gives 150. An entry of -1 means the
    // command has no fixed zoom, while 0 is a value of its own that is passed on to SetZoom.
    static const int16_t kPercents[] = {250, 200, 150, 100, -1, -1, -1, -1, -1, 0, 70, 50, -1, 75};
    // Table and id range are tied together: an id added at either end without its entry stops the
    // build instead of reading past the table.
    static_assert(std::size(kPercents) == kCmdZoomLast - kCmdZoomFirst + 1);
    return InRange(id, kCmdZoomFirst, kCmdZoomLast) ? kPercents[id - kCmdZoomFirst] : -1;
}

void CZinDoc::OnZoomCommand(int id)
{
    IScoreViewHost& view = GetScoreViewHost();
    switch (id) {
    case kCmdSinglePage:
    case kCmdHorizontalPages:
    case kCmdVerticalPages:
        // The view mode is the offset from kCmdSinglePage, so single, horizontal and vertical
        // pages depend on the numbering of their ids.
        view.SetViewMode(*this, id - kCmdSinglePage);
        return;
    case kCmdZoomIn:
    case kCmdZoomOut:
        view.StepZoom(*this, id == kCmdZoomIn);
        return;
    default:
        break;
    }
    // Testing for >= 0 lets the entry 0 through to SetZoom; only commands without a fixed zoom end
    // with the arrow cursor.
    if (ZoomOfCommand(id) >= 0)
        SetZoom(int16_t(ZoomOfCommand(id)), true);
    else
        SetArrowCursor();
}

// ---- notifications, the transport and showing bars ----------------------------------------------

void CZinDoc::BroadcastUpdate(int windowKind, int id)
{
    GetDocumentShell().BroadcastUpdate(*this, windowKind, id);
}

void CZinDoc::PassToTransport(int id)
{
    // The document does not drive the sequencer directly: starting and stopping are requests sent
    // to the transport window.
    BroadcastUpdate(kWindowTransport, id);
}

void CZinDoc::StopPlayback()
{
    // DoCommand calls this on the document being played, which need not be the one that got the
    // command. After the transport has been told to stop, the view goes back to the bar of this
    // document's own cursor.
    GetDocumentShell().SetMarkerEnabled(*this, false);
    PassToTransport(kCmdStop);
    ShowBar(m_cursor.barIndex, false);
    RedrawPages();
}

void CZinDoc::RedrawDirtyRects(CStdArray& rects)
{
    IScoreViewHost& view = GetScoreViewHost();
    // At a small zoom a line's width can come out as 0, and the rectangle then still grows by 1 on
    // each side. With a width of 2, an entry from 10 to 20 becomes 8 to 22.
    const int widen = std::max(1, Zoom(1)); // a line's width at the zoom
    for (int16_t i = 0; i < rects.GetCount(); ++i) {
        TPageRect entry;
        // The array hands out raw elements, so each must hold a TPageRect; its bytes are copied
        // out, which puts no demand on their alignment.
        std::memcpy(&entry, rects.GetAt(i), sizeof entry);
        const RECT rect{entry.left - widen, entry.top - widen, entry.right + widen,
                        entry.bottom + widen};
        view.InvalidatePageRect(*this, entry.page, rect);
    }
}

// ---- the selection
// -------------------------------------------------------------------------------

CSelect& CZinDoc::GetSelect()
{
    // The selection is made on first use and attached to the document before it is stored, so
    // callers get a usable one without a null test.
    if (!m_selection) {
        auto selection = std::make_unique<CSelect>();
        selection->Attach(this);
        m_selection = std::move(selection);
    }
    // The member is held as a CStdArray, and this cast is valid only as long as whatever is stored
    // there is a CSelect. Both places that fill it here keep to that.
    return static_cast<CSelect&>(*m_selection);
}

CSelect* CZinDoc::ExchangeSelection(CSelect* selection)
{
    // The old selection is released before the new one is stored, since reset would otherwise
    // delete it. It now belongs to the caller and may be null; the document owns the one passed
    // in. After a null is passed, the next GetSelect makes an empty selection.
    CStdArray* previous = m_selection.release();
    m_selection.reset(selection);
    return static_cast<CSelect*>(previous);
}
