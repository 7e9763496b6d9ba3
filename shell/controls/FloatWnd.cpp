/*
 * Builds a tool window from a holder widget that stacks a gripper over a drawing surface, and
 * keeps it hidden or shown through the frame. Create does the whole set-up in one pass, ending
 * with the derived class's view. A filter on the floating window turns its close event into Hide.
 * m_trackLimits is shared: SetTrackLimits fills it and applies it to the window, and LoadState
 * clamps a stored size to it. Keys go to ActiveNumeric while there is one, otherwise to OnKey.
 */
#include "shell/controls/FloatWnd.h"

#include "foundation/Messages.h"
#include "foundation/Strings.h"
#include "platform/Registry.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"
#include "shell/Desktop.h"
#include "shell/controls/Numeric.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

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
        // Ignoring the event tells Qt to keep the window open, and returning true below keeps the
        // event from reaching the window at all.
        event->ignore();
        m_owner->Hide();
        return true;
    }

private:
    CFloatWnd* m_owner;
};

// The gripper of a docked tool window: two raised lines beside the title.
class CFloatGripper : public QWidget
{
public:
    explicit CFloatGripper(CFloatWnd* owner) : m_owner(owner)
    {
        setFixedHeight(kHeight);
        setFocusPolicy(Qt::NoFocus);
    }
    static constexpr int kHeight = 16; // pixels

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        painter.setPen(palette().color(QPalette::ButtonText));
        const QString title = QString::fromLatin1(m_owner->GetTitle().c_str());
        const QRect text = rect().adjusted(4, 0, 0, 0);
        QRect used;
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, title, &used);
        // The lines start 6 pixels after the title as actually drawn, or at the left margin when
        // there is no title.
        const int left = title.isEmpty() ? 4 : used.right() + 6;
        // With a height of 16 the light lines fall at y 6 and 9, each with a dark line directly
        // below it, at 7 and 10.
        for (int y : {kHeight / 2 - 2, kHeight / 2 + 1}) {
            painter.setPen(light);
            painter.drawLine(left, y, width() - 4, y);
            painter.setPen(dark);
            painter.drawLine(left, y + 1, width() - 4, y + 1);
        }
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
    // The filter has no parent, so it must be freed here; Qt drops a destroyed filter from the
    // object it watched.
    delete m_closeFilter;
}

QWidget* CFloatWnd::GetBarWidget() const
{
    return m_holder;
}

bool CFloatWnd::Create(int titleId, const QRect& rect)
{
    CWinApp* app = AfxGetApp();
    // Without an application the frame is null, which the other overload answers with false.
    return Create(app ? app->m_pMainWnd : nullptr, titleId, rect);
}

