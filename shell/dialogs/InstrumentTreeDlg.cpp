/*
 * Shows two trees side by side, instruments on one side and name lists on the other, and turns
 * keys, menus and drags into calls on the node behind an item. MakeTree wires each tree's
 * callbacks to that node, and BuildTrees fills both trees at the start and again after an import.
 * Keys, the context menu and dialog commands act on the selected node, asking its Can... test
 * before the action. A drag is kept in m_drag on the dialog, not in a tree, so it can cross from
 * one tree to the other. OK writes the master file and notifies the host.
 */
#include "shell/dialogs/InstrumentTreeDlg.h"

#include "InstrMgr/InsFile.h"
#include "InstrMgr/InstrMgrHostApp.h"
#include "InstrMgr/Instrument.h"
#include "InstrMgr/NameKind.h"
#include "InstrMgr/NodeInstr.h"
#include "InstrMgr/NodeNameList.h"
#include "InstrMgr/NodeRootBankSel.h"
#include "InstrMgr/NodeRootCtrlNames.h"
#include "InstrMgr/NodeRootInstruments.h"
#include "InstrMgr/NodeRootNoteNames.h"
#include "InstrMgr/NodeRootNrpnNames.h"
#include "InstrMgr/NodeRootPatchNames.h"
#include "InstrMgr/NodeRootRpnNames.h"
#include "foundation/Messages.h"
#include "platform/FileDialog.h"
#include "platform/KeyState.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UiDefs.h"
#include "shell/dialogs/ImportInstrumentsDlg.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kInstrumentFrame = 8802;
constexpr int kNameFrame = 8803;
constexpr int kInstrumentCaption = 8804;
constexpr int kNameCaption = 8805;
constexpr int kImportButton = 8810;
// Commands count up from here in the order RunNodeCommand switches on: new, add, delete, rename,
// expand, expand all, collapse, collapse all. So 10002 deletes and 10007 collapses all. A node's
// own menu items start at kFirstNodeCommand and may run up to and including kLastNodeCommand.
constexpr int kNewCommand = 10000;
constexpr int kLastNodeCommand = 10058;
constexpr int kWritingFile = 28068;
constexpr int kImportTitle = 28015;
constexpr int kInsFilter = 28018;
constexpr int kNoDefinitions = 28020;
constexpr int kExportTitle = 28016;
constexpr int kDeleteItem = 28021;
// The four texts must keep consecutive ids, because BuildContextMenu reaches them as kExpandItem +
// n.
constexpr int kExpandItem = 28022; // then Expand All, Collapse, Collapse All
constexpr int kEditItem = 28062;
constexpr int kNewItem = 28064;
constexpr int kAddItem = 28065;
constexpr UINT kVkF2 = VK_F1 + 1;

// The dialog whose instrument tree the lists-changed handler refreshes. OnInitDialog sets it and
// the destructor clears it, so the handler tests it for null.
CInstrumentTreeDlg* gOpenTreeDlg = nullptr;
// When set, this answers for the popup menu: it gets the menu and the screen position and returns
// a command id, or 0 for no choice.
CInstrumentTreeDlg::TMenuChooser gMenuChooser;

// A menu text with the node's word in place of "%s".
std::string WithWord(int format, const std::string& word)
{
    const std::string text = InstrString(format);
    // The first "%s" alone is replaced, and a text without one comes back unchanged. "New %s..."
    // with "Bank" finds the mark at 4 and gives "New " + "Bank" + "...".
    const std::size_t at = text.find("%s");
    return at == std::string::npos ? text : text.substr(0, at) + word + text.substr(at + 2);
}

// Returns the chosen command id, or 0 when the menu is dismissed, so 0 cannot serve as a command.
UINT ShowMenu(const CMenu& menu, POINT at)
{
    if (gMenuChooser)
        return gMenuChooser(menu, at);
    QMenu popup;
    menu.FillQMenu(&popup);
    // exec blocks until the menu closes and gives null if nothing was picked. An action that
    // carries no id also counts as no choice.
    QAction* chosen = popup.exec(QPoint(at.x, at.y));
    return chosen && chosen->data().isValid() ? chosen->data().toUInt() : 0;
}

