/*
 * Reads and writes single settings, each call through its own short-lived CRegKeyBase whose
 * destructor closes the key. Reads also pass the create flag, so asking for a setting can create
 * its key. Nothing is reported when a write finds no open key.
 */
#include "foundation/Profile.h"

#include "foundation/RegKeyBase.h"

#include <cstring>
#include <string>

char gRegistryRoot[260] = "Software\\Quorvanex\\Zinfonia Demo\\3.0";

namespace {

constexpr int16_t kCreate = 1;
constexpr int16_t kCurrentUser = -2;

} // namespace

void WriteProfileIntValue(const char* subkey, const char* name, int32_t value)
{
    CRegKeyBase key(gRegistryRoot, subkey, kCreate, kCurrentUser);
    if (key.IsOpen())
        key.WriteInt(name, value);
}

int32_t ReadProfileIntValue(const char* subkey, const char* name, int32_t defaultValue)
{
    CRegKeyBase key(gRegistryRoot, subkey, kCreate, kCurrentUser);
    return key.IsOpen() ? key.ReadInt(name, defaultValue) : defaultValue;
}

void WriteProfileText(const char* subkey, const char* name, const char* text)
{
    CRegKeyBase key(gRegistryRoot, subkey, kCreate, kCurrentUser);
    if (key.IsOpen())
        key.WriteString(name, text);
}

void ReadProfileText(const char* subkey, const char* name, char* buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return;
    CRegKeyBase key(gRegistryRoot, subkey, kCreate, kCurrentUser);
    if (!key.IsOpen())
        return;
    std::string value;
    // The buffer is both default and destination, so the default is copied out first; strnlen
    // stays within size even without a terminator.
    std::string defaultText(buffer, strnlen(buffer, size));
    key.ReadCString(name, defaultText.c_str(), value);
    // With size 8, at most 7 bytes are copied and the terminator takes the last.
    std::size_t n = std::min(value.size(), size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
}
