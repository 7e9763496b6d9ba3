/*
 * Forwards the requests of mark commands: posted commands to the document shell, drop places to
 * CDetachedDrop and ottava changes to COttavaRebuild, whose results are returned unchanged.
 */
#include "editing/MarkCommandHost.h"

#include "editing/DetachedDrop.h"
#include "editing/OttavaRebuild.h"
#include "model/DocumentShell.h"
#include "model/ScoreContext.h"
#include "model/ZinDoc.h"

void CMarkCommandHost::PostDocumentCommand(int commandId)
{
    // The command goes to the current document of gScoreContext; without one it is dropped.
    if (CZinDoc* document = gScoreContext.document)
        GetDocumentShell().DoCommand(*document, commandId);
}

bool CMarkCommandHost::ResolveDrop(CBarItem&, TScorePos& dropPlace, TScorePos& endPlace,
                                   TTextDropTarget& target)
{
    return CDetachedDrop::Resolve(dropPlace, endPlace, CDetachedDrop::EStaffRule::AfterFirstTrack,
                                  target);
}

bool CMarkCommandHost::RebuildOttava(CBarItem& ottava, TDragInfo* drag)
{
    return COttavaRebuild::Run(ottava, drag);
}
