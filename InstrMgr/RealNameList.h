#pragma once
// A name list the user and the definition files fill: own texts by number, kept in the shared
// text pool and enumerated in ascending number order.
#include "InstrMgr/NameList.h"
#include "foundation/Dict.h"

class CRealNameList : public CNameList
{
public:
    // size 128 or 16384, fixed.
    CRealNameList(int size, const char* title, CNameList* basedOn);
    ~CRealNameList() override;

    CNameList* Clone(const char* title) const override;
    bool IsReadOnly() const override { return false; }
    bool HasEntry(int n) const override;
    bool HasEntries() const override { return m_entries.GetCount() > 0; }
    int GetSize() const override { return m_size; }
    bool SetEntry(int n, const char* text) override;
    // Only the own texts, ignoring case.
    bool FindName(const char* text, int& n) const override;
    bool GetNextEntry(int& cursor, int& n, const char*& text) const override;
    void RemoveAll() override { m_entries.RemoveAll(); }
    std::string GetEntryText(int n) const override;

private:
    // Most lists name a few dozen numbers, and files hold thousands of lists: room for 16 more
    // entries at a time keeps a small list small (a list of 16384 names grows in large blocks,
    // which the C heap moves without copying).
    static constexpr int32_t kEntryGrowth = 16;

    int m_size;
    CDict<int32_t, const char*> m_entries; // number -> text in the pool
};
