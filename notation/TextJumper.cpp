/*
 * Turns a jump text with embedded sign codes into positioned pieces and draws them. Layout is the
 * centre: it takes the start point from GetAnchor, the pieces from SplitText and the widths from
 * the current artist. Paint draws whole runs, while callers that need a box per character ask
 * Layout for those instead. GetAnchor changes the score context and Layout the selected font, both
 * of them shared globals.
 */
#include "notation/TextJumper.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/StaffUnits.h"

#include <utility>

TFontSpec gJumpTextFont = {-1, 12, 0, 0};

// Copies the style by value, so gTextFont has to be set up first; later changes to it do not reach
// jump texts.
void InitJumpTextFont()
{
    gJumpTextFont = gTextFont;
}

namespace {

// The characters of the text split into runs and signs, in order.
std::vector<std::pair<int, std::string>> SplitText(const std::string& text)
{
    std::vector<std::pair<int, std::string>> pieces;
    std::string run;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length check comes before the look ahead, so a "#" at the very end is plain text.
        // "##1" gives the run "#" and then a segno, as the first "#" is followed by another.
        const bool sign =
            text[i] == '#' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2');
        if (!sign) {
            run += text[i];
            continue;
        }
        if (!run.empty())
            pieces.emplace_back(kTextJumpText, std::move(run));
        // A moved-from string has no guaranteed content, so it is emptied before the next run.
        run.clear();
        pieces.emplace_back(text[i + 1] == '1' ? kTextJumpSegno : kTextJumpCoda, std::string());
        // Skips the digit too, which the loop would otherwise add to the next run.
        ++i;
    }
    if (!run.empty())
        pieces.emplace_back(kTextJumpText, std::move(run));
    return pieces;
}

void SelectSpec(const CScoreItem& item, const TFontSpec& spec, uint8_t style)
{
    gCurrentArtist->SetFont(spec.font, item.ScaleSize(spec.size), style);
}

} // namespace

POINT CTextJumper::GetAnchor()
{
    // Must come before the two reads below, which take the bar and staff it selects.
    SetStaffContext();
    const CBar* bar = gScoreContext.bar;
    const CStaff* staff = gScoreContext.staff;
    const TTextJumperRec& rec = Rec();
    int x = PageUnits(rec.textX);
    if (bar)
        x += IsAtBarEnd() ? bar->GetRight() : bar->GetLeft();
    const int top = staff ? staff->GetTop() : 0;
    return POINT{x, top - StaffUnits(*this, rec.textHeight)};
}

std::vector<CTextJumper::TPiece> CTextJumper::Layout(bool characters)
{
    std::vector<TPiece> pieces;
    if (!gCurrentArtist)
        return pieces;
    CArtist& artist = *gCurrentArtist;
    const TTextJumperRec& rec = Rec();
    const POINT anchor = GetAnchor();
    const auto split = SplitText(GetText());
    const int textHalf = ScaleSize(rec.textFont.size) / 2;
    const int signHalf = ScaleSize(rec.signFont.size) / 2;

    // The whole width first, for texts that end at the barline.
    int x = anchor.x;
    const int y = anchor.y;
    // Sums widths only: the signs' own offsets are left out, so moving a sign does not shift the
    // text.
    if (IsAtBarEnd()) {
        int width = 0;
        for (const auto& [part, text] : split) {
            if (part == kTextJumpText) {
                SelectSpec(*this, rec.textFont, rec.textFont.style);
                width += artist.GetTextExtent(text.c_str()).cx;
            } else {
                SelectSpec(*this, rec.signFont, 0);
                width += artist.GetCharWidth(part == kTextJumpSegno ? kSegnoGlyph : kCodaGlyph);
            }
        }
        x -= width;
    }

    for (const auto& [part, text] : split) {
        if (part == kTextJumpText) {
            SelectSpec(*this, rec.textFont, rec.textFont.style);
            const int width = artist.GetTextExtent(text.c_str()).cx;
            if (characters) {
                int cx = x;
                for (char c : text) {
                    const char one[2] = {c, 0};
                    const int w = artist.GetTextExtent(one).cx;
                    pieces.push_back(
                        {part, std::string(1, c), RECT{cx, y - textHalf, cx + w, y}, POINT{cx, y}});
                    cx += w;
                }
            } else {
                pieces.push_back({part, text, RECT{x, y - textHalf, x + width, y}, POINT{x, y}});
            }
            // Advances by the width of the whole run, not the sum of its characters, so later
            // pieces stand where they do with characters off.
            x += width;
            continue;
        }
        SelectSpec(*this, rec.signFont, 0);
        const bool segno = part == kTextJumpSegno;
        const int glyph = segno ? kSegnoGlyph : kCodaGlyph;
        const int width = artist.GetCharWidth(glyph);
        const int16_t signX = segno ? rec.segnoX : rec.codaX;
        const int16_t signY = segno ? rec.segnoY : rec.codaY;
        // The segno sits lower by a sixth of its size.
        const int drop = segno ? rec.signFont.size / 6 * 20 : 0;
        // The 90 cancels the signs' initial offset of -90, so a new coda is drawn on the text's
        // baseline and a new segno below it by drop: 24 / 6 * 20 = 80 for size 24, and 60 for size
        // 20, as the division loses the remainder.
        const POINT at{x + PageUnits(signX), y + StaffUnits(*this, signY + drop + 90)};
        const int bottom = y + StaffUnits(*this, signY + 8);
        pieces.push_back(
            {part, std::string(), RECT{at.x, bottom - signHalf, at.x + width, bottom}, at});
        x += width;
    }
    return pieces;
}

void CTextJumper::Paint()
{
    if (!gCurrentArtist)
        return;
    CArtist& artist = *gCurrentArtist;
    artist.PushFont();
    // Layout leaves the font of its last measured piece selected, so each piece selects its own
    // again.
    for (const TPiece& piece : Layout(false)) {
        if (piece.part == kTextJumpText) {
            SelectSpec(*this, Rec().textFont, Rec().textFont.style);
            artist.DrawText(piece.at.x, piece.at.y, piece.text.c_str());
        } else {
            SelectSpec(*this, Rec().signFont, 0);
            artist.DrawGlyph(piece.at.x, piece.at.y,
                             piece.part == kTextJumpSegno ? kSegnoGlyph : kCodaGlyph);
        }
    }
    artist.PopFont();
}
