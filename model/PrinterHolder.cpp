/*
 * Keeps a score's printer as two byte blocks, one naming the device and one holding its settings
 * record. The sheet and orientation in the record count only while the name inside it equals the
 * name in the device block, so a record kept for another printer is ignored there. RunSetup passes
 * the dialog's answer to ChooseSheet, which builds a fresh record. Both file readers check the
 * length and end in UseSettings, which decides which printer and record stay. ReadPaper turns the
 * result into paper size and margins, with fixed defaults when the printer cannot be queried.
 */
#include "model/PrinterHolder.h"

#include "foundation/ByteOrder.h"
#include "foundation/Errors.h"
#include "model/ChunkStream.h"
#include "model/PaperSetup.h"
#include "platform/File.h"
#include "platform/PageSetupDialog.h"
#include "platform/Printers.h"

#include <cstring>
#include <new>
#include <optional>

namespace {

// The printer name in a settings record; false when it does not end within its 32 bytes.
bool SettingsName(const std::vector<uint8_t>& settings, std::string& name)
{
    const auto* bytes = reinterpret_cast<const char*>(settings.data());
    // The search covers the whole name field, so the caller must pass at least kDeviceNameSize
    // bytes; the callers here have checked for kMinSettingsSize before.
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
        // n must not be negative: converted to size_t it would raise length_error, which is not
        // caught here. Both readers compare n with kMinSettingsSize first.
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
    // m_found can be true while the block stays empty, when the default printer's details cannot
    // be had; ReadPaper therefore tests the name as well.
    m_found = GetDefaultPrinter(printer);
    if (m_found)
        m_deviceNames = FindPrinter(printer.name);
}

namespace {

// One point is about 3.53 tenths of a millimetre: 612 points become 2159 and 2159 comes back as
// 612, since both directions add 0.5 before truncating.
constexpr double kTenthMillimetresPerPoint = 254.0 / 72.0;

// Copies the bytes because the offset in the block need not be aligned for the type. The range is
// not tested, so callers check the record's size first.
uint16_t Read16(const std::vector<uint8_t>& bytes, int at)
{
    uint16_t value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

uint32_t Read32(const std::vector<uint8_t>& bytes, int at)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

void Write16(std::vector<uint8_t>& bytes, int at, uint16_t value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

void Write32(std::vector<uint8_t>& bytes, int at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

} // namespace

bool CPrinterHolder::GetChosenSheet(int32_t& width, int32_t& height) const
{
    std::string name;
    if (m_settings.size() < std::size_t(kMinSettingsSize) || !SettingsName(m_settings, name) ||
        name != GetDeviceName())
        return false;
    const uint32_t fields = Read32(m_settings, kSettingsFieldsAt);
    if (!(fields & kFieldPaperWidth) || !(fields & kFieldPaperLength))
        return false;
    // The record holds the sheet upright whatever the orientation; the sides are exchanged only
    // below, for landscape.
    const int32_t upright =
        int32_t(Read16(m_settings, kPaperWidthAt) / kTenthMillimetresPerPoint + 0.5);
    const int32_t length =
        int32_t(Read16(m_settings, kPaperLengthAt) / kTenthMillimetresPerPoint + 0.5);
    if (upright <= 0 || length <= 0)
        return false;
    const bool landscape = (fields & kFieldOrientation) && Read16(m_settings, kOrientationAt) == 2;
    width = landscape ? length : upright;
    height = landscape ? upright : length;
    return true;
}

bool CPrinterHolder::RunSetup()
{
    TPageSetup request;
    request.printerName = GetDeviceName();
    int32_t width = 0;
    int32_t height = 0;
    if (GetChosenSheet(width, height)) {
        const uint32_t fields = Read32(m_settings, kSettingsFieldsAt);
        request.landscape = (fields & kFieldOrientation) && Read16(m_settings, kOrientationAt) == 2;
        // GetChosenSheet gives the sheet as it lies, while the dialog is asked with an upright
        // one: a landscape 792 by 612 goes in as 612 by 792.
        request.paperWidth = request.landscape ? height : width;
        request.paperHeight = request.landscape ? width : height;
    }
    std::optional<TPageSetup> chosen = RunPageSetupDialog(request);
    if (!chosen)
        return false;
    if (chosen->printerName != GetDeviceName()) {
        std::vector<uint8_t> deviceNames = FindPrinter(chosen->printerName);
        // A printer whose details cannot be found leaves the earlier one chosen, and the sheet is
        // then recorded for that one.
        if (!deviceNames.empty()) {
            m_deviceNames = std::move(deviceNames);
            m_found = true;
        }
    }
    // Has to follow the change of printer, because ChooseSheet writes the name of the device block
    // into the record.
    ChooseSheet(chosen->paperWidth, chosen->paperHeight, chosen->landscape);
    return true;
}

void CPrinterHolder::ChooseSheet(int32_t width, int32_t height, bool landscape)
{
    // A record of the printer now chosen, with the sheet and orientation.
    std::vector<uint8_t> settings(std::size_t(kMinSettingsSize), 0);
    // At most 31 bytes are copied into the zeroed record, so the name field keeps the ending zero
    // that SettingsName looks for.
    const std::string name = GetDeviceName().substr(0, kDeviceNameSize - 1);
    std::memcpy(settings.data(), name.data(), name.size());
    Write16(settings, kSettingsSizeAt, uint16_t(kMinSettingsSize));
    uint32_t fields = kFieldOrientation;
    Write16(settings, kOrientationAt, landscape ? 2 : 1);
    // With a side of 0 neither paper flag is set, so GetChosenSheet reports no sheet and ReadPaper
    // takes the printer's own.
    if (width > 0 && height > 0) {
        fields |= kFieldPaperWidth | kFieldPaperLength;
        Write16(settings, kPaperWidthAt, uint16_t(width * kTenthMillimetresPerPoint + 0.5));
        Write16(settings, kPaperLengthAt, uint16_t(height * kTenthMillimetresPerPoint + 0.5));
    }
    Write32(settings, kSettingsFieldsAt, fields);
    m_settings = std::move(settings);
}

bool CPrinterHolder::IsLandscape() const
{
    std::string name;
    return m_settings.size() >= std::size_t(kMinSettingsSize) && SettingsName(m_settings, name) &&
           name == GetDeviceName() && (Read32(m_settings, kSettingsFieldsAt) & kFieldOrientation) &&
           Read16(m_settings, kOrientationAt) == 2;
}

void CPrinterHolder::SetLandscape()
{
    if (m_settings.size() < std::size_t(kMinSettingsSize))
        return;
    // The value and its flag go together, since the readers ignore the orientation while the flag
    // is clear. Other fields stay as they were.
    Write16(m_settings, kOrientationAt, 2);
    Write32(m_settings, kSettingsFieldsAt,
            Read32(m_settings, kSettingsFieldsAt) | kFieldOrientation);
}

void CPrinterHolder::ReadPaper(CPaperSetup& paper) const
{
    TPrinterInfo printer;
    const std::string name = GetDeviceName();
    int32_t width = 0;
    int32_t height = 0;
    const bool chosenSheet = GetChosenSheet(width, height);
    // Without a sheet of its own, a record in landscape lays the printer's sheet across.
    const bool across = !chosenSheet && IsLandscape();
    // Both resolutions are divisors below, so a printer reporting 0 for either is handled like no
    // printer.
    if (m_found && !name.empty() && FindPrinterInfo(name, printer) && printer.dpiX > 0 &&
        printer.dpiY > 0) {
        // What the left offset and the printable width leave over is the right margin: 5100 - 150
        // - 4800 = 150 dots, which at 600 dpi is 150 * 72 / 600 = 18 points.
        const int right = printer.physicalWidth - printer.offsetX - printer.printableWidth;
        const int bottom = printer.physicalHeight - printer.offsetY - printer.printableHeight;
        if (chosenSheet)
            paper.SetSize(width, height);
        else if (across)
            paper.SetSize(printer.physicalHeight * 72 / printer.dpiY,
                          printer.physicalWidth * 72 / printer.dpiX);
        else
            paper.SetSize(printer.physicalWidth * 72 / printer.dpiX,
                          printer.physicalHeight * 72 / printer.dpiY);
        paper.SetMargins(printer.offsetX * 72 / printer.dpiX, printer.offsetY * 72 / printer.dpiY,
                         right * 72 / printer.dpiX, bottom * 72 / printer.dpiY);
        return;
    }
    if (chosenSheet)
        paper.SetSize(width, height);
    else if (across)
        paper.SetSize(kDefaultHeight, kDefaultWidth);
    else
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
    // The length is tested before memory is asked for, so a negative or short one never reaches
    // Allocate.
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
    // The header is the four-byte tag followed by the body's length.
    const int32_t n = int32_t(ReadLittleU32(header + 4));
    std::vector<uint8_t> settings;
    if (std::memcmp(header, "RPNT", 4) != 0 || n < kMinSettingsSize || !Allocate(settings, n)) {
        // Steps over the body of a record that is not used, so that reading goes on behind it; a
        // negative length must not move the file backwards.
        if (n > 0)
            file.Seek(n, CFile::current);
        return -1;
    }
    if (file.Read(settings.data(), UINT(n)) != UINT(n))
        RaiseError(kErrBadFormat);
    return UseSettings(std::move(settings));
}

// Takes over the record or drops it, by the name inside. The same printer gives 0 and replaces the
// settings; another one gives 1, and is chosen together with its settings when it exists here. If
// it does not exist, a record already held wins over the file's.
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
    // Looked up into a local first, so a failed search leaves the current device block untouched.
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
    // The 11 extra bytes are the 8 of the header and one ending zero for each name. With lengths
    // 8, 7 and 5 the block has 31 bytes and the names start at 8, 17 and 25.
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
    // An offset beyond the block, or a name with no zero before the block's end, gives an empty
    // name instead of a read past the end.
    if (offset >= deviceNames.size())
        return {};
    const auto* start = reinterpret_cast<const char*>(deviceNames.data()) + offset;
    const void* zero = std::memchr(start, 0, deviceNames.size() - offset);
    return zero ? std::string(start, static_cast<const char*>(zero)) : std::string();
}