// The item above the row (its previous sibling, else its parent) and below it (the first child
// of an expanded item, else the next sibling, else that of the nearest ancestor that has one).
HTREEITEM ItemAbove(const CTreeCtrl& tree, HTREEITEM item)
{
    HTREEITEM previous = tree.GetPrevSiblingItem(item);
    return previous ? previous : tree.GetParentItem(item);
}

HTREEITEM ItemBelow(const CTreeCtrl& tree, HTREEITEM item)
{
    if (tree.IsExpanded(item) && tree.GetChildItem(item))
        return tree.GetChildItem(item);
    // The climb starts at the item itself, so its own next sibling wins before any ancestor's. On
    // the last row of the tree the climb runs out and the result is null.
    for (HTREEITEM at = item; at; at = tree.GetParentItem(at))
        if (HTREEITEM next = tree.GetNextSiblingItem(at))
            return next;
    return nullptr;
}

// "Instrument Files (*.ins)^*.ins" in the file dialog's form.
std::string InsFileFilter()
{
    // The stored text separates its parts with '^', while the file dialog wants '|' and a closing
    // "||". "A (*.ins)^*.ins" becomes "A (*.ins)|*.ins||".
    std::string filter = InstrString(kInsFilter);
    for (char& c : filter)
        if (c == '^')
            c = '|';
    return filter + "||";
}

// Works down depth first through the descendants of the item, not the item itself. The
// lists-changed handler passes null to start from the top-level items.
void RefreshAll(CTreeCtrl& tree, HTREEITEM item)
{
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
        tree.RefreshItem(child);
        RefreshAll(tree, child);
    }
}

} // namespace

// Shared by every instance, so the folder of the last import or export is offered again when the
// dialog is reopened.
std::filesystem::path CInstrumentTreeDlg::s_lastFolder;

// The trees do not exist until OnInitDialog. A null select means that no instrument is selected at
// the start.
CInstrumentTreeDlg::CInstrumentTreeDlg(CInstrument* select, const std::filesystem::path& masterFile)
    : m_select(select), m_masterFile(masterFile)
{
}

// Emptying the trees deletes the nodes through onDeleteItem while the tree objects are still
// alive. The caption sink captures this dialog, so it must be removed before the dialog is gone.
// The check on gOpenTreeDlg leaves the pointer alone if another dialog has taken it over.
CInstrumentTreeDlg::~CInstrumentTreeDlg()
{
    ClearTrees();
    CTreeViewNode::SetCaptionSink(nullptr);
    CNodeNameList::SetListsChangedHandler(nullptr);
    if (gOpenTreeDlg == this)
        gOpenTreeDlg = nullptr;
}

void CInstrumentTreeDlg::SetMenuChooser(TMenuChooser chooser)
{
    gMenuChooser = std::move(chooser);
}

