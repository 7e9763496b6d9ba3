/*
 * Lays out, draws and stores one page of systems. Vertical layout works on two values, a system's
 * top offset and a staff's distance from the one above, and LayoutStaves is called after they
 * change so that the systems' positions follow. Respacing sets these values afresh, the overlap
 * pass and the page filling then adjust them. Drawing makes the page current, widens the update
 * rectangle for its duration and goes through the systems from top to bottom before the deferred
 * items and page texts. Systems and texts are reached through installed link tables, so most
 * methods cope with missing ones.
 */
#include "model/Page.h"

#include "foundation/Errors.h"
#include "foundation/Geometry.h"
#include "model/Bar.h"
#include "model/BarHost.h"
#include "model/ChunkStream.h"
#include "model/DeferredItems.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/PageText.h"
#include "model/PageTextArray.h"
#include "model/ScorePos.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/StaffArray.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/EngraverSettings.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Null until the links are installed. The pointer is kept without a copy, so the table must
// outlive its use here.
const TPageScoreLinks* gPageScoreLinks = nullptr;
// Bounds the search in NextDistinctUnits, so that it ends even if the device coordinate does not
// change.
constexpr int kMaxSearch = 1 << 16;
// Page units above the bottom margin that the footer's lines take.
constexpr int kFooterRoom = 600;

// The comparisons are strict: rectangles that merely share an edge, such as one ending at x 10 and
// one starting there, do not meet.
bool Meets(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Keeps the document's zoom at 100 for the length of a scope.
class CZoomAt100
{
public:
    CZoomAt100() : m_zoom(gScoreContext.zoom) { gScoreContext.zoom = 100; }
    ~CZoomAt100() { gScoreContext.zoom = m_zoom; }
    // A copy would put the zoom back a second time, possibly after it had been changed again.
    CZoomAt100(const CZoomAt100&) = delete;
    CZoomAt100& operator=(const CZoomAt100&) = delete;

private:
    int m_zoom;
};

// The note metrics of the system's staff size, which stems and beams are placed by (also by the
// printing artist, in its own dots): head width, stem width and stem units.
void SetNoteMetrics(CArtist& artist, const CLine& line)
{
    // The results go into globals, so they hold for one system at a time; Draw calls this again
    // before a system's bars are drawn.
    int headWidth = 0;
    int stemUnits = 1;
    const int stemWidth = artist.GetNoteMetrics(headWidth, stemUnits, gEngraver->m_stemThickness,
                                                line.Rec().staffSize);
    gHeadWidth = headWidth;
    gStemPixels = std::max(1, stemUnits);
    gStemWidth = static_cast<int16_t>(stemWidth);
}

} // namespace

void CPage::SetScoreLinks(const TPageScoreLinks* links)
{
    gPageScoreLinks = links;
}

const TPageScoreLinks* CPage::GetScoreLinks()
{
    return gPageScoreLinks;
}

CPage* CPage::Construct(void* record)
{
    return static_cast<CPage*>(ConstructItemOfClass(kClassPage, record));
}

void CPage::Init(CScore*)
{
    InitKind(kKind);
    SetLength(kRecordLength);
    TPageRec& rec = Rec();
    // The index and the last-page flag describe the page's place in its array and survive the
    // clearing. Other flag bits, such as kPageNeedsRespace, are dropped.
    const int16_t index = rec.element.index;
    const uint8_t last = rec.element.flags & kArrayLast;
    // Starts past the common record header, so the kind and length set above remain.
    std::memset(Bytes() + sizeof(TScoreItemRec), 0, kRecordLength - sizeof(TScoreItemRec));
    rec.element.index = index;
    rec.element.flags = last;
    rec.groupSpacing = gEngraver->m_groupSpace;
    rec.systemSpacing = gEngraver->m_systemSpace;
    rec.staffSpacing = gEngraver->m_staffSpace;
    rec.barsPerSystem = gEngraver->m_measuresPerSystem;
    rec.systemsPerPage = gEngraver->m_systemsPerPage;
}

