#pragma once
// A note-spacing allotment table: 32 signed 16-bit values, four for each of eight rows of note
// values (whole, half, quarter, eighth, 16th, 32nd, 64th, anything shorter): the space of the
// plain, dotted and triplet value in 1/20 of a staff space, and one spare value that stays 0.
// Each document keeps its own copy, saved with the score as chunk "ALOT"; the program-wide table
// that new documents copy (gDefaultAllotTable) starts as the built-in table.
#include <cstdint>

class CChunkStream;
class CFile;

struct TAllotTable
{
    static constexpr int kValues = 32;
    static constexpr int kValuesPerEntry = 4;
    static constexpr int kRecordSize = 64;

    int16_t values[kValues]{};

    // The table the program starts with: a quarter note gets 3 staff spaces.
    static TAllotTable BuiltIn();
    // True when every value is 0: such a table spaces nothing.
    bool IsEmpty() const;
    // Brings every value into what the allotment dialog accepts: the space of a note value from
    // a whole to a 64th 0.25-16 staff spaces (5-320), the row of shorter values and the spare
    // values 0-16 staff spaces. An empty table stays empty (it stands for no table of its own).
    // Tables read from files go through it, so that a damaged table cannot put notes on one spot
    // or behind one another.
    void Limit();

    // The chunk with the tag: the 32 values, big-endian. A shorter body is bad format (101).
    void Read(CChunkStream& stream, uint32_t tag);
    void Write(CChunkStream& stream, uint32_t tag) const;
    // The older record: 8-byte header, then the body, of which at most 64 bytes are kept (read
    // over the values, little-endian) and the rest skipped. The caller has checked that the body
    // lies inside the file.
    void ReadOldRecord(CFile& file);
    // The space allotted to a note value in layout units (1/120 staff space). The index is the
    // note value as items store it (0 double whole, 1 whole ... 7 64th): index 1-8 picks row 0-7,
    // a smaller index the whole note's row and a larger one the last row. Dotted wins over
    // triplet.
    int GetDurationSpace(int durationIndex, bool dotted, bool triplet) const;
};
static_assert(sizeof(TAllotTable) == TAllotTable::kRecordSize);

// The program-wide table that new documents copy and documents without a table of their own use;
// the built-in table until it is replaced.
extern TAllotTable gDefaultAllotTable;
// Copies the program-wide table into a document's table.
void CopyDefaultAllotTable(TAllotTable& table);
