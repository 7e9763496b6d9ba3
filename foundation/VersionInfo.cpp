/*
 * Loads the program's version resource into one owned block and answers queries from it. Load must
 * succeed before GetString can find anything, and the fixed-info pointer is valid only until the
 * next Load or Free.
 */
#include "foundation/VersionInfo.h"

#include "platform/ModuleFile.h"
#include "platform/VersionResource.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

void CVersionInfo::Load()
{
    Free();
    char file[260];
    if (GetModuleFileNameA(GetProgramInstance(), file, sizeof file) == 0)
        return;
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(file, &handle);
    if (size == 0)
        return;
    m_block = new (std::nothrow) unsigned char[size];
    if (!m_block)
        return;
    if (!GetFileVersionInfoA(file, handle, size, m_block)) {
        Free();
        return;
    }
    m_size = static_cast<int32_t>(size);
    void* fixed = nullptr;
    UINT fixedLength = 0;
    if (VerQueryValueA(m_block, "\\", &fixed, &fixedLength)) {
        m_fixed = fixed;
        m_fixedLength = fixedLength;
    }
    // Eight hex digits and the zero fill the nine bytes: language 0x0409 with code page 1252 gives
    // "040904e4".
    std::snprintf(m_translation, sizeof m_translation, "%04x%04x", GetUserDefaultLangID(), 1252u);
}

void CVersionInfo::Free()
{
    delete[] m_block;
    m_block = nullptr;
    m_size = 0;
    m_fixed = nullptr;
    m_fixedLength = 0;
}

bool CVersionInfo::GetString(const char* name, char* buffer, uint32_t& length) const
{
    if (!m_block || !name)
        return false;
    std::string key = std::string("\\StringFileInfo\\") + m_translation + "\\" + name;
    if (key.size() > 259)
        key.resize(259);
    void* value = nullptr;
    UINT valueLength = 0;
    if (!VerQueryValueA(m_block, key.c_str(), &value, &valueLength))
        return false;
    // When the caller's length is the smaller, the copied text is cut and has no terminating zero.
    uint32_t n = length < valueLength ? length : valueLength;
    if (n > 0 && buffer)
        std::memcpy(buffer, value, n);
    length = n;
    return true;
}