// Without a document the artist gets zoom 100, whatever zoom the context holds.
void CPage::MakeCurrent()
{
    gScoreContext.page = this;
    if (gCurrentArtist)
        gCurrentArtist->SetZoom(gScoreContext.document ? gScoreContext.zoom : 100);
}

void CPage::SetUpdateRect()
{
    RECT bounds;
    GetBounds(bounds);
    *GetUpdateRect() = bounds;
}

// The bounds are the paper, margins included, and not the printable area.
void CPage::GetBounds(RECT& bounds) const
{
    bounds = RECT{Rec().paperLeft, Rec().paperTop, Rec().paperRight, Rec().paperBottom};
}

void CPage::SetSheet(const RECT& paper, const RECT& margins)
{
    TPageRec& rec = Rec();
    rec.paperLeft = paper.left;
    rec.paperTop = paper.top;
    rec.paperRight = paper.right;
    rec.paperBottom = paper.bottom;
    rec.marginLeft = margins.left;
    rec.marginTop = margins.top;
    rec.marginRight = margins.right;
    rec.marginBottom = margins.bottom;
}

RECT CPage::GetMarginRect() const
{
    return RECT{Rec().marginLeft, Rec().marginTop, Rec().marginRight, Rec().marginBottom};
}

// Turns a place on the page into an index in the score: with firstLine 5, n = 2 gives system 7.
// Callers rely on null for n outside the page; on an empty page lineCount - 1 is -1 and yields
// null.
CLine* CPage::GetLine(int n) const
{
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    if (!links || !links->getLine || n < 0 || n >= Rec().lineCount)
        return nullptr;
    return links->getLine(Rec().firstLine + n);
}

// Units count from the left margin, not from the paper's edge, so a point left of the margin gives
// a negative offset to convert.
int CPage::XToUnits(int x) const
{
    return FromDeviceUnits(x - Rec().marginLeft);
}

int CPage::YToUnits(int y) const
{
    return FromDeviceUnits(y - Rec().marginTop);
}

int CPage::UnitsToY(int units) const
{
    return ToDeviceUnits(units) + Rec().marginTop;
}

// Steps on until the device coordinate differs from the starting one. Twenty units make one point
// at zoom 100, so with a step of 1 several rounds may pass before a visible change. A step of 0
// could not get anywhere and returns at once.
int CPage::NextDistinctUnits(int units, int step) const
{
    if (step == 0)
        return units;
    const int start = ToDeviceUnits(units);
    for (int n = 0; n < kMaxSearch; ++n) {
        units += step;
        if (ToDeviceUnits(units) != start)
            break;
    }
    return units;
}

int CPage::CountVisibleStaves() const
{
    int visible = 0;
    for (int n = 0; n < Rec().lineCount; ++n)
        if (CLine* line = GetLine(n))
            visible += line->CountVisibleStaves();
    return visible;
}

void CPage::SetStaffSizes()
{
    for (int n = 0; n < Rec().lineCount; ++n)
        if (CLine* line = GetLine(n))
            line->RescaleStaves();
}

// The top margin is not added, unlike in UnitsToY, so the device result is no page coordinate
// unless marginTop is 0.
int CPage::GetContentBottom(bool asDevice)
{
    CLine* last = GetLine(Rec().lineCount - 1);
    if (!last)
        return 0;
    const int units = last->Rec().topOffset + last->CalcHeight();
    return asDevice ? ToDeviceUnits(units) : units;
}

// Falls back on the system's own bottom when it has no visible staff. The 480 units added below
// are 24 points at zoom 100.
int CPage::GetLastStaffBottom() const
{
    CLine* last = GetLine(Rec().lineCount - 1);
    if (!last)
        return 0;
    CStaff* staff = last->GetStaff(kLastVisibleStaff);
    return (staff ? staff->GetBottom() : last->Rec().bottom) + ToDeviceUnits(480);
}

