#pragma once
// The score checker: reads a whole score and reports every broken rule of a sound score with its
// place, and notes on what the program allows but a reader of the score may want to know. It
// changes nothing: no record, no flag, no current context, so it may run between any two steps.
//
// Broken rules (each finding names its rule):
// - "structure": the score's arrays disagree (CScore::CheckConsistency), or a run of records is
//   damaged (a record whose length leaves the run).
// - "time": a note or rest starts outside its bar (time below 0, or not below the bar's length
//   but for the tail of a voice fuller than its meter), an item with a time of its own (MIDI data,
//   a performed note) outside it, any other item before it; a clef whose time is not that of the
//   first note or rest at or after it.
// - "position": an item's position lies outside the bar (left of its prefix or right of its end),
//   or, in the order of the bar's places (at one place other items before notes and rests), the
//   time of a voice goes back.
// - "tie": a head's tie start without a tie item there, or whose next note of the voice (in the
//   next bar when the bar ends) has a head of the pitch without its tie end; a tie end without
//   that start on the note before or a tie item ending there; a tie item on no head, or whose ends
//   lie on heads that are not of one pitch on neighbouring notes. A tie made on one note alone
//   keeps one free end: it runs off the bar into the next one, or comes in from the left to the
//   first note of a bar.
// - "glissando": the same for glissando starts and ends (the end on any later note).
// - "slur", "line": a note's slur or line start or end bit without a slur (a bend, barre, pedal,
//   group or hairpin) starting or ending at its position in its voice; a slur that starts on no
//   note carrying its start.
// - "tuplet": a tuplet over no member; members whose written values do not add up to whole units
//   of the tuplet (three eighths under a 3:2, not two); a note or rest in a tuplet's range that is
//   not its member; a member (not beamed) under no tuplet.
// - "beam": a beamed note or rest under no beam or under several; a beam over no note; a beamed
//   note without a stem.
// - "lyric": a syllable whose verse or syllable does not exist.
// - "staff": a head, rest, curve end or beam end on a staff offset outside -2..2 or on a track
//   the score does not have.
// - "accidental": a head's accidental code outside 0-5.
//
// Notes (allowed by the program's own steps; Rebar mends the first two):
// - "full": a voice whose notes and rests run past the bar's end (their times following on).
// - "overlap": a note or rest that starts before the one before it in its voice has ended.
// - "lyric": a syllable with no note or rest of its voice at its place.
// - "span": an item whose span reaches past the score's last bar (drawn as ending in its bar).
// - "page": a system that reaches outside its page's paper, or begins above the bottom of the
//   system before it (no step fits the systems back onto the page).
//
// Bars and tracks count from 0, as the script lines count them.
#include <string>
#include <vector>

class CScore;

struct TScoreFinding
{
    bool broken = true; // a broken rule; false: a note
    int bar = -1;       // -1: not at a bar
    int track = -1;     // -1: not on a track (the bar's own items)
    int voice = -1;     // -1: not in a voice
    std::string rule;
    std::string details;

    // "bar B track T voice V: RULE: details", "-" for a place that does not apply.
    std::string Format() const;
};

class CScoreCheck
{
public:
    enum class EScope
    {
        kAll,        // the broken rules and the notes
        kBrokenOnly, // the broken rules alone (a check between steps, which only the rules stop)
    };

    // Checks the score at once.
    explicit CScoreCheck(const CScore& score, EScope scope = EScope::kAll);

    const std::vector<TScoreFinding>& GetFindings() const { return m_findings; }
    int CountBroken() const;
    int CountNotes() const;
    // The first broken rule found, or null.
    const TScoreFinding* GetFirstBroken() const;
    // One line a finding: the broken rules first, then the notes, each after "note: ".
    std::string Report() const;

private:
    std::vector<TScoreFinding> m_findings;
};
