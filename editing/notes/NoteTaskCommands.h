#pragma once
// The routing of the note tasks' commands (transposing, note values, dots, grace notes,
// accidentals and the rest of the Notes menu's and palette's edits of selected notes): which
// commands they are, and running the task of one.
class CZinDoc;

// The ranges of command ids (first, last) the document takes for these tasks, ended by {0, 0}.
const int (*NoteTaskCommandRanges())[2];
// True when the command runs one of these tasks.
bool IsNoteTaskCommand(int id);
// Runs the command's task on the document; false when the command is not one of these.
bool RunNoteTaskCommand(CZinDoc& document, int id);
