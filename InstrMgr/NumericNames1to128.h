#pragma once
// The list "1..128": every number n named by n + 1 in decimal.
#include "InstrMgr/GeneratedNameList.h"

class CNumericNames1to128 : public CGeneratedNameList
{
public:
    CNumericNames1to128() : CGeneratedNameList("1..128") {}

    int GetSize() const override { return 128; }
    // The number whose name is the text, read as a decimal number 1..128.
    bool FindName(const char* text, int& n) const override;
    std::string GetEntryText(int n) const override;
};
