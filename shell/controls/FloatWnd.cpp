#include "shell/controls/FloatWnd.h"

#include "foundation/Messages.h"
#include "foundation/Strings.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"
#include "shell/Desktop.h"
#include "shell/controls/Numeric.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The floating window's close box hides the tool window instead of closing it.
class CFloatCloseFilter : public QObject
{
public:
    explicit CFloatCloseFilter(CFloatWnd* owner) : m_owner(owner) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore();
        m_owner->Hide();
        return true;
    }

private:
    CFloatWnd* m_owner;
};

QRect ScreenArea()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

} // namespace

CFloatWnd::CFloatWnd() = default;

CFloatWnd::~CFloatWnd()
{
    delete m_closeFilter;
}

QWidget* CFloatWnd::GetBarWidget() const
{
    return m_holder;
}

bool CFloatWnd::Create(int titleId, const QRect& rect)
{
    CWinApp* app = AfxGetApp();
    return Create(app ? app->m_pMainWnd : nullptr, titleId, rect);
}

bool CFloatWnd::Create(CFrameWnd* frame, int titleId, const QRect& rect)
{
    if (!frame || !frame->GetMainWindow() || m_holder)
        return false;
    m_holder = new QWidget(frame->GetMainWindow());
    auto* layout = new QVBoxLayout(m_holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* surface = new QWidget;
    surface->setMouseTracking(true);
    layout->addWidget(surface);
    Attach(surface);
    Register(frame, UINT(NextSerial()));
    SetWindowText(GetResString(titleId).c_str());
    SetBarStyle(GetBarStyle() | CBRS_SIZE_DYNAMIC);
    EnableDocking(0);
    Float(rect.topLeft());
    ShowBar(false);
    if (m_floatWindow) {
        m_closeFilter = new CFloatCloseFilter(this);
        m_floatWindow->installEventFilter(m_closeFilter);
        m_floatWindow->resize(rect.size());
    }
    SetTrackLimits();
    m_childView = CreateView();
    return true;
}

void CFloatWnd::SetTrackLimits()
{
    const QRect screen = ScreenArea();
    m_trackLimits = QRect(QPoint(kMinimumSize, kMinimumSize),
                          QPoint(screen.width(), screen.height() - kScreenAllowance));
    if (m_floatWindow) {
        m_floatWindow->setMinimumSize(m_trackLimits.left(), m_trackLimits.top());
        m_floatWindow->setMaximumSize(
            std::min(m_trackLimits.right(), screen.width()),
            std::min(m_trackLimits.bottom(), screen.height() - kScreenAllowance));
    }
}

void CFloatWnd::Hide()
{
    if (m_frame)
        m_frame->ShowControlBar(this, false, false);
}

void CFloatWnd::Show()
{
    if (m_frame)
        m_frame->ShowControlBar(this, true, false);
}

bool CFloatWnd::IsVisible() const
{
    return IsBarShown();
}

void CFloatWnd::SizeView(int cx, int cy)
{
    if (!m_childView || !m_childView->GetWidget())
        return;
    QWidget* view = m_childView->GetWidget();
    const int top = view->geometry().top();
    view->resize(cx, cy - top);
}

void CFloatWnd::OnSize(int cx, int cy)
{
    SizeView(cx, cy);
}

void CFloatWnd::OnMouseMove(UINT flags, QPoint point)
{
    OnMouseMoveHook(point.x(), point.y(), flags);
}

void CFloatWnd::OnChar(UINT ch, UINT flags)
{
    if (ActiveNumeric)
        ActiveNumeric->OnKey(int16_t(ch), int16_t(flags));
    else
        OnKey(ch, flags);
}

void CFloatWnd::OnKeyDown(UINT vk, UINT flags)
{
    if (const int code = CDesktop::TranslateNavigationKey(vk))
        OnChar(UINT(code), flags);
}
