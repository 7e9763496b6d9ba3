#pragma once
// "Set Measure Numbers" and the edit of a clicked bar number: the numbering settings in force at
// the cursor's bar (its own item or the one it inherits) are edited in the Set Measure Numbers
// dialog and stored in the bar, unless they equal what the previous bar's numbering already
// gives - then the bar keeps no item and the numbering simply continues.
//
// What holds: a clicked number is edited only while the hit item is a live bar-number record,
// and only the bar that holds it changes; a bar-number source index outside the score ends the
// command without change.
#include "editing/Cruise.h"
#include "notation/FontSpec.h"
#include "resources/CommandIds.h"

#include <cstdint>

struct TBarNumberRec;

class CBarNumTask : public CCruise
{
public:
    static constexpr int kCommand = 34008;
    static constexpr int kBufferSize = 256;

    static CBarNumTask* Create(CZinDoc& document, int command);

    // Whether two records number bars alike (the fields a continuing numbering compares).
    static bool SameNumbering(const TBarNumberRec& a, const TBarNumberRec& b);

    bool Prepare() override;
    void Do() override;
    // Also swaps the score's bar-number font with the one kept.
    void Undo() override;

private:
    TBarNumberRec& Record();

    alignas(8) unsigned char m_buffer[kBufferSize] = {};
    int16_t m_numberBar = -1; // the bar that takes the record
    TFontSpec m_otherFont{};  // the score's bar-number font of the other state
};
