#include "foundation/StringCache.h"

#include "foundation/StringDictDict.h"
#include "platform/ResourceStrings.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The program-wide cache. It is never destroyed, so its texts stay valid to the very end of the
// run, even for destructors of other program-wide objects.
CStringDictDict& Cache()
{
    static CStringDictDict* cache = new CStringDictDict;
    return *cache;
}

const char kEmpty[] = "";

} // namespace

const char* GetCachedString(HINSTANCE module, int id)
{
    CStringDictDict& cache = Cache();
    CStringDict* strings = nullptr;
    if (!cache.Lookup(module, strings)) {
        strings = new (std::nothrow) CStringDict;
        if (!strings)
            return kEmpty;
        if (!cache.Add(module, strings)) {
            delete strings;
            return kEmpty;
        }
    }
    char* text = nullptr;
    if (strings->Lookup(id, text))
        return text;
    char buffer[256];
    if (id < 0 || LoadStringA(module, static_cast<UINT>(id), buffer, sizeof buffer) == 0)
        return kEmpty;
    char* copy = strdup(buffer);
    if (!copy || !strings->Add(id, copy)) {
        std::free(copy);
        return kEmpty;
    }
    return copy;
}

bool LoadStringList(HINSTANCE module, int id, char* buffer, int size)
{
    if (!buffer || size <= 0 || id < 0)
        return false;
    int length = LoadStringA(module, static_cast<UINT>(id), buffer, size);
    return SplitStringList(buffer, length, size);
}

bool SplitStringList(char* buffer, int length, int size)
{
    if (!buffer || length <= 0 || length >= size)
        return false;
    int parts = 0;
    for (int i = 0; i < length; ++i) {
        if (buffer[i] == '^' || buffer[i] == '\0') {
            buffer[i] = '\0';
            ++parts;
        }
    }
    // The last loaded character, now a zero byte when it was "^".
    if (buffer[length - 1] != '\0') {
        ++parts;
        if (length >= size - 1)
            return false;
        buffer[length + 1] = '\0';
    }
    return parts % 2 == 0;
}
