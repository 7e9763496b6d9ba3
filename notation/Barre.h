#pragma once
// A guitar barre mark (kind 34): an optional fraction, a Roman fret number (with a letter "B" or
// "C" before it) and a solid, dashed or dotted line to its end, optionally with an end hook. It
// keeps the bend's record with two bytes of its own before the segments.
//
// What holds: a barre within its own bar is at least 80 positions long.
#include "notation/Bend.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct __attribute__((packed, may_alias)) TBarreRec
{
    TBendRec bend; // type: kBarreAtFret or kBarreContinue; amount: the fraction
    uint8_t fret;  // bits 3-7 the fret 1-31; bits 0-2 kept
    uint8_t style; // kBarre* bits; bits 2-4 the line style; bits 5-7 the letter
};
static_assert(sizeof(TBarreRec) == 44);
static_assert(offsetof(TBarreRec, fret) == 42);
static_assert(offsetof(TBarreRec, style) == 43);

// Barre types.
constexpr uint8_t kBarreAtFret = 0;   // "Barre at Fret Number"
constexpr uint8_t kBarreContinue = 1; // "Continue Until"
// Style bits.
constexpr uint8_t kBarreHook = 0x01;  // end hook ("B&rackets")
constexpr uint8_t kBarreLabel = 0x02; // the fraction and fret label are shown
constexpr int kBarreLineShift = 2;    // 0 solid, 1 dashed, 2 dotted
constexpr int kBarreLetterShift = 5;  // 0 none, 1 "B", 2 "C"
constexpr int kFretShift = 3;

class CBarre : public CBend
{
public:
    static constexpr uint8_t kKind = 34;
    static constexpr int16_t kLength = sizeof(TBarreRec);
    static constexpr int kMinLength = 80; // positions of a barre within its bar

    TBarreRec& Rec() { return *reinterpret_cast<TBarreRec*>(this); }
    const TBarreRec& Rec() const { return *reinterpret_cast<const TBarreRec*>(this); }

    int GetFret() const { return Rec().fret >> kFretShift; }
    void SetFret(int fret);
    int GetLineStyle() const { return (Rec().style >> kBarreLineShift) & 7; }
    void SetLineStyle(int style);
    int GetLetter() const { return Rec().style >> kBarreLetterShift; }

    // A fret number in Roman numerals.
    static std::string RomanNumber(int fret);
    // The fraction of an amount: 1 1/6, 2 1/3, 3 1/2, 4 2/3, any other n n/6.
    static void GetFraction(int amount, int& numerator, int& denominator);
};