bool CFloatWnd::Create(CFrameWnd* frame, int titleId, const QRect& rect)
{
    // A holder that already exists means Create has run, so a second call is refused and changes
    // nothing.
    if (!frame || !frame->GetMainWindow() || m_holder)
        return false;
    m_holder = new QWidget(frame->GetMainWindow());
    auto* layout = new QVBoxLayout(m_holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_gripper = new CFloatGripper(this);
    layout->addWidget(m_gripper);
    auto* surface = new QWidget;
    // Without tracking, Qt reports moves only while a button is down, and OnMouseMoveHook would
    // miss plain hovering.
    surface->setMouseTracking(true);
    layout->addWidget(surface);
    // This object is bound to the surface, while GetBarWidget returns the holder around it, so the
    // gripper stays outside the area the view fills.
    Attach(surface);
    Register(frame, UINT(NextSerial()));
    SetWindowText(GetResString(titleId).c_str());
    SetBarStyle(GetBarStyle() | CBRS_SIZE_DYNAMIC);
    EnableDocking(0);
    // Only the corner is used here; the rectangle's size is applied to the floating window below.
    Float(rect.topLeft());
    ShowBar(false);
    if (m_floatWindow) {
        m_closeFilter = new CFloatCloseFilter(this);
        m_floatWindow->installEventFilter(m_closeFilter);
        m_floatWindow->resize(rect.size());
    }
    // Comes after the resize, so a rectangle smaller than the minimum is enlarged by Qt when the
    // limits are set.
    SetTrackLimits();
    UpdateGripper();
    // Comes last so that a derived class finds the surface attached and the limits set. The base
    // version returns null, which SizeView accepts.
    m_childView = CreateView();
    return true;
}

void CFloatWnd::UpdateGripper()
{
    // A floating window has its own title bar.
    if (m_gripper)
        m_gripper->setVisible(GetPlace() != kFloating);
}

bool CFloatWnd::IsGripperShown() const
{
    // isHidden looks at the gripper's own state, so the answer holds even while the whole bar is
    // hidden.
    return m_gripper && !m_gripper->isHidden();
}

std::string CFloatWnd::GetStateKey(const std::string& keyPath) const
{
    // For example, path "Bars" and id 5 give "Bars-SCBar-5".
    return keyPath + "-SCBar-" + std::to_string(GetDlgCtrlID());
}

void CFloatWnd::SaveState(const std::string& keyPath) const
{
    if (!m_floatWindow)
        return;
    HKEY key = nullptr;
    if (RegCreateKeyA(HKEY_CURRENT_USER, GetStateKey(keyPath).c_str(), &key) != ERROR_SUCCESS)
        return;
    const DWORD size[2] = {DWORD(m_floatWindow->width()), DWORD(m_floatWindow->height())};
    RegSetValueExA(key, "sizeFloatCX", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&size[0]), 4);
    RegSetValueExA(key, "sizeFloatCY", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&size[1]), 4);
    RegCloseKey(key);
}

void CFloatWnd::LoadState(const std::string& keyPath)
{
    HKEY key = nullptr;
    if (!m_floatWindow ||
        RegOpenKeyA(HKEY_CURRENT_USER, GetStateKey(keyPath).c_str(), &key) != ERROR_SUCCESS)
        return;
    DWORD size[2] = {0, 0};
    bool read = true;
    const char* const names[2] = {"sizeFloatCX", "sizeFloatCY"};
    for (int n = 0; n < 2; ++n) {
        // The byte count is both input and output of the query, so it is set afresh for each
        // value.
        DWORD type = 0, bytes = 4;
        // After one failure the remaining query is skipped, and a single bad value makes LoadState
        // keep the present size.
        read = read &&
               RegQueryValueExA(key, names[n], nullptr, &type, reinterpret_cast<BYTE*>(&size[n]),
                                &bytes) == ERROR_SUCCESS &&
               type == REG_DWORD && bytes == 4;
    }
    RegCloseKey(key);
    // A size from a larger screen, or a damaged one, is brought within the limits.
    const QRect limits = m_trackLimits;
    // The upper bound of 65536 also keeps the casts to int below from turning negative.
    if (!read || size[0] == 0 || size[1] == 0 || size[0] > 0x10000 || size[1] > 0x10000)
        return;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With limits of 100 to 1920 across, a stored 3000 becomes 1920 and a stored 50
    // becomes 100.
    const int cx = std::clamp(int(size[0]), limits.left(), std::max(limits.left(), limits.right()));
    const int cy = std::clamp(int(size[1]), limits.top(), std::max(limits.top(), limits.bottom()));
    m_floatWindow->resize(cx, cy);
}

void CFloatWnd::SetTrackLimits()
{
    const QRect screen = ScreenArea();
    // The rectangle serves as four separate numbers. Built from two points, QRect keeps right and
    // bottom exactly as given: a 1920 x 1040 screen gives 100, 100, 1920 and 1016.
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
    // The view keeps its top offset and gives up that much height: with cy 300 and a top of 20 it
    // becomes 280 high.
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
    // Keys without a navigation code are dropped here; the others join typed characters in OnChar,
    // so an active number field gets them first.
    if (const int code = CDesktop::TranslateNavigationKey(vk))
        OnChar(UINT(code), flags);
}
