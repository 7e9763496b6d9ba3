/*
 * Puts a row or grid of buttons on one plain surface widget inside a Qt tool bar, with the places
 * computed here instead of by a Qt layout. Create comes first: it makes the surface, without which
 * LoadToolBar refuses and Layout does nothing. LoadToolBar fills m_items from the resource, and
 * MakeButton gives each command a button with an action. GetItemRect is the one source of
 * positions; a change of items, borders or rows ends in Layout, which moves the buttons there and
 * sizes the surface to fit.
 */
#include "platform/ui/ToolBar.h"

#include "platform/ResourceStrings.h"
#include "platform/gdi/BitmapStrip.h"
#include "platform/ui/CommandText.h"
#include "platform/ui/FrameWnd.h"
#include "resources/toolbars/ToolBarResource.h"

#include <QAction>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// Image `index` of the strip `bitmapId`, light grey made transparent; null when there is none.
QImage StripImage(UINT bitmapId, int width, int index)
{
    // A width of 0 or less gives a null image here and is not passed on to the strip cutter.
    return width > 0 ? CutTransparentStripImage(int(bitmapId), width, index) : QImage();
}

} // namespace

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() = default;

bool CToolBar::Create(CFrameWnd* frame, DWORD style, UINT id)
{
    // Once m_bar is set a second call fails, so one object makes one bar at most.
    if (!frame || !frame->GetMainWindow() || m_bar)
        return false;
    m_bar = new QToolBar(frame->GetMainWindow());
    m_bar->setFloatable(false);
    m_bar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_bar->hide();
    // The surface has no parent until addWidget hands it to the tool bar. Like the bar it refuses
    // the keyboard focus, so a click on it leaves the focus where the user was working.
    auto* surface = new QWidget;
    surface->setMouseTracking(true);
    surface->setFocusPolicy(Qt::NoFocus);
    Attach(surface);
    m_bar->addWidget(surface);
    m_style = style;
    Register(frame, id);
    Layout();
    return true;
}

QToolBar* CToolBar::GetToolBar() const
{
    return m_bar;
}

QWidget* CToolBar::GetBarWidget() const
{
    return m_bar;
}

bool CToolBar::LoadToolBar(UINT resourceId)
{
    const TToolBarResource* resource = FindToolBarResource(resourceId);
    if (!resource || !m_widget)
        return false;
    // The items hold bare pointers, so the buttons go before the list is cleared; each action is a
    // child of its button and goes with it. Rows set earlier are dropped, borders stay.
    for (TItem& item : m_items)
        delete item.button;
    m_items.clear();
    m_columns = 0;
    // MakeButton looks the resource up again by this id, so it must be set before the loop.
    m_resourceId = resourceId;
    m_buttonSize = SIZE{resource->imageWidth + 7, resource->imageHeight + 7};
    // Counts buttons only, since separators have no image in the strip: the ids 10, 0, 11 take
    // image 0, none and image 1.
    int image = 0;
    for (int n = 0; n < resource->count; ++n) {
        TItem item;
        item.id = resource->items[n];
        item.separator = item.id == 0;
        item.width = item.separator ? kSeparatorWidth : m_buttonSize.cx;
        if (!item.separator)
            MakeButton(item, image++);
        m_items.push_back(item);
    }
    Layout();
    return true;
}

void CToolBar::MakeButton(TItem& item, int imageIndex)
{
    const TToolBarResource* resource = FindToolBarResource(m_resourceId);
    auto* button = new QToolButton(m_widget);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    auto* action = new QAction(button);
    const QImage image = StripImage(m_resourceId, resource ? resource->imageWidth : 16, imageIndex);
    if (!image.isNull())
        action->setIcon(QIcon(QPixmap::fromImage(image)));
    action->setToolTip(CommandText(item.id, 1));
    action->setStatusTip(CommandText(item.id, 0));
    action->setData(item.id); // the command a click in context help mode asks about
    button->setDefaultAction(action);
    button->setIconSize(
        QSize(resource ? resource->imageWidth : 16, resource ? resource->imageHeight : 15));
    const UINT id = item.id;
    // Transparent to the mouse, the button lets a press fall through to the surface. Its action is
    // then not handed to the frame either.
    if (!ButtonsTakeClicks())
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
    else if (m_frame)
        m_frame->AddToolAction(action, id, ButtonStatesFromFrame());
    // A child added to a surface that is already visible stays hidden until it is shown.
    button->show();
    item.button = button;
}

