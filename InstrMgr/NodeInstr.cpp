/*
 * Shows one instrument in the tree, with child nodes for its parts, and lets the user rename, add
 * and delete instruments there. Deletion runs through the node: Delete and CancelRename set a flag
 * and remove the node, and the destructor then deletes the instrument. A node that goes without
 * the flag, as when the tree is merely taken down, leaves its instrument alone.
 */
#include "InstrMgr/NodeInstr.h"

#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/InstrMgrHostApp.h"
#include "InstrMgr/InstrText.h"
#include "InstrMgr/Instrument.h"
#include "InstrMgr/NameKind.h"
#include "InstrMgr/NodeInstrBankRoot.h"
#include "InstrMgr/NodeInstrBankSel.h"
#include "InstrMgr/NodeInstrCtrl.h"
#include "InstrMgr/NodeInstrNrpn.h"
#include "InstrMgr/NodeInstrRpn.h"
#include "InstrMgr/NodeRootInstruments.h"
#include "foundation/Messages.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kNameTaken = 28001;
constexpr int kDeleteInstrument = 28007;
constexpr int kInstrumentInUse = 28008;
constexpr int kInstrumentWord = 28027;
constexpr int kExportItem = 28046;
constexpr int kNewInstrumentName = 28045;

} // namespace

CNodeInstr::~CNodeInstr()
{
    // Waits until the node itself goes, because GetLabel and OnSelected read the instrument as
    // long as the node is in use.
    if (m_deleteInstrument)
        DeleteInstrument(m_instrument);
}

bool CNodeInstr::AddChildren()
{
    InsertNode(new CNodeInstrBankRoot(GetTree(), *m_instrument), GetItem(), nullptr);
    InsertNode(new CNodeInstrCtrl(GetTree(), *m_instrument), GetItem(), nullptr);
    InsertNode(new CNodeInstrRpn(GetTree(), *m_instrument), GetItem(), nullptr);
    InsertNode(new CNodeInstrNrpn(GetTree(), *m_instrument), GetItem(), nullptr);
    InsertNode(new CNodeInstrBankSel(GetTree(), *m_instrument), GetItem(), nullptr);
    return true;
}

std::string CNodeInstr::GetLabel() const
{
    return m_instrument->GetName();
}

void CNodeInstr::OnSelected()
{
    ShowCaption(0, m_instrument->GetName());
}

void CNodeInstr::Rename(const std::string& text)
{
    // An unchanged name ends here, as the search below would find this same instrument and report
    // the name as taken.
    if (text == m_instrument->GetName() && !IsNew())
        return;
    const std::string name = NormaliseInstrName(text);
    CInstrument* present = nullptr;
    // The normalised name is compared, since that is the form that gets stored. A refused name
    // removes a new instrument, while an older one keeps its name.
    if (FindByName(GetInstruments(), name.c_str(), present)) {
        GetInstrMgrHost().ShowMessage(InstrString(kNameTaken).c_str());
        CancelRename();
        return;
    }
    // Stored before Repaint and the sorting, because GetLabel takes its text from the instrument.
    m_instrument->SetName(name.c_str());
    MarkNew(false);
    Repaint();
    if (auto* root = dynamic_cast<CNodeRootInstruments*>(
            NodeOf(GetTree(), GetTree().GetParentItem(GetItem()))))
        root->SortChildren();
    OnSelected();
}

void CNodeInstr::CancelRename()
{
    if (IsNew()) {
        // Must be set before RemoveNode, which ends in the destructor that reads it.
        m_deleteInstrument = true;
        RemoveNode();
    }
}

std::string CNodeInstr::GetNewLabel() const
{
    return InstrString(kInstrumentWord);
}

void CNodeInstr::CreateNew()
{
    auto* instrument = new CInstrument(InstrString(kNewInstrumentName).c_str());
    // When the instrument is refused, nothing else holds it, so it is deleted here.
    if (!AddInstrument(instrument)) {
        delete instrument;
        Beep();
        return;
    }
    HTREEITEM item = InsertNode(new CNodeInstr(GetTree(), *instrument),
                                GetTree().GetParentItem(GetItem()), GetItem());
    if (item)
        NodeOf(GetTree(), item)->StartNewLabel();
}

void CNodeInstr::Delete()
{
    Beep();
    if (ShowMessage(kSeverityCaution, InstrString(kDeleteInstrument).c_str(), MB_OKCANCEL) != IDOK)
        return;
    // An instrument in use needs a second confirmation. Cancel in either box leaves the instrument
    // and its node as they were.
    if (IsInstrumentAssigned(m_instrument)) {
        Beep();
        if (ShowMessage(kSeverityStop, InstrString(kInstrumentInUse).c_str(), MB_OKCANCEL) != IDOK)
            return;
    }
    m_deleteInstrument = true;
    RemoveNode();
}

CTreeViewNode::TMenuItem CNodeInstr::GetMenuItem(int index) const
{
    return index == 0 ? TMenuItem{InstrString(kExportItem), false} : TMenuItem{};
}
