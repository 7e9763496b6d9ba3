/*
 * Shows and changes the bank select method of one instrument. The only way to change it here is to
 * drop a method node, whose number is copied into the instrument.
 */
#include "InstrMgr/NodeInstrBankSel.h"

#include "InstrMgr/Instrument.h"
#include "InstrMgr/NameKind.h"
#include "InstrMgr/NodeBankSelMethod.h"

namespace {

constexpr int kBankSelLabel = 28050;

} // namespace

std::string CNodeInstrBankSel::GetLabel() const
{
    return InstrString(kBankSelLabel) +
           CNodeBankSelMethod::MethodName(m_instrument.GetBankSelMethod());
}

bool CNodeInstrBankSel::CanDrop(const CTreeViewNode& dragged) const
{
    return dynamic_cast<const CNodeBankSelMethod*>(&dragged) != nullptr;
}

void CNodeInstrBankSel::Drop(CTreeViewNode& dragged, HTREEITEM& select)
{
    const auto* method = dynamic_cast<const CNodeBankSelMethod*>(&dragged);
    if (!method)
        return;
    m_instrument.SetBankSelMethod(method->GetMethod());
    // The label contains the method name, so it is stale once the method changes.
    Repaint();
    select = GetItem();
}
