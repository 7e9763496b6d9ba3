// Hit tests of a bar (its right edge, beat chart, texts, bar number, jumpers and endings, and the
// items of every track under a point), the clicks and drag tasks they lead to, and dragging the
// bar's right edge. Results go to the program-wide hit result (ScoreContext.h).
#include "model/Bar.h"

#include "model/ArrayItemHandler.h"
#include "model/BarHost.h"
#include "model/Line.h"
#include "model/LiveItems.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/BeatChart.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/EngraverSettings.h"
#include "notation/KeySig.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Compared with the byte at kSubtypeOffset of a kind 48 item; a match gives that item a second hit
// area along the bar's right edge.
constexpr uint8_t kEndRepeatJumper = 8;
constexpr int kSpanningMarkPosition = 1440; // marks beyond it belong to the system below
constexpr int kDragLeastWidth = 480;        // page units a dragged bar keeps at least

const TBarScoreLinks* Links()
{
    return CBar::GetScoreLinks();
}

int16_t TrackCount()
{
    const TBarScoreLinks* links = Links();
    // Yields 0 when the links or either function pointer is missing, so loops over the tracks do
    // not run and TrkBarOf is not reached.
    return links && links->getTrackCount && links->getTrkBar ? links->getTrackCount() : 0;
}

CTrkBar* TrkBarOf(int track, int bar)
{
    // Does not check the links; call it only with a track below a count that TrackCount has
    // returned.
    return Links()->getTrkBar(int16_t(track), int16_t(bar));
}

bool InMultiRest(const CBar& bar)
{
    return (bar.Rec().barFlags & kBarInMultiRest) != 0;
}

bool Contains(const RECT& rect, int x, int y)
{
    // Left and top count as inside, right and bottom as outside: edges 10 and 20 accept 10 to 19,
    // and an empty rectangle accepts nothing.
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Does not set gHitBar; CBar::HitTest stores that before its first test.
void RecordHit(int16_t part, int16_t code, CScoreItem* item, CTrkBar* trkBar)
{
    gHitPart = part;
    gHitPartCode = code;
    gHitItem = item;
    gHitTrkBar = trkBar;
}

// Makes the system's first visible staff the current one for a bar-level item.
void UseFirstVisibleStaff(CLine* line)
{
    // Without a line or staves the current staff stays as it was.
    if (line && line->GetStaffCount() > 0)
        gScoreContext.staff = line->GetStaff(kFirstVisibleStaff);
}

// Where a note of a neighbouring system may reach: the last visible staff of the system above
// or the first visible staff of the system below the record's system.
bool OnNeighbourEdgeStaff(const CBar& bar, int16_t track, const TScorePos& position)
{
    const CLine* line = bar.GetLine();
    if (!line)
        return false;
    // For a point on system 3, a bar of system 2 qualifies with its last visible staff and a bar
    // of system 4 with its first.
    if (bar.GetLineIndex() == position.lineIndex - 1)
        return line->GetLastVisibleStaff() == track;
    if (bar.GetLineIndex() == position.lineIndex + 1)
        return line->GetFirstVisibleStaff() == track;
    return false;
}

} // namespace

