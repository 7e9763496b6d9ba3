#pragma once
// IMarkHost: what the marks (dynamics, hairpins, expressions, tempo marks, lyrics, chord symbols
// and guitar frames) ask of the shell and the editing subsystem - posting their editing command
// to the current document, the running drag (its step, its shape, where it would anchor the item)
// and the score under a drop point. The editing subsystem installs its implementation with
// SetMarkHost; without one no command is posted and no drag runs, so the score model and notation
// work on their own (headless tools, tests).
#include "notation/TextHost.h"
#include "platform/gdi/GdiTypes.h"

class CBarItem;
class CDragTask;
struct TScorePos;

// Document commands the marks' editing runs.
constexpr int kCmdEditDynamic = 4103;
constexpr int kCmdEditExpression = 4105;
constexpr int kCmdEditGuitarFrame = 4114;
constexpr int kCmdEditHairpin = 4115;
constexpr int kCmdTempo = 34006;

class IMarkHost
{
public:
    virtual ~IMarkHost() = default;

    // Runs the command on the current document (CZinDoc::DoCommand).
    virtual void PostDocumentCommand(int /*commandId*/) {}
    // The running drag's step since the last move in pixels (x right, y down); false when no
    // drag runs.
    virtual bool GetDragStep(CDragTask* /*task*/, int& /*dx*/, int& /*dy*/) { return false; }
    // True when the drag's first movement was wider than high.
    virtual bool IsMostlyHorizontal(CDragTask* /*task*/) { return false; }
    // While drag feedback of this item is drawn: where the drag would anchor it (the x of the
    // drag's current position in its bar, the middle y of its current staff).
    virtual bool GetDragAnchor(const CBarItem& /*item*/, POINT& /*anchor*/) { return false; }
    // Fills the target for a detached item's drop as for a detached text (ITextHost::ResolveDrop):
    // the score position under the drop point, with the target saved for undo. False when the
    // drop cannot be resolved (the item stays).
    virtual bool ResolveDrop(CBarItem& /*item*/, TScorePos& /*dropPlace*/, TScorePos& /*endPlace*/,
                             TTextDropTarget& /*target*/)
    {
        return false;
    }
    // The running drag's position record: the score hit under the pointer at its last move (bar,
    // staff, position) and the pointer itself (pointX, pointY); false when no drag runs.
    virtual bool GetDragPlace(CDragTask* /*task*/, TScorePos& /*place*/) { return false; }
    // The drag task that moves or resizes an ending (CDragEnding); null when none can be made.
    virtual CDragTask* CreateEndingDrag(CBarItem& /*ending*/) { return nullptr; }
    // After a sideways drag of an ottava line's label or end: finds the new start or end under
    // the pointer (CLine::FindPosition), deletes the line's items and inserts the new chain with
    // the same settings (CScore::InsertOttava). False when nothing was rebuilt; the line then
    // keeps its bars.
    virtual bool RebuildOttava(CBarItem& /*ottava*/, CDragTask* /*task*/) { return false; }
    // The running drag's horizontal step since the last move in bar positions (1/1024 of the
    // bar); false when no drag runs.
    virtual bool GetDragPositionStep(CDragTask* /*task*/, int& /*steps*/) { return false; }
    // True once the running drag's mouse has moved (a drop changes the item only then).
    virtual bool HasDragMoved(CDragTask* /*task*/) { return false; }
};

// The installed host, or the built-in one that does nothing.
IMarkHost& GetMarkHost();
// Installs a host (null: the built-in one); the caller keeps it alive while installed.
void SetMarkHost(IMarkHost* host);
