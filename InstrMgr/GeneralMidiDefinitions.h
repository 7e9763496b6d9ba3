#pragma once
// The definitions the program ships in MASTER.INS: the patch list "General MIDI" (the program's
// General MIDI program names), the note list "General MIDI Drums" (the percussion notes 35-81),
// the controller list "Standard" (the MIDI 1.0 controller names), the RPN list "Standard" and
// the instruments "General MIDI" and "General MIDI Drums" (every bank and patch a drum kit).
// "Standard" lists become the current defaults, as reading the file would make them.
void AddGeneralMidiDefinitions();
