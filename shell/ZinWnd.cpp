/*
 * Runs the MDI child window that shows one score: it sizes the view inside the client widget,
 * reacts to activation and closing, and reports and restores its position. CreateViewWidget makes
 * the client wrapper whose OnSize calls RecalcLayout, so layout does nothing before it has run.
 * Activation arrives through a Qt signal, while a Close event is turned into OnClose, where the
 * document may refuse. The document pointer is not owned and may be null, in which case the title
 * is empty and the default size uses fixed numbers.
 */
#include "shell/ZinWnd.h"

#include "foundation/Input.h"
#include "foundation/Strings.h"
#include "model/ZinDoc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MouseState.h"
#include "shell/ViewHost.h"
#include "shell/ZinView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kTextScoreTitle = 6060; // "Score : "
// Pixels added around the paper of a default placement.
constexpr int kDefaultMargin = 12;

} // namespace

// The client widget of the score window: it lays the view and the rulers out whenever its size
// changes.
class CZinWnd::CClientArea : public CWnd
{
public:
    explicit CClientArea(CZinWnd& owner) : m_owner(owner) {}
    void OnSize(int, int) override { m_owner.RecalcLayout(); }

private:
    CZinWnd& m_owner;
};

CZinWnd::CZinWnd() = default;

CWnd* CZinWnd::GetClientWnd()
{
    return m_client.get();
}

// Defined here because unique_ptr needs the complete CClientArea to delete it, and the header only
// declares that class.
CZinWnd::~CZinWnd() = default;

CZinView* CZinWnd::GetZinView() const
{
    return dynamic_cast<CZinView*>(GetActiveView());
}

QWidget* CZinWnd::CreateViewWidget(QWidget* client)
{
    m_client = std::make_unique<CClientArea>(*this);
    m_client->Attach(client);
    auto* viewWidget = new QWidget(client);
    viewWidget->setAttribute(Qt::WA_OpaquePaintEvent);
    viewWidget->setFocusPolicy(Qt::StrongFocus);
    viewWidget->setMouseTracking(true);
    viewWidget->setGeometry(client->rect());
    if (QMdiSubWindow* sub = GetSubWindow()) {
        if (QMdiArea* area = sub->mdiArea()) {
            // The area signals for each of its children, and with null when none is active, hence
            // the comparison. Passing sub as the context object makes Qt drop the connection when
            // the sub-window is destroyed.
            QObject::connect(area, &QMdiArea::subWindowActivated, sub,
                             [this, sub](QMdiSubWindow* active) {
                                 if (active == sub)
                                     OnMDIActivate(true);
                             });
        }
    }
    return viewWidget;
}

void CZinWnd::RecalcLayout()
{
    // Size events can arrive before the view or its widget exists; those passes are skipped.
    CZinView* view = GetZinView();
    if (!m_client || !view || !view->GetWidget())
        return;
    QRect rect = m_client->GetClientRect();
    view->CalcWindowRect(rect, CScrollView32::kAdjustBorder);
    view->MoveViewWindow(rect);
}

void CZinWnd::OnMDIActivate(bool activate)
{
    // Cleared first, so an activation by keyboard or by a click on the caption leaves no mark from
    // an earlier click.
    m_clickActivated = 0;
    if (!activate)
        return;
    CZinView* view = GetZinView();
    if (view && view->GetWidget() && IsMouseButtonDown()) {
        const QPoint cursor = CMouseState::GetCursorPos();
        // The cursor position is in screen coordinates, so the view's rectangle is mapped there
        // before the test.
        const QRect viewRect(view->GetWidget()->mapToGlobal(QPoint(0, 0)),
                             view->GetWidget()->size());
        if (viewRect.contains(cursor))
            m_clickActivated = 1;
    }
    if (view)
        view->OnActivateView(true);
    else if (m_document)
        m_document->Activate();
}

void CZinWnd::OnClose()
{
    if (!m_document) {
        CloseChild();
        return;
    }
    if (!GetViewHost().CanCloseDocument(*m_document))
        return;
    // The template takes over the whole closing here, so CloseChild is called only on the path
    // without a template.
    if (CDocTemplate* docTemplate = m_document->GetDocTemplate()) {
        docTemplate->CloseDocument(m_document);
        return;
    }
    m_document->OnCloseDocument();
    CloseChild();
}

