#include "notation/ClefHandler.h"

#include "foundation/ByteOrder.h"
#include "model/Bar.h"
#include "model/ChunkStream.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/Clef.h"
#include "notation/ClefKeyHost.h"
#include "notation/DrawingState.h"
#include "notation/KeySigHandler.h"
#include "notation/PitchSpeller.h"

namespace {

constexpr int kBarHeaderSize = sizeof(TBarItemRec);

CClef& Clef(CScoreItem& item)
{
    return item.As<CClef>();
}

const CClef& Clef(const CScoreItem& item)
{
    return item.As<CClef>();
}

} // namespace

const CClefHandler& ClefHandler()
{
    static const CClefHandler handler;
    return handler;
}

void CClefHandler::Draw(CScoreItem& item) const
{
    CClef& clef = Clef(item);
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    artist->PushFont();
    clef.SetStaffContext();
    const CStaff* staff = gScoreContext.staff;
    const CBar* bar = gScoreContext.bar;
    if (staff && bar) {
        const TClefRec& rec = clef.Rec();
        const int glyph = CPitchSpeller::GetClefGlyph(rec.clef);
        const int x =
            bar->PosToXOffset(rec.item.position, rec.xOffset) - artist->GetMappedGlyphWidth(glyph);
        const int y = staff->StepToY(rec.line);
        artist->DrawMappedGlyph(x, y, glyph);
    }
    artist->PopFont();
}

void CClefHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    const TClefRec& rec = Clef(item).Rec();
    const CStaff* staff = gScoreContext.staff;
    const CBar* bar = gScoreContext.bar;
    if (!staff || !bar) {
        bounds = RECT{0, 0, 0, 0};
        return;
    }
    const int spacing = staff->GetLineSpacing();
    const int glyph = CPitchSpeller::GetClefGlyph(rec.clef);
    const int bottom = staff->StepToY(rec.line) + spacing;
    const int right = bar->PosToXOffset(rec.item.position, rec.xOffset);
    const int width = gCurrentArtist ? gCurrentArtist->GetMappedGlyphWidth(glyph) : 0;
    int top = bottom - 2 * spacing;
    if (rec.clef == kClefTreble)
        top -= spacing;
    bounds = RECT{right - width, top, right, bottom};
    if (gCurrentArtist)
        gCurrentArtist->SetMusicFont(staff->GetStaffHeight());
}

bool CClefHandler::IsSelectable(const CScoreItem&) const
{
    return GetClefKeyHost().GetCurrentToolId() == kScaleToolId;
}

void CClefHandler::MarkDeleted(CBarItem& item) const
{
    CBarItemHandler::MarkDeleted(item);
    // The notes behind the clef are placed again for the clef now in force there.
    if (CTrkBar* trkBar = gScoreContext.trkBar)
        trkBar->RespellNotes(item.Rec().position, Clef(item).Rec().clef);
}

int CClefHandler::GetBarRange(CBarItem& item, int& first, int& last, const CTrkBar& trkBar) const
{
    first = trkBar.GetBarIndex();
    last = FindAttributeRangeEnd(item, trkBar);
    return last - first;
}

int16_t CClefHandler::GetLine(const CBarItem& item) const
{
    return Clef(item).Rec().line;
}

int16_t CClefHandler::GetValue(const CBarItem& item) const
{
    return Clef(item).Rec().clef;
}

int16_t CClefHandler::GetXOffset(const CBarItem& item) const
{
    return Clef(item).Rec().xOffset;
}

void CClefHandler::SetLine(CBarItem& item, int16_t line) const
{
    Clef(item).Rec().line = static_cast<int8_t>(line);
}

void CClefHandler::SetVoice(CBarItem& item, int) const
{
    item.Rec().flags &= static_cast<uint8_t>((1u << kVoiceShift) - 1);
}

void CClefHandler::SetValue(CBarItem& item, int16_t value) const
{
    Clef(item).Rec().clef = static_cast<uint8_t>(value);
}

void CClefHandler::SetXOffset(CBarItem& item, int16_t offset) const
{
    Clef(item).Rec().xOffset = offset;
}

void CClefHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    int written = kBarHeaderSize;
    if (length >= CClef::kLength) {
        const TClefRec& rec = Clef(item).Rec();
        stream.WriteByte(rec.clef);
        stream.WriteByte(static_cast<uint8_t>(rec.line));
        stream.WriteScaledShort(rec.xOffset);
        written = CClef::kLength;
    }
    if (length > written)
        stream.WriteBytes(item.Bytes() + written, length - written);
}

void CClefHandler::ConvertRaw(CScoreItem& item) const
{
    CClef& clef = Clef(item);
    if (item.Header().length < CClef::kLength) {
        clef.Rec().item.flags |= kItemDeleted;
        return;
    }
    TClefRec& rec = clef.Rec();
    rec.xOffset = static_cast<int16_t>(
        static_cast<uint16_t>(ReadBigU16(item.Bytes() + offsetof(TClefRec, xOffset))) * 5u);
    // A code outside the clef table cannot be drawn or spelled with: the item is refused.
    if (rec.clef >= CPitchSpeller::kClefCount)
        rec.item.flags |= kItemDeleted;
}
