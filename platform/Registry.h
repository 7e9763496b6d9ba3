#pragma once
// The settings store that stands in for the registry. Keys and values live in one INI file kept
// with QSettings: the hives HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and HKEY_CLASSES_ROOT are its
// top groups, a key path such as "Software\Quorvanex\Zinfonia Demo\3.0\Preferences" the groups
// below, and each value carries its type (REG_DWORD, REG_SZ or REG_BINARY) with its bytes.
//
// The file is <user configuration folder>/Quorvanex/Zinfonia Demo 3.0.ini, or the file named by
// the environment variable ZIN_SETTINGS_FILE. A missing or damaged file is no error: every value
// it does not hold is simply missing, and readers use their defaults.
#include "platform/WinTypes.h"

#include <string>

struct TRegKey;
using HKEY = TRegKey*;
using LSTATUS = long;

extern const HKEY HKEY_CLASSES_ROOT;
extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;

constexpr LSTATUS ERROR_SUCCESS = 0;
constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
constexpr LSTATUS ERROR_MORE_DATA = 234;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Opens an existing key below `parent` (subKey null or "" opens parent itself again).
LSTATUS RegOpenKeyA(HKEY parent, const char* subKey, HKEY* result);
// Opens the key, creating it and the keys above it when missing.
LSTATUS RegCreateKeyA(HKEY parent, const char* subKey, HKEY* result);
LSTATUS RegCloseKey(HKEY key);
// Stores `size` bytes of `type`: REG_DWORD takes 4 bytes, REG_SZ a text whose terminating zero
// (when within size) is not part of the text, REG_BINARY any bytes.
LSTATUS RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
    DWORD size);
// Reads a value: its type into *type and its size in bytes into *size (a REG_SZ counts its
// terminator). With data null only type and size are answered; with a size too small the answer
// is ERROR_MORE_DATA and the needed size.
LSTATUS RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
    DWORD* size);
LSTATUS RegDeleteValueA(HKEY key, const char* name);
// Removes the key with its values and subkeys.
LSTATUS RegDeleteKeyA(HKEY parent, const char* subKey);

// The file the store uses now. SetSettingsFile switches to another file (an empty path goes back
// to the default rule), writing out what is pending first.
std::string GetSettingsFile();
void SetSettingsFile(const std::string& path);
// Writes pending changes to the file.
void FlushSettings();
