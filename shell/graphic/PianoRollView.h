#pragma once
// CPianoRollView: the piano roll of the graphic window (row 1, column 1). It shows the notes and
// performed notes of the document's current track, all voices, as bars on a grid of pitch rows
// (pitch 127 at the top) against time in ticks, with bar and beat lines and the document's
// cursor line, and edits them with the current tool (select, draw, line, erase, scrub). The time
// ruler above owns the horizontal scale and the snap grid; the frame owns the row height.
//
// What holds: every edit goes through an undoable task of the document; a percussion track's
// notes are all 60 ticks long on screen and in the hit test; only notes of bars that start at
// most kLookbackTicks before the left edge are drawn or hit.
#include "editing/NoteSpec.h"
#include "platform/gdi/GdiTypes.h"
#include "resources/CommandIds.h"
#include "shell/graphic/NoteBarPainter.h"
#include "shell/graphic/SplitterView.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBarItem;
class CNameList;
class CPianoRollTool;
class CScore;
class CTimeRulerView;
class CTrack;
class CTrkBar;
class CZinDoc;

class CPianoRollView : public CSplitterView
{
public:
    static constexpr int kStartTopPitch = 72;    // MIDI note in the top row without notes
    static constexpr int kLineTicks = 480;       // one horizontal scroll line
    static constexpr int kLookbackTicks = 3840;  // how far before the left edge notes are sought
    static constexpr int kMinNoteTicks = 60;     // the shortest note drawn; every percussion note
    static constexpr int kPercussionLength = 60; // default length on a percussion track
    static constexpr int kPitchedLength = 480;   // default length on other tracks
    static constexpr int kStartVelocity = 100;
    static constexpr int kNoLine = INT_MIN;
    // The zones of a note under the pointer: none, left third (time), middle (pitch), right
    // third (length); on a percussion track the left half is time and the right half pitch.
    static constexpr int kZoneNone = 0;
    static constexpr int kZoneTime = 1;
    static constexpr int kZonePitch = 2;
    static constexpr int kZoneLength = 3;
    // The feedback rectangles the select tool shows.
    static constexpr int kOutlineNone = 0;
    static constexpr int kOutlineBand = 1; // dotted rubber band
    static constexpr int kOutlineMove = 2; // thick outline of the moving notes

    CPianoRollView();
    ~CPianoRollView() override;

