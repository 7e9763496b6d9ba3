/*
 * Draws, hits, edits and stores rests, whose state lies in their records. Drawing and hit tests
 * make the rest's own staff current under a saver that puts the score context back on return. A
 * drag runs from BeginDrag through DragBy to EndDrag: the steps change the record at once, and the
 * drop compares it with the values kept at the press and moves tuplets, beam, slurs and lines
 * along. Beam look-ups leave the beam's bar in gFoundTrkBar, so the editing methods save that
 * global and restore it afterwards.
 */
#include "notation/RestHandler.h"

#include "model/Bar.h"
#include "model/BitOrder.h"
#include "model/ChunkStream.h"
#include "model/DragInfo.h"
#include "model/DragTaskFactory.h"
#include "model/ItemRefList.h"
#include "model/Line.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/Beam.h"
#include "notation/DrawingState.h"
#include "notation/EngraverSettings.h"
#include "notation/HeadStaff.h"
#include "notation/Rest.h"
#include "notation/TieType.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kRestHeaderSize = sizeof(TBarItemRec);
constexpr int kDotGlyph = 199;
constexpr int kStaffTopLine = 5;     // steps above the middle line that lie off the staff
constexpr int kStaffBottomLine = -6; // steps at and below which a rest lies off the staff
constexpr int kDefaultStemThickness = 12;

CRest& Rest(CScoreItem& item)
{
    return item.As<CRest>();
}

const CRest& Rest(const CScoreItem& item)
{
    return item.As<CRest>();
}

// Makes the staff that the rest's staff offset names current (the caller saves the context).
void UseRestStaff(const CRest& rest)
{
    CHeadStaff::UseStaffAt(rest.GetStaffOffset());
}

int BarX(const CRest& rest)
{
    return gScoreContext.bar ? gScoreContext.bar->PosToX(rest.Rec().item.position) : 0;
}

void RestBounds(const CRest& rest, RECT& bounds)
{
    const CStaff* staff = gScoreContext.staff;
    const int spacing = staff ? staff->GetLineSpacing() : 6;
    const int y = staff ? staff->StepToY(rest.GetLine()) : -rest.GetLine() * spacing / 2;
    const int left = BarX(rest);
    bounds = RECT{left, y - spacing, left + spacing * (1 + rest.GetDots()), y + spacing};
}

} // namespace

const CRestHandler& RestHandler()
{
    static const CRestHandler handler;
    return handler;
}

// ---- drawing ------------------------------------------------------------------------------------