// The order of the tests is their priority where areas overlap: right edge, chart entry, text, bar
// number, then jumpers and endings. A bar inside a multi-bar rest, or one without a line, is
// tested for jumpers and endings alone.
bool CBar::HitTest(int x, int y)
{
    MakeCurrent();
    gHitBar = this;
    CLine* line = GetLine();
    const TBarRec& rec = Rec();
    if (!InMultiRest(*this) && line) {
        // The right edge, at the top of a visible staff: the width drag.
        for (int16_t i = 0; i < line->GetStaffCount(); ++i) {
            CStaff* staff = line->GetStaff(i);
            // The first visible staff that matches wins, and its index is kept in gHitPart.
            if (staff->IsVisible() && IsNearPoint(x, y, GetRight(), staff->GetTop())) {
                RecordHit(i, kBarPartRightEdge, this, nullptr);
                return true;
            }
        }
        // An entry of the shown beat chart.
        if ((rec.barFlags & kBarShowChart) && rec.multiRestSpan == 0) {
            CBarItem* item = GetBeatChart();
            const int chartY = GetChartY();
            // At least 1, because the entry loop takes a remainder by it.
            const int unit = std::max<int>(GetUnitTicks(), 1);
            if (item && chartY != 0) {
                CBeatChart& chart = item->As<CBeatChart>();
                // The stored count is limited to the entries the record's length has room for: a
                // count of 10 with room for 6 gives 6, so GetEntry is not asked for data past the
                // end.
                const int count = std::clamp<int>(
                    chart.GetCount(), 0,
                    (item->Header().length - CBeatChart::kHeaderLength) / CBeatChart::kEntrySize);
                for (int i = 0; i < count; ++i) {
                    const TChartEntryRec entry = chart.GetEntry(i);
                    // Entries that fall off the unit lie lower than the others. With a unit of
                    // 480, time 960 stays at chartY, while time 720 leaves 240 and is tested
                    // ScaleSize(6) further down.
                    const int entryY = chartY + (entry.time % unit != 0 ? ScaleSize(6) : 0);
                    if (IsNearPoint(x, y, PosToX(entry.position), entryY)) {
                        RecordHit(int16_t(i), kBarPartBeatChart, this, nullptr);
                        return true;
                    }
                }
            }
        }
        UseFirstVisibleStaff(line);
        CBarItem* text = ForEachLiveBarItem(
            GetItems(), [&](CBarItem& item) { return item.IsText() && item.HitTest(x, y); });
        if (text) {
            RecordHit(0, kBarPartText, text, nullptr);
            return true;
        }
        if (CBarItem* number = GetBarNumberItem(false); number && number->HitTest(x, y)) {
            RecordHit(0, kBarPartNumber, number, nullptr);
            return true;
        }
    }
    // Jumpers and endings: this bar's, then those of the bar whose ending reaches here.
    CBar* sources[2] = {this, nullptr};
    // Only an earlier bar counts as a source, so this bar is not searched twice. Bar 12 with
    // source 9 asks for the bar at -3.
    if (rec.endingSource >= 0 && rec.endingSource < GetIndex())
        sources[1] = GetRelativeBar(rec.endingSource - GetIndex());
    CTrkBar* firstTrack = TrackCount() > 0 ? TrkBarOf(0, GetIndex()) : nullptr;
    for (CBar* source : sources) {
        if (!source)
            continue;
        // The staff comes from this bar's system for the source bar's items too, as the ending is
        // looked for where it reaches this bar.
        UseFirstVisibleStaff(line);
        CBarItem* jumper = ForEachLiveBarItem(source->GetItems(), [&](CBarItem& item) {
            if (!item.IsJumper())
                return false;
            if (item.HitTest(x, y))
                return true;
            // The length is checked before the subtype byte is read, and the line is needed for
            // the staff used below.
            if (item.Header().kind == 48 && item.Header().length > kSubtypeOffset &&
                item.Bytes()[kSubtypeOffset] == kEndRepeatJumper && line) {
                const CStaff* staff = line->GetStaff(kFirstVisibleStaff);
                // One line spacing wide and as high as the staff: with the right edge at 500 and a
                // spacing of 8, x from 492 to 499 hits.
                const RECT area{GetRight() - staff->GetLineSpacing(), staff->GetTop(), GetRight(),
                                staff->GetBottom()};
                if (Contains(area, x, y)) {
                    // The item's own test has missed, so the part is set here; otherwise RecordHit
                    // below would pass on an older value.
                    gHitPart = 0;
                    return true;
                }
            }
            return false;
        });
        if (jumper) {
            // gHitPart is handed back unchanged, which keeps a part number that the item's own
            // HitTest may have stored.
            RecordHit(gHitPart, jumper->IsEnding() ? kBarPartEnding : kBarPartJumper, jumper,
                      firstTrack);
            return true;
        }
    }
    // The tests above may have changed the current staff, so a miss makes the bar current again;
    // the returns on a hit skip this.
    MakeCurrent();
    return false;
}