int CPage::GetTextExtent(std::vector<RECT>* collector, bool top)
{
    if (collector)
        collector->clear();
    // Neutral starting values: 0 loses against a larger bottom in the maximum, 0x7fff against a
    // smaller top in the minimum.
    int result = top ? 0 : 0x7fff;
    CLine* first = GetLine(0);
    CLine* last = GetLine(Rec().lineCount - 1);
    CPageTextArray* texts = gPageScoreLinks && gPageScoreLinks->getPageTexts
                                ? gPageScoreLinks->getPageTexts()
                                : nullptr;
    if (!first || !texts)
        return result;
    // The texts are measured with this page as the current one; the previous page is put back
    // after the loop. The early return above comes before the switch and has nothing to undo.
    CPage* saved = gScoreContext.page;
    gScoreContext.page = this;
    for (int16_t i = 0; i < texts->GetCount(); ++i) {
        auto* text = static_cast<CPageText*>(texts->GetItem(i));
        if (!text || text->IsDeleted() || !text->IsOnPage(GetIndex()))
            continue;
        RECT bounds;
        text->GetBounds(bounds);
        if (top) {
            if (bounds.top >= first->Rec().top)
                continue;
            // The 360 units are 18 points at zoom 100, so a text from 10 to 40 counts down to 58.
            // The collector receives this extended rectangle too.
            bounds.bottom += ToDeviceUnits(360);
            result = std::max<int>(result, bounds.bottom);
        } else {
            if (bounds.bottom <= last->Rec().bottom)
                continue;
            result = std::min<int>(result, bounds.top);
        }
        if (collector)
            collector->push_back(bounds);
    }
    gScoreContext.page = saved;
    return result;
}

void CPage::AutoHideStaves()
{
    for (int n = 0; n < Rec().lineCount; ++n) {
        CLine* line = GetLine(n);
        // The test uses the index in the score, not on the page: on a page with firstLine 4, its
        // first system has index 4 and may hide staves.
        if (line && !(Rec().firstLine + n == 0))
            line->AutoHideStaves();
    }
    // Visibility may have changed, so distances are computed anew; hidden staves get distance 0
    // there.
    RespaceStaves(false);
}

void CPage::CalcStaffDistances()
{
    const int lineCount = Rec().lineCount;
    if (lineCount <= 0)
        return;
    // The first staff of the page is compared with the texts reaching down from above it. After
    // that, a visible staff's items become what lies above the next visible one, across system
    // borders as well.
    std::vector<RECT> above;
    GetTextExtent(&above, true);
    // First pass: the overlap of every visible staff with what lies above it.
    struct TOverlap
    {
        int line;
        int staff;
        int points;
    };
    // Overlaps are collected before anything moves. Shifting during the measuring would compare
    // moved staves with rectangles taken at their old places.
    std::vector<TOverlap> overlaps;
    std::vector<RECT> items; // the staff's item rectangles; its strip is dropped
    for (int n = 0; n < lineCount; ++n) {
        CLine* line = GetLine(n);
        if (!line)
            continue;
        for (int16_t i = 0; i < line->GetStaffCount(); ++i) {
            if (!line->GetStaff(i)->IsVisible())
                continue;
            items.clear();
            line->GetStaffExtent(i, &items);
            if (!items.empty())
                items.erase(items.begin());
            overlaps.push_back(TOverlap{n, i, CLine::Overlap(above, items)});
            // Hands this staff's items on to the next comparison; the old contents of the other
            // vector are cleared before reuse.
            std::swap(above, items);
        }
    }
    // Second pass: each overlap lowers its staff and everything after it on the page.
    for (const TOverlap& o : overlaps) {
        if (o.points <= 0)
            continue;
        CLine* line = GetLine(o.line);
        CStaff* staff = line->GetStaff(int16_t(o.staff));
        const int units = staff->FromDeviceUnits(o.points);
        // The first visible staff moves by way of its system's offset, which carries the staves
        // below along. For another staff a larger distance does the same within the system.
        if (o.staff == line->GetFirstVisibleStaff())
            line->Rec().topOffset = static_cast<int16_t>(line->Rec().topOffset + units);
        else
            line->SetStaffDistance(int16_t(o.staff),
                                   static_cast<int16_t>(staff->GetDistance() + units));
        // Offsets count from the page, not from the previous system, so later systems need the
        // same shift. With 120 units on a staff of system 0, systems 1 and up also move down by
        // 120.
        for (int n = o.line + 1; n < lineCount; ++n)
            if (CLine* later = GetLine(n))
                later->Rec().topOffset = static_cast<int16_t>(later->Rec().topOffset + units);
    }
    for (int n = 0; n < lineCount; ++n)
        if (CLine* line = GetLine(n))
            line->LayoutStaves();
}

