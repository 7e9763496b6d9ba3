/*
 * Builds a list line from a number and a label.
 */
#include "foundation/NumberedLabel.h"

#include <algorithm>
#include <cstdio>

std::string FormatNumberedLabel(const std::string& label, int number, int width)
{
    std::string text = label;
    if (int(text.size()) > width - 6)
        text = text.substr(0, 24) + "...";
    char prefix[8];
    // Clamped to 999, the prefix needs six bytes with its terminator.
    std::snprintf(prefix, sizeof prefix, "%3d. ", std::clamp(number, 0, 999));
    return prefix + text;
}
