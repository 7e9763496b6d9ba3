#pragma once
// A page text (kind 12, 48 bytes plus its characters): a text that belongs to the page rather
// than to a bar (a heading, footer, page number or free text), placed relative to the page
// margins and shown on its own page, on every page, on alternate pages or from its page on. It
// keeps the text item's record; of it the page text uses the style byte (its top three bits the
// anchor: 2 measures y from the bottom margin; bit 2 single style), the placement byte (bits 3-5
// the page mode, bits 6-7 the horizontal alignment), the box and the page index.
#include "model/BarItem.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TPageTextRec
{
    TBarItemRec item;       // kind 12
    uint8_t style;          // bit 2 single style; bits 5-7 the anchor kind
    uint8_t placement;      // bits 3-5 page mode; bits 6-7 alignment
    int32_t x;              // page units from the alignment origin
    int32_t y;              // page units from the top (or bottom) margin
    int32_t width;          // page units
    int32_t height;         // page units
    uint8_t frameStart[2];  // carried unchanged
    int16_t frameValues[2]; // carried unchanged
    int16_t frameMarginH;   // page units
    int16_t frameMarginV;   // page units
    int16_t framePen;       // 1/20 point
    int16_t pageIndex;      // the page it belongs to
    int16_t textLength;     // bytes of the characters that follow
};
static_assert(sizeof(TPageTextRec) == 48);
static_assert(offsetof(TPageTextRec, style) == 14);
static_assert(offsetof(TPageTextRec, x) == 16);
static_assert(offsetof(TPageTextRec, pageIndex) == 44);
static_assert(offsetof(TPageTextRec, textLength) == 46);

// Page modes.
constexpr int kPageTextOwnPage = 0;
constexpr int kPageTextEveryPage = 1;
constexpr int kPageTextOddIndex = 2;
constexpr int kPageTextEvenIndex = 3;
constexpr int kPageTextFromOwnPage = 4;
// Alignments.
constexpr int kPageTextLeft = 0;
constexpr int kPageTextCentre = 1;
constexpr int kPageTextRight = 2;
// The anchor kind that measures y from the bottom margin.
constexpr int kPageTextFromBottom = 2;

class CPageText : public CBarItem
{
public:
    static constexpr int16_t kRecordLength = 48;
    static constexpr uint8_t kKind = 12;

    TPageTextRec& Rec() { return *reinterpret_cast<TPageTextRec*>(this); }
    const TPageTextRec& Rec() const { return *reinterpret_cast<const TPageTextRec*>(this); }

    int GetPageMode() const { return (Rec().placement >> 3) & 7; }
    void SetPageMode(int mode);
    int GetAlignment() const { return (Rec().placement >> 6) & 3; }
    void SetAlignment(int alignment);
    int GetAnchorKind() const { return Rec().style >> 5; }
    bool IsSingleStyle() const { return (Rec().style & 0x04) != 0; }
    // The characters (zero-ended within the text length) and the bytes that follow them, or
    // null when the record is too short to hold them.
    const char* GetText() const;

    // Whether the text is shown on the page with this index.
    bool IsOnPage(int pageIndex) const;
    // The text's box on the current page (points).
    void GetBounds(RECT& bounds) const;
    // False off the current page; else whether the box inflated by 2 holds the point, with the
    // hit part 2 within 3 points of the bottom-right corner (resize), 0 otherwise.
    bool HitTest(int x, int y) const;
    void Nudge(int horizontalSteps, int verticalSteps);
    void Draw();

private:
    void DrawRuns(const RECT& bounds);
};
