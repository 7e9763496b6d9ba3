#pragma once
// "Edit Dynamic" (4103): the dynamic mark the user opened is edited in the Edit Dynamic dialog
// (its sign, level, volume or velocity, and whether it plays). With "Change All Of This Type"
// every dynamic of the score with the sign the opened one had takes the new sign, level and
// flags as well, under one undo.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

#include <cstdint>

// The dialog's "Change All Of This Type", kept between uses.
extern uint8_t gChangeAllDynamics;

class CEditDynamicTask : public CCruise
{
public:
    static CEditDynamicTask* Create(CZinDoc& document);

    bool Prepare() override;
    void Do() override;

private:
    unsigned char m_copy[20] = {};
    int m_oldSign = 0;
};
