/*
 * Draws and measures clef changes, carries their drags through to the score, and converts their
 * stored form. During a drag just the record changes; EndDrag then either moves the clef by
 * inserting a copy and deleting the original, or gives a C clef the code of its new line. Each
 * change of clef passes the former code to RespellNotes, so that the notes behind it are placed
 * again. Much of the work goes through gScoreContext, so the bar concerned must be made current
 * before the calls that rely on it.
 */
#include "notation/ClefHandler.h"

#include "foundation/ByteOrder.h"
#include "foundation/Errors.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/Clef.h"
#include "notation/ClefKeyHost.h"
#include "notation/DrawingState.h"
#include "notation/KeySigHandler.h"
#include "notation/PitchSpeller.h"

#include <algorithm>
#include <vector>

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

// Keeps every bar from first to last of the clef's track and of the tracks just above and below
// it for undo, before a drop changes them.
void PrepareBars(CZinDoc& document, CScore& score, int track, int first, int last)
{
    // The drop bar may lie before the old one. A move from bar 5 to bar 3 on track 0 keeps bars 3
    // to 5 of tracks 0 and 1, as there is no track above.
    for (int b = std::min(first, last); b <= std::max(first, last); ++b)
        for (int t = track - 1; t <= track + 1; ++t)
            if (t >= 0 && t < score.GetTrackCount())
                document.PrepareChange(int16_t(b), score.GetTrkBar(int16_t(t), int16_t(b)));
}

// After a drop: the stores the clef left and reached are retimed, rebeamed and given their
// accidentals, and the score's running clefs are worked out again.
void SettleStores(CScore& score, CTrkBar& from, CTrkBar& to)
{
    for (CTrkBar* store : {&from, &to}) {
        store->MakeCurrent();
        store->Retime();
        store->RebeamMarked(0);
        store->SetAccidentals();
        // When the clef stayed in its bar, from and to are the same store, and this ends the loop
        // after one pass.
        if (store == &to)
            break;
    }
    score.PropagateAttributes();
}

// Moves the dragged clef to the place under its new x: the notes behind its old place are
// placed for the clef in force there without it, and those behind the new place for the clef.
// False when there is no bar under the drop.
bool MoveClef(CClef& clef, CTrkBar& store, const TDragInfo& drag, CZinDoc& document, CScore& score)
{
    const int track = store.GetTrackIndex();
    CBar* bar = store.GetBar();
    CStaff* staff = bar ? bar->GetStaff(int16_t(track)) : nullptr;
    if (!staff)
        return false;
    gScoreContext.staff = staff;
    const TClefRec& rec = clef.Rec();
    const int x = bar->PosToXOffset(rec.item.position, rec.xOffset);
    TScorePos place = document.GetCursor();
    place.pageIndex = bar->GetPageIndex();
    place.voice = 0;
    store.MakeCurrent();
    // The staff's middle is used for y, so the pointer's height plays no part; the clef stays on
    // its track and just the bar and position come from the hit.
    score.HitTest(x, staff->GetMiddleY(), place);
    CBar* dropBar = place.bar;
    CTrkBar* target = dropBar ? score.GetTrkBar(int16_t(track), dropBar->GetIndex()) : nullptr;
    if (!target)
        return false;
    const int16_t position = int16_t(std::clamp<int>(place.position, 0, 1023));
    const int16_t time = int16_t(dropBar->GetPrevNoteEnd(int16_t(track), 0, position));

    PrepareBars(document, score, track, store.GetBarIndex(), target->GetBarIndex());
    // The copy takes the full record length, including bytes behind the known fields, and is made
    // before the original is put back and marked deleted.
    std::vector<unsigned char> copy(clef.Bytes(), clef.Bytes() + clef.Header().length);
    auto& moved = *reinterpret_cast<CClef*>(copy.data());
    moved.Rec().item.flags &= static_cast<uint8_t>(~kItemDeleted);
    moved.Rec().item.time = time;
    moved.Rec().item.position = position;
    moved.Rec().xOffset = place.staffOffset;

    // The clef leaves from the place it had when the drag began.
    clef.Rec().item.position = drag.spare1;
    // MarkDeleted respells the notes of gScoreContext.trkBar from the clef's position on, so the
    // old bar must be current and the old position restored by then.
    store.MakeCurrent();
    clef.MarkDeleted();

    target->MakeCurrent();
    int before = 0;
    int key = 0;
    // Asked after the old clef is deleted and before the copy goes in, so this is the clef the
    // notes at the new place have been read under until now.
    target->GetClefAndKeyAt(position, before, key);
    CBarItem* inserted = target->InsertItemCopy(moved);
    if (!inserted)
        RaiseMemoryError();
    target->RespellNotes(position, before);
    SettleStores(score, store, *target);
    return true;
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
    // Must come before the staff and bar are read from gScoreContext below.
    clef.SetStaffContext();
    const CStaff* staff = gScoreContext.staff;
    const CBar* bar = gScoreContext.bar;
    if (staff && bar) {
        const TClefRec& rec = clef.Rec();
        const int glyph = CPitchSpeller::GetClefGlyph(rec.clef);
        // Subtracting the glyph's width makes its right edge fall on the clef's position, the same
        // edge GetBounds uses.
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
    // The box reaches one space below the clef's line and one above it, two for the treble clef.
    // With a spacing of 10 and the line at y 100 it runs from 90 to 110, or from 80 for treble.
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
    // The built-in host reports tool 0, so without an installed host no clef can be selected.
    return GetClefKeyHost().GetCurrentToolId() == kScaleToolId;
}

void CClefHandler::BeginDrag(CScoreItem& item, TDragInfo* drag) const
{
    CBarItemHandler::BeginDrag(item, drag);
    // A clef moves along one axis only.
    gShiftDown = true;
    if (drag) {
        const TClefRec& rec = Clef(item).Rec();
        drag->spare1 = rec.item.position;
        drag->spare2 = static_cast<int16_t>(drag->step - rec.line);
        drag->startXOffset = rec.xOffset;
    }
}

void CClefHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    if (!drag)
        return;
    if (IsDragHorizontal(drag))
        Clef(item).DragHorizontally(drag->unitDeltaX);
    else
        Clef(item).DragVertically(drag->step, drag->spare2);
}

