#pragma once
// A document template: resource id (menu, accelerators, title) and how to make the document,
// the child frame and the view of one kind of document. It owns the documents it opened.
#include "platform/ui/CmdTarget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDocument;
class CMDIChildWnd;
class CMDIFrameWnd;
class CView;

class CDocTemplate : public CCmdTarget
{
public:
    using TDocFactory = std::function<std::unique_ptr<CDocument>()>;
    using TFrameFactory = std::function<CMDIChildWnd*()>;
    using TViewFactory = std::function<std::unique_ptr<CView>()>;

    CDocTemplate(UINT resourceId, TDocFactory doc, TFrameFactory frame, TViewFactory view);
    ~CDocTemplate() override;

    UINT GetResourceId() const { return m_resourceId; }
    // The filter and default extension (without its full stop) a document's Save As offers.
    void SetFileFilter(std::string filter, std::string defaultExtension)
    {
        m_filter = std::move(filter);
        m_defaultExtension = std::move(defaultExtension);
    }
    const std::string& GetFileFilter() const { return m_filter; }
    const std::string& GetDefaultExtension() const { return m_defaultExtension; }
    // A new document (path null) or the one in the file, shown in a new child of mainFrame.
    // Null when the document refused to open (nothing is left behind).
    CDocument* OpenDocumentFile(const char* path, CMDIFrameWnd* mainFrame);
    // A further child window with a view on doc.
    CMDIChildWnd* CreateNewFrame(CDocument* doc, CMDIFrameWnd* mainFrame);
    // Closes every view of doc and deletes it.
    void CloseDocument(CDocument* doc);
    const std::vector<std::unique_ptr<CDocument>>& Documents() const { return m_documents; }

private:
    UINT m_resourceId;
    TDocFactory m_makeDoc;
    TFrameFactory m_makeFrame;
    TViewFactory m_makeView;
    std::vector<std::unique_ptr<CDocument>> m_documents;
    std::string m_filter;
    std::string m_defaultExtension;
};
