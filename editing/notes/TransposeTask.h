#pragma once
// Transposes the selected items of pitched tracks: the Transpose command asks how (the Transpose
// dialog), the octave commands move them seven staff steps up or down at once. Each item moves
// itself (notes, raw notes, chord symbols, chord frames and beams know how); the task walks the
// selection, keeps it selected, and afterwards sets each bar's accidentals anew and re-lays the
// beams of the moved notes. A tie of which only one head moved would join two pitches: it comes
// off.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CTransposeTask : public CCruise
{
public:
    // The task of one of the three commands, or null for another id.
    static CTransposeTask* Create(CZinDoc& document, int command);

    bool Prepare() override;
    void Do() override;
    void DoItem() override;
    void EndVoice() override;

private:
    // Takes off each tie touching a selected head of the walked tracks whose two heads now have
    // different pitches (the bars of both kept for undo).
    void DropUnevenTies();

    int m_amount = 0;
    int m_mode = 1; // the items' Transpose mode: 1 diatonic, 0 chromatic
};
