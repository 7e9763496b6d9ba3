/*
 * Holds the pointer to a single frame window and forwards document, visibility and redraw requests
 * to it. Create has to succeed first: until then, and again after OnFrameDestroyed, m_frame is
 * null and the other calls do nothing or return false or null. OnIdle compares the cursor's track
 * and time with the values last sent and tells the document's views about a difference.
 */
#include "shell/graphic/GraphicWndMgr.h"

#include "model/ZinDoc.h"
#include "foundation/Strings.h"
#include "platform/ui/MDIFrameWnd.h"
#include "resources/CommandIds.h"
#include "shell/graphic/PianoRollView.h"
#include "shell/graphic/PianoRollViewFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

constexpr int kTextGraphicTitle = 6020; // "Graphic : "

} // namespace

CGraphicWndMgr::CGraphicWndMgr() = default;

CGraphicWndMgr::~CGraphicWndMgr()
{
    // At the program's end the window's widgets may be gone already: the frame is only deleted.
    delete m_frame;
}

bool CGraphicWndMgr::Create(CMDIFrameWnd* main)
{
    // A second call makes no new window and reports success, since one exists.
    if (m_frame || !main)
        return m_frame != nullptr;
    auto* frame = new CPianoRollViewFrame(this);
    // m_frame already points to the frame while CreateFrame runs; on failure it is cleared before
    // the delete, so nothing can reach the dying frame through it.
    m_frame = frame;
    if (!frame->CreateFrame(main, kStartRect)) {
        m_frame = nullptr;
        delete frame;
        return false;
    }
    return true;
}

void CGraphicWndMgr::SetDocument(CZinDoc* document)
{
    if (!m_frame)
        return;
    std::string caption = GetResString(kTextGraphicTitle);
    if (document)
        caption += document->GetPlainTitle();
    if (QMdiSubWindow* sub = m_frame->GetSubWindow())
        sub->setWindowTitle(QString::fromLatin1(caption.c_str()));
    m_frame->SetDocument(document);
}

void CGraphicWndMgr::Show()
{
    if (!m_frame)
        return;
    if (QMdiSubWindow* sub = m_frame->GetSubWindow()) {
        sub->show();
        m_frame->MDIActivate();
    }
}

void CGraphicWndMgr::Hide()
{
    if (!m_frame)
        return;
    QMdiSubWindow* sub = m_frame->GetSubWindow();
    if (!sub)
        return;
    // The area is fetched before hiding. If the hidden window is still the active one, the next
    // takes over, so that activation does not stay on a window nobody sees.
    QMdiArea* area = sub->mdiArea();
    sub->hide();
    if (area && area->activeSubWindow() == sub)
        area->activateNextSubWindow();
}

bool CGraphicWndMgr::IsVisible() const
{
    QMdiSubWindow* sub = m_frame ? m_frame->GetSubWindow() : nullptr;
    // isHidden tells only of an explicit hide, so a window covered by others still counts as
    // visible.
    return sub && !sub->isHidden();
}

void CGraphicWndMgr::OnIdle()
{
    CPianoRollView* pianoRoll = m_frame ? m_frame->GetPianoRoll() : nullptr;
    CZinDoc* doc = pianoRoll ? pianoRoll->GetZinDoc() : nullptr;
    if (!doc)
        return;
    m_frame->OnIdleUpdate();
    const int track = doc->GetCursor().trackIndex;
    if (track != m_lastTrack) {
        // Stored before the views are told, so a nested idle pass does not send the same change
        // again.
        m_lastTrack = track;
        doc->UpdateAllViews(nullptr, kHintCurrentTrack);
    }
    const int32_t time = doc->GetCursorTime();
    if (time != m_lastTime) {
        m_lastTime = time;
        doc->UpdateAllViews(nullptr, kHintCursorTime);
    }
}

void CGraphicWndMgr::OnDocNotify(int hint)
{
    if (hint != kCmdScoreChanged || !m_frame)
        return;
    for (int row = CPianoRollViewFrame::kRollRow; row < CPianoRollViewFrame::kRows; ++row)
        if (CView* pane = m_frame->GetPane(row, CPianoRollViewFrame::kMainColumn))
            pane->Invalidate();
}

bool CGraphicWndMgr::InvalidatePanes(CView* except)
{
    return m_frame && m_frame->InvalidatePanes(except);
}

CView* CGraphicWndMgr::GetPane(int row, int column) const
{
    return m_frame ? m_frame->GetPane(row, column) : nullptr;
}

void CGraphicWndMgr::OnFrameDestroyed()
{
    m_frame = nullptr; // nothing may reach the window any more
}
