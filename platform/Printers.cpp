#include "platform/Printers.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

const std::vector<TPrinterInfo>* gTestPrinters = nullptr;

bool PrintingPathExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// True when a print server may listen on the machine's own address (IPv4 or IPv6) at the printing
// system's port: a connection taken or still pending. Refused at once when nothing listens.
bool ReachesPrintServer(int family, const sockaddr* address, socklen_t size)
{
    const int s = socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0)
        return false;
    bool reached = connect(s, address, size) == 0;
    if (!reached && errno == EINPROGRESS) {
        pollfd wait{s, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        reached = poll(&wait, 1, 200) == 0 ||
                  (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0);
    }
    close(s);
    return reached;
}

bool LocalPrintServerListens()
{
    constexpr uint16_t kPort = 631;
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(kPort);
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(kPort);
    v6.sin6_addr = in6addr_loopback;
    return ReachesPrintServer(AF_INET, reinterpret_cast<const sockaddr*>(&v4), sizeof v4) ||
           ReachesPrintServer(AF_INET6, reinterpret_cast<const sockaddr*>(&v6), sizeof v6);
}

// Whether the printing system can name a default printer here: a server named in the
// environment or a client configuration, a default printer chosen by the user or the machine,
// or a local server (its socket, or its port). Asking Qt loads its printing plugin and the
// printing system's libraries with it, which costs a tool that converts one file about as much as
// laying out a hundred pages; on a machine with none of these the answer is known to be none.
bool PrintingSystemMayAnswer()
{
    for (const char* name : {"CUPS_SERVER", "LPDEST", "PRINTER"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    std::vector<std::string> paths = {"/etc/cups/client.conf", "/etc/cups/lpoptions",
                                      "/run/cups/cups.sock", "/var/run/cups/cups.sock"};
    if (const char* home = std::getenv("HOME"); home && *home) {
        paths.push_back(std::string(home) + "/.cups/client.conf");
        paths.push_back(std::string(home) + "/.cups/lpoptions");
    }
    for (const std::string& path : paths)
        if (PrintingPathExists(path))
            return true;
    return LocalPrintServerListens();
}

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
    if (!PrintingSystemMayAnswer())
        return false;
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
