#pragma once
// Labels of the form number " = " text (bank, patch and name nodes): the text begins with a
// digit, or with "*" (-1) when lowest is -1, holds "=", and the number lies in lowest..highest;
// the text after "=" loses its white space at both ends.
#include <string>

bool ParseNumberEqualsText(const std::string& label, int lowest, int highest, int& number,
                           std::string& text);
// "*" for -1, else the decimal number.
std::string BankOrPatchText(int number);
