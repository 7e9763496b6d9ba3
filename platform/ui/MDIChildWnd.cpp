#include "platform/ui/MDIChildWnd.h"

#include "platform/ui/Document.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/View.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

CMDIChildWnd::CMDIChildWnd() = default;

CMDIChildWnd::~CMDIChildWnd()
{
    if (m_frame)
        m_frame->RemoveChild(this);
    if (m_view) {
        if (CDocument* doc = m_view->GetDocument())
            doc->RemoveView(m_view.get());
        m_view.reset();
    }
    // The sub-window belongs to the MDI area, so it would outlive the child: it is hidden at once
    // (a maximised window is never seen restored while it goes) and deleted once the event that
    // closed it is over. Without the area the sub-window has gone with it already.
    if (QMdiSubWindow* sub = m_frame && m_frame->GetMdiArea() ? GetSubWindow() : nullptr) {
        sub->hide();
        sub->deleteLater();
    }
}

bool CMDIChildWnd::Create(CMDIFrameWnd* frame, std::unique_ptr<CView> view, const char* title)
{
    m_frame = frame;
    m_view = std::move(view);
    auto* sub = new QMdiSubWindow;
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowTitle(QString::fromLatin1(title ? title : ""));
    Attach(sub);
    QWidget* content = new QWidget;
    content->setMinimumSize(200, 150);
    sub->setWidget(content);
    QWidget* viewWidget = CreateViewWidget(content);
    if (m_view) {
        m_view->Attach(viewWidget);
        m_view->SetUsesBackingImage(true);
        m_view->m_frame = this;
        SetActiveView(m_view.get());
    }
    frame->GetMdiArea()->addSubWindow(sub);
    frame->AddChild(this);
    sub->show();
    return true;
}

QWidget* CMDIChildWnd::CreateViewWidget(QWidget* client)
{
    return client;
}

QMdiSubWindow* CMDIChildWnd::GetSubWindow() const
{
    return qobject_cast<QMdiSubWindow*>(m_widget);
}

void CMDIChildWnd::MDIActivate()
{
    if (m_frame && GetSubWindow())
        m_frame->GetMdiArea()->setActiveSubWindow(GetSubWindow());
}

void CMDIChildWnd::CloseChild()
{
    if (m_frame)
        m_frame->RemoveChild(this);
    if (QMdiSubWindow* sub = GetSubWindow())
        sub->hide();
    QTimer::singleShot(0, [this] { delete this; });
}

bool CMDIChildWnd::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI)
{
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, code, cmdUI))
        return true;
    return DispatchOwn(id, code, cmdUI);
}

bool CMDIChildWnd::HandleWidgetEvent(QWidget* widget, QEvent* event)
{
    if (widget == m_widget && event->type() == QEvent::Close) {
        event->ignore();
        CloseChild();
        return true;
    }
    return CFrameWnd::HandleWidgetEvent(widget, event);
}
