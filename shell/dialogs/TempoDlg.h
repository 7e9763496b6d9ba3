#pragma once
// The "Set Tempo" dialog (246) on a tempo mark: the beat note chosen from a row of six note
// values and a dot, the beats per minute, and what the mark shows - the metronome marking (note =
// number or note = note, the second note from a second row, optionally in parentheses), a text,
// or both - with the fonts of the text and the marking. It edits the caller's mark in place; the
// caller keeps a copy when Cancel must leave the mark as it was.
#include "editing/TempoShow.h"
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CTempo;
struct TTempoRec;

class CTempoDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 246;
    static constexpr int kCells = 7; // six note values, then the dot
    static constexpr int kDotCell = 6;
    static constexpr int kCellWidth = 22; // pixels

    explicit CTempoDlg(CTempo& mark);

    // Runs the dialog on the record; true on OK.
    static bool Run(CTempo& mark);

    // The two flag bytes from the rows' choices: the mark byte keeps its show bits and takes the
    // beat cell + 1 and the dot; the modulation byte keeps its other bits and takes the second
    // cell + 1, its dot and the note = note choice.
    static void StoreCells(TTempoRec& record, int beatCell, bool beatDotted, int secondCell,
                           bool secondDotted, bool noteEqualsNote);

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;

private:
    void ClickRow(int16_t row);
    void EnableMarking(bool on);
    void CheckNoteEqualsNote(bool on);

    CTempo& m_mark;
    TTempoRec& m_record;
    int16_t m_beatCell = 2;
    int16_t m_beatDotted = 0;
    int16_t m_secondCell = 3;
    int16_t m_secondDotted = 0;
    bool m_noteEqualsNote = false;
};
