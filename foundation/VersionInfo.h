#pragma once
// The version block of the program's own file, read for the About box.
#include <cstdint>

class CVersionInfo
{
public:
    CVersionInfo() = default;
    CVersionInfo(const CVersionInfo&) = delete;
    CVersionInfo& operator=(const CVersionInfo&) = delete;
    ~CVersionInfo() { Free(); }

    // Reads the block; without one the size is 0 and the block null.
    void Load();
    void Free();
    // Looks up "\StringFileInfo\<translation>\<name>": false, with nothing changed, when missing;
    // otherwise copies min(length, the value's length with its terminator) bytes, stores that
    // count in length and returns true.
    bool GetString(const char* name, char* buffer, uint32_t& length) const;

    int32_t GetSize() const { return m_size; }
    const void* GetFixedInfo() const { return m_fixed; }
    uint32_t GetFixedLength() const { return m_fixedLength; }
    const char* GetTranslation() const { return m_translation; }

private:
    int32_t m_size = 0;            // bytes of the block
    unsigned char* m_block = nullptr; // owned; null when there is none
    uint32_t m_fixedLength = 0;    // bytes of the fixed part, 0 when missing
    void* m_fixed = nullptr;       // the fixed part inside the block
    char m_translation[9] = {};    // "%04x%04x" of the user's language and code page 1252
};
