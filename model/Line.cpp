/*
 * Lays out, draws and stores one system of a score: a row of staves and the run of bars that
 * stands on them. The line is a flat record holding a handle to a separate CStaffArray, so
 * creating, copying, loading and releasing a line must keep that handle owned by exactly one
 * record. Bars, tracks, pages and neighbouring lines are reached through the function table CBar
 * holds, or through gScoreContext. Layout sets the horizontal edges, then the prefix width, then
 * the staves, then the bars, each step reading what the earlier ones left in the record. Drawing,
 * hit testing and collision checks read that geometry, so they need a finished layout.
 */
#include "model/Line.h"

#include "foundation/Errors.h"
#include "foundation/Messages.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/BlockTable.h"
#include "model/ChunkStream.h"
#include "model/KindRegistry.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/ScoreItemHandler.h"
#include "model/StaffArray.h"
#include "model/StaffExtentMemo.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/EngraverSettings.h"
#include "notation/PitchSpeller.h"
#include "platform/File.h"
#include "platform/MulDiv.h"
#include "platform/gdi/ScreenDC.h"

#include <algorithm>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

namespace {

constexpr int kGlyphBrace = 62;
constexpr int kGlyphBracketLine = 188;
constexpr int kGlyphHookTop = 59;
constexpr int kGlyphHookBottom = 60;
// Of the bracket kinds only this one gets hook glyphs at its ends; DrawBracket gives other kinds
// except the brace the bare vertical line.
constexpr uint8_t kBracketHooked = 2;
// Marks a slot on a staff in the middle of a bracket that starts higher up. It keeps the slot
// taken so that a later bracket goes into the next one, while drawing, hit testing and margin
// measuring pass over it.
constexpr uint8_t kBracketContinued = 7;

CStaffArray* StavesOf(uint32_t handle)
{
    return static_cast<CStaffArray*>(CBlockTable::GetAddress(handle));
}

// Destroys the staff array behind a handle and gives its memory back. The handle leaves the table
// first, so nothing can look it up while the array is being destroyed. The caller must clear its
// own copy of the handle.
void FreeStaves(uint32_t handle)
{
    HGLOBAL block = CBlockTable::Remove(handle);
    if (!block)
        return;
    auto* staves = static_cast<CStaffArray*>(GlobalLock(block));
    staves->~CStaffArray();
    // Two unlocks balance two locks: the one just taken above and the one NewStaffArray left in
    // place when it made the block.
    GlobalUnlock(block);
    GlobalUnlock(block);
    GlobalFree(block);
}

// Edges are half open, so rectangles that only touch do not meet: one ending at x 10 and another
// starting at x 10 give false.
bool Meets(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The table of functions that lead from a line to its bars, tracks, page and neighbours. The table
// or a single entry may be null, so callers test both before a call.
const TBarScoreLinks* Links()
{
    return CBar::GetScoreLinks();
}

// Calls visit(item) for each live record of a track-bar until it gives true; true when it did.
template <class TVisit> bool AnyLiveItem(CTrkBar* trkBar, TVisit visit)
{
    // The data address is taken once for the whole walk, so visit must not add, remove or resize
    // records of this track-bar.
    if (!trkBar)
        return false;
    const int32_t end = trkBar->Items().FindEnd();
    unsigned char* data = trkBar->Items().GetData();
    if (!data)
        return false;
    for (int32_t offset = 0; offset >= 0 && offset < end;) {
        auto* item = reinterpret_cast<CBarItem*>(data + offset);
        const int16_t length = item->Header().length;
        // A length below the smallest bar item record, zero and negative included, would stall the
        // walk or send it backwards, so the walk ends there.
        if (length < int16_t(sizeof(TBarItemRec)))
            break;
        offset += length;
        if (!item->IsDeleted() && visit(*item))
            return true;
    }
    return false;
}

// The kinds of item that count for the room a staff needs above and below.
bool CountsForExtent(CBarItem& item)
{
    // These kinds count whatever they contain; an expression counts only if its print flag is set.
    if (item.IsNoteBound() || item.IsText() || item.IsDynamic() || item.IsTempo() ||
        item.IsChordSymbol() || item.IsOttava())
        return true;
    constexpr int kExpressionFlagsOffset = 14; // an expression's first own byte
    constexpr uint8_t kPrintText = 0x01;
    // The length is tested before the flag byte is read: byte 14 belongs to the record only when
    // the record is at least 15 bytes long.
    return item.IsExpression() && item.Header().length > kExpressionFlagsOffset &&
           (item.Bytes()[kExpressionFlagsOffset] & kPrintText) != 0;
}

} // namespace

// Turns the bytes at the given address into a line in place, through the kind registry. Nothing is
// allocated and the caller keeps owning the memory; the staff array comes from Init.
CLine* CLine::Construct(void* record)
{
    return static_cast<CLine*>(ConstructItemOfClass(kClassLine, record));
}

// Makes an empty staff array inside a movable global block and registers it. On success the block
// stays locked, which keeps the array at one address for as long as the handle lives; FreeStaves
// releases that lock. The result is 0 when the memory or the table entry cannot be had, and then
// nothing is left allocated.
uint32_t CLine::NewStaffArray()
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(CStaffArray));
    if (!block)
        return 0;
    void* place = GlobalLock(block);
    auto* staves = new (place) CStaffArray;
    const uint32_t handle = CBlockTable::Add(block);
    if (handle == 0) {
        staves->~CStaffArray();
        GlobalUnlock(block);
        GlobalFree(block);
    }
    return handle;
}

// Resets the line to defaults but keeps its place in the line array and, when it has one, its
// staff array, which is emptied and used again. The staves field is read before the wipe, so it
// must hold 0 or a proper handle when Init is called, not leftover bytes. False means that no
// staff array could be made.
bool CLine::Init(CPage* page)
{
    InitKind(kKind);
    SetLength(kRecordLength);
    TLineRec& rec = Rec();
    // These three values must outlast the memset below: the handle, or its array would leak, and
    // the index and last-element flag, which belong to the array slot and not to the content.
    const uint32_t staves = rec.staves;
    const int16_t index = rec.element.index;
    const uint8_t last = rec.element.flags & kArrayLast;
    std::memset(Bytes() + sizeof(TScoreItemRec), 0, kRecordLength - sizeof(TScoreItemRec));
    rec.element.index = index;
    rec.element.flags = last;
    if (staves && StavesOf(staves)) {
        StavesOf(staves)->RemoveAll();
        rec.staves = staves;
    } else {
        rec.staves = NewStaffArray();
    }
    // The link is the page index plus one, so that 0 can mean no page: page 0 is stored as 1.
    rec.pageLink = page ? uint32_t(page->GetIndex() + 1) : 0;
    rec.pageIndex = page ? page->GetIndex() : 0;
    rec.staffSize = 24;
    rec.staffSpace = 6;
    rec.prefix = 6;
    // In twentieths of a point, as LayoutStaves reads it when there is no page: 1440 / 20 gives
    // 72.
    rec.topOffset = 1440;
    return rec.staves != 0;
}

