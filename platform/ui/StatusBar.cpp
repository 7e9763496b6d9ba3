/*
 * Draws a row of panes on one widget placed inside a QStatusBar and keeps each pane's id, style,
 * width and text in a single list. Painting and partial repaints both take their rectangles from
 * GetItemRect, which works them out afresh from the list and the widget's present size, so no
 * positions are stored. Changes to the list take effect by asking the widget to repaint. Create
 * comes first, since until there is a widget text is measured in a default font and no pane
 * stretches.
 */
#include "platform/ui/StatusBar.h"

#include "platform/ResourceStrings.h"
#include "platform/ui/FrameWnd.h"

#include <QFontMetrics>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>

CStatusBar::CStatusBar() = default;

CStatusBar::~CStatusBar() = default;

// Fails without a frame or main window, and on a second call, because m_bar is already set.
bool CStatusBar::Create(CFrameWnd* frame, DWORD style, UINT id)
{
    QMainWindow* window = frame ? frame->GetMainWindow() : nullptr;
    if (!window || m_bar)
        return false;
    m_bar = new QStatusBar(window);
    m_bar->setSizeGripEnabled(true);
    auto* surface = new QWidget;
    surface->setMinimumHeight(kHeight);
    surface->setMouseTracking(true);
    surface->setFocusPolicy(Qt::NoFocus);
    Attach(surface);
    m_usesBacking = true; // OnPaint draws the panes
    // Stretch factor 1 lets the drawing surface fill the QStatusBar's width, which GetItemRect
    // shares out.
    m_bar->addWidget(surface, 1);
    window->setStatusBar(m_bar);
    m_style = style;
    m_place = kDockBottom;
    EnableDocking(CBRS_ALIGN_BOTTOM);
    Register(frame, id);
    // The panes are searched at each message, so SetIndicators may run later; every pane with id 0
    // gets the text.
    frame->SetMessageBar(this, [this](const std::string& text) {
        for (int n = 0; n < GetCount(); ++n)
            if (m_panes[std::size_t(n)].id == 0)
                SetPaneText(n, text);
    });
    return true;
}

QWidget* CStatusBar::GetBarWidget() const
{
    return m_bar;
}

void CStatusBar::PlaceDocked(QMainWindow* window, EPlace)
{
    // Setting a status bar makes QMainWindow discard the previous one, so this is done only when
    // ours is not the one found.
    if (window->findChild<QStatusBar*>() != m_bar)
        window->setStatusBar(m_bar);
}

int CStatusBar::GetTextWidth(const std::string& text) const
{
    const QFont font = m_widget ? m_widget->font() : QFont();
    return QFontMetrics(font).horizontalAdvance(QString::fromLatin1(text.c_str()));
}

// Replaces all panes and their texts; a bad argument leaves the old ones standing. An id of 0 or
// one without a string starts empty with width 0.
bool CStatusBar::SetIndicators(const UINT* ids, int count)
{
    if (count < 0 || (count > 0 && !ids))
        return false;
    m_panes.clear();
    for (int n = 0; n < count; ++n) {
        TPane pane;
        pane.id = ids[n];
        if (const char* text = pane.id ? FindResourceString(pane.id) : nullptr)
            pane.text = text;
        pane.width = GetTextWidth(pane.text);
        pane.style = pane.id == 0 ? SBPS_NOBORDERS : SBPS_NORMAL;
        m_panes.push_back(pane);
    }
    if (m_widget)
        m_widget->update();
    return true;
}

