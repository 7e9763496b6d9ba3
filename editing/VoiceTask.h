#pragma once
// "Set to Voice 1" ... "Set to Voice 8": the selected notes, selected heads of chords and rests
// move into the voice of the command, on the same staff. A moved head leaves its chord and joins
// a chord of the voice that starts at the same time, or becomes a note of its own; ties on moved
// heads go along, glissandi when the notes at both their ends move (else they are taken away),
// and a note or chord moved whole takes down its beams, slurs and lines (pedals, brackets) with
// it; a head that leaves a chord takes none of them along. The hidden heads of a chord go along
// with the last of its visible heads, and a tied head with the heads that share its tie.
// Tied notes move with their whole chains, or not at all when a note of a chain cannot. Both
// voices are filled with rests and beamed again.
//
// What holds: a note moves only where the voice has room for it (no other note of that voice
// overlaps it), a rest only where no note or rest of the voice overlaps it, and a tuplet's
// members stay in the tuplet's voice; what one voice of one bar moves
// is kept in the task's buffer of kBufferSize bytes until the voice is walked, and a note that does
// not fit there stays where it is.
#include "editing/Cruise.h"

#include <cstdint>
#include <functional>

class CBarItem;
class CRawHead;
class CRawNote;
class CTrkBar;

class CVoiceTask : public CCruise
{
public:
    static constexpr int kBufferSize = 8192;

    // The task of a Set to Voice command, initialised for the document's selection; null for
    // another command or when nothing is selected.
    static CVoiceTask* Create(CZinDoc& document, int command);

    void Do() override;
    void ForEachTrack() override;
    void DoItem() override;
    void EndVoice() override;

private:
    // Takes a moved note or rest out of what links it to its old neighbours: its beams (unless
    // told not to), and the slurs and lines that start or end on it.
    void Detach(CRawHead& item, bool beams = true);
    // The voice's rests that a refill replaces (those outside tuplets) take down the slurs and
    // lines that start or end on them.
    void DetachReplacedRests(int voice);
    void MoveNote(CRawHead& note);
    // Heads that go with the selected heads of their chord are selected, and then the chains tied
    // to them: a chord of hidden heads alone is no note, so when its visible heads all move its
    // hidden heads (the notes it plays, as a turn's or a trill's) go too; tied heads of one pitch
    // on one line share one tie, and go together. True when a head was added.
    bool SelectHeadsThatGoAlong();
    // Calls visit for each selected note of the task's range that is not in the target voice.
    void ForEachMovingNote(
        const std::function<void(CTrkBar& trkBar, CRawNote& note, int track, int bar)>& visit);
    // A tied chain moves whole or not at all: a tied note that cannot move (a tuplet's member,
    // or no room in the voice beside the notes of other voices that go there too) keeps every
    // note of its chains where it is, no longer selected.
    void HoldBackBlockedChains();
    bool CanMove(const CTrkBar& trkBar, const CRawNote& note) const;
    // A glissando on a moved head (its end when endMoves) goes to the new voice when the note
    // at its other end moves there too (selected, with room in that voice): true. Otherwise it
    // is taken away with the bits of both its heads: false.
    bool TakeGlissando(CBarItem& glissando, CTrkBar* holder, bool endMoves);
    // The copied heads join the chord of the new voice at their time, which may stand at another
    // place (a voice laid out apart from the one they leave): the ties and glissandi on them go
    // to the chord's place, where they are found by its heads.
    void MoveLinksToChord(const CRawNote& copy, const CBarItem& chord);

    alignas(8) unsigned char m_buffer[kBufferSize] = {};
    int32_t m_writePos = 0;
    int16_t m_count = 0;
    bool m_restMoved = false; // a rest of the voice being walked went to the target voice
};
