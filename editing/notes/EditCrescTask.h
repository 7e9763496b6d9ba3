#pragma once
// "Edit Hairpin" (4115): the hairpin the user opened is edited in the Edit Hairpin dialog (its
// four levels, volume or velocity, and whether it plays). With "Change All Of This Type" every
// hairpin of the score of the same direction takes the new levels and playing as well (each
// keeps its own volume or velocity choice), under one undo.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

#include <cstdint>

extern uint8_t gChangeAllHairpins;

class CEditCrescTask : public CCruise
{
public:
    static CEditCrescTask* Create(CZinDoc& document);

    bool Prepare() override;
    void Do() override;

private:
    unsigned char m_copy[34] = {};
};
