/*
 * Releases the texts with free, matching the strdup in GetCachedString.
 */
#include "foundation/StringDict.h"

#include <cstdlib>

CStringDict::~CStringDict()
{
    for (int32_t i = 0; i < GetCount(); ++i)
        std::free(GetValueAt(i));
}
