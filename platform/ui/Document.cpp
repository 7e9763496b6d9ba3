/*
 * Links a document to its views, which it points to but does not own, and carries out its file
 * commands. Closing runs through SaveModified, which may lead to DoFileSave and from there to
 * DoSaveAs; a false from any of them stops the close. Only then does the template destroy the
 * document.
 */
#include "platform/ui/Document.h"

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ResourceStrings.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "resources/CommandIds.h"

#include <algorithm>

CDocument::CDocument()
{
    AddCommand(kCmdFileClose, [this] { OnFileClose(); });
    AddCommand(kCmdFileSave, [this] { DoFileSave(); });
    AddCommand(kCmdFileSaveAs, [this] { DoSaveAs(); });
}

CDocument::~CDocument()
{
    // Views may outlive the document, so their back pointers are cleared.
    for (CView* view : m_views)
        view->m_document = nullptr;
}

void CDocument::AddView(CView* view)
{
    // Adding a view twice keeps one entry, so it is not updated twice.
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
    view->m_document = this;
}

void CDocument::RemoveView(CView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    // A view added to another document since then keeps that link.
    if (view->m_document == this)
        view->m_document = nullptr;
}

TViewPosition CDocument::GetFirstViewPosition() const
{
    // Positions count from 1, which leaves 0 free to mean the end.
    return m_views.empty() ? 0 : 1;
}

CView* CDocument::GetNextView(TViewPosition& position) const
{
    if (position <= 0 || std::size_t(position) > m_views.size()) {
        position = 0;
        return nullptr;
    }
    CView* view = m_views[std::size_t(position - 1)];
    // With two views the position goes from 1 to 2 and then to 0.
    position = std::size_t(position) < m_views.size() ? position + 1 : 0;
    return view;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint)
{
    // The walk is finished before the first OnUpdate, so a view list changed by an update cannot
    // disturb the positions.
    std::vector<CView*> views;
    for (TViewPosition position = GetFirstViewPosition(); position != 0;)
        if (CView* view = GetNextView(position))
            views.push_back(view);
    for (CView* view : views)
        if (view != sender)
            view->OnUpdate(sender, hint);
}

namespace {

constexpr UINT kAskToSave = 61456; // "Save changes to %s?"
constexpr UINT kAppName = 146;

} // namespace

bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;
    const char* format = FindResourceString(kAskToSave);
    std::string question = format ? format : "Save changes to %s?";
    // The title is put in as plain text, not through a format call, so a percent sign in it stays
    // as it is.
    if (std::size_t at = question.find("%s"); at != std::string::npos)
        question.replace(at, 2, m_title);
    const char* caption = FindResourceString(kAppName);
    switch (
        MessageBox(question.c_str(), caption ? caption : "", MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDNO:
        return true;
    case IDYES:
        // Yes alone is not enough: a cancelled file dialog or a failed write gives false and keeps
        // the document open.
        return DoFileSave();
    // Cancel, and any other result, counts as a refusal to close.
    default:
        return false;
    }
}

bool CDocument::DoFileSave()
{
    if (m_path.empty())
        return DoSaveAs();
    return OnSaveDocument(m_path.c_str());
}

bool CDocument::DoSaveAs()
{
    TFileDialogRequest request;
    request.save = true;
    request.fileName = m_title;
    if (m_template) {
        request.filter = m_template->GetFileFilter();
        request.defaultExtension = m_template->GetDefaultExtension();
    }
    request.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    std::optional<std::string> chosen = RunFileDialog(request);
    if (!chosen)
        return false;
    if (!OnSaveDocument(chosen->c_str()))
        return false;
    // The path changes only after the write succeeded, so a failed Save As leaves the document
    // tied to its earlier file.
    m_path = *chosen;
    if (CWinApp* app = AfxGetApp())
        app->AddToRecentFileList(m_path);
    return true;
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    if (m_template)
        m_template->CloseDocument(this); // this document is gone now
}
