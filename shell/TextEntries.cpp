/*
 * Maps each document's address to its open editor and end handler. Open goes through EndTextEntry
 * first, so a replaced entry is ended by its own owner's handler, and GetTextEntryState hands out
 * the same static object.
 */
#include "shell/TextEntries.h"

#include <utility>

CTextEntries& CTextEntries::Get()
{
    static CTextEntries entries;
    return entries;
}

ITextEntryState& GetTextEntryState()
{
    return CTextEntries::Get();
}

void CTextEntries::Open(CZinDoc& document, CTextEdit& editor, std::function<void()> end)
{
    EndTextEntry(document);
    m_entries[&document] = TEntry{&editor, std::move(end)};
}

void CTextEntries::Close(CTextEdit& editor)
{
    std::erase_if(m_entries,
                  [&editor](const auto& entry) { return entry.second.editor == &editor; });
}

bool CTextEntries::IsTextEntryOpen(CZinDoc& document) const
{
    return m_entries.count(&document) != 0;
}

bool CTextEntries::EndTextEntry(CZinDoc& document)
{
    auto it = m_entries.find(&document);
    if (it == m_entries.end())
        return false;
    // Moved out first because the erase destroys the stored handler, and the handler may itself
    // change the map.
    std::function<void()> end = std::move(it->second.end);
    m_entries.erase(it);
    if (end)
        end();
    return true;
}

CTextEdit* CTextEntries::GetTextEditor(CZinDoc& document) const
{
    auto it = m_entries.find(&document);
    return it == m_entries.end() ? nullptr : it->second.editor;
}