void CRestHandler::Draw(CScoreItem& item) const
{
    CRest& rest = Rest(item);
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    // The saver comes before UseRestStaff, so that it records the caller's staff and puts it back
    // on each way out.
    CScoreContextSaver saver;
    UseRestStaff(rest);
    const CStaff* staff = gScoreContext.staff;
    if (!staff || !gScoreContext.bar)
        return;

    const int staffSize = staff->GetStaffHeight();
    // The artist is shared, so the caller's font is kept here and set again at the end.
    TFontSpec before;
    artist->GetFont(before);
    // The staff's height already holds the zoom and the staff's size: only the rest's own size
    // percentage scales it.
    const int percent = rest.Header().sizePercent;
    // A staff height of 40 at 75 percent gives 30. A percentage of 0 means no scaling, and the
    // floor of 1 prevents a font size of zero.
    const int size = percent != 0 ? std::max(1, staffSize * percent / 100) : staffSize;
    artist->SetMusicFont(size);

    const int code = rest.GetValueCode();
    const int line = rest.GetLine();
    const int spacing = staff->GetLineSpacing();
    const int x = BarX(rest);
    gCurrentItemX = x;
    const int y = staff->StepToY(line);

    const bool selected = (rest.Rec().item.flags & kItemSelected) != 0;
    // Red marks a selection on the screen; printing and gNoHandleErase suppress it. The colour
    // goes back to black once the marks are drawn.
    const bool highlight = selected && !gPrinting && !gNoHandleErase;
    if (highlight)
        artist->SetColor(kColorRed);
    const int glyph = CRest::GetGlyph(code);
    artist->DrawMappedGlyph(x, y, glyph);
    const int width = artist->GetMappedGlyphWidth(glyph);

    // Whole and half rests off the staff hang from (or sit on) a ledger line.
    const bool offStaff = line > kStaffTopLine || line <= kStaffBottomLine;
    if ((code == kValueWhole || code == kValueHalf) && offStaff &&
        (staff->Rec().flagsB & kStaffBLedgers) != 0) {
        const int ledgerStep = code == kValueWhole ? line + 2 : line;
        const int ledgerY = staff->StepToY(ledgerStep);
        int headWidth = 0;
        int stemUnits = 1;
        const int stemThickness = gEngraver ? gEngraver->m_stemThickness : kDefaultStemThickness;
        const int lineWidth = artist->GetNoteMetrics(headWidth, stemUnits, stemThickness,
                                                     rest.IsGrace() ? size : staffSize);
        gHeadWidth = headWidth;
        gStemPixels = std::max(1, stemUnits);
        gStemWidth = static_cast<int16_t>(lineWidth);
        artist->SetLineWidth(lineWidth);
        const int reach = rest.ScaleSize(2);
        artist->DrawLine(x - reach, ledgerY, x + width + reach, ledgerY);
        artist->SetLineWidth(20);
    }

    // Dots.
    int dotX = x + width + spacing / 4;
    const int dotY = staff->StepToY(line + CRest::GetDotOffset(code));
    const int dotWidth = artist->GetMappedGlyphWidth(kDotGlyph);
    for (int n = 0; n < rest.GetDots(); ++n) {
        artist->DrawDotGlyph(dotX, dotY);
        dotX += dotWidth + spacing / 2;
    }

    rest.DrawMarks();
    if (highlight)
        artist->SetColor(kColorBlack);
    artist->SetFontSpec(before);
}

void CRestHandler::GetBounds(CScoreItem& item, RECT& bounds) const
{
    CRest& rest = Rest(item);
    CScoreContextSaver saver;
    UseRestStaff(rest);
    RestBounds(rest, bounds);
}

bool CRestHandler::HitTest(CScoreItem& item, int x, int y) const
{
    CRest& rest = Rest(item);
    if (!rest.IsShown() && (rest.Rec().item.flags & kItemSelected) == 0)
        return false;
    RECT bounds;
    rest.GetBounds(bounds);
    // The body is tried before the marks, so it wins where they overlap, and the edges of the box
    // count as inside. The part code tells a hit on the rest from one on a mark.
    if (x >= bounds.left && x <= bounds.right && y >= bounds.top && y <= bounds.bottom) {
        gHitPart = 0;
        gHitPartCode = kPartRest;
        return true;
    }
    // The marks are tested with the rest's own staff current, just as they are drawn.
    CScoreContextSaver saver;
    UseRestStaff(rest);
    return rest.HitTestMarks(x, y);
}

// ---- editing
// -------------------------------------------------------------------------------------

CDragTask* CRestHandler::CreateDragTask(CScoreItem&, int16_t hitKind) const
{
    return GetDragTaskFactory().CreateDragTask(hitKind == kPartMark ? EDragTaskKind::kMark
                                                                    : EDragTaskKind::kPlain);
}

void CRestHandler::BeginDrag(CScoreItem& item, TDragInfo* drag) const
{
    CScoreItemHandler::BeginDrag(item, drag);
    if (!drag)
        return;
    // DragBy changes the record at each step, so EndDrag needs the press values to find the linked
    // items and to measure the whole move.
    drag->spare1 = Rest(item).Rec().item.position;
    drag->spare2 = static_cast<int16_t>(Rest(item).GetLine());
}