// Creates a tree at the place of the dialog's frame control, which is then hidden. If the frame is
// not found, the tree gets no parent and no geometry here.
std::unique_ptr<CTreeCtrl> CInstrumentTreeDlg::MakeTree(int frameId, int side)
{
    QWidget* frame = GetDlgItem(frameId);
    auto tree = std::make_unique<CTreeCtrl>(frame ? frame->parentWidget() : nullptr);
    if (frame) {
        const QRect place = frame->geometry();
        tree->SetGeometry(place.x(), place.y(), place.width(), place.height());
        frame->hide();
    }
    // The callbacks capture the tree object, not the local unique_ptr. The object stays at its
    // address when ownership passes to the caller, so the reference remains valid.
    CTreeCtrl& self = *tree;
    CTreeCtrl::TCallbacks calls;
    calls.getText = [&self](HTREEITEM item) {
        CTreeViewNode* node = CTreeViewNode::NodeOf(self, item);
        return node ? node->GetLabel() : std::string();
    };
    calls.hasChildren = [&self](HTREEITEM item) {
        CTreeViewNode* node = CTreeViewNode::NodeOf(self, item);
        return node && node->HasChildrenCallback() && node->HasChildren();
    };
    // The tree items own their nodes: deleting an item deletes its node, so a node pointer must
    // not be kept beyond the life of its item.
    calls.onDeleteItem = [&self](HTREEITEM item) { delete CTreeViewNode::NodeOf(self, item); };
    // The node can veto opening or closing. An item without a node is free to do both.
    calls.onExpanding = [&self](HTREEITEM item, bool expand) {
        CTreeViewNode* node = CTreeViewNode::NodeOf(self, item);
        return !node || (expand ? node->CanExpand() : node->CanCollapse());
    };
    calls.onExpanded = [&self](HTREEITEM item, bool expanded) {
        CTreeViewNode* node = CTreeViewNode::NodeOf(self, item);
        if (!node)
            return;
        if (expanded)
            node->OnExpanded();
        else
            node->OnCollapsed();
        // Label and image are fetched from the node, which may answer differently once open or
        // closed, so the row is redrawn. Opening or closing an item also selects it.
        self.RefreshItem(item);
        self.SelectItem(item);
    };
    calls.onSelChanged = [&self](HTREEITEM item) {
        if (CTreeViewNode* node = CTreeViewNode::NodeOf(self, item))
            node->OnSelected();
    };
    calls.onBeginLabelEdit = [&self](HTREEITEM item) {
        CTreeViewNode* node = CTreeViewNode::NodeOf(self, item);
        return node && node->CanRename();
    };
    // A null text means the edit was abandoned. The node hears of that too, which pairs with the
    // BeginRename call made when the edit was started by key or menu.
    calls.onEndLabelEdit = [&self](HTREEITEM item, const std::string* text) {
        CTreeViewNode* node = CTreeViewNode::NodeOf(self, item);
        if (!node)
            return;
        if (text)
            node->Rename(*text);
        else
            node->CancelRename();
    };
    calls.onKeyDown = [this, &self](unsigned vk) { OnKey(self, vk); };
    calls.getImage = [&self](HTREEITEM item) {
        CTreeViewNode* node = CTreeViewNode::NodeOf(self, item);
        return node ? node->GetImage() : 0;
    };
    calls.onContextMenu = [this, &self](HTREEITEM item, POINT at) {
        OnContextMenu(self, item, at);
    };
    calls.onBeginDrag = [this, &self](HTREEITEM item, POINT at) { BeginDrag(self, item, at); };
    // These three calls name no tree, because by then the pointer may be over the other tree.
    // DragTo works out which one it is.
    calls.onDragMove = [this](POINT at) { DragTo(at); };
    calls.onDragKey = [this](bool ctrl) { DragKey(ctrl); };
    calls.onDragEnd = [this](bool drop) { EndDrag(drop); };
    tree->SetCallbacks(std::move(calls));
    (void)side;
    return tree;
}

// The caption sink and the lists-changed handler are installed before BuildTrees, so that nodes
// created or selected there can already report.
bool CInstrumentTreeDlg::OnInitDialog()
{
    gOpenTreeDlg = this;
    SetDlgItemText(kInstrumentCaption, "");
    SetDlgItemText(kNameCaption, "");
    CTreeViewNode::SetCaptionSink([this](int side, const std::string& text) {
        SetDlgItemText(side == 0 ? kInstrumentCaption : kNameCaption, text.c_str());
    });
    // This handler captures nothing and finds the dialog through gOpenTreeDlg. Just the instrument
    // tree is redrawn, not the name tree.
    CNodeNameList::SetListsChangedHandler([] {
        if (gOpenTreeDlg)
            RefreshAll(gOpenTreeDlg->GetInstrumentTree(), nullptr);
    });
    m_instruments = MakeTree(kInstrumentFrame, 0);
    m_names = MakeTree(kNameFrame, 1);
    BuildTrees();
    return true;
}

// The tests for null matter when the dialog is destroyed without OnInitDialog having run.
void CInstrumentTreeDlg::ClearTrees()
{
    if (m_instruments)
        m_instruments->DeleteAllItems();
    if (m_names)
        m_names->DeleteAllItems();
}

