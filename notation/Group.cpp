/*
 * Chooses the start glyph by group type, with bracket as fallback.
 */
#include "notation/Group.h"

int CGroup::GetStartGlyph() const
{
    switch (Rec().type) {
    case kGroupParentheses:
        return kGlyphOpen;
    case kGroupBrace:
        return kGlyphBrace;
    default:
        return kGlyphBracket;
    }
}
