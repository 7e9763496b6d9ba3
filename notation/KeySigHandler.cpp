/*
 * Decides whether and where a key change is drawn, what area it covers, how far it reaches and how
 * it is stored. Drawing and bounds take the staff and bar from gScoreContext, and deletion takes
 * the track-bar from there, so the context must be set for the item before the call. The range
 * search instead gets its track-bar as an argument and walks the stores of the track bar by bar.
 * WriteBody and ConvertRaw mirror each other: what one reverses or scales for the file, the other
 * turns back in place.
 */
#include "notation/KeySigHandler.h"

#include "foundation/ByteOrder.h"
#include "model/Bar.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/ClefKeyHost.h"
#include "notation/DrawingState.h"
#include "notation/GlyphInfo.h"
#include "notation/KeySig.h"
#include "notation/PitchSpeller.h"
#include "resources/CommandIds.h"

namespace {

constexpr int kBarHeaderSize = sizeof(TBarItemRec);
// Layout units from the opening barline to the first glyph of a key change.
constexpr int kBarlineToKey = 120;

CKeySig& KeySig(CScoreItem& item)
{
    return item.As<CKeySig>();
}

const CKeySig& KeySig(const CScoreItem& item)
{
    return item.As<CKeySig>();
}

// The file holds offsets divided by 5. Multiplying as unsigned and then narrowing keeps the sign:
// bytes FF FC (-4) give 65532 x 5 = 327660, whose low 16 bits are 65516, which is -20 as a signed
// short.
int16_t BigShortTimesFive(const unsigned char* p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(ReadBigU16(p)) * 5u);
}

} // namespace

const CKeySigHandler& KeySigHandler()
{
    static const CKeySigHandler handler;
    return handler;
}

int FindAttributeRangeEnd(const CBarItem& item, const CTrkBar& trkBar)
{
    const CScore* score = gScoreContext.score;
    const int first = trkBar.GetBarIndex();
    // With no score, or one without bars, the last bar equals the first and only the given store
    // is searched.
    const int lastBar = score && score->GetBarCount() > 0 ? score->GetBarCount() - 1 : first;
    const uint8_t kind = item.Header().kind;
    const int voice = item.GetVoice();
    const int16_t position = item.Rec().position;

    // The store holding the item first (items after it at a later position), then the
    // following bars of the track.
    for (int b = first; b <= lastBar; ++b) {
        const CTrkBar* store = b == first ? &trkBar
                               : score
                                   ? score->GetTrkBar(int16_t(trkBar.GetTrackIndex()), int16_t(b))
                                   : nullptr;
        if (!store)
            break;
        const int32_t end = store->Items().FindEnd();
        const unsigned char* data = store->Items().GetData();
        for (int32_t offset = 0; data && offset < end;) {
            const auto* other = reinterpret_cast<const CBarItem*>(data + offset);
            const int16_t length = other->Header().length;
            // A length of zero or less would keep the offset from moving forward, so the walk of
            // this store stops there.
            if (length <= 0)
                break;
            offset += length;
            if (other == &item || other->IsDeleted() || other->Header().kind != kind ||
                other->GetVoice() != voice)
                continue;
            // In the item's own bar only a later position ends the range; another item at the same
            // position does not. In the following bars any position counts, because the whole bar
            // lies after the item.
            if (b == first && other->Rec().position <= position)
                continue;
            // The bar holding the next change belongs to the range, since the stretch before that
            // change still follows this item.
            return b;
        }
    }
    return lastBar;
}

// ---- drawing ------------------------------------------------------------------------------------

void CKeySigHandler::Draw(CScoreItem& item) const
{
    CKeySig& keySig = KeySig(item);
    const TKeySigRec& rec = keySig.Rec();
    CStaff* staff = gScoreContext.staff;
    CBar* bar = gScoreContext.bar;
    CArtist* artist = gCurrentArtist;
    if (!staff || !bar || !artist)
        return;
    // With the system-start flag set the staff shows the key itself, so drawing it here as well
    // would show it twice.
    if (!staff->ShowsKeys() || (rec.flags & kKeySigSystemStart) != 0)
        return;

    const int barX = bar->GetLeft();
    // The item's own offset is added to a fixed distance from the barline, widened by the offset
    // for the type of the opening barline.
    const int x = barX + keySig.ToDeviceUnits(rec.xOffset) +
                  staff->ToDeviceUnits(kBarlineToKey + GetTypeOffset(bar->GetStartBarline()));
    const int spacing = staff->GetLineSpacing();

    const int32_t savedRight = staff->Rec().right;
    bool cleared = false;
    // Key 0 has no accidentals of its own, so the ground is not cleared for it, whatever the flags
    // say.
    if (((rec.flags & kKeySigAlwaysErase) != 0 || !gNoHandleErase) && rec.key != 0) {
        const RECT area{x - spacing / 3, staff->GetTop() - 2 * spacing,
                        x + bar->Rec().scaledKeyWidth - spacing, staff->GetBottom()};
        if (gPrinting)
            artist->EraseRect(area);
        else
            artist->FillBackground(area);
        // The staff's right edge is borrowed for the drawing calls below and set to just past the
        // cleared area. It is shared staff state, so every path from here must reach the restore
        // at the end.
        staff->Rec().right = area.right + 1;
        cleared = true;
    }

    const bool apart = keySig.HasNaturalsApart();
    staff->DrawKeySignature(barX, x, rec.key, rec.previousKey, rec.clef, keySig.GetCancelMode(),
                            apart ? 1 : 2, apart);
    if (!gNoHandleErase)
        staff->DrawLines();
    if (cleared)
        staff->Rec().right = savedRight;
}

void CKeySigHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    const TKeySigRec& rec = KeySig(item).Rec();
    const CStaff* staff = gScoreContext.staff;
    const CBar* bar = gScoreContext.bar;
    if (!staff || !bar) {
        bounds = RECT{0, 0, 0, 0};
        return;
    }
    const int spacing = staff->GetLineSpacing();
    const int left = bar->GetLeft() + staff->ToDeviceUnits(rec.xOffset) + spacing;
    // Each glyph position is one line spacing wide: a symbolCount of 3 at a spacing of 8 gives a
    // width of 24. The count is the stored one, so it is only as current as the last attribute
    // pass.
    bounds = RECT{left, staff->GetTop(), left + rec.symbolCount * spacing, staff->GetBottom()};
}

// ---- editing
// -------------------------------------------------------------------------------------

void CKeySigHandler::Edit(CScoreItem&, int32_t, int32_t) const
{
    GetClefKeyHost().PostDocumentCommand(kCmdSetKey);
}

CDragTask* CKeySigHandler::CreateDragTask(CScoreItem&, int16_t) const
{
    return nullptr;
}

void CKeySigHandler::MarkDeleted(CBarItem& item) const
{
    const int16_t position = item.Rec().position;
    // The item is flagged before the context is looked at, so it is deleted even when no track-bar
    // is set; only its companions and the accidentals then stay as they were.
    item.Rec().flags |= kItemDeleted;
    CTrkBar* trkBar = gScoreContext.trkBar;
    if (!trkBar)
        return;
    const int32_t end = trkBar->Items().FindEnd();
    unsigned char* data = trkBar->Items().GetData();
    for (int32_t offset = 0; data && offset < end;) {
        auto* other = reinterpret_cast<CBarItem*>(data + offset);
        const int16_t length = other->Header().length;
        if (length <= 0)
            break;
        offset += length;
        // Voice is not compared, and records are only flagged, not removed, so offsets stay valid
        // during the walk.
        if (!other->IsDeleted() && other->Header().kind == CKeySig::kKind &&
            other->Rec().position == position)
            other->Rec().flags |= kItemDeleted;
    }
    // This comes after the flagging, so that the accidentals are worked out with the deleted
    // signatures already out of force.
    trkBar->RefreshAccidentals();
}

int CKeySigHandler::GetBarRange(CBarItem& item, int& first, int& last, const CTrkBar& trkBar) const
{
    first = trkBar.GetBarIndex();
    last = FindAttributeRangeEnd(item, trkBar);
    // The result is the number of bars beyond the first, so it is 0 when the range stays within
    // one bar.
    return last - first;
}

int16_t CKeySigHandler::GetValue(const CBarItem& item) const
{
    return KeySig(item).Rec().key;
}

void CKeySigHandler::SetVoice(CBarItem& item, int) const
{
    // The mask keeps the bits below kVoiceShift and clears the rest, which leaves voice 0 whatever
    // voice is asked for.
    item.Rec().flags &= static_cast<uint8_t>((1u << kVoiceShift) - 1);
}

void CKeySigHandler::SetValue(CBarItem& item, int16_t value) const
{
    KeySig(item).Rec().key = static_cast<uint8_t>(value);
}

void CKeySigHandler::SetXOffset(CBarItem& item, int16_t offset) const
{
    KeySig(item).Rec().xOffset = offset;
}

// ---- stored forms
// --------------------------------------------------------------------------------

void CKeySigHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const int length = item.Header().length;
    // This counts bytes of the record, header included, not bytes put in the stream. A 30-byte
    // record has its fields written up to byte 24 and then its last 6 bytes raw; a 20-byte record
    // skips the fields and has the 6 bytes after its header written raw.
    int written = kBarHeaderSize;
    if (length >= CKeySig::kLength) {
        const TKeySigRec& rec = KeySig(item).Rec();
        stream.WriteByte(rec.key);
        stream.WriteByte(rec.previousKey);
        stream.WriteByte(rec.concertKey);
        stream.WriteByte(ToFileBits_Reverse8(rec.flags));
        stream.WriteByte(rec.clef);
        stream.WriteByte(rec.symbolCount);
        stream.WriteScaledShort(rec.xOffset);
        stream.WriteScaledShort(rec.secondOffset);
        written = CKeySig::kLength;
    }
    // Bytes beyond the fixed fields (or of a record too short to hold them) go as they are, so
    // the reader takes exactly as many bytes as were written.
    if (length > written)
        stream.WriteBytes(item.Bytes() + written, length - written);
}

void CKeySigHandler::ConvertRaw(CScoreItem& item) const
{
    CKeySig& keySig = KeySig(item);
    // Both offsets lie in the last four bytes of the fixed record, so a shorter one is refused
    // before they are read.
    if (item.Header().length < CKeySig::kLength) {
        keySig.Rec().item.flags |= kItemDeleted;
        return;
    }
    TKeySigRec& rec = keySig.Rec();
    uint8_t flags = rec.flags;
    FromFileBits_Reverse8(flags);
    rec.flags = flags;
    const unsigned char* bytes = item.Bytes();
    // Each offset is read in full from the raw bytes before the result is stored over the same two
    // bytes, so no second buffer is needed. Converting an item twice would scale its offsets
    // again, so this must run once per loaded item.
    rec.xOffset = BigShortTimesFive(bytes + offsetof(TKeySigRec, xOffset));
    rec.secondOffset = BigShortTimesFive(bytes + offsetof(TKeySigRec, secondOffset));
    // A key outside the key table would reach the staves (whose stored form refuses it): the
    // item is refused instead.
    if (rec.key >= CPitchSpeller::kKeyCount)
        rec.item.flags |= kItemDeleted;
}
