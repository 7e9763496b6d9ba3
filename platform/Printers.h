#pragma once
// The printers of the system as the print setup sees them: each with its name, driver and port,
// and the page its default settings give, in device pixels (the physical sheet, the offset of the
// printable area and the printable size) with the device's resolution. A machine without a
// printing system has none. Tests replace the list with SetTestPrinters.
#include <string>
#include <vector>

struct TPrinterInfo
{
    std::string name;
    std::string driver;
    std::string port;
    bool isDefault = false;
    int physicalWidth = 0; // device pixels
    int physicalHeight = 0;
    int offsetX = 0; // device pixels from the sheet's edge to the printable area
    int offsetY = 0;
    int printableWidth = 0; // device pixels
    int printableHeight = 0;
    int dpiX = 0; // device pixels per inch
    int dpiY = 0;
};

// Every printer of the system (or of the test list).
std::vector<TPrinterInfo> GetPrinters();
// The default printer; false when there is none.
bool GetDefaultPrinter(TPrinterInfo& printer);
// The printer of that name; false when there is none.
bool FindPrinterInfo(const std::string& name, TPrinterInfo& printer);
// Replaces the system's printers with the list (null: the system's own again).
void SetTestPrinters(const std::vector<TPrinterInfo>* printers);
