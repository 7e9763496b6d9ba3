#pragma once
// An item of the instrument or name tree: it supplies its label and children and decides every
// edit on it; the dialog only routes the tree's notifications, keys and commands to it. A node
// belongs to its tree item: deleting the item (with its parent or the whole tree too) deletes
// the node. Changes go straight into the model.
#include "platform/ui/TreeCtrl.h"

#include <functional>
#include <string>

class CTreeViewNode
{
public:
    explicit CTreeViewNode(CTreeCtrl& tree) : m_tree(tree) {}
    virtual ~CTreeViewNode() = default;
    CTreeViewNode(const CTreeViewNode&) = delete;
    CTreeViewNode& operator=(const CTreeViewNode&) = delete;

    // Right after insertion: inserts the children.
    virtual bool AddChildren() { return true; }
    virtual std::string GetLabel() const = 0;
    // The picture: an icon number 930-951.
    virtual int GetImage() const = 0;
    virtual int GetSelectedImage() const { return GetImage(); }
    virtual bool CanRename() const { return false; }
    // The edit field at the start of a rename (a name node selects the text after "= ").
    virtual void BeginRename() {}
    virtual void Rename(const std::string& text) {}
    virtual void CancelRename();
    virtual bool HasChildrenCallback() const { return false; }
    virtual bool HasChildren() const { return false; }
    virtual bool CanExpand() const { return true; }
    virtual void OnExpanded() {}
    virtual bool CanCollapse() const { return true; }
    virtual void OnCollapsed() {}
    // Shows the node's caption under its tree.
    virtual void OnSelected() {}
    virtual bool CanCreateNew() const { return false; }
    virtual std::string GetNewLabel() const { return std::string(); }
    virtual void CreateNew() {}
    virtual bool CanAdd() const { return false; }
    virtual std::string GetAddLabel() const { return std::string(); }
    virtual void Add() {}
    virtual bool CanDelete() const { return false; }
    virtual void Delete() {}
    // The node's own menu items from command firstId on: their texts and check marks.
    struct TMenuItem
    {
        std::string text;
        bool checked = false;
    };
    virtual int GetMenuItemCount() const { return 0; }
    virtual TMenuItem GetMenuItem(int index) const { return {}; }
    virtual void OnMenuCommand(int index) {}
    virtual bool CanDrag() const { return false; }
    virtual bool CanDrop(const CTreeViewNode& dragged) const { return false; }
    // select: the item to select afterwards.
    virtual void Drop(CTreeViewNode& dragged, HTREEITEM& select) {}

    // Inserts node under parent after the item (null: last; CTreeCtrl::First(): first), then
    // its children; null when the insertion failed (the node is deleted then).
    static HTREEITEM InsertNode(CTreeViewNode* node, HTREEITEM parent, HTREEITEM after);
    // Deletes the item, and so this node.
    void RemoveNode();
    bool Expand();
    bool Collapse();
    void ExpandAll();
    void CollapseAll();
    static CTreeViewNode* NodeOf(const CTreeCtrl& tree, HTREEITEM item);
    int GetDepth() const;
    void Repaint() { m_tree.RefreshItem(m_item); }
    HTREEITEM GetItem() const { return m_item; }
    CTreeCtrl& GetTree() const { return m_tree; }
    // A new node, just inserted, whose label is being given: removed when that is refused.
    bool IsNew() const { return m_new; }
    void MarkNew(bool isNew) { m_new = isNew; }
    // Selects the node and starts editing its label as new.
    void StartNewLabel();

    // The captions under the two trees (0 left, 1 right), shown by the dialog.
    static void SetCaptionSink(std::function<void(int, const std::string&)> sink);
    static void ShowCaption(int side, const std::string& text);

private:
    CTreeCtrl& m_tree;
    HTREEITEM m_item = nullptr;
    bool m_new = false;
};
