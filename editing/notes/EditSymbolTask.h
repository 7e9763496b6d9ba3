#pragma once
// "Edit Symbol" (4111): the symbol the user opened takes another character and font from the
// Symbol dialog. The fermata-like hold symbols keep their own character: only their hold length
// and whether they play are theirs to keep. A dashed barline or a fixed glyph is not edited.
#include "editing/Cruise.h"
#include "notation/FontSpec.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CEditSymbolTask : public CCruise
{
public:
    static constexpr uint8_t kFirstHold = 178; // 178 and 179 hold playback
    static constexpr uint8_t kLastHold = 179;

    static CEditSymbolTask* Create(CZinDoc& document);

    bool Prepare() override;
    void Do() override;

private:
    TFontSpec m_font{};
    int16_t m_code = 0;
    uint8_t m_holdLength = 0;
    uint8_t m_playOff = 0;
};
