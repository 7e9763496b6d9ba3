/*
 * Builds an entry's text from a string resource and a number; with "None" in front, item 1 becomes
 * program 0, which is loaded from resource 5000 and numbered 1.
 */
#include "sequencer/GMPopup.h"

#include "foundation/NumberedLabel.h"
#include "platform/ResourceStrings.h"

namespace {
constexpr unsigned kProgramNames = 5000;
} // namespace

void CGMPopup::GetItemText(int item, std::string& text)
{
    if (m_withNone) {
        if (item == 0) {
            text = "     None"; // under the names, past the number column
            return;
        }
        --item;
    }
    char name[64] = {};
    if (item >= 0 && item < 128)
        LoadStringA(GetProgramInstance(), kProgramNames + unsigned(item), name, sizeof name);
    text = FormatNumberedLabel(name, item + 1, kLabelWidth);
}
