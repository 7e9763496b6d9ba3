#pragma once
// A read-only name list whose names are computed: it holds no texts, cannot be edited and is
// never written to a file. One list may belong to several collections.
#include "InstrMgr/NameList.h"

class CGeneratedNameList : public CNameList
{
public:
    explicit CGeneratedNameList(const char* title) : CNameList(title) {}

    CNameList* Clone(const char* title) const override { return nullptr; }
    bool IsReadOnly() const override { return true; }
    bool SetEntry(int n, const char* text) override { return true; }
    void RemoveAll() override {}
};
