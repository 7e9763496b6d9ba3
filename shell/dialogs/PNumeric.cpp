/*
 * Builds the field's text: a dash for values outside 0-127, otherwise number and name, falling
 * back on the General MIDI name.
 */
#include "shell/dialogs/PNumeric.h"

#include "InstrMgr/PatchNames.h"

#include <cstdio>

char* CPNumeric::FormatValue(char* buffer)
{
    const int16_t value = GetValue();
    if (value < 0 || value > 127) {
        std::snprintf(buffer, 32, "-");
        return buffer;
    }
    char name[64] = "";
    char number[8] = "";
    CPatchNames::GetPatchNameAndNumber(m_port, m_channel, int32_t(0xFFFFFF00u | uint8_t(value)),
                                       name, number);
    if (!name[0])
        CPatchNames::GetGMPatchName(value, name, sizeof name);
    // 7 + 1 + 23 characters and the terminator fill exactly the 32 bytes that buffer must hold.
    std::snprintf(buffer, 32, "%.7s %.23s", number, name);
    return buffer;
}