// The position is both input and output: its page, system and bar indices say where the point lies
// and steer the candidate filter, and a hit overwrites part of it. On a miss it is unchanged.
// Tracks are searched in index order and the first hit wins, with the bar's own tempo marks last.
bool CBar::HitTestItems(int x, int y, TScorePos& position)
{
    MakeCurrent();
    CScore* score = gScoreContext.score;
    const bool showHidden = gScoreContext.showInvisibles;
    const int16_t tracks = TrackCount();
    const bool onPage = GetPageIndex() == position.pageIndex;
    const int width = GetWidth();

    // A hidden item can still be hit while it is selected or while invisible items are being
    // shown.
    auto shown = [&](CBarItem& item) {
        return item.IsShown() || (item.Rec().flags & kItemSelected) || showHidden;
    };
    // Decides from the item's kind and place whether its own HitTest is worth calling. This bar
    // need not be the one under the point, since marks and spanning items can reach into other
    // bars and systems.
    auto candidate = [&](CBarItem& item, int16_t track) {
        if (item.IsRawHead()) {
            // With a bar width of 300, a head drawn at x 900 passes for points from 600 to 1200.
            if ((onPage && std::abs(PosToX(item.Rec().position) - x) <= width) ||
                OnNeighbourEdgeStaff(*this, track, position))
                return true;
            // Farther away only the note's marks can reach the point: on its own system all of
            // them, from the system above those past the bar end, from below those before it.
            if (GetLineIndex() == position.lineIndex)
                return true;
            // A position of 1500 in the system above passes; 1440 itself does not.
            if (GetLineIndex() == position.lineIndex - 1)
                return item.Rec().position > kSpanningMarkPosition;
            if (GetLineIndex() == position.lineIndex + 1)
                return item.Rec().position < kSpanningMarkPosition;
            return false;
        }
        // Past the raw heads, everything in the bar under the point is tested.
        if (GetIndex() == position.barIndex)
            return true;
        // On the point's page, texts, dynamics, pictures, graphics and items spanning bars are
        // tested whatever their distance in systems. The kinds after them must be on the same
        // system or a neighbouring one.
        if (onPage) {
            if (item.IsText() || item.IsDynamic() || item.IsPict() || item.IsGraphic() ||
                item.GetBarSpan() > 0)
                return true;
            if (std::abs(GetLineIndex() - position.lineIndex) > 1)
                return false;
            if (item.IsBeam())
                return true;
            // Ties other than bends, and crescendos, first have to contain the point in their
            // bounding rectangle.
            if ((item.IsTieType() && !item.IsBend()) || item.IsCresc()) {
                RECT bounds;
                item.GetBounds(bounds);
                return Contains(bounds, x, y);
            }
            return false;
        }
        // From an earlier page only a span that reaches the pointed bar counts: an item in bar 10
        // with span 5 passes for bars up to 15.
        return GetPageIndex() < position.pageIndex &&
               GetIndex() + item.GetBarSpan() >= position.barIndex;
    };
    // Writes the hit to the position and the program-wide result. The position's page, line and
    // their indices stay as the caller gave them, and gHitPart and gHitPartCode are not touched.
    auto fill = [&](CBarItem& item, int16_t track, CTrkBar* trkBar) {
        position.trackIndex = track;
        position.track = GetTrack(track);
        // The staff that was current when the hit item was tested, so nothing may change the
        // context between the hit and this call.
        position.staff = gScoreContext.staff;
        position.bar = this;
        position.barIndex = GetIndex();
        position.trkBar = trkBar;
        position.hitObject = &item;
        gHitItem = &item;
        gHitTrkBar = trkBar;
        gHitBar = this;
    };

    for (int16_t t = 0; t < tracks; ++t) {
        CTrkBar* trkBar = TrkBarOf(t, GetIndex());
        if (!trkBar)
            continue;
        trkBar->MakeCurrent();
        CBarItem* hit = ForEachLiveItem(trkBar, [&](CBarItem& item) {
            // A bar with a multi-bar rest offers just its shown tempos, texts, key signatures and
            // the rest itself. The selection, candidate and voice filters do not apply to it.
            if (Rec().multiRestSpan != 0) {
                if (!(item.IsTempo() || item.IsText() || item.IsKeySig() || item.IsMultiRest()) ||
                    !item.IsShown())
                    return false;
            } else {
                if (item.Header().kind >= kKindFirstData || !shown(item) || !candidate(item, t))
                    return false;
                // Without a score no voice is filtered out.
                if (score && !score->IsVoiceShown(item.GetVoice()))
                    return false;
                // A key signature with key 0 cannot be hit, even when it passed the filters above.
                if (item.IsKeySig() && item.As<CKeySig>().Rec().key == 0)
                    return false;
            }
            // Must come before HitTest, which is to run in the item's staff context; fill then
            // stores the resulting staff.
            item.SetStaffContext();
            return item.HitTest(x, y);
        });
        if (hit) {
            fill(*hit, t, trkBar);
            return true;
        }
    }
    // The bar's own tempo marks, on the system's first visible staff.
    CLine* line = GetLine();
    // The track loop made track bars current, so the bar and its first visible staff are set again
    // before its own items are tested.
    MakeCurrent();
    UseFirstVisibleStaff(line);
    CBarItem* tempo = ForEachLiveBarItem(
        GetItems(), [&](CBarItem& item) { return item.IsTempo() && item.HitTest(x, y); });
    if (tempo) {
        const int16_t track = int16_t(line ? line->GetFirstVisibleStaff() : 0);
        // The track bar is null when the staff index is not below the track count.
        fill(*tempo, track, tracks > track ? TrkBarOf(track, GetIndex()) : nullptr);
        return true;
    }
    return false;
}

