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

bool GetDefaultPrinter(TPrinterInfo& printer)
{
    for (const TPrinterInfo& candidate : GetPrinters())
        if (candidate.isDefault) {
            printer = candidate;
            return true;
        }
    return false;
}

bool FindPrinterInfo(const std::string& name, TPrinterInfo& printer)
{
    for (const TPrinterInfo& candidate : GetPrinters())
        if (candidate.name == name) {
            printer = candidate;
            return true;
        }
    return false;
}

void SetTestPrinters(const std::vector<TPrinterInfo>* printers)
{
    gTestPrinters = printers;
}