// Walks down the page with a running position y in page units, starting at the first system's
// present offset. With keepDistances set, the staves keep their distances, except that the first
// visible one is set to 0, and the systems are placed anew.
void CPage::RespaceStaves(bool keepDistances)
{
    TPageRec& rec = Rec();
    CLine* first = GetLine(0);
    if (!first)
        return;
    // A group spacing of 0 is taken as a page without spacings: the other two are replaced along
    // with it, even if they were set.
    if (rec.groupSpacing == 0) {
        rec.groupSpacing = gEngraver->m_groupSpace;
        rec.systemSpacing = gEngraver->m_systemSpace;
        rec.staffSpacing = gEngraver->m_staffSpace;
    }
    int y = first->Rec().topOffset;
    for (int n = 0; n < rec.lineCount; ++n) {
        CLine* line = GetLine(n);
        if (!line)
            continue;
        CStaff* lastVisible = nullptr;
        {
            // Sizes are scaled at zoom 100, so the stored offsets do not depend on the zoom on
            // screen. The scope ends before LayoutStaves, which runs at the real zoom.
            CZoomAt100 zoom;
            line->Rec().topOffset = static_cast<int16_t>(y);
            const int count = line->GetStaffCount();
            const int firstVisible = line->GetFirstVisibleStaff();
            int groupEnd = -1;
            for (int i = 0; i < count; ++i) {
                CStaff* staff = line->GetStaff(int16_t(i));
                if (!keepDistances) {
                    if (!staff->IsVisible()) {
                        staff->SetDistance(0);
                    } else if (i == 0) {
                        staff->SetDistance(0);
                    } else {
                        int end = -1;
                        const bool startsGroup = staff->GetGroupEnd(end);
                        // True for a staff right after a group, provided the group's last staff is
                        // visible and is the nearest visible one above. If that staff is hidden,
                        // the gap counts as an ordinary one.
                        const bool afterGroup = groupEnd >= 0 && i > groupEnd &&
                                                line->GetStaff(int16_t(groupEnd))->IsVisible() &&
                                                lastVisible == line->GetStaff(int16_t(groupEnd));
                        const bool isLast = i == count - 1;
                        // The system's last staff takes the staff spacing even where it starts or
                        // follows a group.
                        const int spacing = !isLast && (startsGroup || afterGroup)
                                                ? rec.groupSpacing
                                                : rec.staffSpacing;
                        // The gap is scaled by the staff above it, not by the staff being placed.
                        // A spacing of 240 gives 720 units to scale.
                        CStaff* previous = lastVisible ? lastVisible : line->GetStaff(0);
                        staff->SetDistance(
                            static_cast<int16_t>(previous->ScaleSize(spacing + 480)));
                    }
                    int end = -1;
                    // Noted after the distance is set, since a group starting here affects the
                    // staves that follow. Hidden staves are asked as well.
                    if (staff->GetGroupEnd(end))
                        groupEnd = end;
                }
                // Keeps the system's offset equal to the place of its first visible staff. A
                // distance left here would push that staff and the systems below it down.
                if (i == firstVisible)
                    staff->SetDistance(0);
                if (staff->IsVisible()) {
                    y += staff->GetDistance();
                    lastVisible = staff;
                }
            }
            CStaff* bottomStaff = lastVisible ? lastVisible : line->GetStaff(0);
            // Leads to the next system's offset. Without any scaling, distances of 0, 960 and 960
            // and a system spacing of 960 place it 1920 + 1440 = 3360 units lower.
            if (bottomStaff)
                y += bottomStaff->ScaleSize(rec.systemSpacing + 480);
        }
        line->LayoutStaves();
    }
}

