#pragma once
// What a score document asks of the program around it: the application object (the list of open
// documents, the active document, the status bar), its score window and page pane, the editing
// subsystem (command execution, the undo list, the selection, the running task's undo copies)
// and the sequencer (whether this score is playing, the engine's document-loaded flag). Those
// subsystems install their implementation with SetDocumentShell; the built-in default stands in
// for a program without them (headless tools, tests): nothing is shown, no task runs, nothing is
// selected and nothing plays. Whether a score plays has no default: a document closed while its
// score plays must stop the playback thread first, so every shell answers it; nor has the
// preference that re-wraps systems, which only the editing subsystem keeps; nor have the status
// bar's refresh and the caret placed at a track-bar, which a windowed program must do at once
// (not at the next idle pass) and a program without windows says it leaves undone.
#include "platform/gdi/GdiTypes.h"
#include "resources/CommandIds.h"

#include <cstdint>

struct TEngraverSettings;
class CScore;
class CScoreItem;
class CTrkBar;
class CView;
class CZinDoc;

// Piano-roll updates the document broadcasts.
constexpr int kUpdateSelectionCleared = 4314;
// The window kind of the piano-roll window.
constexpr int kWindowPianoRoll = 1;

class IDocumentShell
{
public:
    virtual ~IDocumentShell() = default;

    // Application object.
    virtual void AddDocument(CZinDoc& document);
    virtual void RemoveDocument(CZinDoc& document);
    virtual void SetActiveDoc(CZinDoc* document);
    // The status bar shows the active document's cursor (voice, page, bar) at once.
    virtual void UpdateStatusBar() = 0;
    // The engraver settings a new document starts from (the preferences' record); the default
    // gives the built-in defaults.
    virtual void GetDefaultEngraver(TEngraverSettings& settings);
    // Score window and page pane.
    // The score window's normal rectangle and maximized state; false when the document has no
    // window.
    virtual bool GetWindowPlacement(CZinDoc& document, int16_t& maximized, RECT& rect);
    virtual void HideCursors(CZinDoc& document);
    virtual void SetMarkerEnabled(CZinDoc& document, bool on);
    // The pane that shows the track-bar's page redraws that staff of its bar (through the
    // off-screen buffer with offscreen) and draws the caret at the cursor again.
    virtual void PlaceCaretAtItem(CZinDoc& document, CTrkBar& trkBar, bool offscreen) = 0;
    virtual void RedrawPanes(CZinDoc& document);
    virtual void EndDrag(CZinDoc& document);
    virtual void IdleUpdate(CZinDoc& document);
    // Editing.
    virtual void DoCommand(CZinDoc& document, int command);
    virtual void ClearUndoList(CZinDoc& document);
    virtual void BroadcastUpdate(CZinDoc& document, int windowKind, int code);
    virtual void AttachSelection(CZinDoc& document);
    // Registers the document's command and update handlers (once, when it is built).
    virtual void AttachCommands(CZinDoc& document);
    // Puts a rectangle (layout units) on the selection's redraw list for the cursor's page.
    virtual void AddSelectionUpdate(CZinDoc& document, const RECT& rect);
    virtual int GetSelectedCount(CZinDoc& document);
    virtual void DeselectAll(CZinDoc& document);
    // Selects a whole item of the track-bar again after a drop moved it there, and redraws it.
    virtual void SelectItem(CZinDoc& document, CScoreItem& item, CTrkBar& trkBar);
    // The running task keeps an undo copy of the bar or of the track-bar before it changes; true
    // when the copy was kept or was not needed.
    virtual bool SaveBar(CZinDoc& document, int16_t bar);
    virtual bool SaveTrackBar(CZinDoc& document, int16_t track, int16_t bar);
    // A rectangle to repaint, keyed by the page it lies on: into the running task's redraw list,
    // or the selection's.
    virtual void AddTaskUpdateRect(CZinDoc& document, const RECT& rect, int16_t key);
    virtual void AddSelectionUpdateRect(CZinDoc& document, const RECT& rect, int16_t key);
    // The selection refreshes itself: its pending rectangles are redrawn and its rubber band
    // forgotten.
    virtual void RefreshSelection(CZinDoc& document);
    // Sequencer.
    // True while the transport plays or records this score (the performer reads it).
    virtual bool IsPlaying(const CScore& score) = 0;
    virtual void SetDocumentLoaded(bool loaded);
    // The piano-roll window, whose views show the document without being among its own views:
    // the pane at row 0-2 and column 0-1 of its splitter, and its one further window (null for
    // none); and invalidating its panes except the given view (its answer). The default stands
    // for a program without that window: there is no view to reach and nothing to invalidate.
    virtual CView* GetGraphicPane(CZinDoc& document, int row, int column);
    virtual CView* GetGraphicWindow(CZinDoc& document);
    virtual bool InvalidateGraphicPanes(CZinDoc& document, CView* except);
    // The General preference "Auto &Wrap Systems": whether systems pushed below a page's bottom
    // move on to the next page. No default: a silent "off" once left the systems of inserted
    // tracks standing below the page.
    virtual bool AutoWrapSystems() = 0;
};

// The installed shell, or the built-in default.
IDocumentShell& GetDocumentShell();
// Installs a shell (null: the default again); the caller keeps it alive while installed.
void SetDocumentShell(IDocumentShell* shell);
