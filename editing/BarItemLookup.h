#pragma once
// Finding a bar-level item again from an address kept by an earlier hit test. The hit results
// outlive the edits that move or delete records, so an address is trusted only while a bar's own
// item list still holds a live record of the expected kind there.
#include <cstdint>

class CBarItem;
class CScore;
class CScoreItem;

struct TBarItemPlace
{
    int16_t bar = -1;         // index of the bar whose item list holds the item; -1 none
    CBarItem* item = nullptr; // the live item at that address
};

// The bar that holds a live item of the kind at the address (nothing for a null address, a
// deleted record, a record of another kind or an address in no bar's list).
TBarItemPlace FindLiveBarItem(CScore& score, const CScoreItem* address, uint8_t kind);
