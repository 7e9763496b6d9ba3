/*
 * Gives symbols their behaviour on screen, in playback and in files, with three cases running
 * through it: a barline drawn across the system, a music-font glyph and a character of a text
 * font. Positions come from CSymbol::GetOrigin, which reads the global score context, so methods
 * that may run outside a drawing pass set the staff context first. WriteBody and ConvertRaw mirror
 * each other and must change together. Records shorter than a full symbol are tolerated: they draw
 * nothing, have empty bounds and are marked deleted on conversion.
 */
#include "notation/SymbolHandler.h"

#include "foundation/ByteOrder.h"
#include "model/Bar.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/Line.h"
#include "model/Midi.h"
#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontArray.h"
#include "notation/MarkHost.h"
#include "notation/StaffUnits.h"
#include "notation/Symbol.h"

#include <algorithm>

namespace {

// The common bar item part takes 14 of the 28 bytes, so a symbol's own fields begin at byte 14.
constexpr int kSymbolBodyStart = sizeof(TBarItemRec);
constexpr uint8_t kSustainController = 64;

CSymbol& Symbol(CScoreItem& item)
{
    return item.As<CSymbol>();
}

const CSymbol& Symbol(const CScoreItem& item)
{
    return item.As<CSymbol>();
}

// Must hold before a field after the common part is read, since a shorter record may end before
// it.
bool IsWhole(const CScoreItem& item)
{
    return item.Header().length >= CSymbol::kLength;
}

// The fallback of 6 keeps the margins derived from it above zero when there is no staff: a half is
// 3, a third is 2.
int Spacing()
{
    return gScoreContext.staff ? gScoreContext.staff->GetLineSpacing() : 6;
}

// The system's top and bottom staff lines (the current staff's without a system).
void SystemExtent(int& top, int& bottom)
{
    if (const CLine* line = gScoreContext.line) {
        top = line->Rec().top;
        bottom = line->Rec().bottom;
        return;
    }
    const CStaff* staff = gScoreContext.staff;
    top = staff ? staff->GetTop() : 0;
    bottom = staff ? staff->GetBottom() : 0;
}

} // namespace

const CSymbolHandler& SymbolHandler()
{
    static const CSymbolHandler handler;
    return handler;
}

void CSymbolHandler::Draw(CScoreItem& item) const
{
    item.As<CBarItem>().DrawInContext();
}

void CSymbolHandler::DrawInContext(CBarItem& item) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist || !IsWhole(item))
        return;
    CSymbol& symbol = Symbol(item);
    const TSymbolRec& rec = symbol.Rec();
    const POINT at = symbol.GetOrigin();
    // Barlines leave here, before the selection colour and the drag anchor line, so neither
    // applies to them.
    if (symbol.IsBarline()) {
        int top = 0;
        int bottom = 0;
        SystemExtent(top, bottom);
        artist->DrawStyledLine(at.x, top, at.x, bottom, 2);
        return;
    }
    const bool selected = (rec.item.flags & kItemSelected) != 0 && !gDragFeedback && !gPrinting;
    if (selected)
        item.UseSelectionColour();
    if (symbol.IsGlyph()) {
        // The width is halved in whole units: a centred glyph 9 wide at x 100 starts at 96.
        const int x = symbol.IsCentred() ? at.x - artist->GetMappedGlyphWidth(rec.code) / 2 : at.x;
        artist->DrawMappedGlyph(x, at.y, rec.code);
    } else {
        // The push and pop keep this symbol's font from leaking into whatever is drawn next.
        artist->PushFont();
        symbol.SelectFont(rec.font);
        const char text[2] = {char(rec.code), 0};
        artist->DrawText(at.x, at.y, text);
        artist->PopFont();
    }
    POINT anchor{};
    if (gDragFeedback && GetDragAnchor(item, anchor))
        artist->DrawStyledLine(at.x, at.y, anchor.x, anchor.y, 1);
    if (selected)
        item.UseNormalColour();
}

void CSymbolHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    bounds = RECT{0, 0, 0, 0};
    if (!IsWhole(item))
        return;
    CSymbol& symbol = Symbol(item);
    // GetOrigin and SystemExtent both read the score context, so it has to be set before either is
    // called.
    symbol.SetStaffContext();
    if (symbol.IsBarline()) {
        const int x = symbol.GetOrigin().x;
        const int h = Spacing() / 2;
        int top = 0;
        int bottom = 0;
        SystemExtent(top, bottom);
        // With a spacing of 6, x 100, top 50 and bottom 200 the box is 97, 47, 104, 200. The extra
        // 1 makes up for the exclusive right edge, leaving 3 units on both sides of the line.
        bounds = RECT{x - h, top - h, x + h + 1, bottom};
        return;
    }
    bounds = symbol.GetCharBounds();
}

void CSymbolHandler::GetAnchorPoints(CBarItem& item, POINT& start, POINT& end) const
{
    CSymbol& symbol = Symbol(item);
    if (!IsWhole(item) || symbol.IsBarline() || symbol.IsGlyph()) {
        CBarItemHandler::GetAnchorPoints(item, start, end);
        return;
    }
    symbol.SetStaffContext();
    const RECT box = symbol.GetCharBounds();
    start = symbol.GetOrigin();
    // Only the box's width is used, so the end stays level with the origin. Without an artist the
    // box is empty and both points coincide.
    end = POINT{start.x + (box.right - box.left), start.y};
}

void CSymbolHandler::Edit(CScoreItem& item, int32_t, int32_t) const
{
    const CSymbol& symbol = Symbol(item);
    if (IsWhole(item) && !symbol.IsBarline() && !symbol.IsGlyph())
        GetMarkHost().PostDocumentCommand(kCmdSymbol);
}

void CSymbolHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    int dx = 0;
    int dy = 0;
    if (!IsWhole(item) || !GetDragStep(drag, dx, dy))
        return;
    TSymbolRec& rec = Symbol(item).Rec();
    // The sum is made in 64 bits and then clamped, so an offset of 32760 moved by 20 stops at
    // 32767 instead of wrapping to the other side.
    rec.x = ClampShort(int64_t(rec.x) + LayoutStep(item, dx));
    // A barline takes its height from the system, so only its horizontal offset follows the drag.
    if (!Symbol(item).IsBarline())
        rec.y = ClampShort(int64_t(rec.y) + LayoutStep(item, dy));
}

bool CSymbolHandler::Perform(CScoreItem& item, int16_t port, int16_t channel) const
{
    const CSymbol& symbol = Symbol(item);
    if (!IsWhole(item) || (symbol.Rec().item.workFlags & kWorkNoPlayback) != 0)
        return true;
    const uint8_t code = symbol.Rec().code;
    if (code != CSymbol::kPedalDown && code != CSymbol::kPedalUp)
        return true;
    // The channel's low four bits complete the control change status byte: channel 2 gives 0xB2.
    // Receivers take a sustain value of 64 or more as pedal down, and 0 releases it.
    return GetMidi().SendShortMessage(uint16_t(port), uint8_t(0xB0 + (channel & 0x0F)),
                                      kSustainController, code == CSymbol::kPedalDown ? 64 : 0);
}

bool CSymbolHandler::IsStaffAttached(const CBarItem& item) const
{
    return !IsWhole(item) || !Symbol(item).IsBarline();
}

// A barline is dropped a third of a spacing lower; a glyph keeps its height and, when centred,
// is placed by its middle.
CBarItem* CSymbolHandler::DropAt(CBarItem& item, TScorePos& dropPlace, TScorePos& endPlace) const
{
    if (!IsWhole(item))
        return CBarItemHandler::DropAt(item, dropPlace, endPlace);
    CSymbol& symbol = Symbol(item);
    if (symbol.IsBarline()) {
        dropPlace.pointY += Spacing() / 3;
    } else if (symbol.IsGlyph()) {
        symbol.SetStaffContext();
        dropPlace.pointY = symbol.GetOrigin().y;
        // Adds the same half width that DrawInContext subtracts, because a centred glyph's
        // position is its middle and not its left edge.
        if (symbol.IsCentred() && gCurrentArtist)
            dropPlace.pointX += gCurrentArtist->GetMappedGlyphWidth(symbol.Rec().code) / 2;
    }
    return item.DropOnStaff(dropPlace, endPlace);
}

// An incomplete record reads as offset 0, and SetXOffset leaves it untouched.
int16_t CSymbolHandler::GetXOffset(const CBarItem& item) const
{
    return IsWhole(item) ? Symbol(item).Rec().x : int16_t(0);
}

void CSymbolHandler::SetXOffset(CBarItem& item, int16_t offset) const
{
    if (IsWhole(item))
        Symbol(item).Rec().x = offset;
}

void CSymbolHandler::UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const
{
    if (!fontTable || !IsWhole(item) || Symbol(item).IsBarline() || Symbol(item).IsGlyph())
        return;
    auto* table = const_cast<CFontArray*>(fontTable);
    // The mapping works on a local copy that is stored back whole, so the table never touches the
    // packed record directly.
    TFontSpec font = Symbol(item).Rec().font;
    table->MapToSystemFont(font.font);
    Symbol(item).Rec().font = font;
}

int16_t CSymbolHandler::ComputeLength(const CScoreItem& item) const
{
    // A record longer than 28 bytes counts as 28, matching the fields WriteBody stores; a shorter
    // one keeps its own length.
    return std::min(item.Header().length, CSymbol::kLength);
}

void CSymbolHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    if (length < CSymbol::kLength) {
        // An incomplete record's remaining bytes go out unscaled and unconverted: a length of 20
        // writes 6 bytes, and 14 or less writes none.
        if (length > kSymbolBodyStart)
            stream.WriteBytes(item.Bytes() + kSymbolBodyStart, length - kSymbolBodyStart);
        return;
    }
    const TSymbolRec& rec = Symbol(item).Rec();
    // The order of these writes follows the record's layout, which lets ConvertRaw find each field
    // at its own offset after a raw read.
    stream.WriteScaledShort(rec.x);
    stream.WriteScaledShort(rec.y);
    stream.WriteByte(ToFileBits_1_1_1_1_4(rec.flags));
    stream.WriteByte(rec.carried);
    stream.WriteByte(rec.code);
    stream.WriteByte(rec.holdLength);
    stream.WriteFontSpec(&rec.font);
}

void CSymbolHandler::ConvertRaw(CScoreItem& item) const
{
    if (item.Header().length < CSymbol::kLength) {
        item.As<CBarItem>().Rec().flags |= kItemDeleted;
        return;
    }
    TSymbolRec& rec = Symbol(item).Rec();
    unsigned char* bytes = item.Bytes();
    // Conversion is in place and must run once per record read: a stored 12 becomes 60, and a
    // second pass would swap and scale it again.
    ByteSwapShortX5(bytes + offsetof(TSymbolRec, x));
    ByteSwapShortX5(bytes + offsetof(TSymbolRec, y));
    uint8_t flags = rec.flags;
    FromFileBits_1_1_1_1_4(flags);
    rec.flags = flags;
    ByteSwapShort(bytes + offsetof(TSymbolRec, font));
    ByteSwapShort(bytes + offsetof(TSymbolRec, font) + 2);
    rec.font.pad = 0;
}
