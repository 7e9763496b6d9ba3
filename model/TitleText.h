#pragma once
// One of a document's eight title blocks: the four blocks of the title page (title, instructions,
// composer, copyright), drawn on the first page, and the two headers and two footers drawn on
// every page from a chosen page on, whose text may name the page number ("#P"), the date ("#D")
// and the time ("#T"). The page asks each block to draw itself into its rectangle; the document
// reads and writes the blocks with the score (chunk "TITL", eight in a row) and registers their
// fonts in the document font table.
//
// What holds: every line's text is zero-ended within its 64 bytes; title-page blocks use all four
// lines, header and footer blocks only line 0; the bounds are where the block was last drawn.
#include "notation/FontSpec.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

class CChunkStream;
class CFile;
class CFontArray;
class CPage;

struct TTitleLine
{
    static constexpr int kTextSize = 64;

    TFontSpec style;      // the line's text style
    char text[kTextSize]; // zero-ended, at most 63 characters
};
static_assert(sizeof(TTitleLine) == 70);

struct TTitleText
{
    static constexpr int kLines = 4;
    static constexpr int kStoredLinesMax = 64; // the most bytes a stored line can fill
    // Kinds.
    static constexpr int16_t kTitle = 0;
    static constexpr int16_t kInstructions = 1;
    static constexpr int16_t kComposer = 2;
    static constexpr int16_t kCopyright = 3;
    static constexpr int16_t kHeader = 4;
    static constexpr int16_t kFooter = 5;
    // Alignments.
    static constexpr int16_t kAlignLeft = 0;
    static constexpr int16_t kAlignCentre = 1;
    static constexpr int16_t kAlignRight = 2;

    int16_t kind = 0;             // kTitle ... kFooter; above kCopyright a header or footer
    int16_t alternate = 0;        // header/footer: left and right swap on every other page
    int16_t alignment = 0;        // kAlignLeft, kAlignCentre, kAlignRight
    int16_t xOffset = 0;          // 1/20 point
    int16_t yOffset = 0;          // 1/20 point
    int16_t firstPage = 0;        // header/footer: page index from which the block is drawn
    int16_t pageNumberOffset = 0; // header/footer: added to the page number
    RECT bounds{};                // points: where the block was last drawn
    TTitleLine lines[kLines]{};

    // Sets kind and alignment, clears offsets, alternate, first page, page number offset and the
    // bounds, and clears the four lines, each with the default text font at 12 points.
    void Init(int16_t newKind, int16_t newAlignment);
    // Clears the four lines (default text font, 12 points, empty text).
    void ClearLines();
    // Sets line n's text (cut to 63 characters).
    void SetText(int n, const char* text);

    bool IsTitle() const { return kind == kTitle; }
    bool IsCopyright() const { return kind == kCopyright; }
    bool IsHeaderFooter() const { return kind > kCopyright; }
    bool IsHeader() const { return kind == kHeader; }
    // Lines in use: 1 for header and footer blocks, else 4.
    int GetLineCount() const { return IsHeaderFooter() ? 1 : kLines; }

    // Draws the block through the current artist. Title-page blocks are placed in the rectangle
    // and set the bounds; the title block also moves the rectangle's bottom to its own bottom.
    // Header and footer blocks are drawn by DrawHeaderFooter on the page.
    void Draw(RECT& rect, CPage& page);
    void DrawHeaderFooter(CPage& page);
    // The text of a header or footer for a page: "#P", "#D" and "#T" (either case) become the
    // page number (page index + page number offset + 1), today's date and the time now.
    void ExpandText(int pageIndex, char* buffer, int size) const;
    // Adds the styles in use to the document font table (and maps them through it).
    void AddFonts(CFontArray& fonts);

    // Chunk "TITL": reserved byte, kind byte, alignment, scaled offsets, the header/footer fields,
    // then each line as a 16-bit count, that many text bytes, and the text style. Reading refuses
    // a count above 64 or one that leaves the text without its zero (error 101).
    void Write(CChunkStream& stream) const;
    void Read(CChunkStream& stream);
    // The older raw record (little-endian, offsets not scaled), read straight from the file and
    // bounded by `limit` bytes; returns the bytes it read.
    int32_t ReadOld(CFile& file, int32_t limit);
    // The count a stored line takes: its length rounded up to the next even number that leaves
    // room for the zero (7 characters: 8; 5: 6; none: 2).
    static int StoredCount(int length);
};
