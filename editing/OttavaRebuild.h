#pragma once
// An ottava line built again after its label or its end was dragged sideways: the new start (or
// end) is the place under the pointer in the dragged part's system; past the system's right edge
// it is the end of the system's last bar, or a quarter into the next bar when the system does not
// end the score; before its left edge the start of the system's first bar, or three quarters into
// the bar before when there is one. The old items are deleted and a new chain is inserted over
// the new bars with the line's kind, label form, line, style, brackets, offsets and track
// (CScore::InsertOttava). An end that would come before the start, or less than 16 positions after
// it in the same bar, is put 16 positions after the start in the start's bar, without a line.
//
// What holds: every bar of the old and the new line is kept for undo by the running task of the
// current document before anything changes; the score context is as it was afterwards.
struct TDragInfo;
class CBarItem;

class COttavaRebuild
{
public:
    // The ottava is the dragged item, its track-bar current. False when nothing was rebuilt (a
    // vertical drag, a drag of the line itself, a press without movement, no document): the line
    // then keeps its bars. After true the item may have moved: it must not be used.
    static bool Run(CBarItem& ottava, TDragInfo* drag);
};