void CRestHandler::DragBy(CScoreItem& item, TDragInfo* drag) const
{
    if (!drag)
        return;
    CRest& rest = Rest(item);
    if (drag->horizontal) {
        TBarItemRec& rec = rest.Rec().item;
        // Positions in a bar run from 0 to 1023, so a drag cannot carry the rest into another bar:
        // 1000 plus 50 stops at 1023.
        rec.position =
            static_cast<int16_t>(std::clamp(rec.position + drag->positionDelta, 0, 1023));
    } else {
        rest.DragLine(drag->pixelDeltaY);
    }
}

// The order matters: the old position goes back, tuplets, beam, slurs and lines are found and
// moved, and then the new position is set and the links are checked. A vertical drag skips the
// beam, slur and line steps.
void CRestHandler::EndDrag(CScoreItem& item, TDragInfo* drag) const
{
    CRest& rest = Rest(item);
    CTrkBar* store = StoreOf(rest);
    if (!HasDragMoved(drag) || !store)
        return;
    TRestRec& rec = rest.Rec();
    const int16_t oldPosition = drag->spare1;
    const int16_t newPosition = rec.item.position;
    const int lineChange = rec.line - drag->spare2;
    if (oldPosition == newPosition && lineChange == 0)
        return;
    CScoreContextSaver saver;
    CTrkBar* const savedFound = gFoundTrkBar;
    // What hangs on the rest is found where the rest stood.
    rec.item.position = oldPosition;
    // A moved item may lie in another bar, so its holder is made current for the call and the
    // rest's bar again afterwards.
    auto invalidate = [store](CBarItem& moved, CTrkBar* holder) {
        (holder ? holder : store)->MakeCurrent();
        moved.Invalidate();
        store->MakeCurrent();
    };
    auto shifted = [lineChange](int line) {
        return static_cast<int16_t>(std::clamp(line + lineChange, -32768, 32767));
    };

    if (rest.IsInTuplet()) {
        CBarItem* tuplets[TItemRefList::kCapacity];
        const int count = store->CollectNoteLinks(rest, tuplets, TItemRefList::kCapacity, 4);
        for (int n = 0; n < count; ++n) {
            CBarItem& tuplet = *tuplets[n];
            TTieTypeRec& curve = tuplet.As<CTieType>().Rec();
            // A collected tuplet may just pass over the rest, so an end moves when the rest stood
            // at it. In a vertical drag of 3 steps a startLine of 4 becomes 7.
            if (curve.item.position == oldPosition) {
                if (drag->horizontal)
                    tuplet.SetPosition(newPosition);
                else
                    curve.startLine = shifted(curve.startLine);
            }
            // An end position counts within its own bar, so it is compared just when the tuplet
            // ends in the bar where it starts.
            if (curve.endBarOffset == 0 && curve.endPosition == oldPosition) {
                if (drag->horizontal)
                    tuplet.SetEndPosition(newPosition);
                else
                    curve.endLine = shifted(curve.endLine);
            }
            invalidate(tuplet, store);
        }
    }
    if (rest.IsBeamed() && newPosition != oldPosition) {
        if (CBeam* beam = store->FindBeamOf(rest)) {
            // The look-up leaves the beam's bar in gFoundTrkBar, and that may differ from the
            // rest's bar. MoveBeamEntries therefore gets the rest's bar index along with both
            // positions.
            CTrkBar* beamStore = gFoundTrkBar ? gFoundTrkBar : store;
            PrepareLinkedStore(beamStore);
            MoveBeamEntries(*beam, *beamStore, store->GetBarIndex(), oldPosition, newPosition);
            invalidate(*beam, beamStore);
        }
    }
    if (newPosition != oldPosition) {
        auto linked = std::make_unique<TItemRefList>();
        // A rest can end one slur and start the next, so starts and ends are gathered in separate
        // passes, with the list set up afresh for each. The link bits spare the search when
        // nothing is attached.
        for (const bool ending : {false, true}) {
            linked->Init();
            if (ending ? rest.HasSlurEnd() || rest.HasLineEnd()
                       : rest.HasSlurStart() || rest.HasLineStart())
                linked->CollectLinked(*store, rest, -1, ending);
            for (int n = 0; n < linked->GetCount(); ++n) {
                const TItemRef& ref = (*linked)[n];
                PrepareLinkedStore(ref.trkBar);
                if (ending)
                    ref.item->SetEndPosition(newPosition);
                else
                    ref.item->SetPosition(newPosition);
                invalidate(*ref.item, ref.trkBar);
            }
        }
    }
    // The new position must be in the record again before the links are checked, or they would be
    // checked against the place the rest has left.
    rec.item.position = newPosition;
    store->CheckNoteLinks(rest);
    gFoundTrkBar = savedFound;
}

