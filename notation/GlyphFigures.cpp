/*
 * Draws time signature numbers and tall brackets with the current artist and returns the x where
 * the next figure can start. Without an artist nothing is drawn and x comes back unchanged.
 */
#include "notation/GlyphFigures.h"

#include <string>

#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"

namespace {

// Each character through the font map, advancing by its mapped width.
void DrawMappedText(CArtist& artist, int x, int y, const std::string& text)
{
    for (char c : text) {
        // Plain char may be signed; the cast keeps codes above 127 positive.
        int code = static_cast<unsigned char>(c);
        artist.DrawMappedGlyph(x, y, code);
        x += artist.GetMappedGlyphWidth(code);
    }
}

} // namespace

int DrawStackedNumbers(int x, int yTop, int yBottom, int top, int bottom)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return x;
    if (top >= 0 && top < 10 && bottom >= 0 && bottom < 10) {
        artist->DrawMappedGlyph(x, yTop, '0' + top);
        artist->DrawMappedGlyph(x, yBottom, '0' + bottom);
        return x + artist->GetMappedGlyphWidth('0' + bottom);
    }
    std::string upper = std::to_string(top), lower = std::to_string(bottom);
    int w1 = artist->GetTextExtent(upper.c_str()).cx;
    int w2 = artist->GetTextExtent(lower.c_str()).cx;
    int upperIndent = 0, lowerIndent = 0, result = x + w2;
    // Widths within one unit of each other count as equal. With 20 over 10 the lower number is
    // indented by 5 and the result is x + 20; with 11 over 10 neither moves.
    if (w1 > w2 + 1) {
        lowerIndent = (w1 - w2) / 2;
        result = x + w1;
    } else if (w1 < w2 - 1) {
        upperIndent = (w2 - w1) / 2;
    }
    DrawMappedText(*artist, x + upperIndent, yTop, upper);
    DrawMappedText(*artist, x + lowerIndent, yBottom, lower);
    return result;
}

int DrawBracketFigure(int x, int yTop, int yBottom, bool opening)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return x;
    artist->PushFont();
    int h = yBottom - yTop;
    int q = h / 6;
    artist->SetFont(gTextFont.font, h + q, 0);
    TFontMetrics metrics;
    artist->GetFontMetrics(metrics);
    // Sets the baseline midway between a sixth of the height and the font's descent: a height of
    // 60 gives q = 10 and size 70, and a descent of 16 then makes q 13.
    q += (metrics.descent - q) / 2;
    int character = opening ? '(' : ')';
    artist->DrawGlyph(x, yBottom - q, character);
    // The width is taken before PopFont, while the bracket's font is still set.
    x += artist->GetCharWidth(character);
    artist->PopFont();
    return x;
}