// Clearing the handle after the free makes a second call harmless to the array and lets a later
// Init make a new one.
void CLine::Release()
{
    FreeStaves(Rec().staves);
    Rec().staves = 0;
}

// Copies the content of this line into another that keeps its own index, last-element flag and
// staff array. False means the target has no array or the staves could not be copied; the record
// fields have been overwritten by then.
bool CLine::CopyTo(CLine& target) const
{
    const uint32_t targetStaves = target.Rec().staves;
    const int16_t index = target.Rec().element.index;
    const uint8_t last = target.Rec().element.flags & kArrayLast;
    std::memmove(target.Bytes(), Bytes(), kRecordLength);
    target.Rec().element.index = index;
    target.Rec().element.flags =
        static_cast<uint8_t>((target.Rec().element.flags & ~kArrayLast) | last);
    // The memmove put the source's handle into the target. It is replaced at once, as two records
    // owning one array would both free it.
    target.Rec().staves =
        targetStaves && StavesOf(targetStaves) ? targetStaves : target.NewStaffArray();
    CStaffArray* from = GetStaves();
    CStaffArray* to = target.GetStaves();
    if (!to)
        return false;
    if (!from)
        return to->SetSize(0);
    return from->CopyTo(*to);
}

int32_t CLine::GetTotalSize() const
{
    CStaffArray* staves = GetStaves();
    return kRecordLength + (staves ? staves->GetDataSize() : 0);
}

CStaffArray* CLine::GetStaves() const
{
    return Rec().staves ? StavesOf(Rec().staves) : nullptr;
}

// Asks the link table first and falls back on the current page of the score context, so the result
// may be null and callers must be ready for that.
CPage* CLine::GetPage() const
{
    const TBarScoreLinks* links = Links();
    if (links && links->getPage)
        return links->getPage(const_cast<CLine&>(*this));
    return gScoreContext.page;
}

// n counts from the start of this system and is turned into an index in the whole score: with
// firstBar 12, n 3 gives bar 15. An n outside the system gives null.
CBar* CLine::GetBar(int n) const
{
    const TBarScoreLinks* links = Links();
    if (!links || !links->getBar || n < 0 || n >= Rec().barCount)
        return nullptr;
    return links->getBar(static_cast<int16_t>(Rec().firstBar + n));
}

// Makes this line and its page the current ones and sets the artist's zoom to match. A page
// already current stays so when the line finds none of its own, and without a document the zoom is
// 100.
void CLine::MakeCurrent()
{
    gScoreContext.line = this;
    if (CPage* page = GetPage())
        gScoreContext.page = page;
    if (gCurrentArtist)
        gCurrentArtist->SetZoom(gScoreContext.document ? gScoreContext.zoom : 100);
}

// ---- staves ------------------------------------------------------------------------------------

CStaff* CLine::GetStaff(int16_t index) const
{
    CStaffArray* staves = GetStaves();
    if (!staves || staves->GetCount() == 0)
        return nullptr;
    const int16_t count = staves->GetCount();
    if (index == kFirstVisibleStaff)
        index = static_cast<int16_t>(GetFirstVisibleStaff());
    else if (index == kLastVisibleStaff)
        index = static_cast<int16_t>(GetLastVisibleStaff());
    else if (index < 0)
        index = 0;
    else if (index >= count)
        index = static_cast<int16_t>(count - 1);
    return static_cast<CStaff*>(staves->GetElement(index));
}

int CLine::CountVisibleStaves() const
{
    CStaffArray* staves = GetStaves();
    int visible = 0;
    for (int16_t i = 0; staves && i < staves->GetCount(); ++i)
        if (static_cast<CStaff*>(staves->GetElement(i))->IsVisible())
            ++visible;
    return visible;
}

// Gives 0 also when no staff is visible, so the result alone does not prove that staff 0 is shown.
// GetLastVisibleStaff behaves the same way.
int CLine::GetFirstVisibleStaff() const
{
    CStaffArray* staves = GetStaves();
    for (int16_t i = 0; staves && i < staves->GetCount(); ++i)
        if (static_cast<CStaff*>(staves->GetElement(i))->IsVisible())
            return i;
    return 0;
}

int CLine::GetLastVisibleStaff() const
{
    CStaffArray* staves = GetStaves();
    for (int16_t i = staves ? int16_t(staves->GetCount() - 1) : int16_t(-1); i >= 0; --i)
        if (static_cast<CStaff*>(staves->GetElement(i))->IsVisible())
            return i;
    return 0;
}

void CLine::GetStaffClefKey(int16_t index, int& clef, int& key) const
{
    CStaff* staff = GetStaff(index);
    clef = staff ? staff->GetClef() : 0;
    key = staff ? staff->GetKey() : 0;
}

// Marks one staff and unmarks the others; -1 marks them all. Draw sets the same marks anew,
// according to which staves it painted.
void CLine::SelectStaff(int16_t index)
{
    CStaffArray* staves = GetStaves();
    for (int16_t i = 0; staves && i < staves->GetCount(); ++i)
        static_cast<CStaff*>(staves->GetElement(i))->SetMarked(index == -1 || i == index);
}

// Puts an initialised staff before the given index, clamped to 0 up to the count, then brings
// numbers and positions up to date. Inserting can move the elements, so staff pointers taken
// earlier should be fetched again.
bool CLine::InsertStaff(int16_t index)
{
    CStaffArray* staves = GetStaves();
    if (!staves)
        return false;
    index = std::clamp<int16_t>(index, 0, staves->GetCount());
    void* place = staves->InsertEmpty(index);
    if (!place)
        return false;
    auto* staff = static_cast<CStaff*>(place);
    staff->Init();
    RenumberStaves();
    // The top staff has no distance above it. The staff that was on top until now has moved to
    // second place and probably carries 0, so it is given the default distance to keep the two
    // apart.
    if (index == 0) {
        staff->SetDistance(0);
        if (staves->GetCount() > 1)
            GetStaff(1)->SetDistance(static_cast<int16_t>(gEngraver->m_staffSpace + 480));
    }
    LayoutStaves();
    return true;
}