bool CBar::HitTestClef(int x, int y, CStaff* staff)
{
    if (!staff || !staff->ShowsStartClef())
        return false;
    // Runs from the staff's left edge over the gap before the clef and two line spacings: left
    // 100, gap 10 and spacing 8 give x from 100 to 125.
    const RECT area{staff->GetLeft(), staff->GetTop(),
                    staff->GetLeft() + staff->ToDeviceUnits(gEngraver->m_barlineToClef) +
                        2 * staff->GetLineSpacing(),
                    staff->GetBottom()};
    return Contains(area, x, y);
}

bool CBar::HitTestLineStart(int x, int y, CStaff* staff)
{
    const CLine* line = GetLine();
    if (!staff || !line || !IsFirstInLine())
        return false;
    // Begins where the gap before the clef ends, so it can overlap the area of HitTestClef; the
    // order in which a caller asks decides who gets the point.
    const RECT area{staff->GetLeft() + staff->ToDeviceUnits(gEngraver->m_barlineToClef),
                    staff->GetTop(), staff->GetLeft() + line->Rec().clefKeyPrefix,
                    staff->GetBottom()};
    return Contains(area, x, y);
}

bool CBar::HitTestMeter(int x, int y, CStaff* staff)
{
    const CLine* line = GetLine();
    if (!staff || !line)
        return false;
    // The first bar of a system uses the meter place kept by the line; later bars use their own
    // and need kBarShowMeter.
    if (IsFirstInLine()) {
        if (!staff->ShowsStartMeter())
            return false;
        const RECT area{line->GetMeterX(), staff->GetTop(),
                        line->GetMeterX() + line->Rec().meterPrefix, staff->GetBottom()};
        return Contains(area, x, y);
    }
    if (!(Rec().barFlags & kBarShowMeter))
        return false;
    const int meterX = GetMeterX();
    // The bar's meter width is converted to device units here, whereas the line's meterPrefix
    // above is added as it is.
    const RECT area{meterX, staff->GetTop(), meterX + staff->ToDeviceUnits(GetMeterWidth()),
                    staff->GetBottom()};
    return Contains(area, x, y);
}

// For a jumper or ending the insertion cursor moves to the hit bar before the item is edited.
// Without a host cursor that step is left out.
void CBar::Edit(int x, int y)
{
    if (gHitPartCode == kBarPartJumper || gHitPartCode == kBarPartEnding) {
        CBar* bar = gHitBar ? gHitBar : this;
        if (TScorePos* cursor = GetBarHost().GetCursor()) {
            cursor->bar = bar;
            cursor->trkBar = gScoreContext.trkBar;
            cursor->line = bar->GetLine();
            cursor->page = bar->GetPage();
            cursor->barIndex = bar->GetIndex();
        }
    }
    // Right-edge and chart hits record the bar itself as the item. Calling its Edit would come
    // back here through the bar's handler without end.
    if (gHitItem && gHitItem != this && gHitPartCode != kBarPartRightEdge)
        gHitItem->Edit(x, y);
}

