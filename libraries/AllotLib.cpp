/*
 * Keeps the note-spacing table as a library entry and hands it on to gDefaultAllotTable, which the
 * static lookup of note widths reads. A loaded table reaches that lookup only through
 * CopyToGlobalTable, so LoadFile and LoadInitial call it after the library has been read.
 */
#include "libraries/AllotLib.h"

#include "foundation/Errors.h"
#include "model/AllotTable.h"
#include "model/ChunkStream.h"
#include "model/StdArray.h"

CAllotLib::CAllotLib()
{
    SetTag(ChunkTag("ZATL"));
    SetEntrySize(TAllotTable::kRecordSize);
    InsertEntry(0, &gDefaultAllotTable);
}

std::unique_ptr<CLibrary> CAllotLib::NewEmpty() const
{
    return std::make_unique<CAllotLib>();
}

void CAllotLib::CheckEntries()
{
    // The table is the library's one entry: a file without it has nothing to give.
    if (GetCount() < 1 || GetEntrySize() != TAllotTable::kRecordSize)
        RaiseError(kErrBadFormat);
    if (TAllotTable* table = GetTable())
        table->Limit();
}

TAllotTable* CAllotLib::GetTable() const
{
    return static_cast<TAllotTable*>(GetEntry(0));
}

void CAllotLib::CopyToGlobalTable() const
{
    if (const TAllotTable* table = GetTable())
        gDefaultAllotTable = *table;
}

bool CAllotLib::LoadFile(TLibraryFile& file)
{
    if (!CLibrary::LoadFile(file))
        return false;
    CopyToGlobalTable();
    return true;
}

void CAllotLib::LoadInitial(TLibraryFile& file, const char* name)
{
    OpenByName(file, name);
    CopyToGlobalTable();
}

int CAllotLib::GetDurationSpace(int durationIndex, bool dotted, bool triplet)
{
    return gDefaultAllotTable.GetDurationSpace(durationIndex, dotted, triplet);
}

int16_t CAllotLib::ValueOfHundredths(int hundredths)
{
    // The division cuts off and the loop makes up for it: 333 gives 6660 / 100 = 66, which shows
    // 330, so one step leads to 67, which shows 335. An exact 350 gives 70 and takes no step.
    int value = hundredths * 20 / 100;
    while (value * 100 / 20 < hundredths)
        ++value;
    return int16_t(value);
}
