/*
 * Decides in which bars a number is shown, builds its text and works out where it stands. The
 * count from GetCount feeds both ShowsIn and the letter form of GetText, while the digit form uses
 * the bar's own counted number. Place brings these together for the bar and staff held in
 * gScoreContext, so both must be set before it runs. It leaves the number's font selected in the
 * current artist.
 */
#include "notation/BarNumber.h"

#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/StaffUnits.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kLetters = 26;

// Clef codes that reach above or below the staff where a system's first number stands.
bool ReachesBelow(int clef)
{
    return clef == 0 || clef == 4 || clef == 5 || clef == 7;
}

bool ReachesAbove(int clef)
{
    return clef == 0 || clef == 3 || clef == 6 || clef == 8 || clef == 9;
}

} // namespace

void CBarNumber::InitDefaults()
{
    Clear();
    TBarNumberRec& rec = Rec();
    // The repeated-letters bit only picks the letter form: without kBarNumberLetters a new item
    // still shows digits. The value is 4 | (1 << 3) = 12.
    rec.style = static_cast<uint8_t>(kBarNumberRepeatedLetters | (1 << kBarNumberJustifyShift));
    rec.mode = kBarNumbersAtSystems;
    rec.firstLetter = 'A';
    rec.x = 0;
    rec.y = -360;
    rec.numberOffset = 0;
    rec.interval = 1;
    rec.font = gNewScoreTextStyles.barNumber;
}

int CBarNumber::GetCount(const CBar& bar) const
{
    if (bar.GetCachedBarNumber() == this)
        return 0;
    // A bar at index 9 whose source is bar 4 counts 5; a negative source counts as 0.
    const int source = bar.Rec().barNumberSource;
    return source >= 0 ? bar.GetIndex() - source : 0;
}

bool CBarNumber::ShowsIn(const CBar& bar, int c) const
{
    switch (Rec().mode) {
    case kBarNumbersAtPageSystems: {
        const CLine* line = bar.GetLine();
        if (!line || (line->Rec().systemFlags & kLineFirstOnPage) == 0)
            return false;
        return bar.IsFirstInLine();
    }
    case kBarNumbersAtSystems:
        return bar.IsFirstInLine();
    case kBarNumbersEvery:
        // With interval 4 the counts 0, 4 and 8 show a number. GetInterval is at least 1, so the
        // remainder is always defined.
        return c % GetInterval() == 0;
    default:
        return false;
    }
}

std::string CBarNumber::Letters(int k, char base, bool repeated)
{
    k = std::max(k, 0);
    // For k = 27 and base "A" this gives 27 / 26 + 1 = 2 copies of the letter at 27 % 26 = 1:
    // "BB".
    if (repeated)
        return std::string(std::size_t(k / kLetters + 1), char(base + k % kLetters));
    std::string letters;
    // There is no zero digit, hence the n - 1 before both the remainder and the division. For k =
    // 27, n = 28 gives "B", then n = 27 / 26 = 1 puts "A" in front: "AB".
    for (int n = k + 1; n > 0; n = (n - 1) / kLetters)
        letters.insert(letters.begin(), char(base + (n - 1) % kLetters));
    return letters;
}

std::string CBarNumber::GetText(int c, int barNumber) const
{
    const TBarNumberRec& rec = Rec();
    std::string text;
    // The prefix has no terminator when both characters are used, so the loop is bounded by the
    // array.
    for (char p : rec.prefix) {
        if (p == 0)
            break;
        text += p;
    }
    if (UsesLetters()) {
        const bool upper = rec.firstLetter >= 'A' && rec.firstLetter <= 'Z';
        const char base = upper ? 'A' : 'a';
        // A first letter that is no letter at all starts from "a".
        const int offset = rec.firstLetter - base;
        // A first letter "C" gives start 2, so count 3 becomes 5 and shows "F" when counting.
        const int start = offset >= 0 && offset < kLetters ? offset : 0;
        text += Letters(c + start, base, RepeatsLetters());
    } else {
        text += std::to_string(barNumber + rec.numberOffset + 1);
    }
    return text;
}

void CBarNumber::Place(int& x, int& y, int& width)
{
    const TBarNumberRec& rec = Rec();
    const CBar* bar = gScoreContext.bar;
    const CStaff* staff = gScoreContext.staff;
    const int c = bar ? GetCount(*bar) : 0;
    const std::string text = GetText(c, bar ? bar->Rec().countedNumber : 0);
    width = 0;
    if (CArtist* artist = gCurrentArtist) {
        artist->SetFont(rec.font.font, ScaleSize(rec.font.size), rec.font.style);
        width = artist->GetTextExtent(text.c_str()).cx;
    }
    // The record's width field keeps what the file gave: a width remembered from drawing would
    // make the saved bytes depend on which bars happened to be drawn, and no step reads it.

    const int barX = bar ? bar->Rec().numberXOffset : 0;
    const int barY = bar ? bar->Rec().numberYOffset : 0;
    x = PageUnits(rec.x + barX);
    y = staff ? staff->OffsetToY(rec.y + barY) : StaffUnits(*this, rec.y + barY);
    const int anchor = GetAnchor();
    // Until here x is only an offset; each branch turns it into a page position. For the right
    // edge it is subtracted, so a positive offset moves the number left.
    if (bar && (!bar->IsFirstInLine() || anchor != 0)) {
        if (anchor == 1)
            x += bar->GetCenterX();
        else if (anchor == 2)
            x = bar->GetRight() - x;
        else
            x += bar->GetLeft();
    } else if (staff) {
        // At the start of a system the number keeps clear of the clef.
        const int s = staff->GetLineSpacing();
        x += staff->GetLeft() + s;
        const int clef = staff->GetClef();
        // y grows downwards. With a line spacing of 8 a low clef pushes a number below the staff
        // down by 12; a number between the staff's top and bottom stays put.
        if (y > staff->GetTop() && y >= staff->GetBottom()) {
            if (ReachesBelow(clef))
                y += 3 * s / 2;
            else if (clef == 9)
                y += 3 * s;
        } else if (y <= staff->GetTop()) {
            if (ReachesAbove(clef))
                y -= 3 * s / 2;
            else if (clef == 7)
                y -= 2 * s;
        }
    }
    if (GetJustification() == 1)
        x -= width / 2;
    else if (GetJustification() == 2)
        x -= width;
}
