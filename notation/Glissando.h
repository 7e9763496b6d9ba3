#pragma once
// A glissando (kind 21): a straight or wavy line from one head of a note to a head of a later
// note. It is the bare 32-byte curve record; the link flags' bit 1 asks for the wavy line, and
// the heads carry the link (their glissando-start and glissando-end bits).
#include "notation/TieType.h"

#include <cstdint>

// Link flag of a glissando: drawn wavy ("Glissando (Wavy)").
constexpr uint8_t kGlissandoWavy = 0x02;

class CGlissando : public CTieType
{
public:
    static constexpr uint8_t kKind = 21;
    static constexpr int16_t kLength = sizeof(TTieTypeRec);
    static constexpr int kWavyGlyph = 162;

    bool IsWavy() const { return (Rec().linkFlags & kGlissandoWavy) != 0; }
};