// Fills both trees from scratch, so earlier node pointers and item handles are invalid afterwards.
// Without the clearing, an import would add a second set of roots. Each new node is handed over to
// its tree, which later deletes it.
void CInstrumentTreeDlg::BuildTrees()
{
    ClearTrees();
    HTREEITEM root =
        CTreeViewNode::InsertNode(new CNodeRootInstruments(*m_instruments), nullptr, nullptr);
    if (root)
        m_instruments->Expand(root, true);
    CTreeViewNode::InsertNode(new CNodeRootPatchNames(*m_names), nullptr, nullptr);
    CTreeViewNode::InsertNode(new CNodeRootNoteNames(*m_names), nullptr, nullptr);
    CTreeViewNode::InsertNode(new CNodeRootCtrlNames(*m_names), nullptr, nullptr);
    CTreeViewNode::InsertNode(new CNodeRootRpnNames(*m_names), nullptr, nullptr);
    CTreeViewNode::InsertNode(new CNodeRootNrpnNames(*m_names), nullptr, nullptr);
    CTreeViewNode::InsertNode(new CNodeRootBankSel(*m_names), nullptr, nullptr);
    if (!m_select || !root)
        return;
    for (HTREEITEM item = m_instruments->GetChildItem(root); item;
         item = m_instruments->GetNextSiblingItem(item)) {
        // The match is by address: m_select must be the very object a node refers to, not another
        // instrument of the same name. Children of another node type are passed over, and with no
        // match nothing is selected here.
        auto* node = dynamic_cast<CNodeInstr*>(CTreeViewNode::NodeOf(*m_instruments, item));
        if (node && &node->GetInstrument() == m_select) {
            m_instruments->SelectItem(item);
            break;
        }
    }
}

// The instrument tree is also the answer when neither tree has the focus, for example while a
// button has it.
CTreeCtrl& CInstrumentTreeDlg::GetFocusTree() const
{
    if (m_names && m_names->GetWidget()->hasFocus())
        return *m_names;
    return *m_instruments;
}

// Acts on the selected node and beeps when the node refuses, whereas RunNodeCommand ignores a
// refusal silently.
void CInstrumentTreeDlg::OnKey(CTreeCtrl& tree, unsigned vk)
{
    CTreeViewNode* node = CTreeViewNode::NodeOf(tree, tree.GetSelectedItem());
    if (!node)
        return;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // Shift+Insert has to be tested before plain Insert, which would otherwise take both.
    if (vk == VK_INSERT && shift) {
        if (node->CanAdd())
            node->Add();
        else
            Beep();
    } else if (vk == VK_INSERT) {
        if (node->CanCreateNew())
            node->CreateNew();
        else
            Beep();
    } else if (vk == VK_DELETE) {
        if (node->CanDelete())
            node->Delete();
        else
            Beep();
    } else if (vk == kVkF2) {
        // BeginRename follows only if the tree really opened its edit field. The typed text comes
        // back later through onEndLabelEdit.
        if (node->CanRename() && tree.EditLabel(node->GetItem()))
            node->BeginRename();
        else
            Beep();
    }
}

void CInstrumentTreeDlg::RunNodeCommand(int command)
{
    RunNodeCommand(GetFocusTree(), command);
}

