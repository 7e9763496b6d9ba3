/*
 * Presents a QTreeWidget as a tree of item handles whose owner supplies texts, images and
 * decisions through m_callbacks; a handle is simply the QTreeWidgetItem pointer. An event filter
 * on the tree, its viewport and the label editor sees input before Qt does and passes it to
 * OnMouse, the drag, the editor or OnKey. A drag goes from OnMouse through onBeginDrag to
 * BeginDragLoop, which the owner is to call, and ends in EndDragWith. Items must leave through
 * DeleteItem or DeleteAllItems, so that onDeleteItem hears of them.
 */
#include "platform/ui/TreeCtrl.h"

#include "platform/gdi/BitmapStrip.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <map>

#include <vector>

namespace {

constexpr int kDataRole = Qt::UserRole;

// Marks "insert first" without being an item.
QTreeWidgetItem* FirstMark()
{
    // Only the address matters: it differs from that of any real item and must never be
    // dereferenced, so callers compare with it before they touch the handle.
    static char mark;
    return reinterpret_cast<QTreeWidgetItem*>(&mark);
}

QTreeWidgetItem* ParentOrRoot(QTreeWidget* tree, HTREEITEM item)
{
    // A null handle stands for the top level. Qt's parent() is null for top-level items too, so
    // sibling and child lookups work alike at each depth.
    return item ? item : tree->invisibleRootItem();
}

// An icon resource as a tree picture: the bitmap's light grey is transparent.
QIcon TreeIcon(int id)
{
    // Pictures are kept for the rest of the run, so items with the same id share one icon and the
    // bitmap is cut once.
    static std::map<int, QIcon> icons;
    if (id <= 0)
        return QIcon();
    auto found = icons.find(id);
    if (found != icons.end())
        return found->second;
    const QImage image = CutTransparentStripImage(id, 0, 0);
    if (image.isNull())
        return QIcon(); // a picture not (yet) registered is asked again next time
    return icons.emplace(id, QIcon(QPixmap::fromImage(image))).first->second;
}

POINT ToPoint(const QPoint& p)
{
    return POINT{p.x(), p.y()};
}

} // namespace

