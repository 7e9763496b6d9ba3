#pragma once
// The undoable task behind every mouse drag on a page: moving or reshaping the item that was hit
// (or, through the placing tools, a new item). The page pane creates the task (through the hit
// item's CreateDragTask, or directly), initialises it and drives its three mouse operations while
// the button is down; the task turns pointer positions into its drag record (TDragInfo), shows the
// dragged item as inverted feedback, follows the drop target under the pointer (gDropPos) and
// hands every step to the item's own drag operations. Subclasses override single steps.
//
// What holds: the task's track and bar were saved for undo at initialisation, and everything the
// drop changes elsewhere is saved by the change itself (the document's PrepareChange); a press and
// release without movement leaves the score as it was (only the selection may change); the shared
// drag state (gDropPos, gDragOffset, gFeedbackErased, gDragCopy, gDragMoved) is cleared again by
// the release.
#include "editing/ScoreTask.h"
#include "model/DragInfo.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CBarItem;
class CDC;
class CRawNote;

// Undo names of the drags.
constexpr int32_t kNameDrag = 4900;
constexpr int32_t kNameEnding = 4901;
constexpr int32_t kNameTitleText = 6410;
// The selection tool's id.
constexpr int kSelectionToolId = 900;

class CDragTask : public CScoreTask
{
public:
    CDragTask() = default;

    // Starts the task for the item under the press (null: none); the name id names it in the
    // Undo menu (4900 "Drag" for the selection tool's drags).
    virtual void Init(CZinDoc* document, CScoreItem* item, int32_t nameId);
    // The steps a subclass may change: each forwards to the item's drag operation.
    virtual void BeginItemDrag(TDragInfo& drag);
    virtual void DragItem(TDragInfo& drag);
    virtual void DragItemEnd(TDragInfo& drag);
    virtual void DrawItemFeedback(TDragInfo& drag);
    // Draws the feedback image: inverted once the item's old image is erased, else in the paper
    // colour.
    virtual void DrawFeedback(TDragInfo& drag);
    // Repaints the visible staves of the task's system (the erasing draw whitened their lines).
    virtual void RedrawLine();
    // The first feedback draw of a drag.
    virtual void ShowFeedback();
    // The value kept within the limits (the paper rectangle of the task's page).
    virtual int16_t ClampX(int16_t x);
    virtual int16_t ClampY(int16_t y);
    // The selection change of a press and release without movement.
    virtual void SelectOnClick();
    // Moves one head of the note by one staff step (the pointer's direction); false when the
    // note refuses.
    virtual bool StepHead(TDragInfo& drag, CRawNote& note, int head, bool play);
    // Sounds a pitch on the task's track (velocity 0 ends it).
    virtual void PlayPitch(int pitch, int velocity, int voice);
    // Called first on release; empty here.
    virtual void Finish();

    void OnMouseDown(POINT point) override;
    void OnMouseMove(POINT point, POINT previous, POINT start) override;
    void OnMouseUp(POINT point, POINT previous, POINT start) override;
    bool SaveRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                   int16_t lastBar) override;

    TDragInfo& GetDragInfo() { return m_drag; }
    CScoreItem* GetItem() const { return m_item; }
    bool IsDraggable() const { return m_draggable != 0; }
    bool IsCopyDrag() const { return m_copyOnDrag != 0; }

protected:
    // Marks the task's system, bar, track-bar and staff current with the music font at the
    // staff's size, and the artist in inverting mode.
    void MakeContextCurrent();
    // The task's item as a bar item, or null when it has none or it is not placed in a bar.
    CBarItem* GetBarItem() const;
    // Pointer position in unscaled units: the bar's staff offset of x at the position and the
    // staff's offset of y for a bar item, the page's units otherwise.
    POINT UnscaledPoint(POINT point, int16_t position) const;
    // The staff step under y on the task's staff.
    int16_t StepAt(int y) const;
    // The bar position under x in the task's bar.
    int16_t PositionAt(int x) const;
    // Fills gDropPos with the place under the point.
    void FindDropTarget(POINT point);
    // The index of the last system a change of the task's system is copied to: every system to
    // the end of the score with Ctrl held, the systems to the end of its page with Alt, else the
    // task's own system (-1 without one).
    int LastLineForKeys() const;
    // Brackets a feedback draw: the drawing interface in drag mode on the current page pane.
    void BeginDrawingFeedback();
    void EndDrawingFeedback();

    uint8_t m_draggable = 0;      // positions in bar and staff units, else page units
    uint8_t m_copyOnDrag = 0;     // Ctrl with the selection tool on a hit item
    uint8_t m_belowThreshold = 1; // the pointer has not left the dead zone
    uint8_t m_axisLock = 1;       // Shift keeps the drag on its dominant axis
    uint8_t m_keepOnLine = 0;     // the drop target stays on the task's system and track
    uint8_t m_trackTarget = 1;    // the drop target follows the pointer, snapped to notes
    RECT m_limits{};              // the paper rectangle of the task's page (points)
    TDragInfo m_drag;
    CBarItem* m_copyFollower = nullptr; // a copy-drag's record that stays where the item was

private:
    CDC* m_feedbackDC = nullptr;
};
