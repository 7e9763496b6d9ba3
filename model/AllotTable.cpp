/*
 * Supplies the space allotted to each note value from a table of eight rows by four columns. A
 * table starts from the built-in rows or is read from a chunk or an older record; both readers
 * finish with Limit, which brings the values into range. GetDurationSpace then picks a row and
 * column and converts the value to layout units.
 */
#include "model/AllotTable.h"

#include "foundation/ByteOrder.h"
#include "foundation/Errors.h"
#include "model/ChunkStream.h"
#include "platform/File.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int kRows = TAllotTable::kValues / TAllotTable::kValuesPerEntry;
// Plain, dotted and triplet space of each row, in 1/20 of a staff space.
constexpr int16_t kBuiltInRows[kRows][3] = {
    {120, 120, 120}, // whole
    {80, 100, 70},   // half
    {60, 80, 50},    // quarter
    {40, 60, 35},    // eighth
    {30, 40, 30},    // 16th
    {25, 30, 25},    // 32nd
    {20, 25, 20},    // 64th
    {0, 0, 0},       // shorter
};
// Table values are in 1/20 staff space, layout units 1/120.
constexpr int kLayoutUnitsPerValue = 120 / 20;
// The spaces the allotment dialog accepts for the values it shows (the rows whole to 64th, the
// plain, dotted and triplet columns), in 1/20 staff space: 0.25 to 16 staff spaces.
constexpr int16_t kLeastSpace = 5;
constexpr int16_t kMostSpace = 320;
constexpr int kEditedRows = kRows - 1;
constexpr int kEditedColumns = 3;

constexpr TAllotTable MakeBuiltIn()
{
    TAllotTable table;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < 3; ++column)
            table.values[row * TAllotTable::kValuesPerEntry + column] = kBuiltInRows[row][column];
    return table;
}

} // namespace

TAllotTable TAllotTable::BuiltIn()
{
    return MakeBuiltIn();
}

bool TAllotTable::IsEmpty() const
{
    return std::all_of(std::begin(values), std::end(values), [](int16_t v) { return v == 0; });
}

void TAllotTable::Limit()
{
    // Without this return the clamp would raise the zeros of the edited cells to 5, and the table
    // would no longer count as empty.
    if (IsEmpty())
        return;
    for (int i = 0; i < kValues; ++i) {
        // Index 4 is row 1, column 0, so at least 5; index 3, a spare column, and index 28, in the
        // last row, may stay 0.
        const bool edited =
            i / kValuesPerEntry < kEditedRows && i % kValuesPerEntry < kEditedColumns;
        values[i] = std::clamp(values[i], edited ? kLeastSpace : int16_t(0), kMostSpace);
    }
}

constinit TAllotTable gDefaultAllotTable = MakeBuiltIn();

void CopyDefaultAllotTable(TAllotTable& table)
{
    table = gDefaultAllotTable;
}

void TAllotTable::Read(CChunkStream& stream, uint32_t tag)
{
    stream.ReadChunk(tag);
    // The values pass through a local array, so the table is overwritten only after the chunk has
    // been read and closed.
    int16_t read[kValues];
    stream.ReadShorts(read, kValues);
    stream.CloseChunk();
    std::memcpy(values, read, sizeof values);
    Limit();
}

void TAllotTable::Write(CChunkStream& stream, uint32_t tag) const
{
    stream.BeginChunk(tag);
    stream.WriteShorts(values, kValues);
    stream.EndChunk();
}

void TAllotTable::ReadOldRecord(CFile& file)
{
    unsigned char header[8];
    if (file.Read(header, sizeof header) != sizeof header)
        RaiseError(kErrBadFormat);
    const int32_t length = int32_t(ReadLittleU32(header + 4));
    if (length < 0)
        RaiseError(kErrBadFormat);
    // A length of 80 keeps 64 bytes and skips 16 below; a length of 10 replaces the first five
    // values and leaves the others as they were.
    const int32_t kept = std::min(length, kRecordSize);
    unsigned char body[kRecordSize];
    if (file.Read(body, UINT(kept)) != UINT(kept))
        RaiseError(kErrBadFormat);
    for (int i = 0; i < kept / 2; ++i)
        values[i] = int16_t(ReadLittleU16(body + 2 * i));
    if (length > kept)
        file.Seek(length - kept, CFile::current);
    Limit();
}

int TAllotTable::GetDurationSpace(int durationIndex, bool dotted, bool triplet) const
{
    // Index 3 gives row 2, the quarter: plain 60 in the built-in table, times 6, is 360 layout
    // units.
    const int row = std::clamp(durationIndex - 1, 0, kRows - 1);
    const int16_t* entry = values + row * kValuesPerEntry;
    const int value = dotted ? entry[1] : triplet ? entry[2] : entry[0];
    return value * kLayoutUnitsPerValue;
}