void CInstrumentTreeDlg::RunNodeCommand(CTreeCtrl& tree, int command)
{
    CTreeViewNode* node = CTreeViewNode::NodeOf(tree, tree.GetSelectedItem());
    if (!node)
        return;
    // The offset from kNewCommand picks the action: 10006 gives 6, which collapses the node.
    // Anything above 7 is treated as one of the node's own items.
    switch (command - kNewCommand) {
    case 0:
        if (node->CanCreateNew())
            node->CreateNew();
        break;
    case 1:
        // The node is opened before the add, and this happens even if CanAdd then refuses.
        node->Expand();
        if (node->CanAdd())
            node->Add();
        break;
    case 2:
        if (node->CanDelete())
            node->Delete();
        break;
    case 3:
        if (node->CanRename() && tree.EditLabel(node->GetItem()))
            node->BeginRename();
        break;
    case 4:
        node->Expand();
        break;
    case 5:
        node->ExpandAll();
        break;
    case 6:
        node->Collapse();
        break;
    case 7:
        node->CollapseAll();
        break;
    default:
        // The upper bound depends on the selected node, so an id beyond that node's own menu does
        // nothing.
        if (command < kFirstNodeCommand || command - kFirstNodeCommand >= node->GetMenuItemCount())
            break;
        // For an instrument node, every menu item of its own leads to the export, whatever its
        // index. Other nodes get the index counted from 0.
        if (auto* instrument = dynamic_cast<CNodeInstr*>(node))
            OnExport(instrument->GetInstrument());
        else
            node->OnMenuCommand(command - kFirstNodeCommand);
        break;
    }
}

