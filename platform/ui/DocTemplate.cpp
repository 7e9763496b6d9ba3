/*
 * Builds a document with its view and child frame from three factories, and takes the whole set
 * down again. A document enters the owned list only after it has opened; closing detaches its
 * views, deletes their frames and finally destroys the document.
 */
#include "platform/ui/DocTemplate.h"

#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/View.h"

#include <algorithm>

CDocTemplate::CDocTemplate(UINT resourceId, TDocFactory doc, TFrameFactory frame, TViewFactory view)
    : m_resourceId(resourceId), m_makeDoc(std::move(doc)), m_makeFrame(std::move(frame)),
      m_makeView(std::move(view))
{
}

CDocTemplate::~CDocTemplate()
{
    // CloseDocument erases the entry it is given, so each pass shortens the list.
    while (!m_documents.empty())
        CloseDocument(m_documents.back().get());
}

CDocument* CDocTemplate::OpenDocumentFile(const char* path, CMDIFrameWnd* mainFrame)
{
    std::unique_ptr<CDocument> doc = m_makeDoc();
    // Set before opening, so the document can already reach its template there.
    doc->m_template = this;
    bool ok = path ? doc->OnOpenDocument(path) : doc->OnNewDocument();
    // Only the local pointer owns the document so far, so returning here destroys it.
    if (!ok)
        return nullptr;
    if (path)
        doc->SetPathName(path);
    CDocument* result = doc.get();
    m_documents.push_back(std::move(doc));
    if (mainFrame)
        CreateNewFrame(result, mainFrame);
    return result;
}

CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CMDIFrameWnd* mainFrame)
{
    std::unique_ptr<CView> view = m_makeView();
    CView* viewPtr = view.get();
    doc->AddView(viewPtr);
    CMDIChildWnd* child = m_makeFrame ? m_makeFrame() : new CMDIChildWnd;
    // Ownership of the view passes on here; viewPtr stays for the calls below.
    child->Create(mainFrame, std::move(view), doc->GetTitle().c_str());
    viewPtr->OnInitialUpdate();
    child->MDIActivate();
    return child;
}

void CDocTemplate::CloseDocument(CDocument* doc)
{
    auto it = std::find_if(m_documents.begin(), m_documents.end(),
                           [doc](const std::unique_ptr<CDocument>& d) { return d.get() == doc; });
    if (it == m_documents.end())
        return;
    doc->OnCloseDocument();
    // Walks a copy, because RemoveView erases from the document's own list.
    for (CView* view : std::vector<CView*>(doc->GetViews())) {
        CMDIChildWnd* child = view->GetParentFrame();
        // Detached while the view still exists; the frame is deleted after that.
        doc->RemoveView(view);
        delete child;
    }
    m_documents.erase(it);
}
