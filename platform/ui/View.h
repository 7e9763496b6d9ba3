#pragma once
// A view: the window that shows a document inside a child frame. Commands it does not handle go
// on to its document. Printing runs the classic loop: OnPreparePrinting (which shows the print
// dialog through DoPreparePrinting), OnBeginPrinting, then for every page OnPrepareDC and, while
// printing goes on, OnPrint, and at the end OnEndPrinting. Print preview runs the same loop on
// pictures of the sheets and shows them.
#include "platform/ui/Wnd.h"

#include <QImage>

#include <functional>

#include <vector>

class CDocument;
class CMDIChildWnd;
class CPrintInfo;
class CDC;

class CView : public CWnd
{
public:
    CDocument* GetDocument() const { return m_document; }
    CMDIChildWnd* GetParentFrame() const { return m_frame; }

    // After the view and its document are connected.
    virtual void OnInitialUpdate() {}
    // The document changed; hint says what (the sender's meaning).
    virtual void OnUpdate(CView* sender, LPARAM hint) {}

    bool OnCmdMsg(UINT id, int code, CCmdUI* cmdUI) override;

    // A scroll request: the horizontal scroll code (SB_*) in the low byte, the vertical one in the
    // high byte, 0xFF for none; pos for the thumb codes. True when the view scrolled (with
    // doScroll clear: when it would). A plain view does not scroll.
    virtual bool OnScroll(UINT scrollCode, int pos, bool doScroll) { return false; }

    // ---- printing
    virtual bool OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info) {}
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
    virtual void OnPrint(CDC* dc, CPrintInfo* info) {}
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info) {}
    // Shows the print dialog of info's request (not when printing directly or previewing);
    // false when it was cancelled or there is nothing to print to.
    bool DoPreparePrinting(CPrintInfo* info);
    // Prints the document: with the dialog, or directly to the chosen printer.
    void OnFilePrint(bool direct = false);
    // Prints to pictures of the sheets (dpi dots per inch) and shows them. The pictures of the
    // last preview stay for GetPreviewPages.
    void OnFilePrintPreview(int dpi = 96);
    const std::vector<QImage>& GetPreviewPages() const { return m_previewPages; }

protected:
    // Shows document without entering the view in its list (a window whose document's own view
    // walk reaches it another way).
    void SetViewDocument(CDocument* document) { m_document = document; }

private:
    // The print loop over the pages on dc.
    void RunPrintLoop(CDC* dc, CPrintInfo* info, const std::function<bool()>& startPage,
                      const std::function<bool()>& endPage);

    friend class CDocument;
    friend class CMDIChildWnd;
    CDocument* m_document = nullptr;
    CMDIChildWnd* m_frame = nullptr;
    std::vector<QImage> m_previewPages;
};
