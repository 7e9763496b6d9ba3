#pragma once
// The drag task that places a new item with a palette tool. The item is built in a scratch buffer
// inside the task when the button goes down (CreateItem), follows the pointer as inverted
// feedback while the button is held (it is the task's item, so the whole drag protocol of
// CDragTask applies to it), and a copy of it goes into the score when the button comes up
// (CommitItem). A concrete tool says what item it builds and, where it must, how the item follows
// the mouse and how it is inserted. The page pane makes the tool for the current tool and palette
// button, calls BeginPlace instead of CDragTask::Init and then drives it like any drag.
//
// What holds: the item being placed never touches the heap (the scratch buffer is larger than
// any record a tool builds); only the inserted copy belongs to the score; after every release
// the document's selection is empty.
#include "editing/mouse/DragTask.h"
#include "model/ItemClass.h"
#include "model/ScorePos.h"

#include <cstdint>

class CBar;
class CBarItem;
class CTrkBar;

class CEditTool : public CDragTask
{
public:
    // Bytes of the scratch buffer the item is built in.
    static constexpr int kScratchSize = 4096;

    CEditTool() = default;

    // Starts the tool instead of CDragTask::Init: the item under the press (the note a mark goes
    // on; null for none), the undo name and, for the tools that take one, the record the pane
    // prepared (the expression tool's 128-byte expression record; null for the others). The
    // scratch buffer then holds a plain bar item at the cursor's voice, time and position.
    virtual void BeginPlace(CZinDoc* document, CScoreItem* item, int32_t nameId,
                            const void* record);
    // Builds the item to be placed over the plain bar item in the scratch buffer (keeping its
    // voice, time and position unless the tool sets them) and makes it the task's item when it
    // should follow the pointer. Nothing here.
    virtual void CreateItem();
    // Inserts a copy of the scratch item into the task's track-bar at the place its time calls
    // for, lets the copy take its final place from the drag and makes it the task's item; the
    // inserted item, or null when the track-bar could not take it (the score is then unchanged
    // and the drag counts as not moved).
    virtual CBarItem* CommitItem();

    void BeginItemDrag(TDragInfo& drag) override;
    void DragItem(TDragInfo& drag) override;
    void DragItemEnd(TDragInfo& drag) override;
    void DrawItemFeedback(TDragInfo& drag) override;
    // A new item is not selected by a click.
    void SelectOnClick() override;
    // The track-bars of the tracks over the bars one before the first to one after the last: a
    // placed item may reach into the neighbouring bars.
    bool SaveRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                   int16_t lastBar) override;

    // Gives an item being placed the time of its place in its voice of the track-bar: no earlier
    // than an item of the voice standing left of it, no later than one standing right of it (at
    // one place it stands before the notes), else the time it has. With insideBar, an item whose
    // time would reach past the bar's end (a voice fuller than its meter) takes the bar's last
    // tick and comes left to the first item past the end.
    static void KeepVoiceOrder(CTrkBar* trkBar, const CBar* bar, CBarItem& item, bool insideBar);
    // The item in the scratch buffer.
    CBarItem& GetScratchItem();
    // Where the item goes: the cursor at the start, the place under the release point after it.
    const TScorePos& GetPlacement() const { return m_placement; }
    // Layout units of the press point from the middle line of the task's staff.
    int32_t GetVerticalOffset() const { return m_verticalOffset; }

protected:
    // Binds the scratch record to the item class (class word, kind and the class's length) and
    // returns it; the bar-item header written by BeginPlace stays.
    CBarItem& BuildScratch(EItemClass itemClass);
    // The tool changed the score (an item went in); a tool that changed nothing is not kept for
    // undo.
    void NotePlaced() { m_placed = 1; }

    int32_t m_verticalOffset = 0; // layout units of the press point from the staff's middle line
    alignas(8) unsigned char m_scratch[kScratchSize] = {};
    TScorePos m_placement;          // the cursor at the start; the place under the release
    TScorePos* m_cursor = nullptr;  // the document's cursor record
    CBarItem* m_baseItem = nullptr; // the plain bar item first built in the scratch buffer
    uint8_t m_placed = 0;           // the release changed the score
};
