#pragma once
// "Edit Harp" (4106): the harp pedal diagram the user opened is edited in the Harp Pedal
// Settings dialog (how it is shown, which pedals are marked as changed, each pedal's setting).
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CHarpTask : public CCruise
{
public:
    static CHarpTask* Create(CZinDoc& document);

    bool Prepare() override;
    void Do() override;

private:
    unsigned char m_copy[28] = {};
};