bool CZinWnd::HandleWidgetEvent(QWidget* widget, QEvent* event)
{
    if (widget == GetWidget() && event->type() == QEvent::Close) {
        // Ignoring the event keeps Qt from closing the widget itself; OnClose decides whether the
        // window goes.
        event->ignore();
        OnClose();
        return true;
    }
    return CMDIChildWnd::HandleWidgetEvent(widget, event);
}

std::string CZinWnd::GetTitleText() const
{
    if (!m_document)
        return std::string();
    std::string text = GetResString(kTextScoreTitle) + m_document->GetPlainTitle();
    if (m_document->IsModified())
        text += "*";
    return text;
}

void CZinWnd::OnUpdateFrameTitle(bool addToTitle)
{
    const std::string text = addToTitle ? GetTitleText() : std::string();
    if (QWidget* widget = GetWidget())
        widget->setWindowTitle(QString::fromLatin1(text.c_str()));
}

void CZinWnd::GetPlacement(bool& maximized, RECT& rect) const
{
    QMdiSubWindow* sub = GetSubWindow();
    maximized = sub && sub->isMaximized();
    // A maximised or minimised window reports the rectangle it would return to, not the one it
    // fills now.
    const QRect normal =
        sub ? (sub->isMaximized() || sub->isMinimized() ? sub->normalGeometry() : sub->geometry())
            : QRect();
    // The right edge is left + width because QRect::right() is one less: left 10 and width 50 give
    // 60. Without a sub-window the result is all zeros, which SetPlacement replaces with the
    // default.
    rect = RECT{normal.left(), normal.top(), normal.left() + normal.width(),
                normal.top() + normal.height()};
}

SIZE CZinWnd::GetFrameExtra() const
{
    QMdiSubWindow* sub = GetSubWindow();
    QStyle* style = sub ? sub->style() : QApplication::style();
    const int bar = style->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const int caption = style->pixelMetric(QStyle::PM_TitleBarHeight);
    return SIZE{bar + 2 * frame + CRuler::kThickness,
                bar + 2 * frame + caption + CRuler::kThickness};
}

RECT CZinWnd::DefaultPlacement() const
{
    QMdiSubWindow* sub = GetSubWindow();
    int paperWidth = 612;
    int paperHeight = 792;
    if (m_document) {
        paperWidth = m_document->GetZoomedPaper().GetWidth();
        paperHeight = m_document->GetZoomedPaper().GetHeight();
    }
    const SIZE extra = GetFrameExtra();
    const int left = sub ? sub->geometry().left() : 0;
    return RECT{left, 0, left + paperWidth + extra.cx + kDefaultMargin,
                paperHeight + extra.cy + kDefaultMargin};
}

bool CZinWnd::SetPlacement(bool maximized, const RECT& r)
{
    QMdiSubWindow* sub = GetSubWindow();
    if (!sub)
        return false;
    const QMdiArea* area = sub->mdiArea();
    const QRect client = area ? area->viewport()->rect() : QRect();
    const int frame = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    // The rectangle fitted into the client area; an empty result means no room there.
    auto fit = [&](const RECT& wanted) {
        // Negative corners move to 0 with the size kept. The size is then cut to the room left: in
        // a client 800 wide with a frame of 4, left 700 and width 300 give 96. Left 900 gives a
        // negative width, which counts as no room.
        const int top = std::max<int32_t>(0, wanted.top);
        const int left = std::max<int32_t>(0, wanted.left);
        int width = wanted.right - wanted.left;
        int height = wanted.bottom - wanted.top;
        if (!client.isEmpty()) {
            height = std::min(height, client.height() - top - frame);
            width = std::min(width, client.width() - left - frame);
        }
        return QRect(left, top, width, height);
    };
    QRect normal;
    if (r.right - r.left > 0 && r.bottom - r.top > 0)
        normal = fit(r);
    if (normal.width() <= 0 || normal.height() <= 0)
        normal = fit(DefaultPlacement());
    if (normal.width() <= 0 || normal.height() <= 0)
        return false;
    // The geometry must be set in the normal state and before maximising, so that a maximised
    // window later returns to this rectangle.
    if (sub->isMaximized() || sub->isMinimized())
        sub->showNormal();
    sub->setGeometry(normal);
    if (maximized)
        sub->showMaximized();
    return true;
}
