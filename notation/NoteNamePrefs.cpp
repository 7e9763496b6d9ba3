/*
 * Keeps one replaceable function pointer and answers with default-built preferences while it is
 * null.
 */
#include "notation/NoteNamePrefs.h"

namespace {
NoteNamePrefsSource gNoteNamePrefsSource = nullptr;
}

void SetNoteNamePrefsSource(NoteNamePrefsSource source)
{
    gNoteNamePrefsSource = source;
}

TNoteNamePrefs GetNoteNamePrefs()
{
    return gNoteNamePrefsSource ? gNoteNamePrefsSource() : TNoteNamePrefs{};
}
