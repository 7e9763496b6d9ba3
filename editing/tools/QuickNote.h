#pragma once
// The note tool's quick entry: a click on a staff with a note value chosen writes one note at the
// click at once, without a drag. The document's cursor record, filled by the click's hit test,
// is the entry record: the voice, the bar and the time the voice has reached left of the click,
// and the staff step clicked; the note palette adds the value, dots, tuplet and grace. A click
// on a chord of the voice adds a head to it; the first note in an empty bar replaces the voice's
// whole-bar rest.
//
// What holds: the task is the document's current task before it changes anything, and keeps the
// bars it changes; it goes on the document's undo list once the note stands. A note that would
// push the voice past the latest time a bar holds is refused (a beep), and a failure part-way
// puts back what the task kept before it is raised on.
#include "editing/ScoreTask.h"

class CLine;
class CTrkBar;
struct TScorePos;

// Undo name of the entry ("Note").
constexpr int32_t kNameNote = 6620;

class CQuickNote : public CScoreTask
{
public:
    // A click of the note tool in note mode: a new quick note enters the note at the document's
    // cursor; the document's undo list keeps it.
    static void Enter(CZinDoc& document);
    // Fills the document's cursor record from the note palette (value, dots, grace, tuplet, the
    // played duration shortened to gPlayedLengthPercent) and enters the note there; false when
    // the note was refused (the task is then not the document's).
    bool LoadEntryRecord(CZinDoc& document);
    // Enters the note the entry record describes: on the clicked track, or with Alt held on the
    // track above and with Ctrl held on the track below (shown on the clicked staff). True when
    // the note stands and the task is on the document's undo list.
    bool Insert(CZinDoc& document, TScorePos& entry);

private:
    // Writes the note into the target track-bar; false when it ran the voice past the latest
    // time a bar holds.
    bool PutNote(TScorePos& entry, CTrkBar* target, CLine* systemLine, int targetTrack);
};
