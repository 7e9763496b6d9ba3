#pragma once
// What the score window, the score view and the page panes ask of the parts of the program that
// live elsewhere: the tool box's current tool, the click handlers of the tools, the drag offset of
// a dragged item, the transport's play position, step input, the in-place text entry and the
// application's key handling and focus. The program's assembly installs the application object
// with SetViewHost; the built-in one stands for a program without an application object (score
// windows made by tests, zintool): the tool state's tool is current (the selection tool until a
// tool bar chooses another), a palette button chosen from a page's context menu goes into the tool
// state, the placing tools, the note tool's quick entry, the group drag and the in-place text entry
// work as in the program (ViewHostText.cpp), no chord window is there (their
// requests make no task and change nothing), nothing is dragged, nothing plays, no step input is
// open and keys go nowhere.
#include "editing/tools/PlacingTool.h"
#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <vector>

class CPagePane;
class CScore;
class CScoreItem;
class CScoreTask;
class CZinDoc;

// Tool ids of the tool box.
constexpr int kToolSelect = 900;
constexpr int kToolEraser = 901;
constexpr int kToolScale = 902;
constexpr int kToolNote = 903;
constexpr int kToolGraphics = 909;
constexpr int kToolText = 913;

// Entry modes of the note palette.
constexpr int kEntryNote = 903;
constexpr int kEntryRest = 922;
constexpr int kEntryAccidental = 921;

class IViewHost
{
public:
    virtual ~IViewHost() = default;

    // ---- the tool box: gToolId, gToolButton and gEntryMode (the current tool and its button
    // come from the program's tool state)
    virtual int GetToolId() const;
    virtual int GetToolButton() const;
    virtual int GetEntryMode() const;
    // A palette button chosen from a page's context menu: the tool becomes current with that
    // button (nothing is inserted).
    virtual void SelectPaletteButton(int toolId, int button);
    // ---- what the page pane's click handlers make through the tools
    // A placing tool of the kind, begun on the document with the item (null: none) and the
    // undo name; null when the tool is not there or places nothing. record: the expression or
    // harp-pedal record for those tools, else null (the expression tool then takes the library
    // entry of the palette's button, or asks for a new one; the harp pedal tool places a blank
    // diagram).
    virtual CScoreTask* CreatePlacingTool(EPlacingTool kind, CZinDoc& document, CScoreItem* item,
                                          int nameId, const void* record);
    // The drag of the selected items together (name 4900 "Drag"); null when not there.
    virtual CScoreTask* CreateGroupDrag(CZinDoc& document, CScoreItem* item);
    // The note tool's quick entry of one note at the cursor (entry mode 903).
    virtual void EnterQuickNote(CZinDoc& document);
    // The text tool's click: starts an in-place text entry on the pane (the text under the
    // mouse, or a new one) and returns it, to be kept as the pane's text task; null: none.
    virtual void* BeginTextEntry(CPagePane& pane, CScoreItem* item, int x, int y);
    // The chord window keeps its current choice for the chord tool.
    virtual void StoreChordChoice() {}
    // The step-input window is told of a click on a page (code 4317).
    virtual void NotifyStepInput(int code) {}
    // The offset of the item being dragged (gDragOffset), added to the ruler marks.
    virtual POINT GetDragOffset() const { return POINT{0, 0}; }
    // ---- the transport: the play position of the score (bar, beat from 0, ticks into the bar)
    virtual void GetPlayPosition(CScore& score, int16_t& bar, int16_t& beat, int32_t& time)
    {
        bar = 0;
        beat = 0;
        time = 0;
    }
    // The tape deck's periodic work while the score plays.
    virtual void PollTapeDeck() {}
    // ---- step input: its window is shown; its queued chords go into the score
    virtual bool IsStepInputShown() const { return false; }
    virtual void DrainStepInput() {}
    // ---- the in-place text entry of a page pane (the pane keeps it open in its textTask)
    virtual void EndTextEdit(void* textTask);
    virtual void OnTextRequestResize(void* textTask, const RECT& rect);
    // The in-place text editor window of the document is redrawn above the page.
    virtual void RedrawTextEditor(CZinDoc& document);
    // ---- the application: typed keys the score view does not take, and the focus after
    // editing in place
    virtual void HandleKey(CZinDoc* document, int code, UINT flags) {}
    virtual void RestoreFocus() {}
    // The "View Percentage" dialog with the percent; true and the value entered after OK.
    virtual bool AskZoom(int16_t& percent) { return false; }
    // The application's tool-bar button filter: the images of a bitmap strip that are not shown
    // (image indexes, in any order).
    virtual std::vector<int> FilterToolBarButtons(int bitmapId) const { return {}; }
    // The document may close: its changes were saved or the user let them go.
    virtual bool CanCloseDocument(CZinDoc& document) { return true; }
};

// The installed host, or the built-in default.
IViewHost& GetViewHost();
// Installs a host (null: the default again); the caller keeps it alive while installed.
void SetViewHost(IViewHost* host);
