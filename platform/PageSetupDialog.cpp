/*
 * Loads the request into a QPrinter, lets the dialog edit that printer and reads the chosen setup
 * back from it. In test mode the request is recorded and the queue answers instead, before any
 * printer object is created.
 */
#include "platform/PageSetupDialog.h"

#include "platform/MessageBox.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <deque>

namespace {

std::vector<TPageSetup> gRecorded;
std::deque<std::optional<TPageSetup>> gAnswers;

} // namespace

std::optional<TPageSetup> RunPageSetupDialog(const TPageSetup& request)
{
    if (IsMessageBoxTestMode()) {
        gRecorded.push_back(request);
        if (gAnswers.empty())
            return std::nullopt;
        // The outer test is for an empty queue; a queued empty optional comes out here and means
        // Cancel as well.
        std::optional<TPageSetup> answer = gAnswers.front();
        gAnswers.pop_front();
        return answer;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!request.printerName.empty()) {
        QPrinterInfo info =
            QPrinterInfo::printerInfo(QString::fromLocal8Bit(request.printerName.c_str()));
        // An unknown name leaves the printer QPrinter picked by itself.
        if (!info.isNull())
            printer.setPrinterName(info.printerName());
    }
    if (printer.printerName().isEmpty())
        printer.setOutputFormat(QPrinter::PdfFormat); // no printer here: the sheet of a PDF file
    // ExactMatch keeps an unusual sheet at its own size instead of snapping it to a standard size
    // close by.
    if (request.paperWidth > 0 && request.paperHeight > 0)
        printer.setPageSize(QPageSize(QSizeF(request.paperWidth, request.paperHeight),
                                      QPageSize::Point, QString(), QPageSize::ExactMatch));
    printer.setPageOrientation(request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPageSetupDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    TPageSetup chosen;
    chosen.printerName = printer.printerName().toLocal8Bit().toStdString();
    // The page size is upright whatever the orientation, which is returned separately.
    const QSizeF sheet = printer.pageLayout().pageSize().size(QPageSize::Point);
    // Adding 0.5 rounds to the nearest point: 841.9 becomes 842, where the cast alone would give
    // 841.
    chosen.paperWidth = int(sheet.width() + 0.5);
    chosen.paperHeight = int(sheet.height() + 0.5);
    chosen.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    return chosen;
}

const std::vector<TPageSetup>& GetRecordedPageSetupDialogs()
{
    return gRecorded;
}

void ClearRecordedPageSetupDialogs()
{
    // Queued answers are kept for later dialogs.
    gRecorded.clear();
}

void QueuePageSetupAnswer(std::optional<TPageSetup> setup)
{
    gAnswers.push_back(std::move(setup));
}
