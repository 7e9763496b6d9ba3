/*
 * Holds one block of global memory for the program, replaced by a fresh copy on each store.
 */
#include "editing/clip/Clipboard.h"

#include <cstring>

CClipboard::~CClipboard()
{
    Free();
}

CClipboard& CClipboard::Get()
{
    static CClipboard clipboard;
    return clipboard;
}

bool CClipboard::SetData(uint32_t tag, HGLOBAL block)
{
    // The old block goes first, so the caller must not pass the stored one itself.
    Free();
    m_tag = tag;
    const std::size_t size = GlobalSize(block);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy)
        return false;
    const void* from = GlobalLock(block);
    void* to = GlobalLock(copy);
    if (from && to && size)
        std::memcpy(to, from, size);
    GlobalUnlock(copy);
    GlobalUnlock(block);
    m_data = copy;
    return true;
}

void CClipboard::Free()
{
    if (m_data)
        GlobalFree(m_data);
    m_data = nullptr;
}