// The pane keeps its text even when the id changes. The whole bar is repainted because a new width
// or style can move other panes.
void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount())
        return;
    TPane& pane = m_panes[std::size_t(index)];
    pane.id = id;
    pane.style = style;
    pane.width = width;
    if (m_widget)
        m_widget->update();
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    id = style = 0;
    width = 0;
    if (index < 0 || index >= GetCount())
        return;
    const TPane& pane = m_panes[std::size_t(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

void CStatusBar::SetPaneText(int index, const std::string& text)
{
    if (index < 0 || index >= GetCount() || m_panes[std::size_t(index)].text == text)
        return;
    m_panes[std::size_t(index)].text = text;
    // Text never alters a pane's width here, so only its own rectangle needs repainting.
    if (m_widget) {
        const RECT r = GetItemRect(index);
        m_widget->update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    }
}

std::string CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[std::size_t(index)].text : std::string();
}

RECT CStatusBar::GetItemRect(int index) const
{
    if (index < 0 || index >= GetCount())
        return RECT{};
    const int height = m_widget ? std::max(m_widget->height(), int(kHeight)) : kHeight;
    auto extent = [this](int n) {
        const TPane& pane = m_panes[std::size_t(n)];
        return pane.width + 2 * kPaneBorder;
    };
    // The stretching pane ends where the fixed panes after it begin.
    int stretch = -1;
    // If several panes have the stretch style, the last one wins and the others keep their set
    // widths.
    for (int n = 0; n < GetCount(); ++n)
        if (m_panes[std::size_t(n)].style & SBPS_STRETCH)
            stretch = n;
    int x = 0;
    for (int n = 0; n < index; ++n)
        x += extent(n) + kPaneGap;
    int right = x + extent(index);
    if (index == stretch && m_widget) {
        int after = 0;
        for (int n = index + 1; n < GetCount(); ++n)
            after += extent(n) + kPaneGap;
        // With widths 100 (stretching), 40 and 30 in a bar 400 wide, the later panes need 46 + 36
        // = 82, so this one runs from 0 to 318. The maximum keeps it at its own width when the bar
        // is too narrow.
        right = std::max(right, m_widget->width() - after);
    } else if (stretch >= 0 && index > stretch && m_widget) {
        int after = 0;
        for (int n = index; n < GetCount(); ++n)
            after += extent(n) + kPaneGap;
        // Panes after the stretching one are placed from the right edge. In the same example they
        // start at 400 - 82 + 2 = 320 and 400 - 36 + 2 = 366, and the last ends at 400. In a
        // narrow bar the position counted from the left wins, so panes run off the right edge
        // instead of overlapping.
        x = std::max(x, m_widget->width() - after + kPaneGap);
        right = x + extent(index);
    }
    return RECT{x, 2, right, height - 2};
}

void CStatusBar::OnSize(int, int)
{
    // A new width moves the stretching pane's end and every pane after it, so everything is
    // redrawn.
    if (m_widget)
        m_widget->update();
}

void CStatusBar::OnPaint(QPainter& painter)
{
    if (!m_widget)
        return;
    painter.fillRect(m_widget->rect(), m_widget->palette().window());
    painter.setFont(m_widget->font());
    const QPalette palette = m_widget->palette();
    for (int n = 0; n < GetCount(); ++n) {
        const TPane& pane = m_panes[std::size_t(n)];
        const RECT r = GetItemRect(n);
        const QRect area(r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (!(pane.style & SBPS_NOBORDERS)) {
            // A sunken edge: shadow above and left, light below and right.
            painter.setPen(palette.color(QPalette::Dark));
            painter.drawLine(area.topLeft(), area.topRight());
            painter.drawLine(area.topLeft(), area.bottomLeft());
            painter.setPen(palette.color(QPalette::Light));
            painter.drawLine(area.bottomLeft(), area.bottomRight());
            painter.drawLine(area.topRight(), area.bottomRight());
        }
        // A disabled pane shows no text (the status bar's controls stand in such panes).
        if (pane.text.empty() || (pane.style & SBPS_DISABLED))
            continue;
        painter.setPen(palette.color(QPalette::WindowText));
        // The inset takes back the border that GetItemRect added on both sides, leaving exactly
        // the pane's width for the text.
        painter.drawText(area.adjusted(kPaneBorder, 0, -kPaneBorder, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromLatin1(pane.text.c_str()));
    }
}
