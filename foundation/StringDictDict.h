#pragma once
// The string cache: module to that module's CStringDict, which the cache owns.
#include "foundation/Dict.h"
#include "foundation/StringDict.h"
#include "platform/WinTypes.h"

class CStringDictDict : public CDict<HINSTANCE, CStringDict*>
{
public:
    CStringDictDict() : CDict<HINSTANCE, CStringDict*>(16, 0) {}
    ~CStringDictDict() override;
    // False when the module is already present (the dictionary is then not taken over).
    bool Add(HINSTANCE module, CStringDict* dictionary);
};
