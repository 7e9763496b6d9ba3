#pragma once
// CPaneClicks: what a left or right click on a page pane does. The current tool (gToolId) turns a
// click into an action on the pane's document: a command sent to it, a drag task or placing tool
// that the pane drives while the button is held (then kept for undo), an in-place text entry, a
// rubber-band selection or an edit dialog. A double click with the selection tool and every right
// click first try to edit what lies under the mouse; a right click elsewhere opens the page's
// context menu. During playback a click only picks the track under the mouse. The pane makes one
// for each click; the hover hit test has already found what lies under the mouse.
//
// What holds: a click that activates the score window, a click that ends an open text entry and
// a click during playback change nothing else; a drag task that raises is undone and deleted, so
// the score is as it was before the click, and the exception is reported once.
#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "shell/ViewHost.h"

#include <cstdint>

class CBar;
class CPagePane;
class CScore;
class CScoreItem;
class CScoreTask;
class CTrkBar;
class CZinDoc;
struct TScorePos;

class CPaneClicks
{
public:
    // The context menu of a page and its Invisible barline command.
    static constexpr int kPageMenuId = 143;

    explicit CPaneClicks(CPagePane& pane);

    void OnClick(int x, int y, UINT flags);
    void OnRightClick(int x, int y, UINT flags);

    // ---- the tools' handlers: each takes the cursor's item and returns the task to drag, or null
    CScoreTask* OnSelectToolClick(int x, int y, CScoreItem* item);
    CScoreTask* OnEraserClick(int x, int y, CScoreItem* item);
    CScoreTask* OnScaleToolClick(int x, int y, CScoreItem* item);
    CScoreTask* OnNoteToolClick(int x, int y, CScoreItem* item);
    CScoreTask* OnDynamicToolClick(int x, int y, CScoreItem* item);
    CScoreTask* OnGroupToolClick(int x, int y, CScoreItem* item);
    CScoreTask* OnMarkToolClick(int x, int y, CScoreItem* item);
    CScoreTask* OnHeadToolClick(int x, int y, CScoreItem* item);
    CScoreTask* OnGraphicToolClick(int x, int y, CScoreItem* item);
    CScoreTask* OnTextToolClick(int x, int y, CScoreItem* item);
    CScoreTask* OnClefToolClick(int x, int y, CScoreItem* item);
    CScoreTask* OnStaffToolClick(int x, int y, CScoreItem* item);
    CScoreTask* OnBarlineToolClick(int x, int y, CScoreItem* item);
    CScoreTask* OnBendToolClick(int x, int y, CScoreItem* item);
    CScoreTask* OnExpressionToolClick(int x, int y, CScoreItem* item);
    CScoreTask* OnChordToolClick(int x, int y, CScoreItem* item);
    CScoreTask* OnSymbolToolClick(int x, int y, CScoreItem* item);

    // Shift+click with the selection tool: adds the item, or selects from the anchor to the
    // cursor.
    void ExtendSelection(CScoreItem* item);
    // Edits what lies at the point (an item, a bar, the staff names, the key or meter at a line's
    // start, a title block); true when something was edited.
    bool EditAtPoint(int x, int y, CScoreItem* item);

private:
    class CDragDriver;

    // The handler of the tool.
    CScoreTask* Dispatch(int tool, int x, int y, CScoreItem* item);
    // Drives the task while the button is held, then keeps it for undo or deletes it; a task
    // that raises is undone, deleted and reported (false).
    bool RunTask(CScoreTask* task, int x, int y);
    // The view scrolls with the mouse while the button is held.
    void HandScroll(int x, int y);
    void Send(int id);
    // The rubber-band selection from the point.
    void RubberBand(int x, int y, bool notesOnly);
    CScoreTask* Place(EPlacingTool kind, CScoreItem* item, int nameId,
                      const void* record = nullptr);
    // The bar where the ottava's line starts (its track-bar in trkBar); the item itself when it
    // is the first of its line.
    CScoreItem* TraceOttava(CScoreItem* item, CBar*& bar, CTrkBar*& trkBar);
    // Marks the staves of the cursor's page for staff scaling; the number marked.
    int MarkStaves(bool staffScaling);
    bool SelectionEmpty();
    bool SelectionHoldsNotes();
    TScorePos& Hover();

    CPagePane& m_pane;
    CZinDoc* m_document;
    CScore* m_score;
    TScorePos* m_cursor;
    int m_tool = 0;
    bool m_notesChanged = false;
    bool m_severalItems = false;
};
