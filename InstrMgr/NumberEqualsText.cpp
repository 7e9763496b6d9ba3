/*
 * Splits an edited label into its number and text, and turns a number back into its label form.
 * The two directions share -1 as the value written "*".
 */
#include "InstrMgr/NumberEqualsText.h"

#include "InstrMgr/InstrText.h"

bool ParseNumberEqualsText(const std::string& label, int lowest, int highest, int& number,
                           std::string& text)
{
    if (label.empty())
        return false;
    const bool any = label[0] == '*';
    if (!(label[0] >= '0' && label[0] <= '9') && !(any && lowest == -1))
        return false;
    // The first "=" divides the label, so "5=a=b" gives 5 and "a=b".
    const std::size_t equals = label.find('=');
    if (equals == std::string::npos)
        return false;
    // For "*" this start value stands as the number and goes through the same range check.
    int32_t value = -1;
    if (!any && !ParseInstrNumber(label.substr(0, equals), value))
        return false;
    if (value < lowest || value > highest)
        return false;
    // Both outputs are written only from here on, so a refused label leaves them unchanged.
    number = value;
    std::string rest = label.substr(equals + 1);
    const std::size_t first = rest.find_first_not_of(" \t");
    const std::size_t last = rest.find_last_not_of(" \t");
    text = first == std::string::npos ? std::string() : rest.substr(first, last - first + 1);
    return true;
}

std::string BankOrPatchText(int number)
{
    return number == -1 ? std::string("*") : DecimalText(number);
}