void CClefHandler::EndDrag(CScoreItem& item, TDragInfo* drag) const
{
    CClef& clef = Clef(item);
    // The clef is shown again first, so that every way out below leaves it visible, except a
    // completed move, which deletes it in favour of the copy.
    clef.Rec().item.flags &= static_cast<uint8_t>(~kItemDeleted);
    CTrkBar* store = gFoundTrkBar ? gFoundTrkBar : gScoreContext.trkBar;
    CZinDoc* document = gScoreContext.document;
    CScore* score = gScoreContext.score;
    if (!HasDragMoved(drag) || !store || !document || !score) {
        if (drag)
            clef.Rec().xOffset = drag->startXOffset;
        return;
    }
    if (IsDragHorizontal(drag)) {
        // A failed move has changed no more than the x offset, so putting that back restores the
        // clef.
        if (!MoveClef(clef, *store, *drag, *document, *score))
            clef.Rec().xOffset = drag->startXOffset;
        return;
    }
    if (!clef.IsCClef())
        return;
    // Read before SnapCClef overwrites it, since RespellNotes needs the code the notes were placed
    // under. A tenor clef dropped on the middle line goes from code 3 to code 2.
    const int old = clef.GetClef();
    clef.SnapCClef();
    int first = 0;
    int last = 0;
    clef.GetBarRange(first, last, *store);
    PrepareBars(*document, *score, store->GetTrackIndex(), first, last);
    store->MakeCurrent();
    store->RespellNotes(clef.Rec().item.position, old);
    SettleStores(*score, *store, *store);
}

void CClefHandler::MarkDeleted(CBarItem& item) const
{
    CBarItemHandler::MarkDeleted(item);
    // The notes behind the clef are placed again for the clef now in force there, up to the
    // track's next clef: the running task keeps those bars for undo first (a paste that clears a
    // clef keeps only the bars it pastes into).
    if (CTrkBar* trkBar = gScoreContext.trkBar) {
        if (gScoreContext.document && gScoreContext.score)
            PrepareBars(*gScoreContext.document, *gScoreContext.score, trkBar->GetTrackIndex(),
                        trkBar->GetBarIndex(), FindAttributeRangeEnd(item, *trkBar));
        trkBar->MakeCurrent();
        // The code passed is that of the clef just deleted, under which the notes have stood so
        // far.
        trkBar->RespellNotes(item.Rec().position, Clef(item).Rec().clef);
    }
}

int CClefHandler::GetBarRange(CBarItem& item, int& first, int& last, const CTrkBar& trkBar) const
{
    first = trkBar.GetBarIndex();
    last = FindAttributeRangeEnd(item, trkBar);
    // Counts the bars beyond the first: a range from bar 3 to bar 7 gives 4, and one within a
    // single bar gives 0.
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
    // The requested voice is ignored: clearing the bits from kVoiceShift up leaves the clef in
    // voice 0.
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
    // Counts the record bytes dealt with so far. A 20-byte record writes its four field bytes
    // converted and the last two raw; one shorter than 18 bytes writes all it has behind the
    // header raw.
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
    // Unsigned arithmetic wraps so that negative offsets survive: a stored 0xFFFE, meaning -2,
    // times 5 becomes -10 in 16 bits.
    rec.xOffset = static_cast<int16_t>(
        static_cast<uint16_t>(ReadBigU16(item.Bytes() + offsetof(TClefRec, xOffset))) * 5u);
    // A code outside the clef table cannot be drawn or spelled with: the item is refused.
    if (rec.clef >= CPitchSpeller::kClefCount)
        rec.item.flags |= kItemDeleted;
}
