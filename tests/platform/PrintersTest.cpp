// The default printer's look-up on a machine without a printing system.
#include <gtest/gtest.h>

#include <QDir>
#include <QLibraryInfo>
#include <QTemporaryDir>

#include <link.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/Printers.h"

namespace {

// True when a shared library whose name holds the text is loaded in this process.
bool Loaded(const char* name)
{
    struct TSearch
    {
        const char* name;
        bool found;
    } search{name, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<TSearch*>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->name))
                s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

// A printing system the machine has of its own: a server's socket, a client configuration, or a
// server at the local port.
bool MachineHasPrintingSystem()
{
    struct stat info;
    for (const char* path : {"/etc/cups/client.conf", "/etc/cups/lpoptions", "/run/cups/cups.sock",
                             "/var/run/cups/cups.sock"})
        if (stat(path, &info) == 0)
            return true;
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(631);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool listens =
        s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (s >= 0)
        close(s);
    return listens;
}

// Sets an environment variable (null: removes it) for its lifetime.
class CEnvironmentValue
{
public:
    CEnvironmentValue(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_saved = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~CEnvironmentValue()
    {
        if (m_saved)
            setenv(m_name, m_saved->c_str(), 1);
        else
            unsetenv(m_name);
    }
    CEnvironmentValue(const CEnvironmentValue&) = delete;
    CEnvironmentValue& operator=(const CEnvironmentValue&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_saved;
};

} // namespace

// Where nothing can name a default printer the look-up answers none without loading Qt's printing
// plugin and the printing system's libraries; a printer named in the environment is looked up
// through them as before.
TEST(Printers, NoPrintingSystemLoadsNoPrintingLibraries)
{
    if (MachineHasPrintingSystem() || Loaded("libcups"))
        GTEST_SKIP() << "this machine has a printing system";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    CEnvironmentValue homeValue("HOME", home.path().toLocal8Bit().constData());
    CEnvironmentValue server("CUPS_SERVER", nullptr);
    CEnvironmentValue destination("LPDEST", nullptr);
    {
        CEnvironmentValue printer("PRINTER", nullptr);
        TPrinterInfo found;
        EXPECT_FALSE(GetDefaultPrinter(found));
        EXPECT_FALSE(Loaded("libcups"));
    }
    CEnvironmentValue printer("PRINTER", "Office");
    TPrinterInfo found;
    EXPECT_FALSE(GetDefaultPrinter(found)); // no server answers for it here
    if (QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/printsupport")
            .exists("libcupsprintersupport.so")) {
        EXPECT_TRUE(Loaded("libcups"));
    }
}
