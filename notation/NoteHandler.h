#pragma once
// The behaviour of notated chords (CNote, kind 144): the chord layout, the notation drawing
// (heads, stem, flags, dots, accidentals, ledger lines, parentheses, marks), bounds and hit tests
// of heads, accidentals, marks and the stem, the placement of marks next to the chord, dots and
// trill settings, and the symbol marks' fonts. The stored form is the chord's (CRawNoteHandler).
//
// Items that hang on a head (ties, glissandi, slurs, lines, beams, tuplets, lyrics) follow it
// through the track-bar's link searches once those exist; the drag tasks that edit a note by
// mouse belong to the editing subsystem and until then the bar item's drag defaults apply.
#include "notation/RawNoteHandler.h"

class CNoteHandler : public CRawNoteHandler
{
public:
    void Draw(CScoreItem& item) const override;
    bool HitTest(CScoreItem& item, int x, int y) const override;
    void GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t staffIndex) const override;
    void SetSizePercent(CScoreItem& item, int percent) const override;
    void UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const override;
    bool CanDragCopy(const CScoreItem& item) const override { return false; }
    bool IsMovable(const CScoreItem& item) const override { return false; }

    // The chord's new record from the entry, made a notated chord (RawNoteEntry.cpp).
    void InitFromEntry(CBarItem& item, const TScorePos& entry) const override;
    void LayoutHeads(CBarItem& item) const override;

    void CycleDots(CRawHead& head) const override;
    CRawHead* AddMark(CRawHead& head, const TNoteMark& mark) const override;
    int GetMarkAnchorLine(CRawHead& head, bool above, bool grace) const override;
    int GetMarkPosition(CRawHead& head, bool above) const override;
    int InitMark(CRawHead& head, TNoteMark& mark, int code) const override;
    // The beams, slurs, lines, tuplets, ties, glissandi, dynamics and lyrics that hang on the
    // chord (NoteHandlerLinks.cpp).
    void CollectAttached(CRawHead& head, TItemRefList& list, int headIndex) const override;
};

const CNoteHandler& NoteHandler();
