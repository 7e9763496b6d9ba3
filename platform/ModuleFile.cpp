/*
 * Reads the path of the running executable and copies it out on request.
 */
#include "platform/ModuleFile.h"

#include <unistd.h>

#include <cstring>
#include <vector>

std::string GetProgramFile()
{
    std::vector<char> buffer(4096);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts silently, so a completely filled buffer counts as failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size())
        return std::string();
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

DWORD GetModuleFileNameA(HMODULE, char* buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    std::string path = GetProgramFile();
    // Leaves room for the terminator: a 10-byte path with size 8 copies 7 bytes.
    std::size_t n = path.size() < size ? path.size() : size - 1;
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}
