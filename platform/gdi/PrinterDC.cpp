#include "platform/gdi/PrinterDC.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <atomic>
#include <malloc.h>
#include <zlib.h>

namespace {

// Set while the print engine writes out what was drawn (a finished page, or the fonts and the
// file's tail at the end): see deflateInit_ below. Other threads may start zlib streams of their
// own meanwhile, so it is read atomically.
std::atomic<int> gWritingPages{0};

class CWritingPages
{
public:
    CWritingPages() { ++gWritingPages; }
    ~CWritingPages() { --gWritingPages; }
    CWritingPages(const CWritingPages&) = delete;
    CWritingPages& operator=(const CWritingPages&) = delete;
};

// Each printed page is compressed through buffers of several megabytes made for it, which the C
// allocator maps from the system and hands back when the page is done, only to map and fault them
// in again for the next page: for a long score that churn costs more than drawing the pages. Once
// a document is printed, the allocator serves blocks up to 32 MB from its heap and keeps up to
// 64 MB of freed memory for the next use.
void KeepFreedMemoryForPages()
{
    static const bool kept = [] {
        constexpr int kKeptBytes = 64 << 20;
        constexpr int kMappedFrom = 32 << 20;
        mallopt(M_TRIM_THRESHOLD, kKeptBytes);
        mallopt(M_MMAP_THRESHOLD, kMappedFrom);
        return true;
    }();
    (void)kept;
}

} // namespace

// Qt's PDF writer (for a file and for the system's printers alike) compresses each page's
// drawing commands and each embedded font with zlib at its default level: for a long score the
// compression costs two fifths as much as drawing the pages. While pages are written out, a
// stream asked for at the default level is compressed at zlib's fastest instead, with a quarter
// of the default memory: a page's commands take ten to twenty kilobytes, and clearing the
// default's 64 KB table of string matches for each of them cost more than compressing it. The
// pages are the same, the file about a seventh larger. Every other use of zlib keeps its level.
// (This definition stands in for zlib's own, which does the same with the level it was given.)
extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int streamSize)
{
    constexpr int kMemoryLevel = 8; // zlib's default
    constexpr int kPageMemoryLevel = 6;
    int memoryLevel = kMemoryLevel;
    if (level == Z_DEFAULT_COMPRESSION && gWritingPages > 0) {
        level = Z_BEST_SPEED;
        memoryLevel = kPageMemoryLevel;
    }
    return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, memoryLevel, Z_DEFAULT_STRATEGY,
                         version, streamSize);
}

CPrinterDC::CPrinterDC() = default;

CPrinterDC::~CPrinterDC()
{
    if (m_inPage)
        FlushGlyphs();
    if (m_painter && m_painter->isActive()) {
        const CWritingPages writing;
        m_painter->end();
    }
}

std::unique_ptr<CPrinterDC> CPrinterDC::CreatePdf(const std::string& path, int dpi, int widthPoints,
                                                  int heightPoints)
{
    if (path.empty() || dpi < 1 || widthPoints < 1 || heightPoints < 1)
        return nullptr;
    KeepFreedMemoryForPages();
    std::unique_ptr<CPrinterDC> dc(new CPrinterDC());
    auto writer = std::make_unique<QPdfWriter>(QString::fromUtf8(path.c_str()));
    writer->setResolution(dpi);
    writer->setPageSize(QPageSize(QSizeF(widthPoints, heightPoints), QPageSize::Point));
    writer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    dc->SetResolution(dpi, dpi);
    dc->m_device = std::move(writer);
    return dc;
}

std::unique_ptr<CPrinterDC> CPrinterDC::CreatePrinter(const std::string& printerName)
{
    QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromUtf8(printerName.c_str()));
    if (info.isNull())
        return nullptr;
    KeepFreedMemoryForPages();
    std::unique_ptr<CPrinterDC> dc(new CPrinterDC());
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    dc->SetResolution(printer->resolution(), printer->resolution());
    dc->m_device = std::move(printer);
    return dc;
}

int CPrinterDC::StartDoc(const char* documentName)
{
    if (!m_device || m_painter)
        return 0;
    if (auto* writer = dynamic_cast<QPdfWriter*>(m_device.get()))
        writer->setTitle(QString::fromLatin1(documentName ? documentName : ""));
    else if (auto* printer = dynamic_cast<QPrinter*>(m_device.get()))
        printer->setDocName(QString::fromLatin1(documentName ? documentName : ""));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_device.get())) {
        m_painter.reset();
        return 0;
    }
    m_pages = 0;
    m_pageUsed = false;
    return 1;
}

int CPrinterDC::StartPage()
{
    if (!m_painter || m_inPage)
        return 0;
    if (m_pageUsed) {
        const CWritingPages writing;
        if (!m_device->newPage())
            return 0;
    }
    m_inPage = true;
    m_pageUsed = true;
    return 1;
}

int CPrinterDC::EndPage()
{
    if (!m_inPage)
        return 0;
    FlushGlyphs();
    m_inPage = false;
    ++m_pages;
    return 1;
}

int CPrinterDC::EndDoc()
{
    if (!m_painter)
        return 0;
    if (m_inPage)
        EndPage();
    const CWritingPages writing;
    const bool ok = m_painter->end();
    m_painter.reset();
    return ok ? 1 : 0;
}

int CPrinterDC::AbortDoc()
{
    if (!m_painter)
        return 0;
    if (auto* printer = dynamic_cast<QPrinter*>(m_device.get()))
        printer->abort();
    DropGlyphs();
    const CWritingPages writing;
    m_painter->end();
    m_painter.reset();
    m_inPage = false;
    return 1;
}

int CPrinterDC::GetDeviceCaps(int index) const
{
    if (m_device && (index == PHYSICALOFFSETX || index == PHYSICALOFFSETY))
        return 0;
    return CPainterDC::GetDeviceCaps(index);
}

SIZE CPrinterDC::GetSurfaceSize() const
{
    if (!m_device)
        return SIZE{0, 0};
    return SIZE{m_device->width(), m_device->height()};
}

QPaintDevice* CPrinterDC::GetDevice() const
{
    return m_device.get();
}

QPainter* CPrinterDC::AcquirePainter()
{
    if (!m_painter || !m_inPage)
        return nullptr;
    // The page's painter is shared by every drawing call: each call sets the pen, brush, font
    // and clip it draws with, and the release puts back what a call may leave changed. Saving
    // and restoring the whole state instead writes it out again around every line of a PDF.
    return m_painter.get();
}

void CPrinterDC::ReleasePainter(QPainter* painter)
{
    // The transform stays: each drawing call sets the one it draws with.
    if (painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}
