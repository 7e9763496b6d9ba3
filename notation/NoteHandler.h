#pragma once
// The behaviour of notated chords (CNote, kind 144): the chord layout, the notation drawing
// (heads, stem, flags, dots, accidentals, ledger lines, parentheses, marks), bounds and hit tests
// of heads, accidentals, marks and the stem, the placement of marks next to the chord, dots and
// trill settings, and the symbol marks' fonts. The stored form is the chord's (CRawNoteHandler).
//
// Items that hang on a head (ties, glissandi, slurs, lines, beams, tuplets, lyrics) are found
// through the track-bar's link searches (NoteHandlerLinks.cpp): they move with the chord, their
// ends follow a head's line and they go with a deleted head. The drag tasks that edit a note by
// mouse (its heads, accidentals, stem and marks) belong to the editing subsystem.
#include "notation/RawNoteHandler.h"

class CNoteHandler : public CRawNoteHandler
{
public:
    void Draw(CScoreItem& item) const override;
    // On the trill mark the last hit test found: the trill's interval, rate and start in the
    // "Set Trill" dialog, written into the chord and every chord its ties continue into.
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    bool HitTest(CScoreItem& item, int x, int y) const override;
    void GetBoundsOn(CScoreItem& item, RECT& bounds, int16_t staffIndex) const override;
    void SetSizePercent(CScoreItem& item, int percent) const override;
    void UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const override;
    // Every attached item, each invalidated with its own track-bar current.
    void InvalidateAttached(CScoreItem& item) const override;
    // By the hit: a mark's drag, an accidental's, the stem's (hit part -2) or a head's.
    CDragTask* CreateDragTask(CScoreItem& item, int16_t hitKind) const override;
    bool CanDragCopy(const CScoreItem& item) const override { return false; }
    bool IsMovable(const CScoreItem& item) const override { return false; }

    // The chord's new record from the entry, made a notated chord (RawNoteEntry.cpp).
    void InitFromEntry(CBarItem& item, const TScorePos& entry) const override;
    void LayoutHeads(CBarItem& item) const override;
    // The chord's bar widened to the bars of every attached item.
    int GetBarRange(CBarItem& item, int& first, int& last, const CTrkBar& trkBar) const override;
    // Ties and glissandi of the heads and the lyrics at the chord take the position first; then
    // what the head base moves.
    void MoveToPosition(CBarItem& item, int16_t position) const override;

    void CycleDots(CRawHead& head) const override;
    CRawHead* AddMark(CRawHead& head, const TNoteMark& mark) const override;
    int GetMarkAnchorLine(CRawHead& head, bool above, bool grace) const override;
    int GetMarkPosition(CRawHead& head, bool above) const override;
    int InitMark(CRawHead& head, TNoteMark& mark, int code, int subIndex) const override;
    // The beams, slurs, lines, tuplets, ties, glissandi, dynamics and lyrics that hang on the
    // chord (NoteHandlerLinks.cpp).
    void CollectAttached(CRawHead& head, TItemRefList& list, int headIndex) const override;

    // The head's ties and glissandi go with it, the chord's beams are laid out again (a tremolo
    // beam goes), and with the last head the slurs and lines at the chord and the tuplets left
    // without notes go too; then the head itself.
    void DeleteHead(CRawNote& note, int n) const override;
    // The ends of the ties and glissandi at the head, and for head 0 of the slurs, lines and the
    // beam at the chord, move by the same steps as the head.
    void ShiftHeadLine(CRawNote& note, int n, int steps) const override;
};

const CNoteHandler& NoteHandler();
