#include "platform/ui/TreeCtrl.h"

#include "platform/ui/UiDefs.h"
#include "platform/ui/Wnd.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

#include <vector>

namespace {

constexpr int kDataRole = Qt::UserRole;

// Marks "insert first" without being an item.
QTreeWidgetItem* FirstMark()
{
    static char mark;
    return reinterpret_cast<QTreeWidgetItem*>(&mark);
}

QTreeWidgetItem* ParentOrRoot(QTreeWidget* tree, HTREEITEM item)
{
    return item ? item : tree->invisibleRootItem();
}

} // namespace

// Keys of the tree and its label editor.
class CTreeCtrlFilter : public QObject
{
public:
    explicit CTreeCtrlFilter(CTreeCtrl& owner) : m_owner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_owner.m_editor && watched == m_owner.m_editor) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                m_owner.EndEditLabelNow(false);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                m_owner.EndEditLabelNow(true);
                return true;
            }
            return false;
        }
        return m_owner.OnKey(CWnd::VirtualKeyOfQtKey(key->key()));
    }

private:
    CTreeCtrl& m_owner;
};

HTREEITEM CTreeCtrl::First()
{
    return FirstMark();
}

CTreeCtrl::CTreeCtrl(QWidget* parent) : m_tree(new QTreeWidget(parent))
{
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* filter = new CTreeCtrlFilter(*this);
    filter->setParent(m_tree);
    m_filter = filter;
    m_tree->installEventFilter(filter);
    QObject::connect(m_tree, &QTreeWidget::itemExpanded, [this](QTreeWidgetItem* item) {
        if (m_expanding)
            return;
        if (m_callbacks.onExpanding && !m_callbacks.onExpanding(item, true)) {
            const QSignalBlocker block(m_tree);
            item->setExpanded(false);
            return;
        }
        if (m_callbacks.onExpanded)
            m_callbacks.onExpanded(item, true);
    });
    QObject::connect(m_tree, &QTreeWidget::itemCollapsed, [this](QTreeWidgetItem* item) {
        if (m_expanding)
            return;
        if (m_callbacks.onExpanding && !m_callbacks.onExpanding(item, false)) {
            const QSignalBlocker block(m_tree);
            item->setExpanded(true);
            return;
        }
        if (m_callbacks.onExpanded)
            m_callbacks.onExpanded(item, false);
    });
    QObject::connect(m_tree, &QTreeWidget::currentItemChanged,
                     [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
                         if (current && m_callbacks.onSelChanged)
                             m_callbacks.onSelChanged(current);
                     });
}

CTreeCtrl::~CTreeCtrl()
{
    DeleteAllItems();
}

QWidget* CTreeCtrl::GetWidget() const
{
    return m_tree;
}

void CTreeCtrl::SetGeometry(int x, int y, int cx, int cy)
{
    m_tree->setGeometry(x, y, cx, cy);
}

HTREEITEM CTreeCtrl::InsertItem(HTREEITEM parent, HTREEITEM after, void* data)
{
    QTreeWidgetItem* under = ParentOrRoot(m_tree, parent);
    auto* item = new QTreeWidgetItem();
    item->setData(0, kDataRole, QVariant::fromValue(data));
    int index = under->childCount();
    if (after == FirstMark())
        index = 0;
    else if (after && after->parent() == (parent ? parent : nullptr))
        index = under->indexOfChild(after) + 1;
    else if (after && !parent && !after->parent())
        index = m_tree->indexOfTopLevelItem(after) + 1;
    under->insertChild(index, item);
    RefreshItem(item);
    return item;
}

void CTreeCtrl::Forget(HTREEITEM item)
{
    while (item->childCount() > 0) {
        QTreeWidgetItem* child = item->child(item->childCount() - 1);
        Forget(child);
        delete child;
    }
    if (item == m_editing)
        EndEditLabelNow(true);
    if (item == m_dropHilite)
        m_dropHilite = nullptr;
    if (m_callbacks.onDeleteItem)
        m_callbacks.onDeleteItem(item);
}

void CTreeCtrl::DeleteItem(HTREEITEM item)
{
    if (!item)
        return;
    Forget(item);
    delete item;
}

void CTreeCtrl::DeleteAllItems()
{
    QTreeWidgetItem* root = m_tree->invisibleRootItem();
    while (root->childCount() > 0)
        DeleteItem(root->child(root->childCount() - 1));
}