QAction* CToolBar::GetItemAction(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    QToolButton* button = m_items[std::size_t(index)].button;
    return button ? button->defaultAction() : nullptr;
}

UINT CToolBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[std::size_t(index)].id : 0;
}

RECT CToolBar::GetItemRect(int index) const
{
    if (index < 0 || index >= GetCount())
        return RECT{};
    // In one row the widths before the item add up: behind a button and a separator, item 2 starts
    // at 6 + 23 + 8 = 37.
    int x = m_borders.left;
    for (int n = 0; n < index; ++n)
        x += m_items[std::size_t(n)].width;
    const TItem& item = m_items[std::size_t(index)];
    // In rows each cell has the button size. With 3 columns item 5 stands in column 2 of row 1:
    // left 6 + 2 * 23 = 52, top 2 + 22 = 24.
    if (m_columns > 0) {
        const int left = m_borders.left + (index % m_columns) * m_buttonSize.cx;
        const int top = m_borders.top + (index / m_columns) * m_buttonSize.cy;
        return RECT{left, top, left + m_buttonSize.cx, top + m_buttonSize.cy};
    }
    return RECT{x, m_borders.top, x + item.width, m_borders.top + m_buttonSize.cy};
}

void CToolBar::SetRows(int rows)
{
    const int count = GetCount();
    for (const TItem& item : m_items)
        if (item.separator)
            return; // rows are for bars of buttons only
    // The division rounds down, which can add a row but not lose one: 10 buttons in 3 rows give 3
    // columns and so 4 rows, the last with a single button.
    if (rows <= 1 || count <= 1)
        m_columns = 0;
    else
        m_columns = std::max(1, count / rows); // at least the rows asked for
    if (m_columns >= count)
        m_columns = 0;
    Layout();
}

int CToolBar::GetRows() const
{
    if (m_columns <= 0)
        return 1;
    return (GetCount() + m_columns - 1) / m_columns;
}

void CToolBar::SetButtonText(int index, const QString& text, int pixelSize)
{
    if (index < 0 || index >= GetCount())
        return;
    QToolButton* button = m_items[std::size_t(index)].button;
    if (!button)
        return;
    // The font is set before the text is measured with it. A pixelSize of 0 keeps the font the
    // button has, also one set by an earlier call.
    if (pixelSize > 0) {
        QFont font = button->font();
        font.setPixelSize(pixelSize);
        button->setFont(font);
    }
    const QFontMetrics metrics(button->font());
    button->defaultAction()->setText(
        metrics.elidedText(text, Qt::ElideRight, std::max(0, int(m_buttonSize.cx) - 4)));
    button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount())
        return;
    TItem& item = m_items[std::size_t(index)];
    item.id = id;
    item.separator = (style & TBBS_SEPARATOR) != 0;
    // The pointer is cleared with the button because Layout and GetItemAction test it. The width
    // counts for separators only; 0 or less means the standard 8.
    if (item.separator) {
        delete item.button;
        item.button = nullptr;
        item.width = width > 0 ? width : kSeparatorWidth;
    } else {
        item.width = m_buttonSize.cx;
    }
    Layout();
}

void CToolBar::SetBorders(int left, int top, int right, int bottom)
{
    m_borders = RECT{left, top, right, bottom};
    Layout();
}

void CToolBar::Layout()
{
    if (!m_widget)
        return;
    // The largest right and bottom edges count, since in rows the last item may stand left of
    // others. With no items the surface still gets the height of one row.
    int width = m_borders.left;
    int bottom = m_borders.top + m_buttonSize.cy;
    for (int n = 0; n < GetCount(); ++n) {
        const RECT r = GetItemRect(n);
        if (QToolButton* button = m_items[std::size_t(n)].button)
            button->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        width = std::max<int>(width, r.right);
        bottom = std::max<int>(bottom, r.bottom);
    }
    width += m_borders.right;
    const int height = bottom + m_borders.bottom;
    m_widget->setFixedSize(width, height);
}
