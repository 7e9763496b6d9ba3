#pragma once
// Note names of MIDI pitches as number fields show and read them: letter, accidental and octave
// number ("F#4" for 66 with the octave offset 1). The pitch speller of the notation side owns the
// full spelling rules; number fields only need the name of a pitch spelled in C and the reading
// of a typed name.
#include <cstdint>

// nameType: 0 standard, 1 B=H, 2 solfege. octaveOffset: the octave number of pitch 60 minus 3.
// buffer holds at least 16 bytes.
char* FormatNoteName(int16_t pitch, int nameType, int octaveOffset, char* buffer);
// A typed name (any case; "bb3", "D#4", "H2") to its pitch; without a letter the text is read as
// a number; without an octave number the result is the pitch class 0-11.
int16_t ParseNoteName(const char* text, int nameType, int octaveOffset);
// The name of letter 0-6 (C, D, E, F, G, A, B) in the naming of nameType.
const char* GetLetterName(int letter, int nameType);
