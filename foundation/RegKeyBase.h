#pragma once
// One key of the settings store, open for the life of the object. The key path is the root path,
// then a backslash and the subkey when the subkey is not empty. Without an open key every read
// gives its default (0 for binary reads) and every write does nothing.
#include "platform/Registry.h"

#include <cstdint>
#include <string>

class CRegKeyBase
{
public:
    // Hives: -1 HKEY_LOCAL_MACHINE, -2 HKEY_CURRENT_USER, -3 HKEY_CLASSES_ROOT; any other value
    // leaves the object without a key. With create 1 a missing key is created.
    CRegKeyBase(const char* rootPath, const char* subkey, int16_t create, int16_t hive);
    CRegKeyBase(const CRegKeyBase&) = delete;
    CRegKeyBase& operator=(const CRegKeyBase&) = delete;
    virtual ~CRegKeyBase();

    bool IsOpen() const { return m_key != nullptr; }

    // REG_SZ with its terminating zero.
    void WriteString(const char* name, const char* text);
    // A REG_SZ value that fits `size` bytes (with its terminator) is read into buffer and its
    // length returned; otherwise the default (cut to size - 1 bytes) is copied and its length
    // returned.
    int32_t ReadString(const char* name, const char* defaultText, char* buffer, int32_t size);
    // A REG_SZ value of any length, else the default.
    void ReadCString(const char* name, const char* defaultText, std::string& text);
    void WriteInt(const char* name, int32_t value);
    int32_t ReadInt(const char* name, int32_t defaultValue);
    void WriteBinary(const char* name, const void* data, int32_t n);
    // 0 without a key or value; otherwise the value's size in bytes. The bytes are read only when
    // the value is REG_BINARY of exactly n bytes, so the caller compares the result with n.
    int32_t ReadBinary(const char* name, void* buffer, int32_t n);

private:
    HKEY m_key;       // null when no key is open
    int16_t m_create; // the create flag the key was opened with
};