bool CInstrumentTreeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word of wParam holds the control or command id. Ids from 10000 to 10058 go to the
    // selected node of the focused tree, and whatever is not handled here goes to the base class.
    const int id = static_cast<int>(wParam & 0xFFFF);
    if (id >= kNewCommand && id <= kLastNodeCommand) {
        RunNodeCommand(id);
        return true;
    }
    if (id == kImportButton) {
        OnImport();
        return true;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CInstrumentTreeDlg::OnOK()
{
    // While a label is being edited, OK finishes the edit and keeps its text, and the dialog stays
    // open. A second OK is needed to save and close.
    if (m_instruments->IsEditing() || m_names->IsEditing()) {
        m_instruments->EndEditLabelNow(false);
        m_names->EndEditLabelNow(false);
        return;
    }
    IInstrMgrHostApp& host = GetInstrMgrHost();
    char status[1024];
    // The status text is the format and the path fills it in. Anything beyond 1023 characters is
    // cut off.
    std::snprintf(status, sizeof status, InstrString(kWritingFile).c_str(),
                  m_masterFile.string().c_str());
    host.ShowStatus(status);
    const bool saved = SaveInsFile(m_masterFile);
    host.ShowStatus(std::string());
    if (!saved)
        host.ShowMessage(("The instrument definitions could not be written to " +
                          m_masterFile.string() + ". The file on disk is unchanged.")
                             .c_str());
    // The host is told, and the dialog closes with IDOK, even if the file could not be written:
    // the definitions in memory may have changed regardless.
    host.OnDefinitionsChanged();
    EndDialog(IDOK);
}

// One cancel undoes just the innermost activity: first a running drag, then a label edit, and only
// then the dialog itself. Closing this way neither writes the master file nor notifies the host.
void CInstrumentTreeDlg::OnCancel()
{
    if (IsDragging()) {
        if (m_drag.source)
            m_drag.source->EndDragLoop();
        EndDrag(false);
        return;
    }
    if (m_instruments->IsEditing() || m_names->IsEditing()) {
        m_instruments->EndEditLabelNow(true);
        m_names->EndEditLabelNow(true);
        return;
    }
    EndDialog(IDCANCEL);
}

void CInstrumentTreeDlg::OnImport()
{
    m_instruments->GetWidget()->setFocus();
    TFileDialogRequest request;
    request.title = InstrString(kImportTitle);
    request.filter = InsFileFilter();
    request.defaultExtension = "INS";
    request.folder = s_lastFolder.string();
    request.flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    const std::optional<std::string> path = RunFileDialog(request);
    if (!path)
        return;
    std::vector<std::string> names;
    // An unreadable file ends the import with no message from here, while a file that lists no
    // instruments is reported. Every early return leaves the trees and the remembered folder as
    // they were.
    if (!ListInsInstruments(*path, names))
        return;
    if (names.empty()) {
        GetInstrMgrHost().ShowMessage(InstrString(kNoDefinitions).c_str());
        return;
    }
    CImportInstrumentsDlg choose(names);
    if (choose.DoModal() != IDOK)
        return;
    ImportInsFile(*path, names);
    s_lastFolder = std::filesystem::path(*path).parent_path();
    // The new instruments appear because everything is rebuilt, which also loses which items were
    // open.
    BuildTrees();
}

void CInstrumentTreeDlg::OnExport(CInstrument& instrument)
{
    TFileDialogRequest request;
    request.save = true;
    request.title = InstrString(kExportTitle);
    request.filter = InsFileFilter();
    request.defaultExtension = "INS";
    request.folder = s_lastFolder.string();
    request.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    const std::optional<std::string> path = RunFileDialog(request);
    if (!path)
        return;
    ExportInstrument(*path, instrument.GetName().c_str());
    s_lastFolder = std::filesystem::path(*path).parent_path();
}

// The ids must match the offsets in RunNodeCommand. New, delete and rename stay in the menu greyed
// when the node refuses them, but add is left out altogether.
std::unique_ptr<CMenu> CInstrumentTreeDlg::BuildContextMenu(const CTreeViewNode& node)
{
    auto menu = std::make_unique<CMenu>();
    menu->AppendCommand(kNewCommand, WithWord(kNewItem, node.GetNewLabel()).c_str());
    if (!node.CanCreateNew())
        menu->EnableMenuItem(kNewCommand, MF_BYCOMMAND | MF_GRAYED);
    if (node.CanAdd())
        menu->AppendCommand(kNewCommand + 1, WithWord(kAddItem, node.GetAddLabel()).c_str());
    menu->AppendCommand(kNewCommand + 2, InstrString(kDeleteItem).c_str());
    if (!node.CanDelete())
        menu->EnableMenuItem(kNewCommand + 2, MF_BYCOMMAND | MF_GRAYED);
    menu->AppendCommand(kNewCommand + 3, InstrString(kEditItem).c_str());
    if (!node.CanRename())
        menu->EnableMenuItem(kNewCommand + 3, MF_BYCOMMAND | MF_GRAYED);
    menu->AppendSeparator();
    // Pairs commands 10004 to 10007 with texts 28022 to 28025.
    for (int n = 0; n < 4; ++n)
        menu->AppendCommand(UINT(kNewCommand + 4 + n), InstrString(kExpandItem + n).c_str());
    // Items that would pass kLastNodeCommand are dropped, since OnCommand does not route higher
    // ids to a node.
    for (int n = 0; n < node.GetMenuItemCount() && kFirstNodeCommand + n <= kLastNodeCommand; ++n) {
        const CTreeViewNode::TMenuItem item = node.GetMenuItem(n);
        menu->AppendCommand(UINT(kFirstNodeCommand + n), item.text.c_str());
        if (item.checked)
            menu->CheckMenuItem(UINT(kFirstNodeCommand + n), MF_BYCOMMAND | MF_CHECKED);
    }
    return menu;
}

void CInstrumentTreeDlg::OnContextMenu(CTreeCtrl& tree, HTREEITEM item, POINT at)
{
    CTreeViewNode* node = CTreeViewNode::NodeOf(tree, item);
    if (!node || IsDragging())
        return;
    // RunNodeCommand works on the selected item, so the clicked item must be selected before a
    // command runs.
    tree.SelectItem(item);
    tree.GetWidget()->setFocus();
    const std::unique_ptr<CMenu> menu = BuildContextMenu(*node);
    const UINT chosen = ShowMenu(*menu, at);
    if (chosen != 0)
        RunNodeCommand(tree, int(chosen));
}

void CInstrumentTreeDlg::BeginDrag(CTreeCtrl& source, HTREEITEM item, POINT at)
{
    CTreeViewNode* node = CTreeViewNode::NodeOf(source, item);
    if (!node || !node->CanDrag() || IsDragging() || source.IsEditing())
        return;
    // The drag is recorded before the loop starts, because DragTo, DragKey and EndDrag do nothing
    // unless one is under way. Target and row stay null until the pointer reaches a row.
    m_drag = TDrag{node, &source, nullptr, nullptr};
    source.BeginDragLoop(item, at);
}

void CInstrumentTreeDlg::UpdateDragCursor(bool ctrl)
{
    CTreeViewNode* over =
        m_drag.target && m_drag.over ? CTreeViewNode::NodeOf(*m_drag.target, m_drag.over) : nullptr;
    if (!over)
        return;
    // A refused drop gives cursor 2 whether or not Ctrl is down. Otherwise Ctrl chooses between 1
    // and 0.
    CTreeCtrl::SetDragCursor(!over->CanDrop(*m_drag.dragged) ? 2 : ctrl ? 1 : 0);
}

void CInstrumentTreeDlg::DragTo(POINT at)
{
    if (!IsDragging())
        return;
    CTreeCtrl* trees[2] = {
        m_drag.source, m_drag.source == m_instruments.get() ? m_names.get() : m_instruments.get()};
    CTreeCtrl* tree = nullptr;
    HTREEITEM item = nullptr;
    for (CTreeCtrl* candidate : trees) {
        // The right and bottom edges count as outside, so a point on the border belongs to at most
        // one of two adjoining trees.
        const RECT inside = candidate->GetClientScreenRect();
        if (at.x < inside.left || at.x >= inside.right || at.y < inside.top ||
            at.y >= inside.bottom)
            continue;
        tree = candidate;
        item = candidate->HitTest(at);
        // Near the top or bottom edge the row above or below is the target, scrolled into view
        // (the drag loop repeats the move while the button stays down).
        const int rowHeight = candidate->GetItemHeight();
        // With the top at 100 and rows 20 high, a pointer at 115 targets the row above the one it
        // is on. With the bottom at 300, the lower band starts at 280. At the first or last row
        // the item itself remains the target.
        if (item && at.y < inside.top + rowHeight) {
            if (HTREEITEM above = ItemAbove(*candidate, item))
                item = above;
            candidate->EnsureVisible(item);
        } else if (item && at.y >= inside.bottom - rowHeight) {
            if (HTREEITEM below = ItemBelow(*candidate, item))
                item = below;
            candidate->EnsureVisible(item);
        }
        break;
    }
    // Off both trees, or over empty space, the last row stays the target and keeps its mark.
    if (!tree || !item)
        return;
    // Repeated moves over the same row stop here. A change of Ctrl without a move still reaches
    // the cursor through DragKey.
    if (tree == m_drag.target && item == m_drag.over)
        return;
    // Crossing to the other tree must clear the mark there, since setting one in the new tree does
    // not touch the old.
    if (m_drag.target && m_drag.target != tree)
        m_drag.target->SetDropHilite(nullptr);
    tree->SetDropHilite(item);
    m_drag.target = tree;
    m_drag.over = item;
    UpdateDragCursor((GetKeyState(VK_CONTROL) & 0x8000) != 0);
}

void CInstrumentTreeDlg::DragKey(bool ctrl)
{
    if (IsDragging())
        UpdateDragCursor(ctrl);
}

void CInstrumentTreeDlg::EndDrag(bool drop)
{
    if (!IsDragging())
        return;
    // Works from a copy and clears m_drag first, so a call that comes back in while the loop ends
    // or the drop runs finds no drag and returns.
    const TDrag drag = m_drag;
    m_drag = TDrag{};
    if (drag.source)
        drag.source->EndDragLoop();
    if (!drag.target || !drag.over)
        return;
    CTreeCtrl& tree = *drag.target;
    // Starts as the row under the pointer and is handed to Drop. If it is null afterwards,
    // selection and focus are left alone. After a refused drop the row itself is selected,
    // following the beep.
    HTREEITEM select = drag.over;
    tree.SetDropHilite(nullptr);
    if (!drop)
        return;
    CTreeViewNode* over = CTreeViewNode::NodeOf(tree, drag.over);
    if (over && over->CanDrop(*drag.dragged))
        over->Drop(*drag.dragged, select);
    else
        Beep();
    if (!select)
        return;
    tree.EnsureVisible(select);
    tree.SelectItem(select);
    tree.GetWidget()->setFocus();
}
