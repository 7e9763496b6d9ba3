#pragma once
// A picture item (kind 26) that the file format still knows: it holds no picture, shows only a
// silver frame while selected, and is dropped whenever a score's bars are read.
#include "model/BarItem.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TPictRec
{
    TBarItemRec item;    // kind 26
    int16_t y;           // layout units from the staff's middle line
    uint8_t reserved[4]; // kept as they are
};
static_assert(sizeof(TPictRec) == 20);

class CPict : public CBarItem
{
public:
    static constexpr uint8_t kKind = 26;
    static constexpr int16_t kLength = sizeof(TPictRec);

    TPictRec& Rec() { return *reinterpret_cast<TPictRec*>(this); }
    const TPictRec& Rec() const { return *reinterpret_cast<const TPictRec*>(this); }
};
