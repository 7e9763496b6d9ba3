#pragma once
// The diagnostics window ("Debug Bar"): a developer's view of the score's records, the header strip
// above the list of the current track-bar. It is made hidden when the program starts, follows the
// active document, is shown by command 4400 and only hidden by its close box. It changes nothing
// and is not refreshed while the score changes, only when it gets a document or is shown.
#include "platform/ui/Wnd.h"
#include "shell/DebugHeader.h"

#include <memory>

class CDebugView;
class CZinDoc;
class QScrollArea;

class CDebugWnd : public CWnd
{
public:
    CDebugWnd();
    ~CDebugWnd() override;

    // Makes the window hidden, owned by owner (the main frame); false when it cannot be made.
    bool Create(CWnd* owner);
    void SetDocument(CZinDoc* doc);
    CZinDoc* GetDocument() const { return m_doc; }
    // Shows it with the document and redraws it at once.
    void ShowWith(CZinDoc* doc);

    CDebugHeader& GetHeader() { return m_header; }
    CDebugView* GetView() const { return m_view.get(); }

    void OnSize(int cx, int cy) override;

private:
    CZinDoc* m_doc = nullptr;
    CDebugHeader m_header;
    std::unique_ptr<CDebugView> m_view;
    QScrollArea* m_scroll = nullptr;
};
