#pragma once
// CPNumeric: a number field over a patch number (-1 none, 0-127 programs) that shows the patch's
// number and name as the instrument definitions name it for its port and channel.
#include "shell/controls/DlgNumeric.h"

#include <cstdint>

class CPNumeric : public CDlgNumeric
{
public:
    char* FormatValue(char* buffer) override;

    int16_t m_port = 0;
    int16_t m_channel = 0;
};