// Keys of the tree and its label editor.
class CTreeCtrlFilter : public QObject
{
public:
    explicit CTreeCtrlFilter(CTreeCtrl& owner) : m_owner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Mouse events are offered first; true means the event was used up and Qt's own handling
        // does not see it.
        if (m_owner.OnMouse(watched, event))
            return true;
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* press = static_cast<QKeyEvent*>(event);
        // Escape gives the drag up without a drop. Control is reported going down and coming up,
        // so the owner can follow its state while the pointer rests.
        if (m_owner.m_dragging) {
            if (press->key() == Qt::Key_Escape && event->type() == QEvent::KeyPress) {
                m_owner.EndDragWith(false);
                return true;
            }
            if (press->key() == Qt::Key_Control) {
                if (m_owner.m_callbacks.onDragKey)
                    m_owner.m_callbacks.onDragKey(event->type() == QEvent::KeyPress);
                return true;
            }
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // In the label editor Return accepts and Escape cancels. The other keys go to the edit
        // field and must not fall through to OnKey, or Delete would act on the tree instead of the
        // text.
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
    m_tree->viewport()->installEventFilter(filter);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // A request over empty space is passed on as well, with a null item.
    QObject::connect(m_tree, &QWidget::customContextMenuRequested, [this](const QPoint& at) {
        if (!m_callbacks.onContextMenu)
            return;
        const QPoint inViewport = m_tree->viewport()->mapFrom(m_tree, at);
        m_callbacks.onContextMenu(m_tree->itemAt(inViewport),
                                  ToPoint(m_tree->viewport()->mapToGlobal(inViewport)));
    });
    QObject::connect(m_tree, &QTreeWidget::itemExpanded, [this](QTreeWidgetItem* item) {
        // Set while Expand works: it has asked onExpanding itself and reports onExpanded itself,
        // so the signal must not do both again.
        if (m_expanding)
            return;
        // Qt signals after the item has opened, so a refusal is carried out by closing it again.
        // The blocker keeps that from coming back as a collapse of the user's.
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
                         // Losing the current item altogether, as when the tree is emptied, is not
                         // reported.
                         if (current && m_callbacks.onSelChanged)
                             m_callbacks.onSelChanged(current);
                     });
}

CTreeCtrl::~CTreeCtrl()
{
    // The drag is taken down without onDragEnd. The deletion that follows does call onDeleteItem
    // for each item, so the owner's callbacks must still work at this point.
    if (m_dragging)
        EndDragLoop();
    DeleteAllItems();
    // The tree widget may outlive this object (its parent owns it): its events must not reach
    // the filter any more.
    delete m_filter;
    m_filter = nullptr;
}

QWidget* CTreeCtrl::GetWidget() const
{
    return m_tree;
}

void CTreeCtrl::SetGeometry(int x, int y, int cx, int cy)
{
    m_tree->setGeometry(x, y, cx, cy);
    // Made after its window was set up, the tree would otherwise stay hidden with it.
    m_tree->show();
}

HTREEITEM CTreeCtrl::InsertItem(HTREEITEM parent, HTREEITEM after, void* data)
{
    QTreeWidgetItem* under = ParentOrRoot(m_tree, parent);
    auto* item = new QTreeWidgetItem();
    // The data is stored before RefreshItem runs, because the callbacks get only the handle and
    // may read the data through it.
    item->setData(0, kDataRole, QVariant::fromValue(data));
    // The item goes to the end unless a place is found: with children A and B, after = A gives
    // index 1, between them. An after that belongs to another parent leaves it at the end.
    int index = under->childCount();
    if (after == FirstMark())
        index = 0;
    else if (after && after->parent() == (parent ? parent : nullptr))
        index = under->indexOfChild(after) + 1;
    else if (after && !parent && !after->parent())
        index = m_tree->indexOfTopLevelItem(after) + 1;
    // Inserted before it is refreshed, so the callbacks can already ask for its parent and
    // siblings.
    under->insertChild(index, item);
    RefreshItem(item);
    return item;
}

// Prepares an item for deletion, deepest descendants first, and leaves deleting the item itself to
// the caller. onDeleteItem therefore gets a handle that is still readable but has no children
// left.
void CTreeCtrl::Forget(HTREEITEM item)
{
    while (item->childCount() > 0) {
        QTreeWidgetItem* child = item->child(item->childCount() - 1);
        Forget(child);
        delete child;
    }
    // An edit of the label is cancelled while the item still exists, since onEndLabelEdit is given
    // the handle. The drop highlight is forgotten so that SetDropHilite does not touch a deleted
    // item later.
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
    // Qt's destructor takes the item out of its parent, which is what lets the loop in
    // DeleteAllItems come to an end.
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
    // Texts pass as Latin-1, one byte a character; characters outside it do not survive.
    return item ? item->text(0).toLatin1().toStdString() : std::string();
}

void CTreeCtrl::RefreshItem(HTREEITEM item)
{
    if (!item)
        return;
    if (m_callbacks.getText)
        item->setText(0, QString::fromLatin1(m_callbacks.getText(item).c_str()));
    if (m_callbacks.getImage)
        item->setIcon(0, TreeIcon(m_callbacks.getImage(item)));
    // The expand mark can be shown before any child exists, so an owner may insert the children as
    // late as onExpanding.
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
    // Goes through currentItemChanged, so a selection made by code reaches onSelChanged like one
    // made by the user, unless the item was current already.
    m_tree->setCurrentItem(item);
}

void CTreeCtrl::EnsureVisible(HTREEITEM item)
{
    if (item)
        m_tree->scrollToItem(item);
}

// Asks the owner before the item changes, unlike a click, where Qt has already changed it. After
// consent onExpanded is called even if the item was in that state before.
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
    // Taking the item out of the tree loses both states, so they are read first and restored at
    // the end. The blocker keeps the restoring from being reported as a new selection or
    // expansion.
    const bool expanded = item->isExpanded();
    const bool selected = m_tree->currentItem() == item;
    const QSignalBlocker block(m_tree);
    under->takeChild(under->indexOfChild(item));
    // The index is computed after the removal. Moving A behind B in A, B, C leaves B, C, so the
    // index is 1 and the result B, A, C; counted before, it would be 2 and put A last. after must
    // be another child of the same parent, null meaning the end.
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
    // The old mark goes first, so marking the same item again works and null just clears it.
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
    // The owner is asked before the editor exists, so SetEditText has an effect only once
    // EditLabel has returned true.
    if (m_callbacks.onBeginLabelEdit && !m_callbacks.onBeginLabelEdit(item))
        return false;
    m_editing = item;
    // visualItemRect answers in viewport coordinates, hence the viewport as parent.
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
    // setSelection wants a length: for a text of 8 characters and selectFrom 5 it selects the last
    // 3.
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
    // This can run inside the editor's own key event, so the editor is hidden now and deleted once
    // that event is over. Both members are cleared before the callback, which thus finds no edit
    // in progress.
    m_editor->deleteLater();
    m_editor->hide();
    m_editor = nullptr;
    m_editing = nullptr;
    // Null tells the owner of a cancel. The item's text is not changed here: taking the new label
    // over is up to the owner, and the pointer is good only during the call.
    if (m_callbacks.onEndLabelEdit)
        m_callbacks.onEndLabelEdit(item, cancel ? nullptr : &text);
    m_tree->setFocus();
}

