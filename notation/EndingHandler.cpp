/*
 * Carries out the operations on ending brackets: set-up, drawing, hit tests, drags, repaint areas
 * and the stored form. HitTestPart leaves the part it hit in gHitPart, and DragBy reads it to
 * choose which fields to change. Positions depend on the current system, so hit tests and
 * invalidation switch gScoreContext from system to system under a saver. Drawing, hit tests, drags
 * and invalidation first check that the record has its full length.
 */
#include "notation/EndingHandler.h"

#include "model/Bar.h"
#include "model/ChunkStream.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "notation/DrawingContext.h"
#include "notation/Ending.h"
#include "notation/FontArray.h"
#include "notation/MarkHost.h"
#include "notation/StaffUnits.h"
#include "notation/TextJumper.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>

namespace {

CEnding& Ending(CScoreItem& item)
{
    return item.As<CEnding>();
}

const CEnding& Ending(const CScoreItem& item)
{
    return item.As<CEnding>();
}

// A record shorter than the 76 bytes of TEndingRec ends before its last fields, so those must not
// be read.
bool IsWhole(const CScoreItem& item)
{
    return item.Header().length >= CEnding::kLength;
}

// Makes the bar's system and its first visible staff current (the caller saves the context).
void MakeSystemCurrent(const CBar& bar)
{
    // The current bar is left alone, because FindStartBar starts from it. A missing staff or page
    // leaves the earlier one in place, and without a line nothing changes.
    if (CLine* line = bar.GetLine()) {
        gScoreContext.line = line;
        if (CStaff* staff = line->GetStaff(int16_t(line->GetFirstVisibleStaff())))
            gScoreContext.staff = staff;
        if (CPage* page = line->GetPage())
            gScoreContext.page = page;
    }
}

int SystemTop()
{
    if (const CLine* line = gScoreContext.line)
        return line->Rec().top;
    return gScoreContext.staff ? gScoreContext.staff->GetTop() : 0;
}

} // namespace

const CEndingHandler& EndingHandler()
{
    static const CEndingHandler handler;
    return handler;
}

// The jumper needs room for the full record. The base set-up runs first so that the ending's
// values replace what it set; the subtype argument goes to the base only, as the record ends up
// with kJumpEnding.
void CEndingHandler::Init(CJumper& jumper, uint8_t subtype) const
{
    CJumperHandler::Init(jumper, subtype);
    TEndingRec& rec = jumper.As<CEnding>().Rec();
    jumper.SetLength(CEnding::kLength);
    rec.font = gJumpTextFont;
    rec.jumper.subtype = kJumpEnding;
    rec.lineHeight = 576;
    rec.leftHook = 270;
    rec.rightHook = 270;
    rec.rightX = -11;
    rec.leftX = 0;
    rec.textX = 120;
    rec.textHeight = 306;
    rec.text.Set("1.");
}

void CEndingHandler::Draw(CScoreItem& item) const
{
    item.As<CBarItem>().DrawInContext();
}

// Passes the current bar as the start bar, so it draws the part with the left hook and the text
// and must run with the ending's own bar current.
void CEndingHandler::DrawInContext(CBarItem& item) const
{
    if (IsWhole(item) && gScoreContext.bar)
        Ending(item).DrawInBar(*gScoreContext.bar);
}

void CEndingHandler::DrawDragged(CScoreItem& item) const
{
    DrawInContext(item.As<CBarItem>());
}

void CEndingHandler::Edit(CScoreItem&, int32_t, int32_t) const
{
    GetMarkHost().PostDocumentCommand(kCmdEditEnding);
}

// The hit part is not passed on; DragBy takes it from gHitPart.
CDragTask* CEndingHandler::CreateDragTask(CScoreItem& item, int16_t) const
{
    return GetMarkHost().CreateEndingDrag(item.As<CBarItem>());
}

bool CEndingHandler::HitTest(CScoreItem& item, int x, int y) const
{
    return item.As<CBarItem>().HitTestPart(x, y);
}

