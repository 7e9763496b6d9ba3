/*
 * Serves three settings with one class: the stored kind picks the label text, the image, the
 * getter read for the label and the setter used by a drop. A drop is accepted only from a list
 * node of the same kind.
 */
#include "InstrMgr/NodeInstrListSetting.h"

#include "InstrMgr/Instrument.h"
#include "InstrMgr/NameList.h"
#include "InstrMgr/NodeNameList.h"

namespace {

constexpr int kSettingLabels = 28047; // + 0 controller, 1 RPN, 2 NRPN

CNameList* SettingList(const CInstrument& instrument, ENameKind kind)
{
    if (kind == ENameKind::kController)
        return instrument.GetControllerList();
    if (kind == ENameKind::kRpn)
        return instrument.GetRpnList();
    // Kinds other than controller and RPN end here, so the class is meant for those three kinds
    // only.
    return instrument.GetNrpnList();
}

} // namespace

std::string CNodeInstrListSetting::GetLabel() const
{
    // The string number moves with the enum value, so the three kinds must stay consecutive. The
    // list is read without a test, so the getter has to return one.
    return InstrString(kSettingLabels + int(m_kind) - int(ENameKind::kController)) +
           SettingList(m_instrument, m_kind)->GetListName();
}

int CNodeInstrListSetting::GetImage() const
{
    return m_kind == ENameKind::kController ? 932 : m_kind == ENameKind::kRpn ? 951 : 945;
}

void CNodeInstrListSetting::OnSelected()
{
    ShowCaption(0, m_instrument.GetName());
}

bool CNodeInstrListSetting::CanDrop(const CTreeViewNode& dragged) const
{
    const auto* list = dynamic_cast<const CNodeNameList*>(&dragged);
    return list && list->GetKind() == m_kind;
}

void CNodeInstrListSetting::Drop(CTreeViewNode& dragged, HTREEITEM& select)
{
    if (!CanDrop(dragged))
        return;
    CNameList* list = &static_cast<CNodeNameList&>(dragged).GetList();
    if (m_kind == ENameKind::kController)
        m_instrument.SetControllerList(list);
    else if (m_kind == ENameKind::kRpn)
        m_instrument.SetRpnList(list);
    else
        m_instrument.SetNrpnList(list);
    Repaint();
    select = GetItem();
}
