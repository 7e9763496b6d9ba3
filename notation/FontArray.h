#pragma once
// CFontArray: a document's font table, one (index, face) pair per font the score's records
// name. Font-list indices differ between machines; the table maps the indices stored in a file
// onto this machine's list after reading, and records the faces in use before writing. In the
// file each element is a big-endian 16-bit index followed by the 32 face bytes as they are.
#include <cstddef>
#include <cstdint>
#include <vector>

class CChunkStream;

#pragma pack(push, 1)
struct TFontEntry
{
    int16_t font;   // font-list index
    char face[32];  // face name, zero-terminated when shorter than 32 characters
};
#pragma pack(pop)
static_assert(sizeof(TFontEntry) == 34);
static_assert(offsetof(TFontEntry, face) == 2);

class CFontArray
{
public:
    static constexpr int kElementSize = 34;

    CFontArray() = default;

    int GetCount() const { return static_cast<int>(m_elements.size()); }
    // Element n, or null when n is out of range.
    const TFontEntry* GetElement(int n) const;
    TFontEntry* GetElement(int n);
    void Add(const TFontEntry& entry) { m_elements.push_back(entry); }
    void RemoveAll() { m_elements.clear(); }
    // Makes room for count zeroed elements (before reading them).
    void SetCount(int count);

    // Maps a stored font index to this machine's list (gFontsForSaving clear) or collects the
    // index in use (gFontsForSaving set): see the class comment and the program's font rules.
    void MapToSystemFont(int16_t& index);

    // Element n as a 16-bit integer and 32 raw bytes; n out of range reads or writes nothing.
    void ReadElement(CChunkStream& stream, int n);
    void WriteElement(CChunkStream& stream, int n) const;

private:
    std::vector<TFontEntry> m_elements;
};
