/*
 * Builds a top-level Qt window with a fixed header strip above a scroll area that holds the list
 * view. Create must succeed before ShowWith can show anything; SetDocument may come earlier, but
 * then only stores the pointer. Resizing changes the scroll area alone.
 */
#include "shell/DebugWnd.h"

#include "shell/DebugView.h"

#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace {

const QRect kDebugWndPlace(40, 100, 500, 300); // screen pixels, where it first opens
constexpr int kHeaderWidth = 1000;

} // namespace

CDebugWnd::CDebugWnd() = default;

CDebugWnd::~CDebugWnd()
{
    // Header and list go before the frame, because deleting a QWidget also deletes its child
    // widgets.
    m_header.DestroyWindow();
    if (m_view)
        m_view->DestroyWindow();
    DestroyWindow();
}

bool CDebugWnd::Create(CWnd* owner)
{
    if (GetWidget())
        return true;
    auto* frame = new QWidget(owner ? owner->GetWidget() : nullptr, Qt::Window);
    frame->setWindowTitle(QStringLiteral("Debug Bar"));
    frame->setGeometry(kDebugWndPlace);
    Attach(frame);
    if (!m_header.Create(this, nullptr, QRect(0, 0, kHeaderWidth, CDebugHeader::kHeight), 2, 2))
        return false;
    m_scroll = new QScrollArea(frame);
    m_scroll->setGeometry(0, CDebugHeader::kHeight, frame->width(),
                          frame->height() - CDebugHeader::kHeight);
    m_scroll->setBackgroundRole(QPalette::Base);
    m_view = std::make_unique<CDebugView>();
    m_view->CreateChild(nullptr, QRect(QPoint(0, 0), m_view->GetTotalSize()));
    // setWidget reparents the list's widget to the scroll area, while m_view keeps owning the
    // CDebugView object.
    m_scroll->setWidget(m_view->GetWidget());
    m_scroll->show();
    return true;
}

void CDebugWnd::SetDocument(CZinDoc* doc)
{
    m_doc = doc;
    if (m_view)
        m_view->SetDocument(doc);
}

void CDebugWnd::ShowWith(CZinDoc* doc)
{
    SetDocument(doc);
    QWidget* frame = GetWidget();
    if (!frame)
        return;
    // Also brings a minimised or maximised window back to its normal size.
    frame->showNormal();
    frame->raise();
    m_header.InvalidateRect(nullptr, true);
    if (m_view)
        m_view->Invalidate();
    frame->repaint();
}

// A height below the header's gives the list height 0, not a negative one.
void CDebugWnd::OnSize(int cx, int cy)
{
    // The list fills the window below the header.
    if (m_scroll)
        m_scroll->setGeometry(0, CDebugHeader::kHeight, cx,
                              std::max(0, cy - CDebugHeader::kHeight));
}
