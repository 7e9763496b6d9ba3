#include "platform/Printers.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

const std::vector<TPrinterInfo>* gTestPrinters = nullptr;

TPrinterInfo Describe(const QPrinterInfo& info, bool isDefault)
{
    TPrinterInfo printer;
    printer.name = info.printerName().toStdString();
    printer.driver = info.makeAndModel().toStdString();
    printer.port = info.location().toStdString();
    printer.isDefault = isDefault;
    QPrinter device(info, QPrinter::HighResolution);
    const QRectF paper = device.paperRect(QPrinter::DevicePixel);
    const QRectF page = device.pageRect(QPrinter::DevicePixel);
    printer.physicalWidth = int(paper.width());
    printer.physicalHeight = int(paper.height());
    printer.offsetX = int(page.x());
    printer.offsetY = int(page.y());
    printer.printableWidth = int(page.width());
    printer.printableHeight = int(page.height());
    printer.dpiX = device.resolution();
    printer.dpiY = device.resolution();
    return printer;
}

} // namespace

std::vector<TPrinterInfo> GetPrinters()
{
    if (gTestPrinters)
        return *gTestPrinters;
    std::vector<TPrinterInfo> printers;
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        printers.push_back(Describe(info, info.printerName() == defaultName));
    return printers;
}

// The two look-ups below ask the printing system about one printer only: describing a printer
// opens its device (its driver's description of sheets and margins), which every printer of a
// busy print server would cost.
bool GetDefaultPrinter(TPrinterInfo& printer)
{
    if (gTestPrinters) {
        for (const TPrinterInfo& candidate : *gTestPrinters)
            if (candidate.isDefault) {
                printer = candidate;
                return true;
            }
        return false;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    printer = Describe(info, true);
    return true;
}

bool FindPrinterInfo(const std::string& name, TPrinterInfo& printer)
{
    if (gTestPrinters) {
        for (const TPrinterInfo& candidate : *gTestPrinters)
            if (candidate.name == name) {
                printer = candidate;
                return true;
            }
        return false;
    }
    if (name.empty())
        return false;
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    if (info.isNull())
        return false;
    printer = Describe(info, info.isDefault());
    return true;
}

void SetTestPrinters(const std::vector<TPrinterInfo>* printers)
{
    gTestPrinters = printers;
}
