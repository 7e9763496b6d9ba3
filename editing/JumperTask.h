#pragma once
// "Set Codas, Segnos, etc." places a new jump mark (segno, coda, To Coda, D.S., D.C., Fine) in
// the cursor's bar, and the edit of a clicked one changes it in place, through the Set Codas,
// Segnos, etc. dialog.
//
// What holds: a clicked mark is edited only while the hit item is a live text jump, and the bar
// that holds it is the one saved and changed; otherwise the edit changes nothing.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

#include <cstdint>
#include <string>

class CJumperTask : public CCruise
{
public:
    static constexpr int kCommand = 34007;
    static constexpr int kBufferSize = 256;
    static constexpr int16_t kFineHeight = -720; // layout units

    static CJumperTask* Create(CZinDoc& document, int command);
    // The text a mark of the kind (0-7: segno, coda, To Coda, the D.S. and D.C. instructions,
    // Fine) starts with.
    static std::string DefaultText(int kind);

    bool Prepare() override;
    void Do() override;

private:
    alignas(8) unsigned char m_buffer[kBufferSize] = {};
    int16_t m_markBar = -1;
    int16_t m_markIndex = -1; // the edited mark's index in its bar's list; -1 a new mark
};
