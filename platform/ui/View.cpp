/*
 * Routes commands from a view to its document and drives printing. OnFilePrint and
 * OnFilePrintPreview both fill a CPrintInfo, have it accepted by OnPreparePrinting and hand a
 * device context to RunPrintLoop, which calls the virtual print steps page by page. They differ in
 * the startPage and endPage callbacks: a printer's pages are started and ended on the device, a
 * preview's are painted on one reused image and copied.
 */
#include "platform/ui/View.h"

#include "platform/MessageBox.h"
#include "platform/Printers.h"
#include "platform/gdi/PreviewDC.h"
#include "platform/gdi/PrinterDC.h"
#include "platform/ui/Document.h"
#include "platform/ui/PrintInfo.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kPdfDotsPerInch = 600;

// The sheets of a preview, one below the other, in a window of their own.
void ShowPreviewPages(const std::vector<QImage>& pages, const std::string& title)
{
    if (IsMessageBoxTestMode())
        return;
    QDialog dialog;
    dialog.setWindowTitle(QString::fromLatin1(title.c_str()));
    auto* layout = new QVBoxLayout(&dialog);
    auto* scroll = new QScrollArea(&dialog);
    auto* sheets = new QWidget;
    auto* column = new QVBoxLayout(sheets);
    for (const QImage& page : pages) {
        auto* label = new QLabel(sheets);
        label->setPixmap(QPixmap::fromImage(page));
        label->setFrameShape(QFrame::Box);
        column->addWidget(label);
    }
    scroll->setWidget(sheets);
    layout->addWidget(scroll);
    dialog.resize(900, 700);
    dialog.exec();
}

} // namespace

bool CView::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI)
{
    if (DispatchOwn(id, code, cmdUI))
        return true;
    return m_document && m_document->OnCmdMsg(id, code, cmdUI);
}

// A maximum of 0xFFFF stands for an unknown count. The test is strictly greater, so the page
// numbered GetMinPage still prints.
void CView::OnPrepareDC(CDC*, CPrintInfo* info)
{
    // Without a known page count, printing stops after the first page.
    if (info && info->GetMaxPage() == 0xFFFF && info->m_nCurPage > info->GetMinPage())
        info->m_bContinuePrinting = false;
}

bool CView::DoPreparePrinting(CPrintInfo* info)
{
    if (info->m_bPreview)
        return true;
    // Direct printing builds the choice without the dialog: the requested printer, or else the
    // default one, and the boxes already ticked in the request.
    if (info->m_bDirect) {
        info->m_choice = TPrintChoice();
        info->m_choice.printerName = info->m_request.printerName;
        if (info->m_choice.printerName.empty()) {
            TPrinterInfo printer;
            if (!GetDefaultPrinter(printer))
                return false;
            info->m_choice.printerName = printer.name;
        }
        for (const TPrintCheckBox& box : info->m_request.checkBoxes)
            if (box.checked)
                info->m_choice.checked.push_back(box.id);
        return true;
    }
    info->m_request.minPage = int(info->GetMinPage());
    info->m_request.maxPage = int(info->GetMaxPage());
    std::optional<TPrintChoice> choice = RunPrintDialog(info->m_request);
    if (!choice)
        return false;
    info->m_choice = *choice;
    return true;
}

// The range is read after OnBeginPrinting, and its end again before each page, so that step may
// still change it. Each way out of the loop reaches OnEndPrinting, which can therefore release
// what OnBeginPrinting set up.
void CView::RunPrintLoop(CDC* dc, CPrintInfo* info, const std::function<bool()>& startPage,
                         const std::function<bool()>& endPage)
{
    OnBeginPrinting(dc, info);
    for (info->m_nCurPage = info->GetFromPage(); info->m_nCurPage <= info->GetToPage();
         ++info->m_nCurPage) {
        // Comes before startPage, so that stopping here does not leave a started, blank page
        // behind.
        OnPrepareDC(dc, info);
        if (!info->m_bContinuePrinting)
            break;
        if (!startPage())
            break;
        const SIZE sheet = dc->GetSurfaceSize();
        info->m_rectDraw = RECT{0, 0, sheet.cx, sheet.cy};
        OnPrint(dc, info);
        if (!endPage())
            break;
    }
    OnEndPrinting(dc, info);
}

void CView::OnFilePrint(bool direct)
{
    CPrintInfo info;
    info.m_bDirect = direct;
    if (!OnPreparePrinting(&info))
        return;
    std::unique_ptr<CPrinterDC> dc =
        info.m_choice.outputFile.empty()
            ? CPrinterDC::CreatePrinter(info.m_choice.printerName)
            : CPrinterDC::CreatePdf(info.m_choice.outputFile, kPdfDotsPerInch, info.m_sheetWidth,
                                    info.m_sheetHeight);
    if (!dc || dc->StartDoc(info.m_docName.c_str()) <= 0)
        return;
    bool failed = false;
    RunPrintLoop(
        dc.get(), &info,
        [&] {
            failed = dc->StartPage() <= 0;
            return !failed;
        },
        [&] {
            failed = dc->EndPage() <= 0;
            return !failed;
        });
    // A loop ended by m_bContinuePrinting leaves failed false and finishes the job normally; only
    // a page that could not be started or ended aborts it.
    if (failed)
        dc->AbortDoc();
    else
        dc->EndDoc();
}

void CView::OnFilePrintPreview(int dpi)
{
    CPrintInfo info;
    info.m_bPreview = true;
    if (!OnPreparePrinting(&info))
        return;
    // Cleared only once preparing has succeeded, so a refused preview keeps the earlier pages.
    m_previewPages.clear();
    // Sheet sizes count in 1/72 inch: a width of 612 at 96 dpi gives 612 * 96 / 72 = 816 pixels.
    const int width = std::max(1, info.m_sheetWidth * dpi / 72);
    const int height = std::max(1, info.m_sheetHeight * dpi / 72);
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    CPreviewDC dc(&sheet, dpi);
    RunPrintLoop(
        &dc, &info,
        [&] {
            sheet.fill(Qt::white);
            return true;
        },
        [&] {
            // A deep copy, since the same sheet is wiped and painted again for the next page.
            m_previewPages.push_back(sheet.copy());
            return true;
        });
    ShowPreviewPages(m_previewPages, info.m_docName);
}
