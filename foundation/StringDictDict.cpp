/*
 * Deletes the module dictionaries, and with them their texts; Add names its base class so as not
 * to call itself.
 */
#include "foundation/StringDictDict.h"

CStringDictDict::~CStringDictDict()
{
    for (int32_t i = 0; i < GetCount(); ++i)
        delete GetValueAt(i);
}

bool CStringDictDict::Add(HINSTANCE module, CStringDict* dictionary)
{
    return CDict<HINSTANCE, CStringDict*>::Add(module, dictionary);
}
