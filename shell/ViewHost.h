#pragma once
// What the score window, the score view and the page panes ask of the parts of the program that
// live elsewhere: the tool box's current tool, the click handlers of the tools, the drag offset of
// a dragged item, the transport's play position, step input, the in-place text entry and the
// application's key handling and focus. The program's assembly installs the application object
// with SetViewHost; the built-in one stands for a program without an application object (score
// windows made by tests): the tool state's tool is current (the selection tool until a tool bar
// chooses another), clicks on a page do nothing, nothing is
// dragged, nothing plays, no step input or text entry is open and keys go nowhere. The
// application object keeps the built-in answers for the parts it does not have yet (the tool box
// and its click handlers, the transport, step input, the in-place text entry).
#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <vector>

class CPagePane;
class CScore;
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
    virtual int GetEntryMode() const { return kEntryNote; }
    // ---- the tools' click handlers on a page pane
    virtual void OnPaneClick(CPagePane& pane, int x, int y, UINT flags) {}
    virtual void OnPaneRightClick(CPagePane& pane, int x, int y, UINT flags) {}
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
    virtual void EndTextEdit(void* textTask) {}
    virtual void OnTextRequestResize(void* textTask, const RECT& rect) {}
    // The in-place text editor window of the document is redrawn above the page.
    virtual void RedrawTextEditor(CZinDoc& document) {}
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
