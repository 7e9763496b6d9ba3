#pragma once
// The printer chosen for a score and its print-setup data: whether a default printer was found,
// the device-names block naming the printer (driver, device and port) and the printer's settings
// record. The settings record travels with the score file (chunk "PCPR", older record "RPNT"); it
// is the platform's own structure, so the program keeps its bytes as they are and reads only the
// device name in its first 32 bytes, and the sheet and orientation that the page setup writes
// into it. When a file names a printer that exists here, that printer is chosen again.
//
// What holds: the settings record, when there is one, is at least kMinSettingsSize bytes; the
// device-names block, when there is one, names the printer whose settings these are.
#include <cstdint>
#include <string>
#include <vector>

class CChunkStream;
class CFile;
class CPaperSetup;

class CPrinterHolder
{
public:
    static constexpr int32_t kMinSettingsSize = 148; // a shorter record is ignored
    static constexpr int kDeviceNameSize = 32;       // the name at the start of the record
    // US Letter with half-inch margins, in points: the paper without a printer.
    static constexpr int32_t kDefaultWidth = 612;
    static constexpr int32_t kDefaultHeight = 792;
    static constexpr int32_t kDefaultMargin = 36;

    // Looks for the default printer and names it when there is one.
    CPrinterHolder();

    bool HasDefaultPrinter() const { return m_found; }
    // The page setup dialog over the chosen printer, its sheet and orientation; true when the
    // user closed it with OK: the printer chosen there becomes the score's, and the settings
    // record holds the sheet and orientation chosen.
    bool RunSetup();
    // Chooses a sheet (points, upright; 0 keeps the printer's own) and its orientation for the
    // printer now chosen, as the page setup does.
    void ChooseSheet(int32_t width, int32_t height, bool landscape);
    // Turns the settings record, when there is one, to landscape (a score laid out on paper
    // wider than high prints across the sheet).
    void SetLandscape();
    // Whether the settings record, being this printer's, chooses landscape.
    bool IsLandscape() const;
    // The printer's physical paper and printable area in points; without a printer, US Letter
    // with 36-point margins. A sheet chosen in the page setup for this printer (or, without a
    // printer, for none) replaces the printer's own; the margins stay the printer's.
    void ReadPaper(CPaperSetup& paper) const;

    // Appends "PCPR", the record's length (32-bit) and the record's bytes to the stream's output,
    // without chunk framing; false, writing nothing, when there is no settings record.
    bool WritePrinter(CChunkStream& stream) const;
    // Reads the "PCPR" chunk: 0 when it restored the settings of the current printer, 1 when it
    // named another printer (chosen when it exists here), -1 when the settings cannot be used
    // (too short, no printer here, a name not ended within its 32 bytes). Never raises for the
    // content of the record; a chunk that runs past the file is bad format (101).
    int ReadPrinter(CChunkStream& stream);
    // The older "RPNT" record (8-byte little-endian header and the body), read straight from the
    // file: the same results. The caller has checked that the body lies inside the file.
    int ReadPrinterOld(CFile& file);

    // A device-names block for the local printer of that name: a header of four 16-bit offsets
    // (driver, device, port, default flag 0) and the three zero-ended names; empty when there is
    // no such printer.
    static std::vector<uint8_t> FindPrinter(const std::string& name);
    // The device name a device-names block gives ("" for an empty or short block).
    static std::string GetDeviceNameOf(const std::vector<uint8_t>& deviceNames);

    const std::vector<uint8_t>& GetSettings() const { return m_settings; }
    // Exchanges the settings record with one this holder had before (an undo's copy).
    void ExchangeSettings(std::vector<uint8_t>& settings) { m_settings.swap(settings); }
    const std::vector<uint8_t>& GetDeviceNames() const { return m_deviceNames; }
    // The printer's name ("" when none).
    std::string GetDeviceName() const { return GetDeviceNameOf(m_deviceNames); }

    // Offsets and values of the settings record's fields that the page setup writes.
    static constexpr int kSettingsSizeAt = 36;   // 16-bit: the record's size
    static constexpr int kSettingsFieldsAt = 40; // 32-bit: which of the fields below are set
    static constexpr int kOrientationAt = 44;    // 16-bit: 1 portrait, 2 landscape
    static constexpr int kPaperLengthAt = 48;    // 16-bit: tenths of a millimetre, upright
    static constexpr int kPaperWidthAt = 50;     // 16-bit: tenths of a millimetre, upright
    static constexpr uint32_t kFieldOrientation = 0x1;
    static constexpr uint32_t kFieldPaperLength = 0x4;
    static constexpr uint32_t kFieldPaperWidth = 0x8;

private:
    // The sheet the settings record chooses, in points as the sheet lies; false when it names
    // another printer or chooses no sheet.
    bool GetChosenSheet(int32_t& width, int32_t& height) const;
    // Decides what the settings read from a file become (steps 2 to 4 of reading).
    int UseSettings(std::vector<uint8_t>&& settings);

    bool m_found = false;               // a default printer was found
    std::vector<uint8_t> m_deviceNames; // the device-names block; empty: none
    std::vector<uint8_t> m_settings;    // the settings record; empty: none
};
