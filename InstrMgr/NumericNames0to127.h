#pragma once
// The list "0..127": every number n named by n + 0 in decimal.
#include "InstrMgr/GeneratedNameList.h"

class CNumericNames0to127 : public CGeneratedNameList
{
public:
    CNumericNames0to127() : CGeneratedNameList("0..127") {}

    int GetSize() const override { return 128; }
    // The number whose name is the text, read as a decimal number 0..127.
    bool FindName(const char* text, int& n) const override;
    std::string GetEntryText(int n) const override;
};
