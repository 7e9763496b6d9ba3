/*
 * Formats the patch field's text, switching from the prepared name to a looked-up one once the
 * value changes.
 */
#include "shell/PatchNumeric.h"

#include "InstrMgr/PatchNames.h"

#include <cstdio>

void CPatchNumeric::SetNaming(int16_t port, int16_t channel, const char* startText)
{
    m_port = port;
    m_channel = channel;
    m_startText = startText ? startText : "";
    m_live = false;
}

char* CPatchNumeric::FormatValue(char* buffer)
{
    // The switch is one-way: returning to the start value keeps the live name until SetNaming runs
    // again.
    if (m_value != m_startValue)
        m_live = true;
    if (!m_live) {
        std::snprintf(buffer, 32, "%s", m_startText.c_str());
        return buffer;
    }
    if (m_value <= 0) {
        std::snprintf(buffer, 32, "None");
        return buffer;
    }
    char name[64] = {};
    char number[16] = {};
    CPatchNames::GetPatchNameAndNumber(m_port, m_channel, int32_t(m_value - 1), name, number);
    // Cuts to 31 characters plus terminator.
    std::snprintf(buffer, 32, "%.31s", name[0] ? name : number);
    return buffer;
}
