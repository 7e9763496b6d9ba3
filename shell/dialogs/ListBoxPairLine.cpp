/*
 * Paints a stepped line in the gap between two neighbouring lists, in a child widget that fills
 * that gap. Scroll and selection signals from both lists just request a repaint, and each repaint
 * works the points out afresh from the lists, so no row or height is stored. The lists are held by
 * reference and must still exist when the widget paints.
 */
#include "shell/dialogs/ListBoxPairLine.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QPainter>
#include <QPen>
#include <QScrollBar>

#include <algorithm>

CListBoxPairLine::CListBoxPairLine(QListWidget& left, QListWidget& right)
    : QWidget(left.parentWidget()), m_left(left), m_right(right)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    for (QListWidget* list : {&m_left, &m_right}) {
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { update(); });
        connect(list, &QListWidget::currentRowChanged, this, [this] { update(); });
    }
    Refresh();
    show();
}

void CListBoxPairLine::Refresh()
{
    const QRect left = m_left.geometry();
    const QRect right = m_right.geometry();
    const int top = std::min(left.top(), right.top());
    const int bottom = std::max(left.bottom(), right.bottom());
    // QRect::right() is the last pixel inside the rectangle, hence the 1 on both sides: a list at
    // x 10, 100 wide, has right() 109, and the band starts at 110.
    setGeometry(QRect(QPoint(left.right() + 1, top), QPoint(right.left() - 1, bottom)));
    update();
}

std::optional<CListBoxPairLine::TAnchor> CListBoxPairLine::AnchorOf(const QListWidget& list)
{
    const QWidget* viewport = list.viewport();
    int row = -1;
    if (list.selectionMode() == QAbstractItemView::MultiSelection ||
        list.selectionMode() == QAbstractItemView::ExtendedSelection) {
        for (int n = 0; n < list.count(); ++n) {
            if (!list.item(n)->isSelected())
                continue;
            // Set before the test below, so the last selected row remains when the loop finds none
            // at or below the top edge.
            row = n;
            if (list.visualItemRect(list.item(n)).top() >= 0)
                break;
        }
    } else {
        row = list.currentRow();
    }
    if (row < 0 || row >= list.count())
        return std::nullopt;
    const QRect box = list.visualItemRect(list.item(row));
    const QPoint origin = viewport->mapTo(list.parentWidget(), QPoint(0, 0));
    const int top = origin.y();
    const int bottom = top + viewport->height();
    // Row rectangles are relative to the viewport, so its origin is added: origin 40, row top 20
    // and height 16 give 40 + 20 + 8 = 68.
    TAnchor anchor{top + box.top() + box.height() / 2, true};
    if (anchor.y < top) {
        anchor.y = top;
        anchor.inView = false;
    } else if (anchor.y > bottom) {
        anchor.y = bottom;
        anchor.inView = false;
    }
    return anchor;
}

std::vector<QPoint> CListBoxPairLine::GetLinePoints() const
{
    const std::optional<TAnchor> left = AnchorOf(m_left);
    const std::optional<TAnchor> right = AnchorOf(m_right);
    if (!left || !right || (!left->inView && !right->inView))
        return {};
    const int leftX = 0;
    const int rightX = width() - 1;
    const int middle = leftX + (rightX - leftX) / 2;
    // Anchors are in the parent's coordinates, painting in the widget's own, so the widget's y
    // comes off.
    const int leftY = left->y - y();
    const int rightY = right->y - y();
    std::vector<QPoint> points;
    if (left->inView)
        points.push_back(QPoint(leftX, leftY));
    points.push_back(QPoint(middle, leftY));
    points.push_back(QPoint(middle, rightY));
    if (right->inView)
        points.push_back(QPoint(rightX, rightY));
    return points;
}

void CListBoxPairLine::paintEvent(QPaintEvent*)
{
    const std::vector<QPoint> points = GetLinePoints();
    if (points.size() < 2)
        return;
    QPainter painter(this);
    painter.setPen(
        QPen(palette().color(QPalette::ButtonText), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPolyline(points.data(), int(points.size()));
}
