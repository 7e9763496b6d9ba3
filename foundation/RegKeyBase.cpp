/*
 * Opens one registry key in the constructor, reads and writes its values, and closes it in the
 * destructor. The other methods depend on m_key alone, which is null whenever opening failed.
 * Reads check the stored type as well as the call's result, so a value of another type counts as
 * missing, except that ReadBinary still returns its size.
 */
#include "foundation/RegKeyBase.h"

#include <algorithm>
#include <cstring>
#include <vector>

CRegKeyBase::CRegKeyBase(const char* rootPath, const char* subkey, int16_t create, int16_t hive)
    : m_key(nullptr), m_create(create)
{
    HKEY root = nullptr;
    switch (hive) {
    case -1:
        root = HKEY_LOCAL_MACHINE;
        break;
    case -2:
        root = HKEY_CURRENT_USER;
        break;
    case -3:
        root = HKEY_CLASSES_ROOT;
        break;
    default:
        // Leaves m_key null, so the object exists but IsOpen is false.
        return;
    }
    std::string path = rootPath ? rootPath : "";
    if (subkey && *subkey) {
        path += '\\';
        path += subkey;
    }
    // An existing key is opened first; creation is tried only when that fails and create is
    // exactly 1.
    if (RegOpenKeyA(root, path.c_str(), &m_key) != ERROR_SUCCESS) {
        m_key = nullptr;
        if (create == 1 && RegCreateKeyA(root, path.c_str(), &m_key) != ERROR_SUCCESS)
            m_key = nullptr;
    }
}

CRegKeyBase::~CRegKeyBase()
{
    if (m_key)
        RegCloseKey(m_key);
}

void CRegKeyBase::WriteString(const char* name, const char* text)
{
    if (!m_key || !text)
        return;
    // The length includes the terminating zero, as REG_SZ data requires.
    RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
        static_cast<DWORD>(std::strlen(text) + 1));
}

int32_t CRegKeyBase::ReadString(const char* name, const char* defaultText, char* buffer,
    int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    if (m_key) {
        DWORD type = REG_NONE;
        DWORD n = static_cast<DWORD>(size);
        if (RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &n) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
            return static_cast<int32_t>(std::strlen(buffer));
    }
    const char* text = defaultText ? defaultText : "";
    std::size_t length = std::min(std::strlen(text), static_cast<std::size_t>(size - 1));
    // memmove allows the default text to lie in the same buffer.
    std::memmove(buffer, text, length);
    buffer[length] = '\0';
    return static_cast<int32_t>(length);
}

void CRegKeyBase::ReadCString(const char* name, const char* defaultText, std::string& text)
{
    if (m_key) {
        DWORD type = REG_NONE;
        DWORD n = 0;
        // The first query passes no buffer and only learns the type and size; the second fetches
        // the bytes.
        if (RegQueryValueExA(m_key, name, nullptr, &type, nullptr, &n) == ERROR_SUCCESS &&
            type == REG_SZ) {
            // Registry strings may be stored without a terminator; the extra zeroed byte ends the
            // text in that case.
            std::vector<char> buffer(n + 1, '\0');
            DWORD got = n + 1;
            if (RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                    &got) == ERROR_SUCCESS &&
                type == REG_SZ) {
                // Assigned as a C string, so the text stops at the first zero byte.
                text = buffer.data();
                return;
            }
        }
    }
    text = defaultText ? defaultText : "";
}

void CRegKeyBase::WriteInt(const char* name, int32_t value)
{
    if (!m_key)
        return;
    RegSetValueExA(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
}

int32_t CRegKeyBase::ReadInt(const char* name, int32_t defaultValue)
{
    if (!m_key)
        return defaultValue;
    DWORD type = REG_NONE;
    int32_t value = 0;
    DWORD n = 4;
    // n goes in as the room available and comes back as the bytes stored, so both type and size
    // must match for the value to count.
    if (RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &n) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && n == 4)
        return value;
    return defaultValue;
}

void CRegKeyBase::WriteBinary(const char* name, const void* data, int32_t n)
{
    // An empty value may be written with null data; a null pointer with a positive size is
    // refused.
    if (!m_key || n < 0 || (n > 0 && !data))
        return;
    RegSetValueExA(m_key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), static_cast<DWORD>(n));
}

int32_t CRegKeyBase::ReadBinary(const char* name, void* buffer, int32_t n)
{
    if (!m_key)
        return 0;
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExA(m_key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return 0;
    // Anything but an exact size match leaves the buffer untouched: a 12-byte value read with n =
    // 8 copies nothing and returns 12.
    if (type == REG_BINARY && n >= 0 && size == static_cast<DWORD>(n) && buffer) {
        DWORD got = size;
        RegQueryValueExA(m_key, name, nullptr, &type, static_cast<BYTE*>(buffer), &got);
    }
    return static_cast<int32_t>(size);
}