// The first match wins, in the order text, left end, left hook, right end, right hook.
// gHitPartCode is set even on a miss, gHitPart only on a hit.
bool CEndingHandler::HitTestPart(CBarItem& item, int x, int y) const
{
    gHitPartCode = kHitCodeEnding;
    CEnding& ending = Ending(item);
    const CBar* start = IsWhole(item) ? ending.FindStartBar() : nullptr;
    if (!start)
        return false;
    CScoreContextSaver saver;
    MakeSystemCurrent(*start);
    ending.SetStaffContext();
    const TEndingRec& rec = ending.Rec();
    // Needs the start bar's system, so it has to come before the switch to the last bar's.
    const RECT text = ending.GetTextRect(*start);
    if (x >= text.left && x < text.right && y >= text.top && y < text.bottom) {
        gHitPart = kEndingText;
        return true;
    }
    const int y1 = SystemTop() - StaffUnits(ending, rec.lineHeight);
    const int x1 = start->GetLeft() + PageUnits(rec.leftX);
    if (IsNearPoint(x, y, x1, y1)) {
        gHitPart = kEndingLeftEnd;
        return true;
    }
    if (rec.leftHook > 0 && IsNearPoint(x, y, x1, y1 + StaffUnits(ending, rec.leftHook))) {
        gHitPart = kEndingLeftHook;
        return true;
    }
    const CBar* last = CEnding::GetLastBar(*start, ending.GetSpan());
    if (!last)
        return false;
    // The bracket may end on a later system with another top, so the line's height is worked out
    // again from there.
    MakeSystemCurrent(*last);
    const int y2 = SystemTop() - StaffUnits(ending, rec.lineHeight);
    const int x2 = last->GetRight() + PageUnits(rec.rightX);
    if (IsNearPoint(x, y, x2, y2)) {
        gHitPart = kEndingRightEnd;
        return true;
    }
    if (rec.rightHook > 0 && IsNearPoint(x, y, x2, y2 + StaffUnits(ending, rec.rightHook))) {
        gHitPart = kEndingRightHook;
        return true;
    }
    return false;
}

// The text and, system by system, the band from the line down to the longer hook's end over the
// bars the bracket covers there.
void CEndingHandler::Invalidate(CScoreItem& item) const
{
    CEnding& ending = Ending(item);
    CScore* score = gScoreContext.score;
    CBar* start = IsWhole(item) ? ending.FindStartBar() : nullptr;
    if (!score || !start)
        return;
    CScoreContextSaver saver;
    const TEndingRec& rec = ending.Rec();
    const int span = ending.GetSpan();
    // The 0 keeps the band from turning upside down when both hooks are negative.
    const int hook = std::max<int>({0, rec.leftHook, rec.rightHook});
    bool textDone = false;
    // Each round covers one system. A span of 5 with 3 bars on the first system gives n = 0, count
    // = 3, then n = 3, count = 2; only the second round meets n + count == span and applies
    // rightX. As count starts at 1, the loop always moves on.
    for (int n = 0; n < span;) {
        CBar* first = start->GetRelativeBar(n);
        if (!first)
            break;
        // The bars of the span on this system.
        int count = 1;
        while (n + count < span) {
            const CBar* next = start->GetRelativeBar(n + count);
            if (!next || next->GetLineIndex() != first->GetLineIndex())
                break;
            ++count;
        }
        const CBar* lastHere = start->GetRelativeBar(n + count - 1);
        CPage* page = first->GetPage();
        if (page) {
            MakeSystemCurrent(*first);
            const int y = SystemTop() - StaffUnits(ending, rec.lineHeight);
            const int left = first->GetLeft() + (n == 0 ? PageUnits(rec.leftX) : 0);
            const int right =
                lastHere->GetRight() + (n + count == span ? PageUnits(rec.rightX) : 0);
            AddWidenedDirtyRect(*score, *page, first->GetPageIndex(),
                                RECT{left, y, right, y + StaffUnits(ending, hook)});
            if (!textDone) {
                AddWidenedDirtyRect(*score, *page, first->GetPageIndex(),
                                    ending.GetTextRect(*start));
                textDone = true;
            }
        }
        n += count;
    }
}

