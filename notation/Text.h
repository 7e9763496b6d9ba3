#pragma once
// A text item (kind 29): a block of text placed in a bar - a measure text, a system text, a
// rehearsal mark (or, through CPageText, a page text). The record holds the characters and either
// one text style for the whole text or a table of style runs followed by a table of lines that
// the text editor measured; drawing lays the text out from these tables and never measures whole
// lines again.
//
// What holds: the characters start right after the fixed record and are zero-ended within the
// text length; a single-style text is followed by one TFontSpec, any other by the run count, the
// runs, the line count and the lines. Nothing is ever read beyond the record's length: a record
// whose counts do not fit in it is refused (GetTables false) and, once checked (Repair), marked
// deleted.
#include "model/BarItem.h"
#include "notation/FontSpec.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct __attribute__((packed, may_alias)) TTextRec
{
    TBarItemRec item;       // kind 29 (12 for a page text)
    uint8_t style;          // kTextFramed, kTextOpaque, kTextSingleStyle; alignment; text type
    uint8_t placement;      // bit 0 detached; bits 1-2 carried; bits 3-5 page mode; 6-7 anchor
    int32_t x;              // item units (1/20 point scaled) from the x of the bar position
    int32_t y;              // item units from the staff's middle line, down positive
    int32_t width;          // item units: the text box
    int32_t height;         // item units
    uint8_t frameStart[2];  // carried unchanged
    int16_t frameValues[2]; // carried unchanged (scaled by 5 on disk)
    int16_t frameMarginH;   // item units: frame beyond the text, left and right
    int16_t frameMarginV;   // item units: frame beyond the text, above and below
    int16_t framePen;       // 1/20 point; 0 or 2 mean 20
    int16_t pageIndex;      // page texts: the page
    int16_t textLength;     // bytes of the characters (zero included)
};
static_assert(sizeof(TTextRec) == 48);
static_assert(offsetof(TTextRec, style) == 14);
static_assert(offsetof(TTextRec, placement) == 15);
static_assert(offsetof(TTextRec, x) == 16);
static_assert(offsetof(TTextRec, height) == 28);
static_assert(offsetof(TTextRec, frameStart) == 32);
static_assert(offsetof(TTextRec, frameMarginH) == 38);
static_assert(offsetof(TTextRec, framePen) == 42);
static_assert(offsetof(TTextRec, pageIndex) == 44);
static_assert(offsetof(TTextRec, textLength) == 46);

// One style run: from its first character on, the text is drawn in its style.
struct __attribute__((packed, may_alias)) TTextRun
{
    int16_t start; // index of the run's first character
    TFontSpec font;
};
static_assert(sizeof(TTextRun) == 8);

// One line as the text editor measured it.
struct __attribute__((packed, may_alias)) TTextLine
{
    int16_t start;  // index of the line's first character
    int16_t width;  // item units
    int16_t height; // item units: baseline to the next line's baseline
    int16_t ascent; // item units: top of the line to its baseline
};
static_assert(sizeof(TTextLine) == 8);

// Style byte.
constexpr uint8_t kTextFramed = 0x01;
constexpr uint8_t kTextOpaque = 0x02;
constexpr uint8_t kTextSingleStyle = 0x04;
constexpr int kTextAlignShift = 3; // 2 bits: 0 left, 1 centre, 2 right
constexpr int kTextTypeShift = 5;  // 3 bits
// Placement byte.
constexpr uint8_t kTextDetached = 0x01;
// Text types.
constexpr int kTextMeasure = 0;
constexpr int kTextSystem = 1;
constexpr int kTextRehearsal = 2;
constexpr int kTextPage = 3;
// Alignments.
constexpr int kTextAlignLeft = 0;
constexpr int kTextAlignCentre = 1;
constexpr int kTextAlignRight = 2;
// The text tool's id; its button shows one image per text type.
constexpr int kTextToolId = 913;
// Tool-tip texts of the text types: string kTextTypeNameBase + type.
constexpr int kTextTypeNameBase = 1900;

// Where the variable part of a text record lies (byte offsets from the record's start).
struct TTextTables
{
    int textLength = 0;  // characters, zero included
    int runCount = 0;    // several styles only
    int lineCount = 0;   // several styles only
    int runsOffset = 0;  // the first run (several styles) or the font spec (single style)
    int linesOffset = 0; // the first line (several styles)
    int needed = 0;      // the record length the content needs
};

class CText : public CBarItem
{
public:
    static constexpr uint8_t kKind = 29;
    static constexpr int16_t kFixedLength = sizeof(TTextRec);

    TTextRec& Rec() { return *reinterpret_cast<TTextRec*>(this); }
    const TTextRec& Rec() const { return *reinterpret_cast<const TTextRec*>(this); }

    int GetType() const { return Rec().style >> kTextTypeShift; }
    int GetAlignment() const { return (Rec().style >> kTextAlignShift) & 3; }
    bool IsSingleStyle() const { return (Rec().style & kTextSingleStyle) != 0; }
    bool IsFramed() const { return (Rec().style & kTextFramed) != 0; }
    bool IsOpaque() const { return (Rec().style & kTextOpaque) != 0; }
    bool IsDetached() const { return (Rec().placement & kTextDetached) != 0; }
    int32_t GetYOffset() const { return Rec().y; }

    // Where the characters, runs and lines lie; false when the counts do not fit in the record.
    bool GetTables(TTextTables& tables) const;
    // The record length the content needs (the record's own length when the counts are bad).
    int16_t GetNeededLength() const;
    // Checks the counts against the record's length: a text not zero-ended within its length
    // gets its last byte zeroed; a record whose counts do not fit is marked deleted. False then.
    bool Repair();

    // The characters, right after the fixed record.
    char* GetString() { return reinterpret_cast<char*>(Bytes() + kFixedLength); }
    const char* GetString() const { return reinterpret_cast<const char*>(Bytes() + kFixedLength); }
    // The characters up to the zero byte, never beyond the text length (empty when bad).
    std::string GetText() const;
    // The address right after the characters: the single font spec or the run count.
    unsigned char* GetFontSpec() { return Bytes() + kFixedLength + TextLength(); }
    unsigned char* GetStyleRuns() { return GetFontSpec(); }
    // The single font spec (a copy; none-font when the record cannot hold it).
    TFontSpec GetSingleFont() const;
    void SetFontSpec(const TFontSpec& spec);
    // Run or line n (copies); the caller keeps n below the counts of GetTables.
    TTextRun GetRun(const TTextTables& tables, int n) const;
    TTextLine GetLine(const TTextTables& tables, int n) const;

    // Lay out and draw through the current artist; first gets the top-left point of the drawn
    // text, last its bottom-right point.
    void LayoutSingleStyle(POINT& first, POINT& last);
    void LayoutRuns(POINT& first, POINT& last);

private:
    int TextLength() const { return Rec().textLength > 0 ? Rec().textLength : 0; }
};
