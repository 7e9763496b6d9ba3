#pragma once
// Transposes the selected items of pitched tracks: the Transpose command asks how (the Transpose
// dialog), the octave commands move them seven staff steps up or down at once. Each item moves
// itself (notes, raw notes, chord symbols, chord frames and beams know how); the task walks the
// selection, keeps it selected, and afterwards sets each bar's accidentals anew and re-lays the
// beams of the moved notes.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CTransposeTask : public CCruise
{
public:
    // The task of one of the three commands, or null for another id.
    static CTransposeTask* Create(CZinDoc& document, int command);

    bool Prepare() override;
    void DoItem() override;
    void EndVoice() override;

private:
    int m_amount = 0;
    int m_mode = 1; // the items' Transpose mode: 1 diatonic, 0 chromatic
};
