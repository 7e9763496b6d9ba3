#pragma once
// The two preferences that note names depend on: German letter names (B natural written "H",
// B flat "B") and the octave-number offset (added to pitch / 12 - 2 when an octave number is
// written, taken away when one is read). The preferences record lives in the shell; it installs
// a source here once it exists. Until then, and whenever no source is installed, names are
// standard and the offset is 0.
#include <cstdint>

struct TNoteNamePrefs
{
    bool m_germanNames = false; // note-name convention "B=H"
    uint8_t m_octaveOffset = 0; // octave number of pitch 60 is 3 + this
};

using NoteNamePrefsSource = TNoteNamePrefs (*)();

// Installs the function that reads the preferences (null: back to the defaults above).
void SetNoteNamePrefsSource(NoteNamePrefsSource source);
// The preferences in force now.
TNoteNamePrefs GetNoteNamePrefs();