// The step keeps only its main direction. Steps are points, x right and y down; heights count
// upwards, hooks downwards.
void CEndingHandler::DragBy(CScoreItem& item, CDragTask* task) const
{
    int dx = 0;
    int dy = 0;
    if (!IsWhole(item) || !GetMarkHost().GetDragStep(task, dx, dy))
        return;
    const bool horizontal = GetMarkHost().IsMostlyHorizontal(task);
    if (horizontal)
        dy = 0;
    else
        dx = 0;
    CEnding& ending = Ending(item);
    TEndingRec& rec = ending.Rec();
    const int stepX = PageStep(dx);
    const int stepY = LayoutStep(item, dy);
    // The sum is formed in 64 bits before ClampShort narrows it, so 32760 + 20 arrives as 32780
    // and not wrapped.
    auto add = [](int16_t field, int step) { return ClampShort(int64_t(field) + step); };
    switch (gHitPart) {
    case kEndingLeftEnd:
        // The text takes the same step as the line and so keeps its place beside it.
        rec.leftX = add(rec.leftX, stepX);
        rec.lineHeight = add(rec.lineHeight, -stepY);
        rec.textX = add(rec.textX, stepX);
        rec.textHeight = add(rec.textHeight, -stepY);
        break;
    case kEndingText:
        rec.textX = add(rec.textX, stepX);
        rec.textHeight = add(rec.textHeight, -stepY);
        break;
    case kEndingRightEnd: {
        TScorePos place;
        const CBar* start = ending.FindStartBar();
        // A sideways drag takes the span from the bar at the drag's place: start 4 and bar 6 give
        // 6 - 4 + 1 = 3, and a bar before the start gives 1. Without such a place the span and
        // rightX stay as they were.
        if (horizontal && start && GetMarkHost().GetDragPlace(task, place) && place.bar) {
            const int span = place.bar->GetIndex() - start->GetIndex() + 1;
            rec.jumper.target = static_cast<int16_t>(std::max(span, 1));
            rec.rightX = PageStep(place.pointX - place.bar->GetRight());
        }
        rec.lineHeight = add(rec.lineHeight, -stepY);
        rec.textHeight = add(rec.textHeight, -stepY);
        break;
    }
    case kEndingRightHook:
        // There is no lower limit here: 270 with a layout step of -300 becomes -30, which hides
        // the hook.
        rec.rightHook = add(rec.rightHook, stepY);
        break;
    default: // the left hook's end
        rec.leftX = add(rec.leftX, stepX);
        // A hook of 270 with a layout step of -100 becomes 240, not 170. A right hook that is
        // shown takes the same length; a hidden one stays hidden.
        rec.leftHook =
            std::max<int16_t>(CEnding::kMinDraggedHook, ClampShort(int64_t(rec.leftHook) + stepY));
        if (rec.rightHook > 0)
            rec.rightHook = rec.leftHook;
        break;
    }
}

// ---- stored form ----

int16_t CEndingHandler::ComputeLength(const CScoreItem&) const
{
    return CEnding::kLength;
}

// Varies with the text, unlike the fixed length in memory; a record that is not whole is left to
// the base class.
int16_t CEndingHandler::GetStoredLength(const CScoreItem& item) const
{
    if (!IsWhole(item))
        return CJumperHandler::GetStoredLength(item);
    return static_cast<int16_t>(40 + Ending(item).Rec().text.GetStoredSize());
}

// The fields must be read in the order WriteBody writes them. The item needs room for the full
// record, and its length is set to that size so that IsWhole holds afterwards.
void CEndingHandler::ReadBody(CScoreItem& item, CChunkStream& stream) const
{
    CEnding& ending = Ending(item);
    ReadJumpFields(ending, stream);
    TEndingRec& rec = ending.Rec();
    rec.leftX = stream.ReadScaledShort();
    rec.leftHook = stream.ReadScaledShort();
    rec.rightX = stream.ReadScaledShort();
    rec.rightHook = stream.ReadScaledShort();
    rec.lineHeight = stream.ReadScaledShort();
    rec.textX = stream.ReadScaledShort();
    rec.textHeight = stream.ReadScaledShort();
    stream.ReadFontSpec(&rec.font);
    rec.text.Read(stream);
    item.Header().length = CEnding::kLength;
}

void CEndingHandler::WriteBody(const CScoreItem& item, CChunkStream& stream) const
{
    // A short record is copied over zeros, so its absent fields are written as 0: with a length of
    // 44 the whole text field is zero. The clamp cuts a longer record to 76 bytes and turns a
    // negative length into 0.
    TEndingRec rec{};
    const int length = std::clamp<int>(item.Header().length, 0, CEnding::kLength);
    std::memcpy(&rec, item.Bytes(), static_cast<std::size_t>(length));
    WriteJumpFields(reinterpret_cast<const CJumper&>(rec), stream);
    stream.WriteScaledShort(rec.leftX);
    stream.WriteScaledShort(rec.leftHook);
    stream.WriteScaledShort(rec.rightX);
    stream.WriteScaledShort(rec.rightHook);
    stream.WriteScaledShort(rec.lineHeight);
    stream.WriteScaledShort(rec.textX);
    stream.WriteScaledShort(rec.textHeight);
    stream.WriteFontSpec(&rec.font);
    rec.text.Write(stream);
}

void CEndingHandler::UpdateFonts(CScoreItem& item, const CFontArray* fontTable) const
{
    if (!fontTable || !IsWhole(item))
        return;
    auto* table = const_cast<CFontArray*>(fontTable);
    // The mapping works on a copy of the style, which must be stored back to take effect.
    TFontSpec font = Ending(item).Rec().font;
    table->MapToSystemFont(font.font);
    Ending(item).Rec().font = font;
}
