#pragma once
// Puts an accidental on every selected head of the selected notes (the Notes palette's
// accidental buttons, Sharp, Flat and Natural) or takes it off ("Delete Accidental"). A head whose
// accidental changes carries the change along its tie chain, both ways; with Ctrl held while the
// palette is clicked, the later notes of the voice in the bar on the same line take it too. A tie
// that ran off the chain's last head, which now has the pitch of a head of the next note of its
// voice, ends on that head.
// A cautionary accidental is cautionary only when chosen with the mouse. Alt forces the first
// head's accidental to show.
//
// Besides the walk's copy of the selection, each note keeps the bars its tie chains reach.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CRawNote;
class CTrkBar;

class CAddAcciTask : public CCruise
{
public:
    static CAddAcciTask* Create(CZinDoc& document, int command);

    void DoItem() override;
    void EndVoice() override;

private:
    // Sets the accidental on head n of the note, which lies in the store, in the clef and key in
    // force at the note's place on the staff the head is shown on.
    void SetOn(CTrkBar& store, CRawNote& note, int n, bool cautionary);
    void FollowTies(CRawNote& note, int head);
    // A tie of the head that runs off its note, the head now having the pitch of a head of the
    // next note of the voice: it ends on that head.
    void JoinOpenTie(CTrkBar& store, CRawNote& note, int head);
    void CarryAlongBar(CRawNote& note, const struct THeadRec& head);

    bool m_ctrl = false;
    bool m_alt = false;
};
