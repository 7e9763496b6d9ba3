/*
 * Keeps a pop-up list's rows in one vector that SetItemCount must size first; the accessors then
 * reach rows by index, and an index outside the list gives null, empty text or no change.
 */
#include "sequencer/ChooserMenu.h"

#include <cstring>
#include <new>

bool CChooserMenu::SetItemCount(int count)
{
    if (count <= 0 || count > kMaxItems)
        return false;
    try {
        // assign replaces the old rows, so a second call drops their texts and invalidates
        // pointers from GetItem.
        m_items.assign(size_t(count), TChooserItem{});
    } catch (const std::bad_alloc&) {
        m_items.clear();
        return false;
    }
    return true;
}

TChooserItem* CChooserMenu::GetItem(int item)
{
    return item >= 0 && item < int(m_items.size()) ? &m_items[size_t(item)] : nullptr;
}

const TChooserItem* CChooserMenu::GetItem(int item) const
{
    return item >= 0 && item < int(m_items.size()) ? &m_items[size_t(item)] : nullptr;
}

void CChooserMenu::SetItemText(int item, const char* text)
{
    TChooserItem* record = GetItem(item);
    if (!record || !text)
        return;
    std::strncpy(record->text, text, sizeof record->text - 1);
    record->text[sizeof record->text - 1] = '\0';
}

void CChooserMenu::GetItemText(int item, std::string& text)
{
    const TChooserItem* record = GetItem(item);
    text = record ? record->text : "";
}
