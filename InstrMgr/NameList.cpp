/*
 * Keeps a list's normalised title and its parent link, and turns a number into a name by trying
 * the list's own text, then its ancestors', then the decimal number. The derived lists supply the
 * texts and the size. FindName searches the results of GetName, so inherited and decimal names
 * match too, and the lowest number wins.
 */
#include "InstrMgr/NameList.h"

#include "InstrMgr/InstrText.h"

CNameList::CNameList(const char* title) : m_title(NormaliseInstrName(title ? title : "")) {}

void CNameList::SetTitle(const char* title)
{
    m_title = NormaliseInstrName(title ? title : "");
}

void CNameList::SetBasedOn(CNameList* list)
{
    if (list == this || (list && list->IsReadOnly()))
        list = nullptr;
    m_basedOn = list;
}

void CNameList::ClearBasedOn(const CNameList* list)
{
    if (m_basedOn == list)
        m_basedOn = nullptr;
}

bool CNameList::FindName(const char* text, int& n) const
{
    const int size = GetSize();
    for (int i = 0; i < size; ++i) {
        if (EqualNoCase(GetName(i), text)) {
            n = i;
            return true;
        }
    }
    return false;
}

std::string CNameList::GetName(int n) const
{
    if (n == -1)
        return "---";
    std::string text = GetEntryText(n);
    const CNameList* asked = this;
    // Coming back to this list ends the walk. The count also ends a loop that leaves this list
    // out, as when A is based on B while B and C are based on each other.
    for (int parents = 0; text.empty() && parents < kMaxParents; ++parents) {
        asked = asked->GetBasedOn();
        if (!asked || asked == this)
            break;
        text = asked->GetEntryText(n);
    }
    if (text.empty())
        text = DecimalText(n);
    return text;
}
