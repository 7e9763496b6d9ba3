#pragma once
// A tree control on a QTreeWidget, in the manner of the system's tree view: items are handles
// that carry a data pointer; their texts and children flags are asked of the owner when an item
// is inserted or refreshed; expanding and label editing can be refused; deleting an item (also
// with its parent or with the whole tree) tells the owner once per item, children first.
#include "platform/gdi/GdiTypes.h"

#include <functional>
#include <string>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class QLineEdit;
class QObject;
class QEvent;

using HTREEITEM = QTreeWidgetItem*;

class CTreeCtrl
{
public:
    struct TCallbacks
    {
        std::function<std::string(HTREEITEM)> getText;
        std::function<bool(HTREEITEM)> hasChildren;
        std::function<void(HTREEITEM)> onDeleteItem;
        // false refuses the expansion (expand true) or collapse (false)
        std::function<bool(HTREEITEM, bool)> onExpanding;
        std::function<void(HTREEITEM, bool)> onExpanded;
        std::function<void(HTREEITEM)> onSelChanged;
        // false refuses the edit
        std::function<bool(HTREEITEM)> onBeginLabelEdit;
        // the text typed, or null when the edit was cancelled
        std::function<void(HTREEITEM, const std::string*)> onEndLabelEdit;
        // a key pressed in the tree (virtual key code)
        std::function<void(unsigned)> onKeyDown;
        // the item's picture: an icon resource number (0 none)
        std::function<int(HTREEITEM)> getImage;
        // a right click (item under the pointer, or null) at a screen point
        std::function<void(HTREEITEM, POINT)> onContextMenu;
        // The left button pressed on the item and moved away: a drag may begin. While it runs
        // (BeginDragLoop), the pointer's moves, a repeat every 100 ms while the button stays
        // down, the Ctrl key and the end (released: drop true; Esc or lost capture: false)
        // come here, wherever the pointer is.
        std::function<void(HTREEITEM, POINT)> onBeginDrag;
        std::function<void(POINT)> onDragMove;
        std::function<void(bool ctrl)> onDragKey;
        std::function<void(bool drop)> onDragEnd;
    };

    // The after handle that inserts first among the siblings.
    static HTREEITEM First();

    explicit CTreeCtrl(QWidget* parent);
    ~CTreeCtrl();
    CTreeCtrl(const CTreeCtrl&) = delete;
    CTreeCtrl& operator=(const CTreeCtrl&) = delete;

    void SetCallbacks(TCallbacks callbacks) { m_callbacks = std::move(callbacks); }
    QWidget* GetWidget() const;
    void SetGeometry(int x, int y, int cx, int cy);

    // After null: last among the siblings; First(): first. Null parent: a root item.
    HTREEITEM InsertItem(HTREEITEM parent, HTREEITEM after, void* data);
    void DeleteItem(HTREEITEM item);
    void DeleteAllItems();
    void* GetItemData(HTREEITEM item) const;
    std::string GetItemText(HTREEITEM item) const;
    // Asks the item's text and children flag again.
    void RefreshItem(HTREEITEM item);

    HTREEITEM GetRootItem() const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    int GetChildCount(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    void SelectItem(HTREEITEM item);
    void EnsureVisible(HTREEITEM item);
    // Asks onExpanding first; false when refused.
    bool Expand(HTREEITEM item, bool expand);
    bool IsExpanded(HTREEITEM item) const;
    // Moves an item (with its children) to another place among its siblings.
    void MoveItem(HTREEITEM item, HTREEITEM after);
    void SetDropHilite(HTREEITEM item);
    HTREEITEM GetDropHilite() const { return m_dropHilite; }

    // The item at a screen point, or null; the height of one row.
    HTREEITEM HitTest(POINT screen) const;
    int GetItemHeight() const;
    // The tree's inside (screen coordinates) and an item's row.
    RECT GetClientScreenRect() const;
    RECT GetItemScreenRect(HTREEITEM item) const;
    // Asks the item's picture again (all items: null).
    void RefreshImages(HTREEITEM item = nullptr);

    // The drag loop: the tree follows the pointer for onDragMove until EndDragLoop; the item's
    // row follows the pointer as the drag image, its hot spot at the given screen point.
    void BeginDragLoop(HTREEITEM item, POINT hotSpot);
    void EndDragLoop();
    bool IsInDragLoop() const { return m_dragging; }
    // The pointer during a drag: 0 arrow, 1 copy, 2 no entry.
    static void SetDragCursor(int kind);

    // Label editing: starts when onBeginLabelEdit allows it.
    bool EditLabel(HTREEITEM item);
    bool IsEditing() const { return m_editor != nullptr; }
    // The text in the edit field (for tests and for selecting part of it).
    void SetEditText(const std::string& text, int selectFrom = 0);
    std::string GetEditText() const;
    // Ends the edit: with the typed text, or cancelled.
    void EndEditLabelNow(bool cancel);

private:
    friend class CTreeCtrlFilter;
    void Forget(HTREEITEM item);
    bool OnKey(unsigned vk);
    bool OnMouse(QObject* watched, QEvent* event);
    void EndDragWith(bool drop);

    QTreeWidget* m_tree;
    TCallbacks m_callbacks;
    QLineEdit* m_editor = nullptr;
    HTREEITEM m_editing = nullptr;
    HTREEITEM m_dropHilite = nullptr;
    bool m_expanding = false;
    QObject* m_filter = nullptr;
    bool m_dragging = false;
    QWidget* m_dragImage = nullptr;
    QObject* m_dragTimer = nullptr;
    POINT m_dragHotSpot{};
    POINT m_lastDragPoint{};
    HTREEITEM m_pressed = nullptr;
    POINT m_pressPoint{};
};
