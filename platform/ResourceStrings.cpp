/*
 * Finds texts by number in the generated-style table gResStrings with a binary search and copies
 * them, cut to fit, into the caller's buffer.
 */
#include "platform/ResourceStrings.h"

#include "resources/StringTable.h"

#include <algorithm>
#include <cstring>

HINSTANCE GetProgramInstance()
{
    // Any distinct non-null value: nothing ever dereferences a module handle.
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}

const char* FindResourceString(UINT id, int* length)
{
    if (length)
        *length = 0;
    if (id > 0xFFFF)
        return nullptr;
    const TResString* end = gResStrings + gResStringCount;
    // The search relies on gResStrings being sorted by ascending id; an entry out of order could
    // be missed.
    const TResString* it = std::lower_bound(gResStrings, end, id,
        [](const TResString& entry, UINT key) { return entry.id < key; });
    if (it == end || it->id != id)
        return nullptr;
    if (length)
        *length = it->length;
    return it->text;
}

int LoadStringA(HINSTANCE module, UINT id, char* buffer, int bufferMax)
{
    if (!buffer || bufferMax <= 0)
        return 0;
    int length = 0;
    const char* text = FindResourceString(id, &length);
    // One byte is kept for the terminator: a text of 10 bytes and a bufferMax of 4 give 3 bytes
    // and a zero at buffer[3].
    int n = text ? std::min(length, bufferMax - 1) : 0;
    if (n > 0)
        std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return n;
}