CDragTask* CBar::CreateDragTask(int16_t partCode)
{
    // Accepts codes 0 to 4; kBarPartText is 5 and gets no task.
    if (partCode < kBarPartRightEdge || partCode > kBarPartEnding)
        return nullptr;
    return GetBarHost().CreateDragTask(partCode, *this);
}

void CBar::BeginDrag(CDragTask* task)
{
    ArrayItemHandler().BeginDrag(*this, task);
    // DragBy and EndDrag work from this width, so it has to be stored before the first step
    // changes the bar.
    if (TBarDragRecord* drag = GetBarHost().GetDragRecord(task))
        drag->rememberedWidth = GetWidth();
}

void CBar::DragBy(CDragTask* task)
{
    TBarDragRecord* drag = GetBarHost().GetDragRecord(task);
    if (!drag)
        return;
    drag->total += drag->step;
    // Counted from the remembered width rather than the current one, so adjustments made by
    // SetWidth do not add up. From 200, steps of 5 and -2 give 205 and then 203.
    SetWidth(int16_t(drag->rememberedWidth + drag->total));
}

void CBar::DrawDragged()
{
    CArtist* artist = gCurrentArtist;
    CLine* line = GetLine();
    if (!artist || !line)
        return;
    // The line stops at the system's right edge even when the dragged bar is wider.
    const int x = std::min<int>(GetRight(), line->Rec().right);
    artist->DrawGreyLine(x, line->Rec().top, x, line->Rec().bottom);
}

void CBar::EndDrag(CDragTask* task)
{
    TBarDragRecord* drag = GetBarHost().GetDragRecord(task);
    CLine* line = GetLine();
    CPage* page = GetPage();
    // A press without movement ends here and changes nothing.
    if (!drag || !drag->moved || !line || !page)
        return;
    // Marks the system for redrawing as it stands before the change; the second call at the end
    // does so for the new layout.
    line->Invalidate();
    // Undoes the width set by DragBy, because the limits and the scale below need the geometry
    // from before the drag.
    SetWidth(int16_t(drag->rememberedWidth));
    const int least = page->ToDeviceUnits(kDragLeastWidth);
    // The next bar of the system that is drawn, and those after it that share the change.
    std::vector<CBar*> following;
    for (int n = 0; n < line->Rec().barCount; ++n) {
        CBar* bar = line->GetBar(n);
        if (bar && bar->GetIndex() > GetIndex() && !InMultiRest(*bar))
            following.push_back(bar);
    }
    // The next bar keeps the least width too; with no bar following, the edge may go as far as the
    // system's right end.
    const int limit =
        following.empty() ? int(line->Rec().right) : following.front()->GetRight() - least;
    // The limit is applied last, so it wins when both least widths cannot be kept.
    const int newX = std::min(std::max(drag->x, GetLeft() + least), limit);
    TBarRec& rec = Rec();
    if (!following.empty()) {
        // Scales the movement from drawn to stored width: 30 on a bar drawn 200 wide and stored as
        // 2000 gives 300. The lower bound of 1 keeps the divisor from being zero.
        const int change = MulDiv(newX - drag->startX, rec.width, std::max<int>(1, GetWidth()));
        rec.width = int16_t(rec.width + change);
        rec.minWidth = int16_t(rec.minWidth + change);
        // The bars after this one give up what it gains, in equal parts: 300 over three bars takes
        // 100 from each. A negative change widens them, and the division drops any remainder.
        const int share = change / int(following.size());
        for (CBar* bar : following) {
            bar->Rec().width = int16_t(bar->Rec().width - share);
            bar->Rec().minWidth = int16_t(bar->Rec().minWidth - share);
        }
    } else {
        // For the last bar the free space at the system's end changes instead. A move of 40 units
        // to the right turns 100 into 60, a move to the left enlarges it, and it does not go below
        // 0.
        const int shrink = page->FromDeviceUnits(newX - drag->startX);
        line->Rec().endSpace = int16_t(std::max(0, line->Rec().endSpace - shrink));
    }
    // Runs after the stored widths or the end space have changed, since it lays out the system
    // from them.
    line->Justify();
    line->Invalidate();
}
