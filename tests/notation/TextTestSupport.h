#pragma once
// Building text item records for the text tests: the characters, then one font spec or the run
// and line tables, in memory order, bound to the text class.
#include "model/KindRegistry.h"
#include "notation/Text.h"

#include <cstring>
#include <string>
#include <vector>

struct TTextSpec
{
    std::string characters;           // without the zero byte, which is added
    uint8_t style = kTextSingleStyle; // style byte
    TFontSpec font{0, 20, 0, 0};      // single style
    std::vector<TTextRun> runs;       // several styles
    std::vector<TTextLine> lines;     // several styles
    int32_t x = 0;                    // item units
    int32_t y = 0;
    int32_t width = 2000;
    int32_t height = 400;
    int padding = 0; // bytes beyond what the content needs
};

// A text record in its own buffer (with room to spare after it).
class CTextRecord
{
public:
    explicit CTextRecord(const TTextSpec& spec) : m_bytes(4096, 0)
    {
        const int n = int(spec.characters.size()) + 1;
        int length = CText::kFixedLength + n;
        if (spec.style & kTextSingleStyle)
            length += int(sizeof(TFontSpec));
        else
            length += 2 + 8 * int(spec.runs.size()) + 2 + 8 * int(spec.lines.size());
        length += spec.padding;
        auto* item = reinterpret_cast<CScoreItem*>(m_bytes.data());
        item->Header().length = int16_t(length);
        ConstructItemOfKind(CText::kKind, item);
        TTextRec& rec = Text().Rec();
        rec.style = spec.style;
        rec.x = spec.x;
        rec.y = spec.y;
        rec.width = spec.width;
        rec.height = spec.height;
        rec.textLength = int16_t(n);
        std::memcpy(Text().GetString(), spec.characters.data(), spec.characters.size());
        unsigned char* p = m_bytes.data() + CText::kFixedLength + n;
        if (spec.style & kTextSingleStyle) {
            std::memcpy(p, &spec.font, sizeof(TFontSpec));
            return;
        }
        const int16_t runs = int16_t(spec.runs.size());
        std::memcpy(p, &runs, 2);
        p += 2;
        for (const TTextRun& run : spec.runs) {
            std::memcpy(p, &run, 8);
            p += 8;
        }
        const int16_t lines = int16_t(spec.lines.size());
        std::memcpy(p, &lines, 2);
        p += 2;
        for (const TTextLine& line : spec.lines) {
            std::memcpy(p, &line, 8);
            p += 8;
        }
    }

    CText& Text() { return *reinterpret_cast<CText*>(m_bytes.data()); }
    unsigned char* Bytes() { return m_bytes.data(); }
    int16_t Length() { return Text().Header().length; }

private:
    std::vector<unsigned char> m_bytes;
};
