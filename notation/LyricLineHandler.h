#pragma once
// The behaviour of lyric verses (CLyricLine, kind 13): the record length their content needs,
// the stored form of the lyric list "LYRC" and the mapping of their fonts. The stored form is the
// verse's own, not the raw item header: length, kind, size, work flags, verse number, the carried
// byte, the joiner flag, the carried value, the syllable count, the text length, three zero
// words and the 32-byte name (52 bytes), then, only when there are syllables and text, the text,
// the font count and entries (first character and font spec) and the syllables (8 bytes each:
// offset, width, length, carried bits, font index, zero). Counts that cannot describe a record
// are a bad file (error 101).
#include "model/ScoreItemHandler.h"

class CLyricLineHandler : public CScoreItemHandler
{
public:
    int16_t ComputeLength(const CScoreItem& item) const override;
    uint8_t ReadHeader(CScoreItem& item, CChunkStream& stream) const override;
    void WriteHeader(const CScoreItem& item, CChunkStream& stream) const override;
    void ReadBody(CScoreItem& item, CChunkStream& stream) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const override;
};

const CLyricLineHandler& LyricLineHandler();