void CLine::DeleteStaff(int16_t index)
{
    CStaffArray* staves = GetStaves();
    if (!staves || index < 0 || index >= staves->GetCount())
        return;
    staves->RemoveAt(index);
    RenumberStaves();
    LayoutStaves();
}

// Restores what must hold after the array changes: staffCount equals the array's count, each staff
// knows its index, and only the bottom one carries the last-element flag. Brackets reaching past
// the bottom are cut: with four staves, a span of 3 on staff 2 becomes 1.
void CLine::RenumberStaves()
{
    CStaffArray* staves = GetStaves();
    const int16_t count = staves ? staves->GetCount() : 0;
    Rec().staffCount = count;
    for (int16_t i = 0; i < count; ++i) {
        auto* staff = static_cast<CStaff*>(staves->GetElement(i));
        staff->SetIndex(i);
        staff->SetLastElement(i == count - 1);
        for (int slot = 0; slot < 4; ++slot) {
            TBracketSlot bracket = staff->GetBracket(slot);
            if (i + bracket.span > count - 1) {
                bracket.span = static_cast<uint8_t>(count - 1 - i);
                staff->SetBracket(slot, bracket);
            }
        }
    }
}

// Adds a bracket or brace over the staves first to last, or joins their barlines. It does nothing
// when first is out of range or its four slots are taken; last is clamped to the staves there are.
void CLine::AddBracket(int kind, int first, int last, bool recalc)
{
    const int count = GetStaffCount();
    if (first < 0 || first >= count)
        return;
    last = std::clamp(last, first, count - 1);
    // The flag on a staff joins it to the one below, so it is set on all but the last of the
    // group. Clearing it on the staff above separates the group from what stands over it.
    if (kind == kJoinBarlines) {
        for (int i = first; i < last; ++i)
            GetStaff(int16_t(i))->SetFlagA(kStaffAJoined, true);
        if (first > 0)
            GetStaff(int16_t(first - 1))->SetFlagA(kStaffAJoined, false);
        return;
    }
    CStaff* staff = GetStaff(int16_t(first));
    int slot = 0;
    while (slot < 4 && staff->GetBracket(slot).kind != 0)
        ++slot;
    if (slot == 4)
        return;
    const int16_t width = kind == kBracketBrace ? 140 : 100;
    int base;
    // Each new bracket goes to the left of those already there. In a free first slot that means
    // left of the leftmost bracket that starts on a staff above and reaches this one. A lone brace
    // gets x -140; a bracket added to the next slot of that staff then gets -140 - 100 = -240.
    if (slot > 0) {
        base = staff->GetBracket(slot - 1).x;
    } else {
        base = 0;
        for (int i = 0; i < first; ++i) {
            CStaff* above = GetStaff(int16_t(i));
            for (int s = 0; s < 4; ++s) {
                const TBracketSlot other = above->GetBracket(s);
                if (other.kind != 0 && i + other.span >= first)
                    base = std::min<int>(base, other.x);
            }
        }
    }
    TBracketSlot bracket{};
    bracket.kind = static_cast<uint8_t>(kind);
    bracket.span = static_cast<uint8_t>(last - first);
    bracket.width = width;
    bracket.x = static_cast<int16_t>(base - width);
    staff->SetBracket(slot, bracket);
    TBracketSlot continued = bracket;
    continued.kind = kBracketContinued;
    continued.span = 0;
    // For staves 2 to 5 the span is 3 and staves 3 and 4 get the continued mark.
    for (int i = first + 1; i < last; ++i)
        GetStaff(int16_t(i))->SetBracket(slot, continued);
    if (recalc)
        CalcLeftMargin();
}

void CLine::SetStaffSizes(int percent)
{
    SizeStaves([percent](const CStaff&) { return percent; });
}

// Applies each staff's present percentage to it again, then renews the line's common staff space
// and height and the whole layout.
void CLine::RescaleStaves()
{
    SizeStaves([](const CStaff& staff) { return staff.GetSizePercent(); });
}

// Sets every staff's size by the given rule, then takes the line's staff space and height from the
// largest staff that is not a tablature. If all are tablatures, staff 0 decides.
void CLine::SizeStaves(const std::function<int(const CStaff&)>& sizeOf)
{
    CStaffArray* staves = GetStaves();
    if (!staves || staves->GetCount() == 0)
        return;
    int space = 0, size = 0;
    for (int16_t i = 0; i < staves->GetCount(); ++i) {
        auto* staff = static_cast<CStaff*>(staves->GetElement(i));
        staff->SetSizePercent(sizeOf(*staff));
        if (!staff->IsTablature() && staff->GetLineSpacing() > space) {
            space = staff->GetLineSpacing();
            size = staff->GetStaffHeight();
        }
    }
    if (space == 0) {
        space = GetStaff(0)->GetLineSpacing();
        size = GetStaff(0)->GetStaffHeight();
    }
    // Stored before Layout because CalcPrefixWidth reads staffSpace before LayoutStaves works it
    // out again.
    Rec().staffSpace = static_cast<int16_t>(space);
    Rec().staffSize = static_cast<int16_t>(size);
    Layout();
}

// Stores the distance only; the caller has to lay the staves out afterwards to see it take effect.
void CLine::SetStaffDistance(int16_t index, int16_t distance)
{
    CStaff* staff = GetStaff(index);
    if (staff)
        staff->SetDistance(distance);
}