void CPage::FillPage()
{
    const TPageRec& rec = Rec();
    CLine* last = GetLine(rec.lineCount - 1);
    if (!last)
        return;
    CStaff* bottomStaff = last->GetStaff(kLastVisibleStaff);
    const int contentBottom = bottomStaff ? bottomStaff->GetBottom() : last->Rec().bottom;
    // The room between the last staff and the bottom margin, less 1440 units (72 points) kept
    // free. A negative value means that the content must be drawn together.
    int free = FromDeviceUnits(rec.marginBottom - contentBottom) - 1440;
    // Within 120 units (6 points) either way the page is left as it stands.
    if (free >= -120 && free <= 120)
        return;
    if (free > 0)
        free = std::max(0, free - (rec.lineCount - 1) * 120);
    const int visible = CountVisibleStaves();
    // At least 1, which avoids a division by zero on a page with one visible staff or none.
    // Example: 3000 free units on 3 systems leave 2760 after the step above; 7 visible staves have
    // 6 gaps, so step is 460.
    const int gaps = std::max(1, visible - 1);
    int step = free / gaps;
    if (visible < 8)
        step = std::min(step, 720);
    int extra = step >= 0 ? 240 : 0; // more between systems than between staves

    // What the spreading changes, to be put back when a try goes too far.
    std::vector<int16_t> tops;
    // Distances of all systems lie in one row without markers. The restoring walk must visit
    // systems and staves in the same order as this one.
    std::vector<int16_t> distances;
    for (int n = 0; n < rec.lineCount; ++n)
        if (CLine* line = GetLine(n)) {
            tops.push_back(line->Rec().topOffset);
            for (int i = 0; i < line->GetStaffCount(); ++i)
                distances.push_back(line->GetStaff(int16_t(i))->GetDistance());
        }
    auto restore = [&] {
        std::size_t t = 0;
        std::size_t d = 0;
        for (int n = 0; n < rec.lineCount; ++n)
            if (CLine* line = GetLine(n)) {
                line->Rec().topOffset = tops[t++];
                for (int i = 0; i < line->GetStaffCount(); ++i)
                    line->GetStaff(int16_t(i))->SetDistance(distances[d++]);
                line->LayoutStaves();
            }
    };
    // The added room between systems grows with their number: on a page of many systems the
    // last one could reach the footer's lines (or leave the page). The room is then halved
    // until the last staff, with the items drawn on it, ends above the footer.
    const int footerTop = rec.marginBottom - ToDeviceUnits(kFooterRoom);
    for (;;) {
        // Sums the room added so far, so a system moves down by what was inserted above it.
        int shift = 0;
        for (int n = 0; n < rec.lineCount; ++n) {
            CLine* line = GetLine(n);
            if (!line)
                continue;
            line->Rec().topOffset = static_cast<int16_t>(line->Rec().topOffset + shift);
            const int first = line->GetFirstVisibleStaff();
            for (int i = first + 1; i < line->GetStaffCount(); ++i) {
                CStaff* staff = line->GetStaff(int16_t(i));
                // A distance of 0 marks a staff that takes no room of its own.
                if (!staff->IsVisible() || staff->GetDistance() == 0)
                    continue;
                // A gap inside a system grows by at most 160 units (8 points); a negative step has
                // no such limit. With step 460 and a staff of 100 percent, 160 is added here.
                const int h = std::min(160, MulDiv(step, staff->GetSizePercent(), 100));
                // A change that would leave the distance below 480 units is skipped, so staves are
                // not squeezed closer than that.
                if (staff->GetDistance() + h >= 480) {
                    line->SetStaffDistance(int16_t(i),
                                           static_cast<int16_t>(staff->GetDistance() + h));
                    shift += h;
                }
            }
            line->LayoutStaves();
            // The room between two systems takes the full step: with 460 and 240 the next system
            // moves 700 further down.
            shift += step + extra;
        }
        const int bottom = last->GetStaffExtent(kLastVisibleStaff, nullptr);
        // Drawing together is accepted on the first try. Spreading ends when the last staff clears
        // the footer or nothing is left to add; halving reaches zero in the end, so the loop
        // finishes.
        if (step < 0 || (step == 0 && extra == 0) || bottom <= footerTop)
            return;
        // A try adds to the present values, so the original ones must return before a smaller try:
        // 460 and 240 become 230 and 120, then 115 and 60.
        restore();
        step /= 2;
        extra /= 2;
    }
}

