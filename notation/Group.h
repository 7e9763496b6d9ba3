#pragma once
// A grouping sign (kind 36) drawn with music-font glyphs: a pair of parentheses around its span,
// a brace or a bracket at its start, sized in points by the bend record's amount byte.
//
// What holds: the size lies within 6 ... 99 points once it has been dragged.
#include "notation/Bend.h"

#include <cstdint>

// Group types.
constexpr uint8_t kGroupParentheses = 0;
constexpr uint8_t kGroupBrace = 1;
constexpr uint8_t kGroupBracket = 2;

class CGroup : public CBend
{
public:
    static constexpr uint8_t kKind = 36;
    static constexpr int kMinSize = 6;
    static constexpr int kMaxSize = 99;
    static constexpr int kDefaultSize = 24;
    static constexpr int kGlyphOpen = 254;
    static constexpr int kGlyphClose = 255;
    static constexpr int kGlyphBrace = 250;
    static constexpr int kGlyphBracket = 251;

    int GetSize() const { return static_cast<uint8_t>(Rec().amount); }
    bool IsParentheses() const { return Rec().type == kGroupParentheses; }
    // The glyph at the start.
    int GetStartGlyph() const;
};
