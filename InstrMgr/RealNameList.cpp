/*
 * Stores a list's own texts as pointers into the shared name pool, keyed by number. Each list
 * registers as a pool user for its whole life, and SetEntry is where texts enter both pool and
 * dictionary. Lookups here see the list's own entries and do not follow its parent.
 */
#include "InstrMgr/RealNameList.h"

#include "InstrMgr/InstrText.h"
#include "InstrMgr/NamePool.h"

#include <cstring>

CRealNameList::CRealNameList(int size, const char* title, CNameList* basedOn)
    : CNameList(title), m_size(size), m_entries(kEntryGrowth)
{
    TNamePool::AddUser();
    SetBasedOn(basedOn);
}

CRealNameList::~CRealNameList()
{
    // The entries point into the pool, so they go before this list gives up its use of it.
    m_entries.RemoveAll();
    TNamePool::RemoveUser();
}

CNameList* CRealNameList::Clone(const char* title) const
{
    auto* copy = new CRealNameList(m_size, title, GetBasedOn());
    for (int i = 0; i < m_entries.GetCount(); ++i)
        copy->SetEntry(m_entries.GetKeyAt(i), m_entries.GetValueAt(i));
    return copy;
}

bool CRealNameList::HasEntry(int n) const
{
    const char* text = nullptr;
    return m_entries.Lookup(n, text);
}

bool CRealNameList::SetEntry(int n, const char* text)
{
    // An empty text means no entry, and removing one that is not there also succeeds.
    if (!text || !*text) {
        m_entries.Remove(n);
        return true;
    }
    const char* stored = TNamePool::Store(text, std::strlen(text));
    return stored && m_entries.SetAt(n, stored);
}

bool CRealNameList::FindName(const char* text, int& n) const
{
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        if (EqualNoCase(m_entries.GetValueAt(i), text)) {
            n = m_entries.GetKeyAt(i);
            return true;
        }
    }
    return false;
}

bool CRealNameList::GetNextEntry(int& cursor, int& n, const char*& text) const
{
    // The cursor is a position, not a number, and starts at -1. With entries 3 and 10, successive
    // calls give 3, then 10, then false.
    if (cursor < -1 || cursor + 1 >= m_entries.GetCount())
        return false;
    ++cursor;
    n = m_entries.GetKeyAt(cursor);
    text = m_entries.GetValueAt(cursor);
    return true;
}

std::string CRealNameList::GetEntryText(int n) const
{
    const char* text = nullptr;
    return m_entries.Lookup(n, text) ? std::string(text) : std::string();
}