void CRestHandler::MarkDeleted(CBarItem& item) const
{
    CRest& rest = Rest(item);
    CTrkBar* store = StoreOf(rest);
    // The beam is looked up before the base method marks the rest. The context and gFoundTrkBar
    // are put back first, so the base method runs with what the caller had.
    if (rest.IsBeamed() && store) {
        CScoreContextSaver saver;
        CTrkBar* const savedFound = gFoundTrkBar;
        if (CBeam* beam = store->FindBeamOf(rest)) {
            CTrkBar* beamStore = gFoundTrkBar ? gFoundTrkBar : store;
            PrepareLinkedStore(beamStore);
            beam->Rec().item.workFlags |= kWorkRelayout;
            beamStore->MakeCurrent();
            beam->Invalidate();
        }
        gFoundTrkBar = savedFound;
    }
    CRawHeadHandler::MarkDeleted(item);
}

void CRestHandler::Nudge(CScoreItem& item, int horizontalSteps, int verticalSteps) const
{
    CRest& rest = Rest(item);
    TRestRec& rec = rest.Rec();
    rec.line = static_cast<int8_t>(std::clamp(rec.line + verticalSteps, -128, 127));
    if (horizontalSteps != 0 && gScoreContext.bar) {
        const int position = gScoreContext.bar->NextDistinctPos(rec.item.position, horizontalSteps);
        rest.MoveToPosition(static_cast<int16_t>(position));
    }
    if (CTrkBar* store = StoreOf(rest)) {
        CTrkBar* const savedFound = gFoundTrkBar;
        store->CheckNoteLinks(rest);
        gFoundTrkBar = savedFound;
    }
}

// A rest has a single line, so the head number is ignored.
int16_t CRestHandler::GetHeadLine(const CBarItem& item, int) const
{
    return static_cast<int16_t>(Rest(item).GetLine());
}

int16_t CRestHandler::GetLine(const CBarItem& item) const
{
    return static_cast<int16_t>(Rest(item).GetLine());
}

int16_t CRestHandler::GetStaffOffset(const CBarItem& item) const
{
    return static_cast<int16_t>(Rest(item).GetStaffOffset());
}

void CRestHandler::SetLine(CBarItem& item, int16_t line) const
{
    Rest(item).Rec().line = static_cast<int8_t>(line);
}

void CRestHandler::SetStaffOffset(CBarItem& item, int16_t offset) const
{
    Rest(item).SetStaffOffset(offset);
}

bool CRestHandler::IsCrossStaff(const CBarItem& item) const
{
    return Rest(item).GetStaffOffset() != 0;
}

// The four link setters go through SetLink, so the other links and the staff offset in the same
// byte stay as they are.
void CRestHandler::SetSlurEnd(CRawHead& head, bool on) const
{
    head.As<CRest>().SetLink(kLinkSlurEnd, on);
}

void CRestHandler::SetSlurStart(CRawHead& head, bool on) const
{
    head.As<CRest>().SetLink(kLinkSlurStart, on);
}

void CRestHandler::SetLineEnd(CRawHead& head, bool on) const
{
    head.As<CRest>().SetLink(kLinkLineEnd, on);
}

void CRestHandler::SetLineStart(CRawHead& head, bool on) const
{
    head.As<CRest>().SetLink(kLinkLineStart, on);
}

bool CRestHandler::HasSlurEnd(const CRawHead& head) const
{
    return (head.As<CRest>().GetLinks() & kLinkSlurEnd) != 0;
}

