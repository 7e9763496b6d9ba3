#pragma once
// A printer's device context: pages go to a PDF file or to a printer of the system, in the
// printer's dots. The document is bracketed like any printing: StartDoc, then StartPage / EndPage
// for each page, then EndDoc (or AbortDoc).
#include <memory>
#include <string>

#include "platform/gdi/PainterDC.h"

class QPagedPaintDevice;

class CPrinterDC : public CPainterDC
{
public:
    ~CPrinterDC() override;

    // A PDF file at path (UTF-8) of pages widthPoints x heightPoints (1/72 inch) at dpi dots per
    // inch. Null when the file cannot be made.
    static std::unique_ptr<CPrinterDC> CreatePdf(const std::string& path, int dpi, int widthPoints,
                                                 int heightPoints);
    // The named printer of the system at its own resolution; null when there is no such printer.
    static std::unique_ptr<CPrinterDC> CreatePrinter(const std::string& printerName);

    // Each returns a value > 0 on success.
    int StartDoc(const char* documentName);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();
    // Pages finished so far.
    int GetPageCount() const { return m_pages; }

    bool IsPrinting() const override { return true; }
    int GetDeviceCaps(int index) const override;
    SIZE GetSurfaceSize() const override;

protected:
    QPainter* AcquirePainter() override;
    void ReleasePainter(QPainter* painter) override;
    QPaintDevice* GetDevice() const override;
    // The printer or PDF file is made at its resolution and keeps it.
    bool DeviceMetricsFixed() const override { return true; }

private:
    CPrinterDC();

    std::unique_ptr<QPagedPaintDevice> m_device;
    std::unique_ptr<QPainter> m_painter;
    bool m_inPage = false;
    bool m_pageUsed = false;
    int m_pages = 0;
};
