#pragma once
// What a view's print loop (CView::OnFilePrint, CView::OnFilePrintPreview) tells the view's
// printing operations: direct printing or preview, the page range, the page being printed (the
// view may move it back or on), whether printing goes on, the print dialog's request and the
// choice made in it, and the sheet size of a PDF file.
#include "platform/PrintDialog.h"
#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <string>

class CPrintInfo
{
public:
    void SetMinPage(UINT page) { m_minPage = page; }
    void SetMaxPage(UINT page) { m_maxPage = page; }
    UINT GetMinPage() const { return m_minPage; }
    UINT GetMaxPage() const { return m_maxPage; }
    // Without a page range in the dialog, the whole document.
    UINT GetFromPage() const { return m_minPage; }
    UINT GetToPage() const { return m_maxPage; }

    bool m_bDirect = false;  // printing without the dialog
    bool m_bPreview = false; // print preview
    bool m_bContinuePrinting = true;
    UINT m_nCurPage = 1; // the page being printed, from 1
    RECT m_rectDraw{};   // the sheet's printable area in device units
    TPrintDialogRequest m_request;
    TPrintChoice m_choice;
    int m_sheetWidth = 612; // points: the sheet of a PDF file
    int m_sheetHeight = 792;
    std::string m_docName;

private:
    UINT m_minPage = 1;
    UINT m_maxPage = 0xFFFF;
};