bool CTreeCtrl::OnKey(unsigned vk)
{
    if (!m_callbacks.onKeyDown)
        return false;
    // Only Insert, Delete and F2 (VK_F1 + 1) go to the owner; the arrows and the rest stay with
    // the tree's own navigation.
    if (vk != VK_INSERT && vk != VK_DELETE && vk != VK_F1 + 1)
        return false;
    m_callbacks.onKeyDown(vk);
    return true;
}

void CTreeCtrl::RefreshImages(HTREEITEM item)
{
    if (!m_callbacks.getImage)
        return;
    // Null starts at the top level and so covers the whole tree; the invisible root itself is not
    // asked for an image.
    QTreeWidgetItem* under = ParentOrRoot(m_tree, item);
    if (item)
        item->setIcon(0, TreeIcon(m_callbacks.getImage(item)));
    for (int n = 0; n < under->childCount(); ++n)
        RefreshImages(under->child(n));
}

HTREEITEM CTreeCtrl::HitTest(POINT screen) const
{
    const QPoint at = m_tree->viewport()->mapFromGlobal(QPoint(screen.x, screen.y));
    // A point beside the viewport, over a scroll bar for instance, must not be taken for a row.
    if (!m_tree->viewport()->rect().contains(at))
        return nullptr;
    return m_tree->itemAt(at);
}

int CTreeCtrl::GetItemHeight() const
{
    // The first item stands for all rows. With an empty tree or a row without a height, the font's
    // height plus 2 serves instead.
    HTREEITEM any = GetRootItem();
    const int height = any ? m_tree->visualItemRect(any).height() : 0;
    return height > 0 ? height : m_tree->fontMetrics().height() + 2;
}

RECT CTreeCtrl::GetClientScreenRect() const
{
    const QRect inside = m_tree->viewport()->rect();
    const QPoint topLeft = m_tree->viewport()->mapToGlobal(inside.topLeft());
    // Built from the width because a RECT ends one past the last pixel, while QRect's right() is
    // the last pixel: 200 pixels from x = 100 end at 300, not 299.
    return RECT{topLeft.x(), topLeft.y(), topLeft.x() + inside.width(),
                topLeft.y() + inside.height()};
}

RECT CTreeCtrl::GetItemScreenRect(HTREEITEM item) const
{
    if (!item)
        return RECT{};
    const QRect row = m_tree->visualItemRect(item);
    const QPoint topLeft = m_tree->viewport()->mapToGlobal(row.topLeft());
    return RECT{topLeft.x(), topLeft.y(), topLeft.x() + row.width(), topLeft.y() + row.height()};
}

