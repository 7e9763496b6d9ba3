#pragma once
// One module's cached string texts: string id to a heap copy of the text, freed with the
// dictionary.
#include "foundation/Dict.h"

class CStringDict : public CDict<int, char*>
{
public:
    CStringDict() : CDict<int, char*>(16, 0) {}
    ~CStringDict() override;
};
