#pragma once
// A note-spacing allotment table: 32 signed 16-bit values, four for each of the eight note values
// from the longest (duration index 1) to the shortest (index 8): the space of the plain, dotted
// and triplet value in 1/20 of a staff space, and one spare value. Each document keeps its own
// copy, saved with the score as chunk "ALOT"; the allotment library keeps the program-wide table
// that new documents copy (gDefaultAllotTable: zeros until the library sets it).
#include <cstdint>

class CChunkStream;
class CFile;

struct TAllotTable
{
    static constexpr int kValues = 32;
    static constexpr int kValuesPerEntry = 4;
    static constexpr int kRecordSize = 64;

    int16_t values[kValues]{};

    // The chunk with the tag: the 32 values, big-endian. A shorter body is bad format (101).
    void Read(CChunkStream& stream, uint32_t tag);
    void Write(CChunkStream& stream, uint32_t tag) const;
    // The older record: 8-byte header, then the body, of which at most 64 bytes are kept (read
    // over the values, little-endian) and the rest skipped. The caller has checked that the body
    // lies inside the file.
    void ReadOldRecord(CFile& file);
    // The space allotted to a note value in layout units (1/120 staff space): duration index 1-8
    // picks entry 0-7; 0 for an index outside 1-8.
    int GetDurationSpace(int durationIndex, bool dotted, bool triplet) const;
};
static_assert(sizeof(TAllotTable) == TAllotTable::kRecordSize);

// The program-wide table that new documents copy.
extern TAllotTable gDefaultAllotTable;
// Copies the program-wide table into a document's table.
void CopyDefaultAllotTable(TAllotTable& table);
