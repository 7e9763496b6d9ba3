#pragma once
// A tie (kind 30): joins one head of a note to the matching head of the next note of its voice,
// in the same bar or in the next one; a tied chord has one tie per tied head. The heads carry the
// link (their tie-start and tie-end bits); the tie keeps in its anchor flags the start note's
// rhythm-slash bit (bit 0) and the MIDI key of its head (bits 1-7), and its curvature: the height
// of its middle above its ends.
//
// What holds: both ends have the same vertical offset; the tie curves up exactly when its
// curvature is not negative.
#include "notation/TieType.h"

#include <cstddef>
#include <cstdint>

class CRawNote;

struct __attribute__((packed, may_alias)) TTieRec
{
    TTieTypeRec curve;
    int16_t curvature; // layout units: the middle's height above the ends; positive curves up
};
static_assert(sizeof(TTieRec) == 34);
static_assert(offsetof(TTieRec, curvature) == 32);

// Anchor flags of a tie.
constexpr uint8_t kTieSlashNote = 0x01;
constexpr int kTieKeyShift = 1;

class CTie : public CTieType
{
public:
    static constexpr uint8_t kKind = 30;
    static constexpr int16_t kLength = sizeof(TTieRec);

    TTieRec& Rec() { return *reinterpret_cast<TTieRec*>(this); }
    const TTieRec& Rec() const { return *reinterpret_cast<const TTieRec*>(this); }

    // The MIDI key of the tied head kept in the anchor flags (0 or 1: none recorded).
    int GetKey() const { return Rec().curve.anchorFlags >> kTieKeyShift; }

    // Writes one new tie per head of the note (only heads whose selected bit is set when asked;
    // those bits are cleared) into consecutive memory of kLength bytes each, and gives their
    // number in `count`. The ties end at endPosition of this bar or, when not sameBar, of the
    // next one. Returns the note.
    static CRawNote* CreateTies(CRawNote& note, bool sameBar, int16_t endPosition, int voiceCount,
                                void* memory, bool selectedOnly, int& count);
    // Fills a new tie at the place: both ends on the line and staff offset, curving up or down,
    // flatter when short (eighths and shorter).
    void Setup(int staffOffset, int16_t time, int16_t position, int16_t endPosition, int line,
               int voice, bool nextBar, bool up, bool isShort);
};
