#pragma once
// The program's own clipboard for music: one block for the whole program, shared by every open
// score, so that music copied in one score can be pasted into another. It never reaches the
// system clipboard and is lost when the program ends. Copy and Cut replace the block; Paste reads
// it in place and leaves it, so it can be pasted any number of times.
//
// What holds: the clipboard owns at most one block, its own copy of what was given to SetData;
// the tag names the block's format ("ZNCB" in memory order for music).
#include "platform/GlobalMemory.h"

#include <cstdint>

class CClipboard
{
public:
    // The music block's tag, the bytes "ZNCB" in memory order.
    static constexpr uint32_t kMusicTag =
        uint32_t('Z') | uint32_t('N') << 8 | uint32_t('C') << 16 | uint32_t('B') << 24;

    CClipboard() = default;
    CClipboard(const CClipboard&) = delete;
    CClipboard& operator=(const CClipboard&) = delete;
    ~CClipboard();

    // The program's one clipboard.
    static CClipboard& Get();

    // Stores the tag and a copy of the block (the caller keeps and frees its own). When the copy
    // cannot be had the clipboard stays empty and the result is false.
    bool SetData(uint32_t tag, HGLOBAL block);
    // Frees the stored block, if any.
    void Free();
    // The stored block, or null when the clipboard is empty.
    HGLOBAL GetData() const { return m_data; }
    uint32_t GetTag() const { return m_tag; }

private:
    uint32_t m_tag = 0;
    HGLOBAL m_data = nullptr;
};
