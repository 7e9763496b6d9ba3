#pragma once
// The kind registry: the table of item kinds (class, minimum length in memory, display name), the
// table of record classes (the kind and length their constructor sets, their handler), and the
// factory that binds a record to the class of its kind in place. Every record class is listed
// here once (ItemRecord.h describes how a class is made and registered).
#include "model/ItemClass.h"
#include "model/ItemRecord.h"
#include "model/ScoreItem.h"

#include <array>
#include <cstddef>
#include <cstdint>

class CScoreItemHandler;

struct TKindInfo
{
    uint8_t kind;
    EItemClass itemClass; // the class a record of this kind is bound to
    int16_t minLength;    // minimum length in memory, class word included; 0: none
    const char* name;     // what CScoreItem::GetName gives
};

struct TItemClassInfo
{
    EItemClass itemClass;
    uint8_t kind;                              // the kind its constructor sets
    int16_t length;                            // the length its constructor sets
    const CScoreItemHandler& (*handler)();     // its behaviour
};

// Binds the record at the address to the class of the kind (its class word) and runs the class's
// constructor body; keeps the record's length and, but for the older kinds 11 and 32 (which are
// converted by their subtype), the kind asked for. A kind without an entry gives a plain score
// item marked deleted. Allocates nothing; the result is the record.
CScoreItem* ConstructItemOfKind(uint8_t kind, void* record);
// Runs a class's constructor on the record in place: class word, the class's kind and length,
// then the class's own field resets. Used where the program builds a record of a known class
// (the end record of a list is ConstructItemOfClass(kClassBarItem, place)).
CScoreItem* ConstructItemOfClass(EItemClass itemClass, void* record);

// The minimum length in memory of the record's kind (and, for kinds 11 and 32, its subtype);
// 0 for kinds without an entry.
int16_t GetMinItemSize(const CScoreItem& item);
// The display name of the record's kind, copied into a buffer of at least kItemNameSize bytes.
constexpr std::size_t kItemNameSize = 19;
void GetKindName(const CScoreItem& item, char* buffer);

// Every class's handler, by class number: made once, on first use.
using TClassHandlers = std::array<const CScoreItemHandler*, kItemClassCount>;
TClassHandlers MakeClassHandlers();

// The handler of a record, from its class word; a number outside the table gives the plain
// score item's handler. Asked for every record walked, so kept inline.
inline const CScoreItemHandler& GetClassHandler(uint32_t classWord)
{
    static const TClassHandlers handlers = MakeClassHandlers();
    return *handlers[classWord < kItemClassCount ? classWord : uint32_t(kClassScoreItem)];
}
inline const CScoreItemHandler& GetItemHandler(const CScoreItem& item)
{
    return GetClassHandler(item.Header().classWord);
}

// The entry of a kind, null when the kind has none (kinds 11 and 32 have entries that describe
// their conversion only). For tests and diagnostics, the whole tables.
const TKindInfo* FindKind(uint8_t kind);
const TKindInfo* GetKindTable(std::size_t& count);
const TItemClassInfo& GetClassInfo(EItemClass itemClass);