void CPage::Draw()
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    MakeCurrent();
    // Pairs with End below; the return for a missing artist comes before it, so a started
    // collection is closed again.
    CDeferredItems::Begin();
    const TScorePos* cursor = GetBarHost().GetCursor();
    // Handles belong to the screen and need a cursor that asks for them.
    gScoreContext.showHandles = cursor && cursor->showHandles && !gPrinting && !gNoHandleErase;
    artist->SetMusicFont(24);
    artist->SetBackgroundMode(13);
    artist->ResetPen();
    RECT* update = GetUpdateRect();
    // The update rectangle is shared, so its original value is written back once drawing ends.
    const RECT unInflated = *update;
    if (CLine* first = GetLine(0)) {
        // Widens the area by 12 staff spaces on each side, so that symbols standing outside their
        // system are included. A staff space of 6 gives 72.
        const int reach = 12 * std::max<int>(first->Rec().staffSpace, 1);
        gBarlineWidth = AdjustForSize(gEngraver->m_barlineThickness, first->Rec().staffSize);
        SetNoteMetrics(*artist, *first);
        update->left -= reach;
        update->top -= reach;
        update->right += reach;
        update->bottom += reach;
    }
    const CScore* score = gScoreContext.score;
    const int separations = score ? score->Switches().systemSeparations : 0;
    CLine* previous = nullptr;
    for (int n = 0; n < Rec().lineCount; ++n) {
        CLine* line = GetLine(n);
        if (!line)
            continue;
        if (previous && separations != 0)
            DrawSeparator(*line, *previous, separations);
        SetNoteMetrics(*artist, *line);
        RECT bounds;
        line->GetBounds(bounds);
        // A system is also drawn in full when the area lies entirely to its left.
        if (Meets(bounds, *update) || update->right <= bounds.left) {
            line->MakeCurrent();
            line->Draw();
            DrawBars(*line, nullptr);
            // The system and its bars were current meanwhile; the page takes over again for what
            // follows.
            MakeCurrent();
        } else {
            // Marks left from an earlier drawing are cleared, as they select the edge staves
            // below.
            for (int i = 0; i < line->GetStaffCount(); ++i)
                line->GetStaff(int16_t(i))->SetMarked(false);
            // Items reaching out of the neighbouring systems into the area are drawn in full on
            // the edge staff they come from; otherwise only what meets the area is drawn.
            const CLine* next = GetLine(n + 1);
            // Extends the system upwards over the gap to its neighbour. With the previous bottom
            // at 200 and this system from 260 to 400, an area from 210 to 250 misses the system
            // but meets this rectangle.
            const RECT above{bounds.left, previous ? previous->Rec().bottom : bounds.top,
                             bounds.right, bounds.bottom};
            const RECT below{bounds.left, bounds.top, bounds.right,
                             next ? next->Rec().top : bounds.bottom};
            bool full = false;
            if (line->GetStaffCount() == 0) {
                // Moves on even without staves, so the next system measures its gap from this one.
                previous = line;
                continue;
            }
            // The first system has no neighbour above, so its top staff is marked wherever the
            // area lies; the last system's bottom staff is treated likewise.
            if (n == 0 || Meets(above, *update)) {
                line->GetStaff(kFirstVisibleStaff)->SetMarked(true);
                full = true;
            }
            if (n == Rec().lineCount - 1 || Meets(below, *update)) {
                line->GetStaff(kLastVisibleStaff)->SetMarked(true);
                full = true;
            }
            DrawBars(*line, full ? nullptr : update);
            MakeCurrent();
        }
        previous = line;
    }
    // Comes after the last system, so that no later system is painted over these items.
    DrawDeferred();
    DrawPageTexts();
    if (!gPrinting)
        DrawFrame();
    CDeferredItems::End();
    *update = unInflated;
}

