/*
 * Passes a text's drop on to CDetachedDrop under the BelowFirstVisible staff rule, without
 * consulting the text itself.
 */
#include "editing/TextDropHost.h"

#include "editing/DetachedDrop.h"

bool CTextDropHost::ResolveDrop(CText&, TScorePos& dropPlace, TScorePos& endPlace,
                                TTextDropTarget& target)
{
    return CDetachedDrop::Resolve(dropPlace, endPlace, CDetachedDrop::EStaffRule::BelowFirstVisible,
                                  target);
}
