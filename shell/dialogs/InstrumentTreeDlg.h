#pragma once
// "Define Instruments and Names" (954): the instrument tree (left) and the name tree (right)
// edited in place through their nodes. "&Close" writes MASTER.INS, Esc only closes: the edits
// are live in the model either way. "&Import..." brings definitions from another file.
#include "platform/ui/Dialog.h"
#include "platform/ui/TreeCtrl.h"

#include <filesystem>
#include <functional>
#include <memory>

class CInstrument;
class CMenu;
class CTreeCtrl;
class CTreeViewNode;

class CInstrumentTreeDlg : public CDialog
{
public:
    // The instrument's node is selected at opening (none: nothing). MASTER.INS is written there.
    CInstrumentTreeDlg(CInstrument* select, const std::filesystem::path& masterFile);
    ~CInstrumentTreeDlg() override;

    INT_PTR DoModal() { return CDialog::DoModal(954); }
    bool OnInitDialog() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    using CDialog::OnCommand;
    void OnOK() override;
    void OnCancel() override;

    CTreeCtrl& GetInstrumentTree() const { return *m_instruments; }
    CTreeCtrl& GetNameTree() const { return *m_names; }
    // The tree with the keyboard focus (the instrument tree when neither has it).
    CTreeCtrl& GetFocusTree() const;
    // Menu commands on the selected node of the focus tree: 10000 New, 10001 Add, 10002
    // Delete, 10003 Edit, 10004 Expand, 10005 Expand All, 10006 Collapse, 10007 Collapse All,
    // 10008 on the node's own items.
    static constexpr int kFirstNodeCommand = 10008;
    void RunNodeCommand(int command);
    void RunNodeCommand(CTreeCtrl& tree, int command);

    // The right-click menu of a node: New, Add (only where the node adds), Delete, Edit, the
    // expand and collapse items, then the node's own items; what the node refuses is grayed.
    static std::unique_ptr<CMenu> BuildContextMenu(const CTreeViewNode& node);
    // A right click on the item of the tree at a screen point: selects it and runs its menu.
    void OnContextMenu(CTreeCtrl& tree, HTREEITEM item, POINT at);
    // Picks a command from a pop-up menu at a screen point (0: none); a test or a script puts
    // its own chooser in place of the real menu.
    using TMenuChooser = std::function<UINT(const CMenu&, POINT)>;
    static void SetMenuChooser(TMenuChooser chooser);

    // Dragging a node of either tree onto a node of either tree.
    void BeginDrag(CTreeCtrl& source, HTREEITEM item, POINT at);
    void DragTo(POINT at);
    void DragKey(bool ctrl);
    void EndDrag(bool drop);
    bool IsDragging() const { return m_drag.dragged != nullptr; }
    // Both trees built again from the model.
    void BuildTrees();

    // The folder of the last import or export while the program runs.
    static std::filesystem::path s_lastFolder;

private:
    std::unique_ptr<CTreeCtrl> MakeTree(int frameId, int side);
    void OnKey(CTreeCtrl& tree, unsigned vk);
    void OnImport();
    void OnExport(CInstrument& instrument);
    void ClearTrees();
    void UpdateDragCursor(bool ctrl);

    struct TDrag
    {
        CTreeViewNode* dragged = nullptr;
        CTreeCtrl* source = nullptr;
        CTreeCtrl* target = nullptr; // the tree that shows the drop highlight
        HTREEITEM over = nullptr;
    };
    TDrag m_drag;

    CInstrument* m_select;
    std::filesystem::path m_masterFile;
    std::unique_ptr<CTreeCtrl> m_instruments;
    std::unique_ptr<CTreeCtrl> m_names;
};