void CPage::DrawFrame()
{
    CArtist* artist = gCurrentArtist;
    const CScore* score = gScoreContext.score;
    if (!artist || gPrinting || !score || !score->Switches().showMargin)
        return;
    // Set explicitly, so a drawing mode left by earlier output does not affect the frame.
    artist->SetDrawMode(R2_COPYPEN);
    artist->DrawSilverRect(GetMarginRect());
}

// Two short parallel strokes midway between two systems, at the left edge (and, with value 2,
// mirrored at the right edge too), sized by the first visible staff's line spacing.
void CPage::DrawSeparator(CLine& line, CLine& previous, int separations)
{
    CArtist* artist = gCurrentArtist;
    CStaff* staff = line.GetStaff(kFirstVisibleStaff);
    if (!artist || !staff)
        return;
    // Halfway through the gap: a system top of 300 and a previous bottom of 200 give 250.
    int y = line.Rec().top - (line.Rec().top - previous.Rec().bottom) / 2;
    if (y == 0)
        return;
    // Sets both the half width of a stroke and the distance between the two. A line spacing of 9
    // gives 6.
    const int a = 2 * staff->GetLineSpacing() / 3;
    const int b = a - staff->ScaleSize(2);
    int x = line.Rec().left;
    // Moves the strokes right where their left ends would cross the margin: with margin 0, left
    // edge 2 and a = 6, x becomes 6.
    if (x - a < Rec().marginLeft)
        x = Rec().marginLeft + a;
    // Centres the pair on the middle of the gap: with y 250 and a = 6, the strokes are centred on
    // 247 and 253.
    y -= a / 2;
    artist->SetLineWidth(ScaleSize(40));
    artist->DrawLine(x - a, y + b, x + a, y - b);
    artist->DrawLine(x - a, y + b + a, x + a, y - b + a);
    if (separations == 2) {
        const int right = line.Rec().right;
        artist->DrawLine(right + a, y + b, right - a, y - b);
        artist->DrawLine(right + a, y + b + a, right - a, y - b + a);
    }
    artist->SetLineWidth(20);
}

void CPage::DrawPageTexts()
{
    if (!gPageScoreLinks || !gPageScoreLinks->getPageTexts)
        return;
    CPageTextArray* texts = gPageScoreLinks->getPageTexts();
    if (!texts)
        return;
    // Texts are drawn with this page as the current one, and the caller's page is put back
    // afterwards.
    CPage* saved = gScoreContext.page;
    gScoreContext.page = this;
    for (int16_t i = 0; i < texts->GetCount(); ++i) {
        auto* text = static_cast<CPageText*>(texts->GetItem(i));
        if (!text || text->IsDeleted() || !text->IsOnPage(GetIndex()))
            continue;
        text->Draw();
    }
    gScoreContext.page = saved;
}

