/*
 * Fills the shared text table; copying at most seven bytes leaves the eighth at its initial zero,
 * so each text stays terminated.
 */
#include "foundation/ShortTexts.h"

#include <cstring>

namespace {

const char* const kShortTextValues[kShortTextCount] = {"-", ":", ".", "(", ")",
                                                       "?", " ", "#", "+", "None"};

} // namespace

char gShortTexts[kShortTextCount][kShortTextSize] = {};

void InitShortTexts()
{
    for (int n = 0; n < kShortTextCount; ++n)
        std::strncpy(gShortTexts[n], kShortTextValues[n], kShortTextSize - 1);
}