bool CRestHandler::HasSlurStart(const CRawHead& head) const
{
    return (head.As<CRest>().GetLinks() & kLinkSlurStart) != 0;
}

bool CRestHandler::HasLineEnd(const CRawHead& head) const
{
    return (head.As<CRest>().GetLinks() & kLinkLineEnd) != 0;
}

bool CRestHandler::HasLineStart(const CRawHead& head) const
{
    return (head.As<CRest>().GetLinks() & kLinkLineStart) != 0;
}

// ---- record and stored forms
// ---------------------------------------------------------------------

int16_t CRestHandler::ComputeLength(const CScoreItem& item) const
{
    const CRest& rest = Rest(item);
    // A record shorter than the 20 fixed bytes keeps its own length, since the value byte that
    // holds the mark count may lie beyond its end.
    if (item.Header().length < CRest::kLength)
        return item.Header().length;
    return static_cast<int16_t>(CRest::kLength + rest.GetMarksLength());
}

void CRestHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    const CRest& rest = Rest(item);
    const int length = item.Header().length;
    // Counts the record bytes dealt with, starting after the 14-byte header, which this method
    // does not write. A record of 17 bytes skips the block below and has its last 3 bytes copied
    // as they are.
    int written = kRestHeaderSize;
    if (length >= CRest::kLength) {
        const TRestRec& rec = rest.Rec();
        WriteHeadFields(rest, stream);
        stream.WriteByte(static_cast<uint8_t>(rec.line));
        stream.WriteByte(ToFileBits_1_1_1_1_4(rec.linkStaff));
        // Marks vary in length, so their share is measured as the growth of the stream. In a
        // 25-byte record, 5 bytes of marks leave nothing over.
        const int32_t before = stream.GetBytesPending();
        WriteMarks(rest, stream);
        written = CRest::kLength + (stream.GetBytesPending() - before);
    }
    // What the marks do not account for goes as it is, so the reader takes exactly the bytes
    // written and cuts the list again where it stops fitting.
    if (length > written)
        stream.WriteBytes(item.Bytes() + written, length - written);
}

void CRestHandler::ConvertRaw(CScoreItem& item) const
{
    CRest& rest = Rest(item);
    // The flags lie in the header, so they can be set even in a record too short for the rest's
    // own fields.
    if (item.Header().length < CRest::kLength) {
        rest.Rec().item.flags |= kItemDeleted;
        return;
    }
    ConvertHeadFields(rest);
    TRestRec& rec = rest.Rec();
    uint8_t linkStaff = rec.linkStaff;
    FromFileBits_1_1_1_1_4(linkStaff);
    rec.linkStaff = linkStaff;
    ConvertMarks(rest);
}

// Records of the older packed form arrive here as they lay in memory: their mark list is checked
// against the record before anything walks it. A rest's marks use no text fonts.
void CRestHandler::UpdateFonts(CScoreItem& item, const CFontArray*) const
{
    CRest& rest = Rest(item);
    if (item.Header().length < CRest::kLength) {
        rest.Rec().item.flags |= kItemDeleted;
        return;
    }
    rest.CheckMarks();
}

// ---- entry
// ---------------------------------------------------------------------------------------

void CRestHandler::InitFromEntry(CBarItem& item, const TScorePos& entry) const
{
    item.Header().kind = CRest::kKind;
    // The place is set before InitFromValues, which adds to the record: it ors in the new bit and
    // keeps the rhythm and value bits that it does not set.
    item.InitAt(entry.voice, static_cast<int16_t>(entry.time), entry.position);
    TRestEntry values;
    values.paletteValue = entry.noteValue;
    values.dots = entry.dots;
    values.tupletDivisor = entry.tupletDivisor;
    values.tupletMultiplier = entry.tupletMultiplier;
    values.ownStep = entry.entryByPitch == 0;
    // The step is read as a signed byte: 0xFC is -4, low enough to move the default line down when
    // the entry goes by pitch.
    values.step = static_cast<int8_t>(entry.staffStep);
    item.As<CRest>().InitFromValues(values);
}
