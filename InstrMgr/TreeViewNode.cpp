/*
 * Ties each node to a tree item whose data is the node pointer, so the tree owns the nodes and
 * NodeOf gets from item to node. InsertNode builds a subtree by recursion: a node's AddChildren
 * normally calls InsertNode for its children. The caption sink is one function shared by both
 * trees.
 */
#include "InstrMgr/TreeViewNode.h"

namespace {

std::function<void(int, const std::string&)> gCaptionSink;

} // namespace

void CTreeViewNode::CancelRename()
{
    // Only a node still being named for the first time is removed, and this object no longer
    // exists afterwards.
    if (m_new)
        RemoveNode();
}

HTREEITEM CTreeViewNode::InsertNode(CTreeViewNode* node, HTREEITEM parent, HTREEITEM after)
{
    HTREEITEM item = node->m_tree.InsertItem(parent, after, node);
    if (!item) {
        delete node;
        return nullptr;
    }
    // The handle must be set before AddChildren, which uses GetItem() as the parent of what it
    // inserts.
    node->m_item = item;
    node->m_tree.RefreshItem(item);
    node->AddChildren();
    return item;
}

void CTreeViewNode::RemoveNode()
{
    m_tree.DeleteItem(m_item); // deletes this node
}

bool CTreeViewNode::Expand()
{
    return CanExpand() && m_tree.Expand(m_item, true);
}

bool CTreeViewNode::Collapse()
{
    return CanCollapse() && m_tree.Expand(m_item, false);
}

void CTreeViewNode::ExpandAll()
{
    Expand();
    for (HTREEITEM child = m_tree.GetChildItem(m_item); child;
         child = m_tree.GetNextSiblingItem(child))
        if (CTreeViewNode* node = NodeOf(m_tree, child))
            node->ExpandAll();
    // The nested calls have selected their own items, so selecting last leaves the selection on
    // the node where the expansion began.
    m_tree.SelectItem(m_item);
    m_tree.EnsureVisible(m_item);
}

void CTreeViewNode::CollapseAll()
{
    for (HTREEITEM child = m_tree.GetChildItem(m_item); child;
         child = m_tree.GetNextSiblingItem(child))
        if (CTreeViewNode* node = NodeOf(m_tree, child))
            node->CollapseAll();
    Collapse();
}

CTreeViewNode* CTreeViewNode::NodeOf(const CTreeCtrl& tree, HTREEITEM item)
{
    return static_cast<CTreeViewNode*>(tree.GetItemData(item));
}

int CTreeViewNode::GetDepth() const
{
    int depth = 0;
    for (HTREEITEM item = m_tree.GetParentItem(m_item); item; item = m_tree.GetParentItem(item))
        ++depth;
    return depth;
}

void CTreeViewNode::StartNewLabel()
{
    // Marked before editing starts, so that cancelling the edit finds the node new.
    m_new = true;
    m_tree.SelectItem(m_item);
    m_tree.EnsureVisible(m_item);
    m_tree.EditLabel(m_item);
}

void CTreeViewNode::SetCaptionSink(std::function<void(int, const std::string&)> sink)
{
    gCaptionSink = std::move(sink);
}

void CTreeViewNode::ShowCaption(int side, const std::string& text)
{
    if (gCaptionSink)
        gCaptionSink(side, text);
}
