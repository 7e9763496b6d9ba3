#pragma once
// The note tool's quick entry: a click on a staff with a note value chosen writes one note at the
// click at once, without a drag. The document's cursor record, filled by the click's hit test,
// is the entry record: the voice, the bar and the time the voice has reached left of the click,
// and the staff step clicked; the note palette adds the value, dots, tuplet and grace. A click
// on a chord of the voice adds a head to it; the first note in an empty bar replaces the voice's
// whole-bar rest.
//
// What holds: the task is on the document's undo list before it changes anything (the document
// owns it from then on), so a failure part-way leaves a task whose copies bring the bar back.
#include "editing/ScoreTask.h"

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
    // played duration shortened to gPlayedLengthPercent) and enters the note there.
    void LoadEntryRecord(CZinDoc& document);
    // Enters the note the entry record describes: on the clicked track, or with Alt held on the
    // track above and with Ctrl held on the track below (shown on the clicked staff).
    void Insert(CZinDoc& document, TScorePos& entry);
};
