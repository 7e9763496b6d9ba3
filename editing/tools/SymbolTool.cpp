#include "editing/tools/SymbolTool.h"

#include "editing/ToolState.h"
#include "editing/tools/MarkTool.h"
#include "model/Bar.h"
#include "model/LiveItems.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"
#include "notation/FontChoices.h"
#include "notation/GlyphInfo.h"
#include "notation/NoteMark.h"
#include "notation/Symbol.h"

#include <algorithm>

namespace {

constexpr int kToolOrnaments = 906;
constexpr int kToolArticulations = 908;
constexpr int kToolGraphics = 909;
constexpr int kToolJazz = 911;
constexpr int kToolGuitar = 918;
// Guitar palette codes beside the notes: the picking hand's fingers and the strings.
constexpr int kGuitarFinger = 230;
constexpr int kGuitarString = 231;
constexpr int kFirstStringGlyph = 220;
constexpr char kFingerLetters[] = "pimacTHP";
constexpr int16_t kFingerLetterSize = 9; // points
constexpr int kJazzWavyLine = 81;
// Bit 3 of the flags: the symbol stands for a palette mark.
constexpr uint8_t kSymbolPaletteMark = 0x08;
// Barline palette buttons.
constexpr int kDottedBarline = 5;
constexpr int kSingleRepeat = 6;
constexpr int kDoubleRepeat = 7;
constexpr uint8_t kSingleRepeatGlyph = 141;
constexpr uint8_t kDoubleRepeatGlyph = 142;
constexpr int16_t kRepeatY = 120;       // layout units from the middle line
constexpr int16_t kDoubleRepeatX = 120; // layout units right of the end barline
constexpr int16_t kBarMiddle = 512;     // 1/1024 of the bar
constexpr int16_t kBarEnd = 1023;

// The run is kept in time order, and at one time in the order CompareSameTimeItems gives (the
// signs before the notes they stand at): the record just put after every record of its time
// moves before the first of them that the order puts after it. A run out of that order is put
// in it by the next retiming of its bar, which may belong to a task that does not keep the bar.
CBarItem* MoveToSameTimeOrder(CTrkBar& trkBar, CBarItem& inserted)
{
    unsigned char* data = trkBar.Items().GetData();
    const int32_t at = int32_t(inserted.Bytes() - data);
    int32_t place = 0;
    while (place < at) {
        auto* item = reinterpret_cast<CBarItem*>(data + place);
        if (item->Header().length <= 0)
            return &inserted; // a broken run: left as it stands
        if (!item->IsDeleted() && item->Rec().time == inserted.Rec().time &&
            CompareSameTimeItems(*item, inserted))
            break;
        place += item->Header().length;
    }
    if (place >= at)
        return &inserted;
    std::rotate(data + place, data + at, data + at + inserted.Header().length);
    return reinterpret_cast<CBarItem*>(data + place);
}

} // namespace

void CSymbolTool::CreateItem()
{
    TFontSpec font = gSymbolFont.font;
    int character = gSymbolFont.character;
    auto& symbol = BuildScratch(kClassSymbol).As<CSymbol>();
    symbol.InitFromEntry(*m_cursor);
    m_created = &symbol;
    m_item = &symbol;
    if (m_bar)
        m_bar->MakeCurrent();
    if (m_trkBar)
        m_trkBar->MakeCurrent();

    TSymbolRec& rec = symbol.Rec();
    const int tool = gToolId;
    const int button = gToolButton;
    const bool glyph = tool == kToolGraphics || tool == kToolGuitar || tool == kToolJazz ||
                       tool == kToolArticulations || tool == kToolOrnaments;
    if (glyph) {
        if (tool != kToolGraphics) {
            font = gItemMusicFont;
            if (tool == kToolGuitar) {
                const int index = std::clamp<int>(gEntryMode, 0, 7);
                if (button == kGuitarString) {
                    character = kFirstStringGlyph + index;
                } else if (button == kGuitarFinger) {
                    font = TFontSpec{gUIFont.font, kFingerLetterSize, 0, 0};
                    character = static_cast<unsigned char>(kFingerLetters[index]);
                }
            } else {
                rec.flags |= kSymbolPaletteMark;
                int subIndex = 0;
                const int code = CMarkTool::MarkCode(tool, button, gEntryMode, subIndex);
                character = tool == kToolJazz && code == kJazzWavyLine ? GetGlyphChar(gJazzVariant)
                                                                       : GetGlyphInfo(code).glyph;
            }
        }
        rec.font = font;
        rec.code = uint8_t(character);
        rec.flags &= uint8_t(~kSymbolBarline);
        if (font.font == gItemMusicFont.font)
            rec.flags |= kSymbolGlyph;
        rec.y = int16_t(std::clamp<int32_t>(m_verticalOffset, -32768, 32767));
        if (!symbol.IsFermata()) {
            // Only the sustain pedal's signs play.
            if (rec.code == CSymbol::kPedalDown || rec.code == CSymbol::kPedalUp)
                rec.item.workFlags &= uint8_t(~kWorkNoPlayback);
            else
                rec.item.workFlags |= kWorkNoPlayback;
        }
        return;
    }
    if (button == kSingleRepeat || button == kDoubleRepeat) {
        rec.flags &= uint8_t(~kSymbolBarline);
        rec.flags |= kSymbolGlyph | kSymbolCentred;
        rec.y = kRepeatY;
        // The sign stands at its place in the bar whatever was clicked, and takes the time of
        // that place, so that it keeps its order with the notes of the bar.
        if (button == kSingleRepeat) {
            rec.item.position = kBarMiddle;
            rec.code = kSingleRepeatGlyph;
        } else {
            rec.item.position = kBarEnd;
            rec.code = kDoubleRepeatGlyph;
            rec.x = kDoubleRepeatX;
        }
        if (m_cursor->bar)
            rec.item.time = int16_t(m_cursor->bar->PosToTimeLinear(rec.item.position));
        KeepVoiceOrder(m_trkBar, m_cursor->bar, symbol, true);
    } else if (button == kDottedBarline) {
        rec.flags |= kSymbolBarline;
        rec.flags &= uint8_t(~kSymbolGlyph);
    }
}

CBarItem* CSymbolTool::CommitItem()
{
    m_item = nullptr;
    if (!m_created || !m_trkBar)
        return nullptr;
    SaveTrackBar(m_trackIndex, m_barIndex);
    m_trkBar->MakeCurrent();
    KeepVoiceOrder(m_trkBar, m_trkBar->GetBar(), *m_created, false);
    CBarItem* inserted = m_trkBar->InsertItemCopy(*m_created);
    if (inserted)
        inserted = MoveToSameTimeOrder(*m_trkBar, *inserted);
    m_created = inserted ? &inserted->As<CSymbol>() : nullptr;
    if (!inserted)
        return nullptr;
    NotePlaced();
    inserted->Invalidate();
    return inserted;
}
