#pragma once
// The note list "Diatonic": it names nothing itself; its callers spell the pitch.
#include "InstrMgr/GeneratedNameList.h"

class CDiatonicNoteNames : public CGeneratedNameList
{
public:
    CDiatonicNoteNames() : CGeneratedNameList("Diatonic") {}

    bool IsDiatonic() const override { return true; }
    int GetSize() const override { return 128; }
    std::string GetEntryText(int n) const override { return std::string(); }
};
