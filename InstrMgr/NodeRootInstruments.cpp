/*
 * Fills the root of the instrument tree from the instrument collection and lets the user add to
 * it. AddChildren sorts pointers, leaving the collection itself untouched, and InsertNode then
 * asks each new node for its own children. Add changes the model first and the tree second, so a
 * refused instrument gets no node. SortChildren reorders the existing items by label without
 * rebuilding their nodes.
 */
#include "InstrMgr/NodeRootInstruments.h"

#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/Instrument.h"
#include "InstrMgr/NameKind.h"
#include "InstrMgr/NodeInstr.h"
#include "foundation/Messages.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kInstrumentsLabel = 28026;
constexpr int kInstrumentWord = 28027;
constexpr int kNewInstrumentName = 28045;

} // namespace

bool CNodeRootInstruments::AddChildren()
{
    std::vector<CInstrument*> sorted;
    const TInstruments& instruments = GetInstruments();
    for (int i = 0; i < instruments.GetCount(); ++i)
        if (instruments.GetAt(i) != GetDefaultInstrument())
            sorted.push_back(instruments.GetAt(i));
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](CInstrument* a, CInstrument* b) { return a->GetName() < b->GetName(); });
    for (CInstrument* instrument : sorted)
        InsertNode(new CNodeInstr(GetTree(), *instrument), GetItem(), nullptr);
    return true;
}

std::string CNodeRootInstruments::GetLabel() const
{
    return InstrString(kInstrumentsLabel);
}

int CNodeRootInstruments::GetImage() const
{
    return GetTree().IsExpanded(GetItem()) ? 934 : 933;
}

std::string CNodeRootInstruments::GetAddLabel() const
{
    return InstrString(kInstrumentWord);
}

void CNodeRootInstruments::Add()
{
    const std::string name = InstrString(kNewInstrumentName);
    auto* instrument = new CInstrument(name.c_str());
    // A refused instrument is still held here alone, so it is deleted before leaving.
    if (!AddInstrument(instrument)) {
        delete instrument;
        Beep();
        return;
    }
    Expand();
    HTREEITEM item =
        InsertNode(new CNodeInstr(GetTree(), *instrument), GetItem(), CTreeCtrl::First());
    if (item)
        NodeOf(GetTree(), item)->StartNewLabel();
}

void CNodeRootInstruments::SortChildren()
{
    // The handles are gathered before anything moves, since a move during the sibling walk would
    // change which item comes next.
    std::vector<HTREEITEM> items;
    for (HTREEITEM child = GetTree().GetChildItem(GetItem()); child;
         child = GetTree().GetNextSiblingItem(child))
        items.push_back(child);
    std::stable_sort(items.begin(), items.end(), [this](HTREEITEM a, HTREEITEM b) {
        return NodeOf(GetTree(), a)->GetLabel() < NodeOf(GetTree(), b)->GetLabel();
    });
    // Each item goes behind the one just placed: C, A, B becomes A at the front, B after A, C
    // after B.
    HTREEITEM after = CTreeCtrl::First();
    for (HTREEITEM item : items) {
        GetTree().MoveItem(item, after);
        after = item;
    }
}
