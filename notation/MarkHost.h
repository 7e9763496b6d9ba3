#pragma once
// IMarkHost: what the marks (dynamics, hairpins, expressions, tempo marks, lyrics, chord symbols
// and guitar frames) ask of the shell and the editing subsystem - posting their editing command
// to the current document, the score under a detached mark's drop point and an ottava line
// rebuilt after a drag. The editing subsystem installs its implementation with
// SetMarkHost; without one no command is posted and no drag runs, so the score model and notation
// work on their own (headless tools, tests).
#include "notation/TextHost.h"
#include "platform/gdi/GdiTypes.h"
#include "resources/CommandIds.h"

class CBarItem;
struct TDragInfo;
struct TScorePos;

class IMarkHost
{
public:
    virtual ~IMarkHost() = default;

    // Runs the command on the current document (CZinDoc::DoCommand).
    virtual void PostDocumentCommand(int /*commandId*/) {}
    // Fills the target for a detached item's drop as for a detached text (ITextHost::ResolveDrop):
    // the score position under the drop point, with the target saved for undo. False when the
    // drop cannot be resolved (the item stays).
    virtual bool ResolveDrop(CBarItem& /*item*/, TScorePos& /*dropPlace*/, TScorePos& /*endPlace*/,
                             TTextDropTarget& /*target*/)
    {
        return false;
    }
    // After a sideways drag of an ottava line's label or end: finds the new start or end under
    // the pointer (CLine::FindPosition), deletes the line's items and inserts the new chain with
    // the same settings (CScore::InsertOttava). False when nothing was rebuilt; the line then
    // keeps its bars.
    virtual bool RebuildOttava(CBarItem& /*ottava*/, TDragInfo* /*drag*/) { return false; }
};

// The installed host, or the built-in one that does nothing.
IMarkHost& GetMarkHost();
// Installs a host (null: the built-in one); the caller keeps it alive while installed.
void SetMarkHost(IMarkHost* host);
