/*
 * Builds a version block in memory from the build's version strings and looks texts up in a copy
 * of it. A caller asks for the size, has the block copied into its own buffer, and passes that
 * buffer to VerQueryValueA, which walks the entries in the order ProgramBlock wrote them. Writer
 * and reader share the layout, so a change to one needs the same change in the other.
 */
#include "platform/VersionResource.h"

#include "platform/ModuleFile.h"
#include "platform/Version.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Block layout: "ZVER", total size (32-bit), the fixed part, then entries of a 16-bit key
// length, the key, a 16-bit value length and the value.
constexpr char kMagic[4] = {'Z', 'V', 'E', 'R'};
// Four bytes of magic and four of total size; the fixed part starts here.
constexpr std::size_t kHeader = 8;

// Writes the low 16 bits in the machine's own byte order, which GetU16 reads back the same way.
void PutU16(std::vector<unsigned char>& out, std::size_t n)
{
    uint16_t v = static_cast<uint16_t>(n);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), p, p + 2);
}

void PutEntry(std::vector<unsigned char>& out, const std::string& key, const void* value,
    std::size_t n)
{
    PutU16(out, key.size());
    out.insert(out.end(), key.begin(), key.end());
    PutU16(out, n);
    const unsigned char* p = static_cast<const unsigned char*>(value);
    out.insert(out.end(), p, p + n);
}

void PutString(std::vector<unsigned char>& out, const char* name, const char* text)
{
    // The added 1 stores the terminator with the text, so a looked-up value can be used as a C
    // string.
    PutEntry(out, std::string("\\StringFileInfo\\040904e4\\") + name, text, std::strlen(text) + 1);
}

// The block is made on the first call and then shared unchanged for the rest of the run.
const std::vector<unsigned char>& ProgramBlock()
{
    static const std::vector<unsigned char> block = [] {
        std::vector<unsigned char> out(kMagic, kMagic + 4);
        // Leaves room for the total size, which is known only after the last entry and is filled
        // in at offset 4 below.
        out.resize(kHeader);
        VS_FIXEDFILEINFO fixed {};
        fixed.dwSignature = 0xFEEF04BD;
        fixed.dwStrucVersion = 0x00010000;
        // Version 3.1, for example, gives 0x00030001.
        fixed.dwFileVersionMS = (DWORD(ZIN_VERSION_MAJOR) << 16) | DWORD(ZIN_VERSION_MINOR);
        fixed.dwFileVersionLS = DWORD(ZIN_VERSION_PATCH) << 16;
        fixed.dwProductVersionMS = fixed.dwFileVersionMS;
        fixed.dwProductVersionLS = fixed.dwFileVersionLS;
        fixed.dwFileFlagsMask = 0x3F;
        fixed.dwFileType = 1; // an application
        const unsigned char* f = reinterpret_cast<const unsigned char*>(&fixed);
        out.insert(out.end(), f, f + sizeof fixed);
        // 1252 is 0x04E4, so the pair written in hexadecimal is the "040904e4" in the keys made by
        // PutString.
        const uint16_t translation[2] = {0x0409, 1252};
        PutEntry(out, "\\VarFileInfo\\Translation", translation, sizeof translation);
        PutString(out, "CompanyName", ZIN_COMPANY_NAME);
        PutString(out, "FileDescription", ZIN_FILE_DESCRIPTION);
        PutString(out, "FileVersion", ZIN_FILE_VERSION);
        PutString(out, "InternalName", ZIN_INTERNAL_NAME);
        PutString(out, "LegalCopyright", ZIN_LEGAL_COPYRIGHT);
        PutString(out, "OriginalFilename", ZIN_ORIGINAL_FILENAME);
        PutString(out, "ProductName", ZIN_PRODUCT_NAME);
        PutString(out, "ProductVersion", ZIN_PRODUCT_VERSION);
        uint32_t total = static_cast<uint32_t>(out.size());
        std::memcpy(out.data() + 4, &total, 4);
        return out;
    }();
    return block;
}

// Compares the names as plain text, so another spelling of the same path does not match.
bool IsProgramFile(const char* fileName)
{
    if (!fileName)
        return false;
    std::string program = GetProgramFile();
    return !program.empty() && program == fileName;
}

uint16_t GetU16(const unsigned char* p)
{
    uint16_t v;
    // Entries follow each other without padding, so a number may lie at an odd address; copying it
    // avoids an unaligned read.
    std::memcpy(&v, p, 2);
    return v;
}

} // namespace

DWORD GetFileVersionInfoSizeA(const char* fileName, DWORD* handle)
{
    if (handle)
        *handle = 0;
    return IsProgramFile(fileName) ? static_cast<DWORD>(ProgramBlock().size()) : 0;
}

bool GetFileVersionInfoA(const char* fileName, DWORD, DWORD size, void* data)
{
    const std::vector<unsigned char>& block = ProgramBlock();
    if (!data || !IsProgramFile(fileName) || size < block.size())
        return false;
    std::memcpy(data, block.data(), block.size());
    return true;
}

// The pointer returned in *value leads into the caller's block and is good as long as that buffer
// is. Both outputs stay untouched when nothing is found.
bool VerQueryValueA(const void* block, const char* subBlock, void** value, UINT* length)
{
    if (!block || !subBlock || !value || !length)
        return false;
    const unsigned char* p = static_cast<const unsigned char*>(block);
    if (std::memcmp(p, kMagic, 4) != 0)
        return false;
    uint32_t total;
    std::memcpy(&total, p + 4, 4);
    std::size_t fixedEnd = kHeader + sizeof(VS_FIXEDFILEINFO);
    // From here on the fixed part is known to lie within the recorded size.
    if (total < fixedEnd)
        return false;
    if (std::strcmp(subBlock, "\\") == 0) {
        *value = const_cast<unsigned char*>(p + kHeader);
        *length = sizeof(VS_FIXEDFILEINFO);
        return true;
    }
    std::size_t keyLength = std::strlen(subBlock);
    std::size_t at = fixedEnd;
    // Each round reads one entry. The first starts at 8 + 52 = 60; its key has 24 bytes and its
    // value 4, so the next one starts at 60 + 2 + 24 + 2 + 4 = 92.
    while (at + 2 <= total) {
        std::size_t k = GetU16(p + at);
        at += 2;
        // The extra 2 covers the value length that follows the key and is read next.
        if (at + k + 2 > total)
            return false;
        const char* key = reinterpret_cast<const char*>(p + at);
        at += k;
        std::size_t n = GetU16(p + at);
        at += 2;
        if (at + n > total)
            return false;
        // Stored keys have no terminator, so the lengths must agree first; the comparison alone
        // would also accept a longer key that merely begins with subBlock.
        if (k == keyLength && strncasecmp(key, subBlock, k) == 0) {
            *value = const_cast<unsigned char*>(p + at);
            *length = static_cast<UINT>(n);
            return true;
        }
        at += n;
    }
    return false;
}

LANGID GetUserDefaultLangID()
{
    return 0x0409;
}