// Gives the visible staff containing the point, or else the one whose middle is nearest in height.
// The upper one wins a tie, and 0 is the answer when no staff is visible.
int CLine::FindStaffAt(int x, int y) const
{
    CStaffArray* staves = GetStaves();
    int nearest = 0;
    int best = -1;
    for (int16_t i = 0; staves && i < staves->GetCount(); ++i) {
        auto* staff = static_cast<CStaff*>(staves->GetElement(i));
        if (!staff->IsVisible())
            continue;
        if (x >= staff->GetLeft() && x < staff->GetRight() && y >= staff->GetTop() &&
            y < staff->GetBottom())
            return i;
        const int distance = std::abs(y - staff->GetMiddleY());
        if (best < 0 || distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

// Shows the staves that have something in them on this system and hides the rest. A staff has
// content when any live record in its bars is not a data item; the bar loop stops at the first bar
// where one is found.
void CLine::AutoHideStaves()
{
    const TBarScoreLinks* links = Links();
    const int16_t count = GetStaffCount();
    if (count == 0)
        return;
    std::vector<bool> content(std::size_t(count), false);
    for (int16_t i = 0; i < count; ++i) {
        for (int n = 0; links && links->getTrkBar && n < Rec().barCount && !content[std::size_t(i)];
             ++n)
            content[std::size_t(i)] = AnyLiveItem(links->getTrkBar(i, int16_t(Rec().firstBar + n)),
                                                  [](CBarItem& item) { return !item.IsData(); });
    }
    // The pair rule reads content and writes shown, so a staff shown only for its partner's sake
    // cannot make yet another staff appear.
    std::vector<bool> shown = content;
    for (int16_t i = 0; i + 1 < count; ++i) {
        if (GetStaff(i)->GetBracket(0).kind != kBracketBrace || !links || !links->getTrack)
            continue;
        CTrack* upper = links->getTrack(i);
        CTrack* lower = links->getTrack(int16_t(i + 1));
        // A braced pair with clefs 0 and 1 stays together: music in either staff shows both.
        if (upper && lower && upper->GetClef() == 0 && lower->GetClef() == 1 &&
            (content[std::size_t(i)] || content[std::size_t(i + 1)]))
            shown[std::size_t(i)] = shown[std::size_t(i + 1)] = true;
    }
    // A system without any content keeps its first staff, so that it does not vanish from the
    // page.
    if (std::find(shown.begin(), shown.end(), true) == shown.end())
        shown[0] = true;
    for (int16_t i = 0; i < count; ++i)
        GetStaff(i)->SetVisible(shown[std::size_t(i)]);
    LayoutStaves();
}

// Gives the top edge for kFirstVisibleStaff and the bottom edge for any other index, widened to
// take in the items that stick out. The collector, when given, receives the staff's own strip
// first and the item rectangles after it; PushApart relies on that order.
int CLine::GetStaffExtent(int16_t index, std::vector<RECT>* collector)
{
    CStaff* staff = GetStaff(index);
    if (!staff)
        return 0;
    CPage* page = GetPage();
    const int margin = page ? page->ToDeviceUnits(page->Rec().staffSpacing / 2) : 0;
    int top = staff->GetTop() - margin;
    int bottom = staff->GetBottom() + margin;
    if (collector) {
        collector->clear();
        collector->push_back(RECT{Rec().left, top, Rec().right, bottom});
    }
    if (staff->IsVisible()) {
        std::vector<RECT> items;
        CStaffExtentMemo* memo = CStaffExtentMemo::Current();
        // Measuring walks every bar of the staff, so the rectangles are taken from the memo if it
        // has them and stored there after a fresh measurement.
        if (!memo || !memo->Find(*this, *staff, items)) {
            MeasureStaffItems(*staff, items);
            if (memo)
                memo->Store(*this, *staff, items);
        }
        for (const RECT& bounds : items) {
            top = std::min<int>(top, bounds.top);
            bottom = std::max<int>(bottom, bounds.bottom);
        }
        if (collector)
            collector->insert(collector->end(), items.begin(), items.end());
    }
    return index == kFirstVisibleStaff ? top : bottom;
}

void CLine::MeasureStaffItems(CStaff& staff, std::vector<RECT>& rects)
{
    const TBarScoreLinks* links = Links();
    if (!links || !links->getTrkBar)
        return;
    // Item bounds are asked for with this line, staff, bar and track-bar current. The saver puts
    // the caller's context back on leaving.
    CScoreContextSaver saver;
    gScoreContext.line = this;
    gScoreContext.staff = &staff;
    const int spacing = staff.GetLineSpacing();
    for (int n = 0; n < Rec().barCount; ++n) {
        const int16_t barIndex = int16_t(Rec().firstBar + n);
        CTrkBar* trkBar = links->getTrkBar(staff.GetIndex(), barIndex);
        if (!trkBar)
            continue;
        trkBar->MakeCurrent();
        gScoreContext.bar = links->getBar ? links->getBar(barIndex) : nullptr;
        AnyLiveItem(trkBar, [&](CBarItem& item) {
            if (!item.IsShown() || !CountsForExtent(item) || item.IsCrossStaff())
                return false;
            RECT bounds;
            item.GetBounds(bounds);
            // Only a rectangle empty in both directions is dropped; a flat one with some width
            // still takes room.
            if (bounds.right <= bounds.left && bounds.bottom <= bounds.top)
                return false;
            // One staff space of air above and below, so that items of neighbouring systems do not
            // end up touching.
            bounds.top -= spacing;
            bounds.bottom += spacing;
            rects.push_back(bounds);
            // False keeps the walk going, as AnyLiveItem would stop at the first true.
            return false;
        });
    }
}

// Gives the deepest collision between two sets of rectangles, not their sum, as one shift by that
// amount clears all pairs. A rectangle above ending at 40 and one below starting at 35, sharing
// some x, give 5. Empty sets give 0.
int CLine::Overlap(const std::vector<RECT>& above, const std::vector<RECT>& below)
{
    // Mostly nothing above reaches as low as the highest top below: no pair needs a look then.
    int lowestBottom = INT32_MIN;
    for (const RECT& a : above)
        lowestBottom = std::max<int>(lowestBottom, a.bottom);
    int highestTop = INT32_MAX;
    for (const RECT& b : below)
        highestTop = std::min<int>(highestTop, b.top);
    if (lowestBottom <= highestTop)
        return 0;
    int overlap = 0;
    for (const RECT& a : above)
        for (const RECT& b : below)
            if (a.left < b.right && b.left < a.right && a.bottom > b.top)
                overlap = std::max<int>(overlap, a.bottom - b.top);
    return overlap;
}

// Moves this system down until its items clear those of the system above, or the page's text when
// it is the first on its page. It only ever adds distance, and both neighbours must have been laid
// out before, as their present geometry is compared.
void CLine::PushApart()
{
    CPage* page = GetPage();
    if (!page)
        return;
    std::vector<RECT> above;
    std::vector<RECT> below;
    const int first = Rec().systemFlags & kLineFirstOnPage ? 0 : -1;
    const TBarScoreLinks* links = Links();
    CLine* previous =
        GetIndex() > 0 && links && links->getLine ? links->getLine(GetIndex() - 1) : nullptr;
    if (first == 0 || !previous || previous->Rec().pageIndex != Rec().pageIndex)
        page->GetTextExtent(&above, true);
    else
        previous->GetStaffExtent(kLastVisibleStaff, &above);
    GetStaffExtent(kFirstVisibleStaff, &below);
    if (!above.empty())
        above.erase(above.begin()); // the strips themselves never collide
    if (!below.empty())
        below.erase(below.begin());
    const int overlap = Overlap(above, below);
    if (overlap <= 0)
        return;
    const int units = page->FromDeviceUnits(overlap);
    // The later systems on the page move by the same amount, which keeps the gaps between them as
    // they were.
    for (int n = 0; n < page->GetLineCount(); ++n) {
        CLine* line = page->GetLine(n);
        if (!line || line->GetIndex() < GetIndex())
            continue;
        line->Rec().topOffset = static_cast<int16_t>(line->Rec().topOffset + units);
        line->LayoutStaves();
    }
}

// Gives the height in page units, but also changes the staves: the top staff and the hidden ones
// have their distance set to 0. Visible staves with distances 1500, 1600 and 1700 give 0 + 1600 +
// 1700, plus the system space and 480.
int CLine::CalcHeight()
{
    CStaffArray* staves = GetStaves();
    int height = 0;
    for (int16_t i = 0; staves && i < staves->GetCount(); ++i) {
        auto* staff = static_cast<CStaff*>(staves->GetElement(i));
        if (i == 0 || !staff->IsVisible())
            staff->SetDistance(0);
        if (staff->IsVisible())
            height += staff->GetDistance();
    }
    return height + gEngraver->m_systemSpace + 480;
}

// ---- layout ------------------------------------------------------------------------------------

void CLine::Layout()
{
    if (CPage* page = GetPage()) {
        const RECT margins = page->GetMarginRect();
        Rec().left = margins.left + page->ToDeviceUnits(Rec().leftIndent);
        Rec().right = margins.right + page->ToDeviceUnits(Rec().rightOffset);
    }
    CalcPrefixWidth();
    LayoutStaves();
    Justify();
}

// Works out the room for clef, key and meter before the first bar. All staves share one prefix, so
// the widest key signature counts and a single staff showing a clef or meter is enough to reserve
// its room.
void CLine::CalcPrefixWidth()
{
    CStaffArray* staves = GetStaves();
    int keys = 0;
    bool clef = false;
    bool meter = false;
    bool allSmallClefs = true;
    for (int16_t i = 0; staves && i < staves->GetCount(); ++i) {
        auto* staff = static_cast<CStaff*>(staves->GetElement(i));
        if (staff->ShowsKeys() && !staff->SuppressesStartKey() && staff->GetKey() < 15)
            keys = std::max<int>(keys, CPitchSpeller::GetAccidentalCount(int16_t(staff->GetKey())));
        if (staff->ShowsStartClef()) {
            clef = true;
            if (staff->GetClef() != 11 && staff->GetClef() != 12)
                allSmallClefs = false;
        }
        if (staff->ShowsStartMeter())
            meter = true;
    }
    // The clef room shrinks only if every start clef shown is of kind 11 or 12; one other clef
    // needs the full width.
    const int reduce = clef && allSmallClefs ? 180 : 0;
    int clefKey = 0;
    if (clef)
        clefKey = gEngraver->m_barlineToClef - reduce +
                  (meter || keys != 0 ? gEngraver->m_clefToOther : gEngraver->m_clefToNote);
    if (keys != 0)
        clefKey += keys * 120 + gEngraver->m_keyToOther;
    int meterRoom = 0;
    if (meter) {
        CBar* first = GetBar(0);
        meterRoom = (first ? first->GetMeterWidth() : 0) + gEngraver->m_meterToOther;
    }
    const int space = std::max<int>(1, Rec().staffSpace);
    TLineRec& rec = Rec();
    // The sums are in 120ths of a staff space and become drawing units here: two accidentals are
    // 240, which at a staff space of 6 make 12.
    rec.clefKeyPrefix = static_cast<int16_t>(MulDiv(clefKey, space, 120));
    rec.meterPrefix = static_cast<int16_t>(MulDiv(meterRoom, space, 120));
    rec.prefix = static_cast<int16_t>(rec.clefKeyPrefix + rec.meterPrefix);
    rec.barsX = static_cast<int16_t>(rec.left + rec.prefix);
}

// Places the visible staves from the top offset downwards and derives the system's top, bottom,
// staff space and staff height from them. Hidden staves are numbered but keep their old geometry
// and add no distance.
void CLine::LayoutStaves()
{
    TLineRec& rec = Rec();
    CStaffArray* staves = GetStaves();
    CPage* page = GetPage();
    int space = 0;
    int size = rec.staffSize;
    int y = page ? page->UnitsToY(rec.topOffset) : rec.topOffset / 20;
    bool first = true;
    int top = 0, bottom = 0;
    const int width = rec.right - rec.left;
    const int16_t count = staves ? staves->GetCount() : 0;
    for (int16_t i = 0; i < count; ++i) {
        auto* staff = static_cast<CStaff*>(staves->GetElement(i));
        staff->SetIndex(i);
        if (!staff->IsVisible())
            continue;
        if (!first)
            y += page ? page->ToDeviceUnits(staff->GetDistance()) : staff->GetDistance() / 20;
        const int spacing = staff->GetLineSpacing();
        staff->SetGeometry(rec.left, y + 2 * spacing, width);
        int staffTop = staff->GetTop();
        int staffBottom = staff->GetBottom();
        // True when exactly one line bit is set: 4 & 3 is 0, while 6 & 5 is 4. The edges of such a
        // staff are pulled in by two spaces each, so that the system's barline and brackets do not
        // reach into the empty area around the single line.
        if (static_cast<uint16_t>(staff->Rec().lineMask) != 0 &&
            (staff->Rec().lineMask & (staff->Rec().lineMask - 1)) == 0) {
            staffTop += 2 * spacing;
            staffBottom -= 2 * spacing;
        }
        if (first)
            top = staffTop;
        bottom = staffBottom;
        first = false;
        if (spacing > space && !staff->IsTablature()) {
            space = spacing;
            size = staff->GetStaffHeight();
        }
    }
    if (space == 0 && count > 0) {
        space = GetStaff(0)->GetLineSpacing();
        size = GetStaff(0)->GetStaffHeight();
    }
    if (space > 0) {
        rec.staffSpace = static_cast<int16_t>(space);
        rec.staffSize = static_cast<int16_t>(size);
    }
    if (count > 0) {
        rec.top = top;
        // A system of one single-line staff may come out with no height, so at least one unit is
        // kept.
        rec.bottom = bottom > top ? bottom : top + 1;
    }
    // With more than one track the single-track switch is turned off; while it is on, Draw leaves
    // out the opening barline.
    if (CScore* score = gScoreContext.score; score && score->GetTrackCount() > 1)
        score->Switches().singleTrack = 0;
}

// Shares the room between barsX and the right edge among the bars in proportion to their needs.
// With barsX 50, 600 available and needs of 100 and 200, the barlines fall at 50 + 200 = 250 and
// 50 + 600 = 650. Bars folded into a multi-bar rest take no share.
void CLine::Justify()
{
    TLineRec& rec = Rec();
    const int space = std::max<int>(1, rec.staffSpace);
    const int count = rec.barCount;
    int64_t weight = 0;
    for (int n = 0; n < count; ++n) {
        CBar* bar = GetBar(n);
        if (bar && !(bar->Rec().barFlags & kBarInMultiRest))
            weight += bar->Rec().width + MulDiv(bar->Rec().prefixWidth, 120, space);
    }
    // Zero would divide by nothing below, and a sum beyond 32 bits would not fit the int arguments
    // of MulDiv.
    if (weight <= 0 || weight > INT32_MAX) {
        if (count > 0)
            Trace("No Bars");
        return;
    }
    // Room kept free after the last bar for the courtesy signs announcing the next system, with
    // one staff space of padding, plus the line's own end space. A courtesy width of 240 and no
    // end space make 360, or 18 units at a space of 6.
    int extra = 0;
    CBar* lastBar = GetBar(count - 1);
    if (lastBar && (lastBar->Rec().barFlags & kBarCourtesy))
        extra = GetCourtesyWidth();
    if (extra != 0)
        extra += 120;
    extra += rec.endSpace;
    extra = extra * space / 120;
    const int available = rec.right - rec.barsX - extra;
    // Each barline stands where the needs before it put it, rounded once: rounding each bar's
    // width instead would let the errors add up along the system, and a system drawn at another
    // zoom would have its barlines a pixel or two elsewhere.
    int64_t needsBefore = 0;
    int x = rec.barsX;
    CBar* lastShown = nullptr;
    for (int n = 0; n < count; ++n) {
        CBar* bar = GetBar(n);
        if (!bar)
            continue;
        bar->SetLeft(x);
        if (bar->Rec().barFlags & kBarInMultiRest) {
            bar->SetWidth(1);
            bar->SetNoteWidth(1);
            continue;
        }
        // The need is added before CalcPrefixWidth runs on this bar, so that the running sum is
        // made of the same prefix widths as the total weight.
        needsBefore += bar->Rec().width + MulDiv(bar->Rec().prefixWidth, 120, space);
        const int right =
            rec.barsX + MulDiv(static_cast<int>(needsBefore), available, static_cast<int>(weight));
        const int width = right - x;
        bar->SetWidth(static_cast<int16_t>(width));
        bar->CalcPrefixWidth();
        x = right;
        lastShown = bar;
    }
    // The last bar shown is closed exactly on the right end of the available room.
    if (lastShown) {
        lastShown->SetWidth(static_cast<int16_t>(rec.barsX + available - lastShown->GetLeft()));
        lastShown->CalcPrefixWidth();
    }
    // Folded bars at the end of the system are set one unit apart, just inside its right end, the
    // last one rightmost: with the end at 650 they get 649, 648 and so on. Bar 0 is never moved.
    int back = 1;
    for (int n = count - 1; n > 0; --n) {
        CBar* bar = GetBar(n);
        if (!bar || !(bar->Rec().barFlags & kBarInMultiRest))
            break;
        bar->SetLeft(rec.barsX + available - back++);
    }
}

// Measures brackets and track names, reserves the margin they need left of the staves and lays the
// line out again. Brackets are measured from the present left edge, so the line must have been
// laid out once before.
void CLine::CalcLeftMargin()
{
    CScoreContextSaver saver;
    MakeCurrent();
    // Names and bracket glyphs are measured as the screen measures them, also when no page is
    // being drawn (a task run without a window on the score, a script): measured on nothing they
    // would take no room, and the names would run into the brackets and staves.
    std::optional<CDrawingScope> measuring;
    if (!gCurrentDC)
        measuring.emplace(GetScreenDC());
    CPage* page = GetPage();
    int bracketRoom = 0;
    const int16_t count = GetStaffCount();
    for (int16_t i = 0; i < count; ++i) {
        for (int slot = 0; slot < 4; ++slot) {
            const TBracketSlot bracket = GetStaff(i)->GetBracket(slot);
            if (bracket.kind == 0 || bracket.kind == kBracketContinued)
                continue;
            const RECT rect = GetBracketRect(i, slot);
            if (rect.right <= rect.left && rect.bottom <= rect.top)
                continue;
            const int points = Rec().left - rect.left;
            // Without a page a drawing unit counts as 20 page units, the reverse of the division
            // by 20 in LayoutStaves.
            bracketRoom = std::max(bracketRoom, page ? page->FromDeviceUnits(points) : points * 20);
        }
    }
    // The widest name shown here, in page units, with room to spare and less its own offset.
    int nameRoom = 0;
    const CScore* score = gScoreContext.score;
    const bool firstSystem = GetIndex() == 0;
    for (int16_t i = 0; score && i < std::min<int16_t>(count, score->GetTrackCount()); ++i) {
        const CTrack* track = score->GetTrack(i);
        if (!track || !GetStaff(i)->IsVisible() || !track->ShowsName(firstSystem) ||
            track->GetNameText(firstSystem)[0] == 0)
            continue;
        const RECT rect = track->GetNameRect(firstSystem);
        const int points = rect.right - rect.left;
        const int width = page ? page->FromDeviceUnits(points) : points * 20;
        nameRoom = std::max(nameRoom, width + 60 - track->GetNameX(firstSystem));
    }
    // Draw centres names at nameMargin left of the staves, so half the name room lies on each side
    // of that point. A name room of 1000 and a bracket room of 240 give a margin of 740 and an
    // indent of at least 1240. The indent only grows here; a wider one already set is kept.
    Rec().nameMargin = static_cast<int16_t>(nameRoom / 2 + bracketRoom);
    Rec().leftIndent =
        std::max<int16_t>(Rec().leftIndent, static_cast<int16_t>(Rec().nameMargin + nameRoom / 2));
    Layout();
}

// Drops any stretching of single bars by going back to their minimum widths, which Justify then
// spreads over the system. The result is true in all cases.
bool CLine::ResetBarWidths(bool invalidate)
{
    for (int n = 0; n < Rec().barCount; ++n)
        if (CBar* bar = GetBar(n))
            bar->Rec().width = bar->Rec().minWidth;
    Justify();
    if (invalidate)
        Invalidate();
    return true;
}

// The signs shown at the end of this system belong to the first bar of the next one, so that bar
// is asked for the width. The last system has none.
int CLine::GetCourtesyWidth() const
{
    const TBarScoreLinks* links = Links();
    if (IsLastElement() || !links || !links->getLine)
        return 0;
    CLine* next = links->getLine(GetIndex() + 1);
    CBar* first = next ? next->GetBar(0) : nullptr;
    return first ? first->CalcCourtesyWidth() : 0;
}

// Raw gives the stored count. Otherwise bars folded into a multi-bar rest are left out, and
// counting ends at a missing bar or after the last bar of the score.
int CLine::CountShownBars(bool raw) const
{
    if (raw)
        return Rec().barCount;
    int shown = 0;
    for (int n = 0; n < Rec().barCount; ++n) {
        CBar* bar = GetBar(n);
        if (!bar)
            break;
        if (!(bar->Rec().barFlags & kBarInMultiRest))
            ++shown;
        if (bar->IsLastElement())
            break;
    }
    return shown;
}

void CLine::GetBounds(RECT& bounds) const
{
    bounds = RECT{Rec().left, Rec().top, Rec().right, Rec().bottom};
}

// Gives the staff on which the bracket under the point starts, with its slot in gHitPart, or -1,
// which leaves gHitPart as it was. An artist and a drawing context must be current, as brackets
// have no width without them.
int CLine::HitTestBracket(int x, int y) const
{
    for (int16_t i = 0; i < GetStaffCount(); ++i) {
        for (int slot = 0; slot < 4; ++slot) {
            const uint8_t kind = GetStaff(i)->GetBracket(slot).kind;
            if (kind == 0 || kind == kBracketContinued)
                continue;
            const RECT rect = GetBracketRect(i, slot);
            if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) {
                gHitPart = static_cast<int16_t>(slot);
                return i;
            }
        }
    }
    return -1;
}

// ---- drawing -----------------------------------------------------------------------------------

RECT CLine::GetBracketRect(int16_t index, int slot) const
{
    RECT rect{0, 0, 0, 0};
    CStaff* staff = GetStaff(index);
    if (!staff || index >= GetStaffCount())
        return rect;
    const TBracketSlot bracket = staff->GetBracket(slot);
    const int lastCovered = std::min<int>(index + bracket.span, GetStaffCount() - 1);
    CStaff* firstVisible = nullptr;
    CStaff* lastVisible = nullptr;
    for (int i = index; i <= lastCovered; ++i) {
        CStaff* covered = GetStaff(int16_t(i));
        if (!covered->IsVisible())
            continue;
        if (!firstVisible)
            firstVisible = covered;
        lastVisible = covered;
    }
    if (!firstVisible)
        return rect;
    // A brace joins the staves of one instrument: with only one of them shown on this system
    // (the others hidden) there is nothing to join, and no brace is drawn.
    if (bracket.kind == kBracketBrace && firstVisible == lastVisible && bracket.span > 0)
        return rect;
    rect.top = firstVisible->GetTop() + staff->ToDeviceUnits(bracket.topExtension);
    // For the bottom staff the system's own bottom is taken, which LayoutStaves has already pulled
    // in for a staff of one line.
    const int bottom = lastVisible->IsLastElement() ? Rec().bottom : lastVisible->GetBottom();
    rect.bottom = bottom + staff->ToDeviceUnits(bracket.bottomExtension);
    int glyphWidth = 0;
    int x = bracket.x;
    CArtist* artist = gCurrentArtist;
    if (bracket.kind == kBracketBrace) {
        x -= 20;
        if (artist && gCurrentDC) {
            artist->PushFont();
            artist->SetMusicFont((rect.bottom - rect.top + 1) / 4);
            glyphWidth = artist->GetCharWidth(kGlyphBrace) + 1;
            artist->PopFont();
        }
    } else {
        x -= 10;
        if (artist && gCurrentDC) {
            artist->PushFont();
            artist->SetMusicFont(staff->GetStaffHeight());
            glyphWidth = artist->GetCharWidth(kGlyphBracketLine) + 1;
            artist->PopFont();
        }
    }
    // The right edge is fixed and a wider glyph grows to the left. A brace with x -140 and width
    // 140 ends at -160 + 140, 20 page units left of the staff; another bracket with x -100 and
    // width 100 ends 10 units left of it.
    rect.left = staff->GetLeft() + staff->ToDeviceUnits(x) + staff->ToDeviceUnits(bracket.width) -
                glyphWidth;
    rect.right = rect.left + glyphWidth;
    return rect;
}

void CLine::DrawBracket(int16_t index, int slot)
{
    CArtist* artist = gCurrentArtist;
    CStaff* staff = GetStaff(index);
    if (!artist || !staff)
        return;
    RECT rect = GetBracketRect(index, slot);
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    const uint8_t kind = staff->GetBracket(slot).kind;
    if (kind == kBracketBrace) {
        rect.bottom += staff->Rec().pen - 1;
        artist->DrawBrace(rect);
        return;
    }
    artist->SetMusicFont(staff->GetStaffHeight());
    artist->DrawBarline(rect.left, rect.top, rect.bottom, 8, 0);
    if (kind == kBracketHooked) {
        artist->DrawMappedGlyph(rect.left, rect.top, kGlyphHookTop);
        artist->DrawMappedGlyph(rect.left, rect.bottom, kGlyphHookBottom);
    }
}

void CLine::DrawBrackets(int16_t index)
{
    CStaff* staff = GetStaff(index);
    for (int slot = 0; staff && slot < 4; ++slot) {
        const uint8_t kind = staff->GetBracket(slot).kind;
        if (kind != 0 && kind != kBracketContinued)
            DrawBracket(index, slot);
    }
}

// Paints the system with the current artist: the opening barline, then for each staff its
// brackets, lines, start meter, handles and name. Staves outside the update rectangle are skipped
// and left unmarked; a null update rectangle means that everything is painted.
void CLine::Draw()
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    StepBusyCursor();
    const TLineRec& rec = Rec();
    const int16_t count = GetStaffCount();
    if (count == 0)
        return;
    // The opening barline runs from the first staff that shows barlines to the last visible
    // staff; a staff with lines but no barlines above it means there is none.
    int firstBarlineStaff = -1;
    for (int16_t i = 0; i < count; ++i) {
        CStaff* staff = GetStaff(i);
        if (!staff->IsVisible())
            continue;
        if (staff->ShowsBarlines()) {
            firstBarlineStaff = i;
            break;
        }
        if (staff->Rec().lineMask != 0)
            break;
    }
    const CScore* score = gScoreContext.score;
    if (firstBarlineStaff >= 0 && !(score && score->Switches().singleTrack)) {
        artist->SetMusicFont(rec.staffSize);
        CStaff* last = GetStaff(kLastVisibleStaff);
        artist->DrawBarline(rec.left, GetStaff(int16_t(firstBarlineStaff))->GetTop(),
                            last->GetBottom(), 0, 0);
    }
    artist->SetMusicFont(GetStaff(0)->GetStaffHeight());
    const int meterX = GetMeterX();
    CBar* firstBar = GetBar(0);
    const RECT* update = GetUpdateRect();
    for (int16_t i = 0; i < count; ++i) {
        CStaff* staff = GetStaff(i);
        staff->SetMarked(false);
        // Done before the visibility test, since a bracket that starts on a hidden staff may cover
        // visible ones.
        DrawBrackets(i);
        if (!staff->IsVisible())
            continue;
        const int height = staff->GetBottom() - staff->GetTop();
        CPage* page = GetPage();
        const int reach = page ? page->ToDeviceUnits(1440) : 72;
        // The staff is stretched by its own height above and below, and by 1440 page units to the
        // left where names and brackets stand, so that a change in those areas repaints it too.
        const RECT stretched{staff->GetLeft() - reach, staff->GetTop() - height, staff->GetRight(),
                             staff->GetBottom() + height};
        if (update && !Meets(stretched, *update))
            continue;
        staff->SetMarked(true);
        staff->Draw(rec.staffSpace);
        // A staff smaller than the system's staff space has its meter moved right by the
        // difference: with a space of 6 and a spacing of 4, by 2 units.
        if (staff->ShowsStartMeter() && firstBar)
            staff->DrawMeter(meterX + rec.staffSpace - staff->GetLineSpacing(),
                             firstBar->GetMeter());
        // The handles a staff drag takes the system's edges by.
        if (gScoreContext.showHandles) {
            artist->DrawHandle(rec.left, staff->GetMiddleY(), false);
            artist->DrawHandle(rec.right, staff->GetMiddleY(), false);
        }
        // The track's name, centred left of the staff (between the staves of a piano pair).
        const CTrack* track = score && i < score->GetTrackCount() ? score->GetTrack(i) : nullptr;
        const bool firstSystem = GetIndex() == 0;
        if (track && track->ShowsName(firstSystem) && track->GetNameText(firstSystem)[0] != 0) {
            // With middles at 100 and 160 the name of a pair goes to 130. The test on count is
            // needed because GetStaff would give the same staff again past the end.
            int y = staff->GetMiddleY();
            if (track->IsBracedPairTop() && i + 1 < count)
                y += (GetStaff(int16_t(i + 1))->GetMiddleY() - y) / 2;
            track->DrawName(rec.left - (page ? page->ToDeviceUnits(rec.nameMargin) : 0), y,
                            firstSystem);
        }
    }
}

// ---- stored forms ------------------------------------------------------------------------------

void CLine::ReadLine(CChunkStream& stream)
{
    if (!Init(nullptr))
        RaiseMemoryError();
    stream.ReadChunk(ChunkTag("LINE"));
    if (stream.GetBytesLeft() < kChunkBodySize)
        RaiseError(kErrBadFormat);
    TLineRec& rec = Rec();
    rec.pageIndex = stream.ReadShort();
    rec.firstBar = stream.ReadShort();
    rec.barCount = stream.ReadShort();
    // The count stays local until it has been checked, as it sizes the staff array; RenumberStaves
    // later sets the record's field from the array itself.
    const int16_t staffCount = stream.ReadShort();
    rec.storedA = stream.ReadScaledShort();
    rec.storedB = stream.ReadScaledShort();
    rec.topOffset = stream.ReadScaledShort();
    rec.leftIndent = stream.ReadScaledShort();
    rec.rightOffset = stream.ReadScaledShort();
    rec.nameMargin = stream.ReadScaledShort();
    rec.endSpace = stream.ReadScaledShort();
    stream.CloseChunk();
    if (rec.pageIndex < 0 || rec.firstBar < 0 || rec.barCount < 0 || staffCount < 0 ||
        staffCount > kMaxStaves)
        RaiseError(kErrBadFormat);
    CStaffArray* staves = GetStaves();
    if (!staves || !staves->SetSize(staffCount))
        RaiseMemoryError();
    for (int16_t i = 0; i < staffCount; ++i)
        staves->ReadElement(stream, i);
    RenumberStaves();
}

// The counterpart of ReadLine. The staff count is taken from the array and not from the record, so
// it matches the number of elements written after the chunk.
void CLine::WriteLine(CChunkStream& stream) const
{
    const TLineRec& rec = Rec();
    CStaffArray* staves = GetStaves();
    const int16_t count = staves ? staves->GetCount() : 0;
    stream.BeginChunk(ChunkTag("LINE"));
    stream.WriteShort(rec.pageIndex);
    stream.WriteShort(rec.firstBar);
    stream.WriteShort(rec.barCount);
    stream.WriteShort(count);
    stream.WriteScaledShort(rec.storedA);
    stream.WriteScaledShort(rec.storedB);
    stream.WriteScaledShort(rec.topOffset);
    stream.WriteScaledShort(rec.leftIndent);
    stream.WriteScaledShort(rec.rightOffset);
    stream.WriteScaledShort(rec.nameMargin);
    stream.WriteScaledShort(rec.endSpace);
    stream.EndChunk();
    for (int16_t i = 0; i < count; ++i)
        staves->GetElement(i)->Write(stream);
}

// Loads the older form, where the record was saved as it lay in memory and its staves follow it.
// On an exception the line is left without staves and can still be released.
void CLine::LoadLine(CFile& file)
{
    const uint32_t old = Rec().staves;
    // The load overwrites the whole record, handle included, so the array must be freed while its
    // handle is still known.
    FreeStaves(old);
    Rec().staves = 0;
    try {
        ScoreItemHandler().Load(*this, file);
    } catch (...) {
        Rec().staves = 0; // the bytes read there are no handle of this program
        throw;
    }
    // The older record kept machine addresses in these fields; here they mean nothing.
    Rec().firstBarLink = 0;
    Rec().pageLink = 0;
    Rec().staves = NewStaffArray();
    if (Rec().staves == 0)
        RaiseMemoryError();
    try {
        GetStaves()->ReadFromFile(file);
    } catch (...) {
        // The new array may be partly filled; it is dropped whole, and the error goes on to the
        // caller.
        FreeStaves(Rec().staves);
        Rec().staves = 0;
        throw;
    }
    RenumberStaves();
}
