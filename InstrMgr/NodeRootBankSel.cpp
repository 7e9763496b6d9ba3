/*
 * Fills a folder with one node for each bank select method, numbered 0 to 3; these nodes are what
 * can be dropped on an instrument's method setting.
 */
#include "InstrMgr/NodeRootBankSel.h"

#include "InstrMgr/NameKind.h"
#include "InstrMgr/NodeBankSelMethod.h"

bool CNodeRootBankSel::AddChildren()
{
    for (int method = 0; method < 4; ++method)
        InsertNode(new CNodeBankSelMethod(GetTree(), method), GetItem(), nullptr);
    return true;
}

std::string CNodeRootBankSel::GetLabel() const
{
    return InstrString(28044);
}

int CNodeRootBankSel::GetImage() const
{
    return GetTree().IsExpanded(GetItem()) ? 934 : 933;
}
