/*
 * Packs a barre's fret and line style into their bit fields without disturbing the neighbouring
 * bits, and turns numbers into the Roman numeral and fraction of its label.
 */
#include "notation/Barre.h"

void CBarre::SetFret(int fret)
{
    // Only five bits are kept, so 32 would become 0; callers must stay within 31.
    Rec().fret = static_cast<uint8_t>((Rec().fret & 0x07) | ((fret & 0x1F) << kFretShift));
}

void CBarre::SetLineStyle(int style)
{
    constexpr auto kMask = static_cast<uint8_t>(7 << kBarreLineShift);
    Rec().style = static_cast<uint8_t>((Rec().style & ~kMask) | ((style & 7) << kBarreLineShift));
}

std::string CBarre::RomanNumber(int fret)
{
    std::string text;
    // Tens are written only as X, which is enough for the frets the field can hold: 24 gives "XX"
    // and then "IV". Zero or less gives an empty text.
    for (; fret >= 10; fret -= 10)
        text += "X";
    if (fret == 9) {
        text += "IX";
    } else if (fret >= 5) {
        text += "V";
        text.append(static_cast<std::size_t>(fret - 5), 'I');
    } else if (fret == 4) {
        text += "IV";
    } else if (fret > 0) {
        text.append(static_cast<std::size_t>(fret), 'I');
    }
    return text;
}

void CBarre::GetFraction(int amount, int& numerator, int& denominator)
{
    switch (amount) {
    case 1:
        numerator = 1;
        denominator = 6;
        break;
    case 2:
        numerator = 1;
        denominator = 3;
        break;
    case 3:
        numerator = 1;
        denominator = 2;
        break;
    case 4:
        numerator = 2;
        denominator = 3;
        break;
    default:
        // An amount of 5 gives 5/6.
        numerator = amount;
        denominator = 6;
        break;
    }
}
