#pragma once
// CNoteTools: the Notes palette. Besides its current button it keeps the whole note-entry state
// of the program: the value of entered notes, rests or accidentals (gNoteValue, gEntryMode), their
// dots, tuplet and grace flag, and whether accidentals are cautionary. Its buttons: the note
// values 0-8, Tuplet 9, Single Dot 10, the rests 11-19, Grace 20, Double Dots 21, the accidentals
// 22-26, the cautionary accidentals 27-31 (30 double sharp, 31 double flat) and Triple Dots 32.
//
// What holds: dots and a tuplet never go together; a dot never stays with an accidental (the
// quarter note comes back); the grace flag is on only for notes; the toggles (tuplet, dots,
// grace) are checked exactly when they are on while the Notes tool is current.
#include "shell/panes/ToolBox.h"

class CNoteTools : public CToolBox
{
public:
    static constexpr int kTuplet = 9;
    static constexpr int kSingleDot = 10;
    static constexpr int kFirstRest = 11;
    static constexpr int kLastRest = 19;
    static constexpr int kGrace = 20;
    static constexpr int kDoubleDots = 21;
    static constexpr int kFirstAccidental = 22;
    static constexpr int kFirstCautionary = 27;
    static constexpr int kLastAccidental = 31;
    static constexpr int kTripleDots = 32;
    static constexpr int kQuarterNote = 3;
    static constexpr int kRestOffset = 11; // a rest's button from its note's

    void SelectButton(int index) override;
    void ActivateTool() override;
    // The palette's keys (upper-case letters): "." a dot, the digits of note values, "3" and "T"
    // the tuplet, "S", "F", "N" the accidentals, "G" grace, "R" rest and note in turn, "P" the
    // palette at the pointer. False for any other key.
    bool HandleKey(UINT key);

private:
    // The button a digit, letter or dot key stands for, -1 for none.
    int ButtonOfKey(int key) const;
};
