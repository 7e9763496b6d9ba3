#pragma once
// The base of the piano roll's mouse tools (select, draw, line, erase, scrub). It adds nothing
// to the tool base but the pointer numbers the roll's tools share and the key-flag values with
// which a drag is abandoned; each tool treats the view it is handed as the piano roll.
#include "editing/Tool.h"

class CPianoRollView;
class CWnd;

class CPianoRollTool : public CTool
{
public:
    // Key flags of a release that abandons the drag: the Escape key and a lost capture
    // (kAbandon), the Delete key (kAbandonAndDelete: a resize also erases its note).
    static constexpr UINT kAbandon = 0xFFFE;
    static constexpr UINT kAbandonAndDelete = 0xFFFF;

    // The pointers of the roll's tools.
    static constexpr int kCursorCopy = 198;
    static constexpr int kCursorMove = 199;
    static constexpr int kCursorErase = 200;
    static constexpr int kCursorBlocked = 201;
    static constexpr int kCursorPencil = 202;
    static constexpr int kCursorScrub = 203;
    // The system's sizing pointers (left-right and up-down arrows).
    static constexpr int kCursorSizeWE = 32644;
    static constexpr int kCursorSizeNS = 32645;

    using CTool::CTool;

    void OnMouseSpare(CWnd* view, UINT flags, int x, int y) override;

protected:
    static CPianoRollView* RollOf(CWnd* view);
    static bool IsAbandon(UINT flags) { return flags == kAbandon || flags == kAbandonAndDelete; }
};
