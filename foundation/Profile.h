#pragma once
// The program's settings under HKEY_CURRENT_USER: each call opens the key named by the program
// registry root, a backslash and the subkey (creating it when missing) and closes it again.
#include <cstddef>
#include <cstdint>

// The program registry root, set by the application at start-up.
extern char gRegistryRoot[260];

void WriteProfileIntValue(const char* subkey, const char* name, int32_t value);
// The default when the key cannot be opened or the value is missing.
int32_t ReadProfileIntValue(const char* subkey, const char* name, int32_t defaultValue);
void WriteProfileText(const char* subkey, const char* name, const char* text);
// buffer holds the default on entry and the value (cut to size - 1 bytes), or the default, on
// return.
void ReadProfileText(const char* subkey, const char* name, char* buffer, std::size_t size);
template <std::size_t N>
void ReadProfileText(const char* subkey, const char* name, char (&buffer)[N])
{
    ReadProfileText(subkey, name, buffer, N);
}
