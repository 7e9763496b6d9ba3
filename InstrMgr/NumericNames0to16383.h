#pragma once
// The list "0..16383": every number named by itself in decimal.
#include "InstrMgr/GeneratedNameList.h"

class CNumericNames0to16383 : public CGeneratedNameList
{
public:
    CNumericNames0to16383() : CGeneratedNameList("0..16383") {}

    int GetSize() const override { return 16384; }
    // The text read as a decimal number 0..16383, followed by nothing or by a blank.
    bool FindName(const char* text, int& n) const override;
    std::string GetEntryText(int n) const override;
};