bool CTreeCtrl::OnMouse(QObject* watched, QEvent* event)
{
    if (watched != m_tree->viewport())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton && !m_dragging) {
            // The press is only remembered, and the tree still handles it and selects. The item
            // under the press is the one dragged, even if the pointer has left it when the drag
            // begins.
            m_pressed = m_tree->itemAt(mouse->position().toPoint());
            m_pressPoint = ToPoint(mouse->globalPosition().toPoint());
        }
        return false;
    case QEvent::MouseMove: {
        const POINT at = ToPoint(mouse->globalPosition().toPoint());
        if (m_dragging) {
            m_lastDragPoint = at;
            if (m_dragImage)
                m_dragImage->move(at.x - m_dragHotSpot.x, at.y - m_dragHotSpot.y);
            if (m_callbacks.onDragMove)
                m_callbacks.onDragMove(at);
            return true;
        }
        // The horizontal and vertical ways are added: with a start distance of 10, a move of 6
        // across and 4 down begins the drag.
        if (m_pressed && (mouse->buttons() & Qt::LeftButton) && m_callbacks.onBeginDrag &&
            std::abs(at.x - m_pressPoint.x) + std::abs(at.y - m_pressPoint.y) >=
                QApplication::startDragDistance()) {
            HTREEITEM item = m_pressed;
            // Cleared before the owner is asked, so one press offers one drag at most. m_dragging
            // then tells whether the owner began it; if not, the tree gets the move as usual.
            m_pressed = nullptr;
            m_callbacks.onBeginDrag(item, m_pressPoint);
            return m_dragging;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = nullptr;
        if (m_dragging && mouse->button() == Qt::LeftButton) {
            EndDragWith(true);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Returns at once: no event loop runs here, and the drag lives on through OnMouse and the key
// filter. hotSpot is a point of the screen.
void CTreeCtrl::BeginDragLoop(HTREEITEM item, POINT hotSpot)
{
    if (m_dragging || !item)
        return;
    m_dragging = true;
    m_lastDragPoint = hotSpot;
    // The drag image: the item's row as it is drawn, in a window of its own that follows the
    // pointer and never takes the focus.
    const QRect row = m_tree->visualItemRect(item);
    const QPoint rowOrigin = m_tree->viewport()->mapToGlobal(row.topLeft());
    // The pointer's offset within the row, kept for the whole drag: pressed at (130, 210) on a row
    // at (100, 200) it is (30, 10), so a pointer at (300, 400) puts the image at (270, 390).
    m_dragHotSpot = POINT{hotSpot.x - rowOrigin.x(), hotSpot.y - rowOrigin.y()};
    auto* image = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    image->setAttribute(Qt::WA_ShowWithoutActivating);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->setPixmap(m_tree->viewport()->grab(row));
    image->setWindowOpacity(0.7);
    image->move(rowOrigin);
    image->show();
    m_dragImage = image;
    // While the button stays down the last move repeats, so that the tree scrolls at its edges.
    auto* timer = new QTimer(m_tree);
    timer->setInterval(100);
    // The scrolling itself is left to onDragMove, which gets the same point again every 100 ms
    // even if the pointer rests.
    QObject::connect(timer, &QTimer::timeout, [this] {
        if (m_dragging && m_callbacks.onDragMove && (QApplication::mouseButtons() & Qt::LeftButton))
            m_callbacks.onDragMove(m_lastDragPoint);
    });
    timer->start();
    m_dragTimer = timer;
    // With the grab, moves and the release reach OnMouse from outside the tree as well.
    m_tree->viewport()->grabMouse();
    SetDragCursor(0);
}

void CTreeCtrl::EndDragLoop()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_tree->viewport()->releaseMouse();
    delete m_dragTimer;
    m_dragTimer = nullptr;
    delete m_dragImage;
    m_dragImage = nullptr;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void CTreeCtrl::EndDragWith(bool drop)
{
    // Mouse grab, image and cursor are gone before the owner hears of the end, so its answer to a
    // drop runs with the mouse free.
    EndDragLoop();
    if (m_callbacks.onDragEnd)
        m_callbacks.onDragEnd(drop);
}

void CTreeCtrl::SetDragCursor(int kind)
{
    const QCursor cursor(kind == 2   ? Qt::ForbiddenCursor
                         : kind == 1 ? Qt::DragCopyCursor
                                     : Qt::ArrowCursor);
    // Override cursors form a stack. Replacing the top one lets the owner call this on each move
    // without piling up cursors.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(cursor);
    else
        QApplication::setOverrideCursor(cursor);
}
