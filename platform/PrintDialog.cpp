/*
 * Prepares a QPrinter from the request, runs the print dialog on it and gathers the choice from
 * two places: printer, file and copies from the QPrinter, the program's own options from the check
 * boxes. In test mode the request is recorded and the next queued answer returned before any Qt
 * object is made.
 */
#include "platform/PrintDialog.h"

#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>
#include <QWidget>

#include <deque>

namespace {

std::vector<TPrintDialogRequest> gRecorded;
std::deque<std::optional<TPrintChoice>> gAnswers;

} // namespace

std::optional<TPrintChoice> RunPrintDialog(const TPrintDialogRequest& request)
{
    if (IsMessageBoxTestMode()) {
        gRecorded.push_back(request);
        if (gAnswers.empty())
            return std::nullopt;
        std::optional<TPrintChoice> answer = gAnswers.front();
        gAnswers.pop_front();
        return answer;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!request.printerName.empty()) {
        QPrinterInfo info =
            QPrinterInfo::printerInfo(QString::fromLocal8Bit(request.printerName.c_str()));
        // A name the system does not know leaves QPrinter's own selection in place.
        if (!info.isNull())
            printer.setPrinterName(info.printerName());
    }
    printer.setFromTo(request.minPage, request.maxPage);
    QPrintDialog dialog(&printer);
    dialog.setMinMax(request.minPage, request.maxPage);
    // setOptions replaces the whole set, so printing to a file is offered only when the request
    // adds it here.
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (request.printToFile)
        options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    // Runs parallel to request.checkBoxes: entry i belongs to request entry i, which is how the
    // ids are found after the dialog closes. Skipping or reordering a box in one list alone would
    // return wrong ids.
    std::vector<QCheckBox*> boxes;
    if (!request.checkBoxes.empty()) {
        auto* page = new QWidget;
        page->setWindowTitle(QString::fromLatin1(request.groupTitle.c_str()));
        auto* layout = new QVBoxLayout(page);
        for (const TPrintCheckBox& box : request.checkBoxes) {
            auto* check = new QCheckBox(QString::fromLatin1(box.text.c_str()), page);
            check->setChecked(box.checked);
            layout->addWidget(check);
            boxes.push_back(check);
        }
        layout->addStretch();
        // The dialog takes ownership of the page, and the page owns its check boxes, so the
        // pointers in boxes hold only while the dialog lives.
        dialog.setOptionTabs({page});
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    TPrintChoice choice;
    // Fills just one of the two destinations, so a caller can tell a file from a printer by which
    // string is empty.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        choice.outputFile = QFile::encodeName(printer.outputFileName()).toStdString();
    else
        choice.printerName = printer.printerName().toLocal8Bit().toStdString();
    choice.copies = printer.copyCount();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i]->isChecked())
            choice.checked.push_back(request.checkBoxes[i].id);
    return choice;
}

const std::vector<TPrintDialogRequest>& GetRecordedPrintDialogs()
{
    return gRecorded;
}

void ClearRecordedPrintDialogs()
{
    gRecorded.clear();
    // Leftover answers go too, so answers have to be queued after this call, not before it.
    gAnswers.clear();
}

void QueuePrintDialogAnswer(std::optional<TPrintChoice> choice)
{
    gAnswers.push_back(std::move(choice));
}
