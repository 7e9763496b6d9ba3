#pragma once
// The label of a numbered list entry: the number right-aligned in three characters, a point, a
// blank and the label; a label longer than width - 6 characters is cut to its first 24 and
// "..." follows.
#include <string>

std::string FormatNumberedLabel(const std::string& label, int number, int width);
