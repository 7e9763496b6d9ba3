#pragma once
// CAllotLib: the allotment library ("ZATL"): one 64-byte entry, the note-spacing table. Its entry
// and the program-wide table (gDefaultAllotTable) agree after start-up, after every load and after
// every OK of the global editor.
#include "libraries/Library.h"

struct TAllotTable;

class CAllotLib : public CLibrary
{
public:
    // Starts from the program-wide table (inserted, so the library starts modified).
    CAllotLib();

    bool LoadFile(TLibraryFile& file) override;
    // Opens the library and copies its entry into the program-wide table, found or not.
    void LoadInitial(TLibraryFile& file, const char* name) override;

    // The library's table (entry 0); null when the library holds none.
    TAllotTable* GetTable() const;
    // Copies the entry into the program-wide table.
    void CopyToGlobalTable() const;
    // The space of a note value in the program-wide table (1/120 staff space).
    static int GetDurationSpace(int durationIndex, bool dotted, bool triplet);

    // The table value (1/20 space) of a space entered in hundredths of a space: rounded up, so
    // that the value never shows less than what was entered (3.33 stores 67).
    static int16_t ValueOfHundredths(int hundredths);

protected:
    std::unique_ptr<CLibrary> NewEmpty() const override;
    void CheckEntries() override;
};
