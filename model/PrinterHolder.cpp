#include "model/PrinterHolder.h"

#include "foundation/ByteOrder.h"
#include "foundation/Errors.h"
#include "model/ChunkStream.h"
#include "model/PaperSetup.h"
#include "platform/File.h"
#include "platform/Printers.h"

#include <cstring>
#include <new>

namespace {

// The printer name in a settings record; false when it does not end within its 32 bytes.
bool SettingsName(const std::vector<uint8_t>& settings, std::string& name)
{
    const auto* bytes = reinterpret_cast<const char*>(settings.data());
    const void* zero = std::memchr(bytes, 0, CPrinterHolder::kDeviceNameSize);
    if (!zero)
        return false;
    name.assign(bytes, static_cast<const char*>(zero));
    return true;
}

// A buffer of n bytes; false when memory cannot be had.
bool Allocate(std::vector<uint8_t>& buffer, int32_t n)
{
    try {
        buffer.resize(std::size_t(n));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace

CPrinterHolder::CPrinterHolder()
{
    TPrinterInfo printer;
    m_found = GetDefaultPrinter(printer);
    if (m_found)
        m_deviceNames = FindPrinter(printer.name);
}

bool CPrinterHolder::RunSetup()
{
    return false;
}

void CPrinterHolder::ReadPaper(CPaperSetup& paper) const
{
    TPrinterInfo printer;
    const std::string name = GetDeviceName();
    if (m_found && !name.empty() && FindPrinterInfo(name, printer) && printer.dpiX > 0 &&
        printer.dpiY > 0) {
        const int right = printer.physicalWidth - printer.offsetX - printer.printableWidth;
        const int bottom = printer.physicalHeight - printer.offsetY - printer.printableHeight;
        paper.SetSize(printer.physicalWidth * 72 / printer.dpiX,
                      printer.physicalHeight * 72 / printer.dpiY);
        paper.SetMargins(printer.offsetX * 72 / printer.dpiX, printer.offsetY * 72 / printer.dpiY,
                         right * 72 / printer.dpiX, bottom * 72 / printer.dpiY);
        return;
    }
    paper.SetSize(kDefaultWidth, kDefaultHeight);
    paper.SetMargins(kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin);
}

bool CPrinterHolder::WritePrinter(CChunkStream& stream) const
{
    if (m_settings.empty())
        return false;
    stream.WriteTag(ChunkTag("PCPR"));
    stream.WriteLong(int32_t(m_settings.size()));
    stream.WriteBytes(m_settings.data(), int32_t(m_settings.size()));
    return true;
}

int CPrinterHolder::ReadPrinter(CChunkStream& stream)
{
    const int32_t n = stream.ReadChunk(ChunkTag("PCPR"));
    std::vector<uint8_t> settings;
    if (n < kMinSettingsSize || !Allocate(settings, n)) {
        stream.CloseChunk();
        return -1;
    }
    stream.ReadBytes(settings.data(), n);
    stream.CloseChunk();
    return UseSettings(std::move(settings));
}

int CPrinterHolder::ReadPrinterOld(CFile& file)
{
    unsigned char header[8];
    if (file.Read(header, sizeof header) != sizeof header)
        RaiseError(kErrBadFormat);
    const int32_t n = int32_t(ReadLittleU32(header + 4));
    std::vector<uint8_t> settings;
    if (std::memcmp(header, "RPNT", 4) != 0 || n < kMinSettingsSize || !Allocate(settings, n)) {
        if (n > 0)
            file.Seek(n, CFile::current);
        return -1;
    }
    if (file.Read(settings.data(), UINT(n)) != UINT(n))
        RaiseError(kErrBadFormat);
    return UseSettings(std::move(settings));
}

int CPrinterHolder::UseSettings(std::vector<uint8_t>&& settings)
{
    std::string name;
    if (!SettingsName(settings, name))
        return -1;
    if (m_deviceNames.empty()) {
        // No printer here: the record is kept as it is, so that saving gives it back unchanged.
        m_settings = std::move(settings);
        return -1;
    }
    if (name == GetDeviceName()) {
        m_settings = std::move(settings);
        return 0;
    }
    std::vector<uint8_t> deviceNames = FindPrinter(name);
    if (!deviceNames.empty()) {
        m_deviceNames = std::move(deviceNames);
        m_settings = std::move(settings);
    } else if (m_settings.empty()) {
        // The printer is not here and the current one has no settings of its own yet: keep the
        // file's record for saving, the current printer stays chosen.
        m_settings = std::move(settings);
    }
    return 1;
}

std::vector<uint8_t> CPrinterHolder::FindPrinter(const std::string& name)
{
    TPrinterInfo printer;
    if (name.empty() || !FindPrinterInfo(name, printer))
        return {};
    const std::size_t driver = printer.driver.size();
    const std::size_t device = printer.name.size();
    const std::size_t port = printer.port.size();
    std::vector<uint8_t> block(driver + device + port + 11, 0);
    auto put16 = [&block](std::size_t at, std::size_t value) {
        const uint16_t v = uint16_t(value);
        std::memcpy(block.data() + at, &v, sizeof v);
    };
    // Offsets count from the start of the block; the four header fields take 8 bytes.
    put16(0, 8);
    put16(2, driver + 9);
    put16(4, driver + device + 10);
    put16(6, 0);
    std::memcpy(block.data() + 8, printer.driver.data(), driver);
    std::memcpy(block.data() + driver + 9, printer.name.data(), device);
    std::memcpy(block.data() + driver + device + 10, printer.port.data(), port);
    return block;
}

std::string CPrinterHolder::GetDeviceNameOf(const std::vector<uint8_t>& deviceNames)
{
    if (deviceNames.size() < 8)
        return {};
    uint16_t offset;
    std::memcpy(&offset, deviceNames.data() + 2, sizeof offset);
    if (offset >= deviceNames.size())
        return {};
    const auto* start = reinterpret_cast<const char*>(deviceNames.data()) + offset;
    const void* zero = std::memchr(start, 0, deviceNames.size() - offset);
    return zero ? std::string(start, static_cast<const char*>(zero)) : std::string();
}
