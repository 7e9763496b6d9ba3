#pragma once
// Joins a note and the note or rest that follows it in its voice into one longer note, where the
// longer note can be written at that place in the bar: a note and its rest become the note held
// through the rest; two tied notes become one note. Used by the import of MIDI files (a rest
// after a drum note) and by the notate-as commands.
//
// What holds: nothing changes unless the merge is allowed; when it is, the first note takes the
// value of both, the second item is marked deleted, and the caller compacts the track-bar.
class CRawHead;
class CTrkBar;

// The note and the following note or rest, both live items of the track-bar, the track-bar's
// context current. True when they were merged. Two notes merge only when the first is in no
// tuplet and every head of it starts a tie; afterwards, when the note tied into the first (in
// the same track-bar) and the merged note fill exactly twice its value, it takes the whole length
// and the merged note goes as well.
bool MergeNoteAndRest(CTrkBar& trkBar, CRawHead& note, CRawHead& next);

// Gives the note or rest the value, with its dot, that lasts ticks.
void SetValueOfTicks(CRawHead& item, int ticks);
