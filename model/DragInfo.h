#pragma once
// The drag record and the program-wide drag state. A drag task (editing) fills one TDragInfo as
// the pointer moves and passes it by address to the dragged item's BeginDrag, DragBy and EndDrag,
// which decide what the movement means for that kind of item. Items that draw themselves while
// dragged find the drop target in gDropPos, and recognise themselves by its hit object.
//
// What holds: one drag runs at a time (the shared state below belongs to it); every field is
// zero before the press; the deltas are those of the last move only.
#include "model/ScorePos.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

class CScoreItem;

struct TDragInfo
{
    uint8_t horizontal = 0;  // dominant axis: set when the first movement was wider than high
    uint8_t moved = 0;       // set on release when the release point differs from the press point
    POINT current{};         // pointer of this step, page coordinates (points)
    POINT start{};           // press point
    POINT previous{};        // pointer of the previous step
    POINT anchor{};          // the item's reference point at the press
    int16_t unitDeltaX = 0;  // movement since the previous step, unscaled units (staff units for
    int16_t unitDeltaY = 0;  // bar items, page units otherwise); y positive downwards
    int16_t pixelDeltaX = 0; // movement since the previous step in points; y positive downwards
    int16_t pixelDeltaY = 0;
    int16_t positionDelta = 0; // change of the bar position under the pointer, 1/1024 of the bar
    int16_t clef = 0;          // clef in force at the cursor's place in the task's track-bar
    int16_t key = 0;           // key in force there
    int16_t step = 0;          // staff step under the pointer (half spaces, up positive)
    int16_t lastStep = 0;      // for the drag tasks (note drag: the dragged head's staff step)
    int16_t spare1 = 0;        // zeroed at the press; beat-chart drag and clef tool
    int16_t spare2 = 0;
    int16_t startPosition = 0; // bar position under the press point
    int16_t reserved = 0;
    int16_t unitX = 0; // pointer position in unscaled units, accumulated step by step
    int16_t unitY = 0;

    // What the items' own drags keep beside the task's fields.
    uint8_t copy = 0;            // a copy-drag: the item is duplicated and the copy dropped
    uint8_t leftHalf = 0;        // a staff drag began left of the staff's middle
    int32_t total = 0;           // a bar edge: the horizontal steps added up (points)
    int32_t rememberedWidth = 0; // a bar edge: the bar's drawn width at the press (points)
    int32_t staffStartY = 0;     // a staff: its top at the press (points)
    int16_t startXOffset = 0;    // a clef: its x offset at the press (staff units)
};

// The place under the dragged item: page, system, bar, staff, track, track-bar, voice, bar
// position and time, and the pointer (pointX, pointY); its hit object names the dragged item
// while feedback is drawn.
extern TScorePos gDropPos;
// From the press point to the item's anchor.
extern POINT gDragOffset;
// Clear until the item's image at its old place has been erased: a feedback draw then paints in
// the paper colour; once set a feedback draw inverts.
extern bool gFeedbackErased;
// Set while a copy-drag runs (Ctrl with the selection tool on a copyable item).
extern bool gDragCopy;
// Set once the pointer has left the dead zone around the press point.
extern bool gDragMoved;

// While feedback of the item is drawn: where the drag would anchor it (the x of the drop
// position in its bar, the middle y of the current staff); false otherwise.
bool GetDragAnchor(const CScoreItem& item, POINT& anchor);

// The drag's step since the previous move in points (x right, y down); false without a drag.
inline bool GetDragStep(const TDragInfo* drag, int& dx, int& dy)
{
    if (!drag)
        return false;
    dx = drag->pixelDeltaX;
    dy = drag->pixelDeltaY;
    return true;
}
// The drag's step since the previous move in bar positions (1/1024 of the bar); false without
// a drag.
inline bool GetDragPositionStep(const TDragInfo* drag, int& steps)
{
    if (!drag)
        return false;
    steps = drag->positionDelta;
    return true;
}
// True when the drag's first movement was wider than high.
inline bool IsDragHorizontal(const TDragInfo* drag)
{
    return drag && drag->horizontal != 0;
}
// True once the release point differs from the press point (a drop changes an item only then).
inline bool HasDragMoved(const TDragInfo* drag)
{
    return drag && drag->moved != 0;
}
// The drop target under the pointer at the drag's last move (gDropPos); false without a drag.
inline bool GetDragPlace(const TDragInfo* drag, TScorePos& place)
{
    if (!drag)
        return false;
    place = gDropPos;
    return true;
}
