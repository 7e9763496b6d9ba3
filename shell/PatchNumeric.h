#pragma once
// CPatchNumeric: the track list's in-cell patch field: 0 is "None", n the program n - 1 of the
// port and channel it was opened for. Until its value changes it shows the name the list
// prepared (the voice's patch with its bank); after the first change the live name of the
// program.
#include "shell/TVNumeric.h"

#include <cstdint>
#include <string>

class CPatchNumeric : public CTVNumeric
{
public:
    void SetNaming(int16_t port, int16_t channel, const char* startText);
    char* FormatValue(char* buffer) override;

private:
    int16_t m_port = 0;
    int16_t m_channel = 0;
    std::string m_startText;
    bool m_live = false;
};