void CPage::ReadPage(CChunkStream& stream)
{
    // Gives defaults to fields that the chunk does not hold, while the page keeps its index and
    // last-page flag.
    Init(nullptr);
    stream.ReadChunk(ChunkTag("PAGE"));
    // The 42 bytes are nine 16-bit values and six 32-bit ones. The check stands before the first
    // read; a longer chunk is accepted.
    if (stream.GetBytesLeft() < kChunkBodySize)
        RaiseError(kErrBadFormat);
    TPageRec& rec = Rec();
    rec.firstLine = stream.ReadShort();
    rec.lineCount = stream.ReadShort();
    rec.storedA = stream.ReadShort();
    rec.storedB = stream.ReadShort();
    rec.groupSpacing = stream.ReadScaledShort();
    rec.systemSpacing = stream.ReadScaledShort();
    rec.staffSpacing = stream.ReadScaledShort();
    rec.barsPerSystem = stream.ReadShort();
    rec.systemsPerPage = stream.ReadShort();
    const int32_t left = stream.ReadLong();
    const int32_t top = stream.ReadLong();
    const int32_t right = stream.ReadLong();
    const int32_t bottom = stream.ReadLong();
    const int32_t width = stream.ReadLong();
    const int32_t height = stream.ReadLong();
    stream.CloseChunk();
    if (rec.firstLine < 0 || rec.lineCount < 0)
        RaiseError(kErrBadFormat);
    // The file holds margin widths and sheet size in quarter points, and the margin corner becomes
    // the origin. A left margin of 288 puts the paper's left edge at -72; a width of 2448 puts the
    // right edge at 540, and a right margin of 288 ends the printable area at 468. Remainders
    // below a full point are lost.
    rec.paperLeft = -(left / 4);
    rec.paperTop = -(top / 4);
    rec.paperRight = rec.paperLeft + width / 4;
    rec.paperBottom = rec.paperTop + height / 4;
    rec.marginLeft = 0;
    rec.marginTop = 0;
    rec.marginRight = rec.paperRight - right / 4;
    rec.marginBottom = rec.paperBottom - bottom / 4;
}

// The fields must follow the order in which ReadPage takes them.
void CPage::WritePage(CChunkStream& stream) const
{
    const TPageRec& rec = Rec();
    stream.BeginChunk(ChunkTag("PAGE"));
    stream.WriteShort(rec.firstLine);
    stream.WriteShort(rec.lineCount);
    stream.WriteShort(rec.storedA);
    stream.WriteShort(rec.storedB);
    stream.WriteScaledShort(rec.groupSpacing);
    stream.WriteScaledShort(rec.systemSpacing);
    stream.WriteScaledShort(rec.staffSpacing);
    stream.WriteShort(rec.barsPerSystem);
    stream.WriteShort(rec.systemsPerPage);
    // Quarter points, in 64 bits so that no sheet size can overflow on the way.
    auto quarter = [](int64_t points) { return static_cast<int32_t>(points * 4); };
    // Margins are written as distances from the paper's edges, so the origin in use does not
    // matter: paper from 0 with its margin at 72 and paper from -72 with its margin at 0 both give
    // 288.
    stream.WriteLong(quarter(int64_t(rec.marginLeft) - rec.paperLeft));
    stream.WriteLong(quarter(int64_t(rec.marginTop) - rec.paperTop));
    stream.WriteLong(quarter(int64_t(rec.paperRight) - rec.marginRight));
    stream.WriteLong(quarter(int64_t(rec.paperBottom) - rec.marginBottom));
    stream.WriteLong(quarter(int64_t(rec.paperRight) - rec.paperLeft));
    stream.WriteLong(quarter(int64_t(rec.paperBottom) - rec.paperTop));
    stream.EndChunk();
}