    // ---- the pane
    void BindToFrame() override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint) override;
    bool OnEraseBkgnd(CDC* dc) override;
    void OnDraw(CDC* dc) override;
    void OnSize(int cx, int cy) override;
    bool HandleWidgetEvent(QWidget* widget, QEvent* event) override;
    bool OnScroll(UINT scrollCode, int pos, bool doScroll) override;
    void OnLButtonDown(UINT flags, QPoint point) override;
    void OnLButtonDblClk(UINT flags, QPoint point) override;
    void OnMouseMove(UINT flags, QPoint point) override;
    void OnLButtonUp(UINT flags, QPoint point) override;
    void OnRButtonDown(UINT flags, QPoint point) override;
    void OnTimer(int id) override;
    void OnKeyDown(UINT vk, UINT flags) override;
    // A lost capture or Escape during a drag: the tool abandons it.
    void OnCancelMode();
    // The capture taken for a drag went to another window: the drag ends as with Escape.
    void OnCaptureChanged() override;

    // ---- the cached document and track
    // Takes the document, score, current track index and track again from the pane's document.
    void RefreshCache();
    // When the document's current track is not the one shown: SetTrack. True when it changed
    // (the panes showing the track must be redrawn).
    bool SyncTrack();
    // Shows the document's current track: percussion flag, default length, note names.
    void SetTrack();
    CZinDoc* GetDocument() const { return m_document; }
    CScore* GetScore() const { return m_score; }
    CTrack* GetTrack() const { return m_track; }
    int GetTrackIndex() const { return m_trackIndex; }
    bool IsPercussion() const { return m_percussion != 0; }
    // Whether the track's note names are the generated diatonic ones (or there are none).
    bool UsesDiatonicNames() const;
    const std::vector<std::string>* GetNoteNames() const { return nullptr; }
    const CNameList* GetNoteNameList() const { return m_noteNames; }
    // The keyboard strip's context menu changes nothing.
    static bool StripContextMenu() { return false; }

    // ---- position and scale
    int GetTopPitch() const { return m_topPitch; }
    void SetTopPitch(int pitch) { m_topPitch = pitch; }
    int GetLeftTick() const { return m_leftTick; }
    int GetCursorTick() const { return m_cursorTick; }
    int GetClientWidth() const { return m_clientRect.right; }
    int GetClientHeight() const { return m_clientRect.bottom; }
    // The top pitch that centres the track's notes vertically (72 without notes).
    int AutoTopPitch();
    // Scrolls the row so that AutoTopPitch is the top row of this pane and the keyboard strip.
    void PlaceTopRow();
    // PlaceTopRow when a document came since and the pane has a size.
    void PlaceTopRowOnce();
    // The vertical scroll bar of the row, from the top pitch and the visible rows.
    void UpdateVScrollBar();

    // ---- conversions (0 without a ruler or frame)
    int TicksToPixels(int ticks) const;
    int PixelsToTicks(int pixels) const;
    int RowsToPixels(int rows) const;
    int PixelsToRows(int pixels) const;
    int YToPitch(int y) const;
    // The snapped time of the pane's x, never below 0.
    int XToTick(int x) const;
    int Snap(int time) const;
    // The snap grid's step in ticks, whether snapping is on or not.
    int GetSnapStep() const;
    int ClampNoteTicks(int duration) const;
    // Ticks from the score's start to the bar's start (bars past the end repeat the last).
    int64_t BarStartOf(int bar) const;

    // ---- notes
    // The zone of the note under the point, with the pointer's time (not snapped; always set)
    // and the note (the later-starting one of two that overlap; none and 0 for zone 0).
    int HitTestNote(POINT point, int& time, CTrkBar*& trkBar, CBarItem*& item, int& head);
    RECT GetNoteRect(CBarItem* item, int head, int64_t barStart) const;
    void InvalidateNote(CBarItem* item, int head, int64_t barStart);
    // Every head of the note, in a bar starting at barStart ticks.
    void InvalidateNote(CBarItem* note, int32_t barStart);
    void InvalidateSelectedNotes();
    // The union of the rectangles of the selected heads shown in the pane's time span.
    RECT GetSelectedNotesRect() const;

    // ---- edits (each an undoable task of the document)
    void AddNote(const TNoteSpec& spec);
    void ModifyNote(CBarItem* item, int head, CTrkBar* trkBar, const TNoteSpec& spec);
    // The selected heads of the track moved by ticks and semitones.
    void MoveSelectedNotes(int ticks, int semitones);
    void EraseNoteAt(POINT point);
    // Erases one head through the document's erase command.
    void EraseNote(CTrkBar* trkBar, CBarItem* item, int head);

    // ---- the read-out in the corner pane
    void FormatPositionTip(int time, int pitch, bool force = false);
    void FormatLengthTip(bool on, long length);

    // ---- defaults for new notes
    int GetDefaultLength() const { return m_defaultLength; }
    void SetDefaultLength(int length) { m_defaultLength = uint16_t(length); }
    int GetDefaultVelocity() const { return m_defaultVelocity; }
    void SetDefaultVelocity(int velocity) { m_defaultVelocity = velocity; }

    // ---- tools
    CPianoRollTool* GetTool() const { return m_tool.get(); }
    void SetToolSelect();
    void SetToolDraw();
    void SetToolLine();
    void SetToolErase();
    void SetToolScrub();
    // The tool of the frame's command (33192 select ... 33196 scrub).
    void SetTool(int toolCommand);
    int GetToolCommand() const { return m_toolCommand; }

    // ---- what the tools show while they drag (drawn over the notes by OnDraw)
    // The dragged note's image (null: none).
    void SetDragImage(const RECT* rect, bool selected);
    // The note the drag lifted off its place (null: none); it is not drawn meanwhile.
    void HideNote(CBarItem* item, int head);
    void SetOutline(const RECT* rect, int kind);
    void SetScrubLine(int x);
    int GetScrubLine() const { return m_scrubX; }
    // Scrolls the splitter one line where the point lies outside the pane (horizontally and
    // vertically only as asked) and pulls the point inside; true when it scrolled. lines gets
    // the lines scrolled (-1 left or up, 1 right or down).
    bool AutoScroll(int& x, int& y, bool horizontally, bool vertically, POINT* lines = nullptr);
    void InvalidateOtherPanes();
    void InvalidateKeyboard();

private:
    void ReplaceTool(CPianoRollTool* tool, int command);
    void DrawCursorLine(int tick);
    void MoveCursorLine(int tick);
    bool ScrollSplitter(int horzCode, int vertCode);
    // The walk over the shown track's live note heads, bar by bar from bar 0: the action gets
    // the track-bar, the bar's start, the item and the head; it returns false to stop.
    template <class TAction> void ForEachHead(TAction action) const;

    CTimeRulerView* m_ruler = nullptr; // not owned
    CZinDoc* m_document = nullptr;
    bool m_placeTopRow = false; // a new document's notes are still to be centred
    CScore* m_score = nullptr;
    CTrack* m_track = nullptr;
    int32_t m_trackIndex = -1;
    int32_t m_leftTick = 0;   // ticks at the left edge
    int32_t m_cursorTick = 0; // ticks
    RECT m_clientRect{};
    int32_t m_lookbackQuarters = 8;
    int32_t m_topPitch = kStartTopPitch;
    uint16_t m_defaultLength = kPitchedLength; // ticks
    int32_t m_defaultVelocity = kStartVelocity;
    std::unique_ptr<CPianoRollTool> m_tool;
    int m_toolCommand = kCmdDrawTool;
    const CNameList* m_noteNames = nullptr;
    uint32_t m_percussion = 0;
    uint32_t m_suppressNotes = 0;
    TNoteBarPainter m_painter;
    // What the tools show.
    bool m_hasDragImage = false;
    RECT m_dragImage{};
    bool m_dragSelected = false;
    CBarItem* m_hiddenItem = nullptr;
    int m_hiddenHead = 0;
    int m_outlineKind = kOutlineNone;
    RECT m_outline{};
    int m_scrubX = kNoLine;
};
