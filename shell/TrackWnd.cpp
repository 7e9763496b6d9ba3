/*
 * Keeps one grid view in step with one document. The document pointer is held here as well as in
 * the view, so it can be set before the view exists, and CreateView hands it over. Keys, layout
 * and notifications are passed on only while there is a view. Create publishes the window through
 * a file-wide pointer, which the destructor clears.
 */
#include "shell/TrackWnd.h"

#include "foundation/Strings.h"
#include "model/ZinDoc.h"
#include "resources/CommandIds.h"
#include "shell/TrackView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

CTrackWnd* gTrackWnd = nullptr;
const QRect kTrackWndPlace(60, 100, 314, 150); // screen pixels where it first floats

} // namespace

CTrackWnd::CTrackWnd() = default;

CTrackWnd::~CTrackWnd()
{
    // Another instance may have taken the pointer since, so only the window it names clears it.
    if (gTrackWnd == this)
        gTrackWnd = nullptr;
    if (m_view)
        m_view->DestroyWindow();
}

CTrackWnd* CTrackWnd::Get()
{
    return gTrackWnd;
}

bool CTrackWnd::Create(CFrameWnd* frame)
{
    if (!CFloatWnd::Create(frame, kTitle, kTrackWndPlace))
        return false;
    gTrackWnd = this;
    SetDocument(nullptr);
    return true;
}

CWnd* CTrackWnd::CreateView()
{
    auto view = std::make_unique<CTrackView>();
    // The view becomes a member only once its window exists, so after a failure m_view stays null
    // and the other methods skip it.
    if (!view->CreateIn(this))
        return nullptr;
    m_view = std::move(view);
    m_view->SetDocument(m_doc);
    if (QWidget* surface = GetWidget())
        m_view->LayoutIn(surface->width(), surface->height());
    return m_view.get();
}

void CTrackWnd::SetDocument(CZinDoc* document)
{
    m_doc = document;
    std::string title = GetResString(kTitle);
    if (document)
        title += document->GetPlainTitle();
    SetWindowText(title.c_str());
    if (m_view)
        m_view->SetDocument(document);
}

void CTrackWnd::Show()
{
    if (m_view)
        m_view->BuildRows();
    SetTrackLimits();
    CFloatWnd::Show();
}

void CTrackWnd::Hide()
{
    CFloatWnd::Hide();
}

void CTrackWnd::OnKey(UINT code, UINT flags)
{
    if (m_view)
        m_view->OnKey(code, flags);
}

void CTrackWnd::SetTrackLimits()
{
    QSize largest(kFirstMaxWidth, kFirstMaxHeight);
    if (m_view) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        largest = QSize(area.width() - kScreenAllowance, area.height() - kScreenAllowance);
    }
    // Two sizes packed as corners, not a rectangle on the screen: without a view they are (300,
    // 200) and (400, 300), and width() would give 101, since QRect counts both edges.
    m_trackLimits = QRect(QPoint(kMinWidth, kMinHeight), QPoint(largest.width(), largest.height()));
    if (m_floatWindow) {
        m_floatWindow->setMinimumSize(kMinWidth, kMinHeight);
        // On a very small screen the area less the allowance can fall below the minimum; the
        // minimum then wins.
        m_floatWindow->setMaximumSize(std::max(kMinWidth, largest.width()),
                                      std::max(kMinHeight, largest.height()));
    }
}

void CTrackWnd::SizeView(int cx, int cy)
{
    if (m_view)
        m_view->LayoutIn(cx, cy);
}

void CTrackWnd::OnDocNotify(int hint)
{
    if (!m_view)
        return;
    // Tracks added or taken away since the rows were built: the rows are built again first.
    if (m_view->CountsOtherTracks())
        m_view->BuildRows();
    switch (hint) {
    case kCmdTrackOutputChanged:
    case kCmdTracksChanged:
    case kCmdThruChanged:
        if (IsVisible() && m_doc)
            m_view->RedrawTrackRows(m_doc->GetCursor().trackIndex, hint);
        return;
    case kCmdScoreChanged:
        m_view->BuildRows();
        m_view->InvalidateContent(nullptr);
        SetTrackLimits();
        return;
    default:
        return;
    }
}
