#pragma once
// A walk over the live records of a track-bar's run, in run order: deleted records are skipped
// and the walk ends at the end record, or where the run is broken (a record whose length does
// not fit). The walk holds the run's address: anything that inserts, resizes or compacts records
// of the run ends its use.
#include <cstdint>

class CBarItem;
class CTrkBar;

class CLiveItems
{
public:
    explicit CLiveItems(const CTrkBar& trkBar);
    // The next live record, or null after the last one.
    CBarItem* Next();

private:
    unsigned char* m_data = nullptr;
    int32_t m_offset = 0;
    int32_t m_end = -1; // offset of the end record; -1 for a broken run or none
};