void* CTreeCtrl::GetItemData(HTREEITEM item) const
{
    return item ? item->data(0, kDataRole).value<void*>() : nullptr;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const
{
    return item ? item->text(0).toLatin1().toStdString() : std::string();
}

void CTreeCtrl::RefreshItem(HTREEITEM item)
{
    if (!item)
        return;
    if (m_callbacks.getText)
        item->setText(0, QString::fromLatin1(m_callbacks.getText(item).c_str()));
    const bool children = m_callbacks.hasChildren && m_callbacks.hasChildren(item);
    item->setChildIndicatorPolicy(children ? QTreeWidgetItem::ShowIndicator
                                           : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    return m_tree->topLevelItemCount() > 0 ? m_tree->topLevelItem(0) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    return item ? item->parent() : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    QTreeWidgetItem* under = ParentOrRoot(m_tree, item);
    return under->childCount() > 0 ? under->child(0) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    if (!item)
        return nullptr;
    QTreeWidgetItem* under = ParentOrRoot(m_tree, item->parent());
    const int index = under->indexOfChild(item) + 1;
    return index < under->childCount() ? under->child(index) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const
{
    if (!item)
        return nullptr;
    QTreeWidgetItem* under = ParentOrRoot(m_tree, item->parent());
    const int index = under->indexOfChild(item) - 1;
    return index >= 0 ? under->child(index) : nullptr;
}

int CTreeCtrl::GetChildCount(HTREEITEM item) const
{
    return ParentOrRoot(m_tree, item)->childCount();
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    return m_tree->currentItem();
}

void CTreeCtrl::SelectItem(HTREEITEM item)
{
    m_tree->setCurrentItem(item);
}

void CTreeCtrl::EnsureVisible(HTREEITEM item)
{
    if (item)
        m_tree->scrollToItem(item);
}

bool CTreeCtrl::Expand(HTREEITEM item, bool expand)
{
    if (!item)
        return false;
    if (m_callbacks.onExpanding && !m_callbacks.onExpanding(item, expand))
        return false;
    m_expanding = true;
    item->setExpanded(expand);
    m_expanding = false;
    if (m_callbacks.onExpanded)
        m_callbacks.onExpanded(item, expand);
    return true;
}

bool CTreeCtrl::IsExpanded(HTREEITEM item) const
{
    return item && item->isExpanded();
}

void CTreeCtrl::MoveItem(HTREEITEM item, HTREEITEM after)
{
    QTreeWidgetItem* under = ParentOrRoot(m_tree, item->parent());
    const bool expanded = item->isExpanded();
    const bool selected = m_tree->currentItem() == item;
    const QSignalBlocker block(m_tree);
    under->takeChild(under->indexOfChild(item));
    int index = under->childCount();
    if (after == FirstMark())
        index = 0;
    else if (after)
        index = under->indexOfChild(after) + 1;
    under->insertChild(index, item);
    item->setExpanded(expanded);
    if (selected)
        m_tree->setCurrentItem(item);
}

void CTreeCtrl::SetDropHilite(HTREEITEM item)
{
    if (m_dropHilite)
        m_dropHilite->setBackground(0, QBrush());
    m_dropHilite = item;
    if (item)
        item->setBackground(0, m_tree->palette().highlight());
}

bool CTreeCtrl::EditLabel(HTREEITEM item)
{
    if (!item || m_editor)
        return false;
    if (m_callbacks.onBeginLabelEdit && !m_callbacks.onBeginLabelEdit(item))
        return false;
    m_editing = item;
    m_editor = new QLineEdit(m_tree->viewport());
    m_editor->setText(item->text(0));
    m_editor->selectAll();
    m_editor->setGeometry(m_tree->visualItemRect(item));
    m_editor->installEventFilter(m_filter);
    m_editor->show();
    m_editor->setFocus();
    return true;
}

void CTreeCtrl::SetEditText(const std::string& text, int selectFrom)
{
    if (!m_editor)
        return;
    m_editor->setText(QString::fromLatin1(text.c_str()));
    m_editor->setSelection(selectFrom, static_cast<int>(text.size()) - selectFrom);
}

std::string CTreeCtrl::GetEditText() const
{
    return m_editor ? m_editor->text().toLatin1().toStdString() : std::string();
}

void CTreeCtrl::EndEditLabelNow(bool cancel)
{
    if (!m_editor)
        return;
    const std::string text = GetEditText();
    HTREEITEM item = m_editing;
    m_editor->deleteLater();
    m_editor->hide();
    m_editor = nullptr;
    m_editing = nullptr;
    if (m_callbacks.onEndLabelEdit)
        m_callbacks.onEndLabelEdit(item, cancel ? nullptr : &text);
    m_tree->setFocus();
}

bool CTreeCtrl::OnKey(unsigned vk)
{
    if (!m_callbacks.onKeyDown)
        return false;
    if (vk != VK_INSERT && vk != VK_DELETE && vk != VK_F1 + 1)
        return false;
    m_callbacks.onKeyDown(vk);
    return true;
}
