/*
 * Keeps one bar of a score: meter, barlines and layout numbers sit in the bar record, while its
 * bar-level items lie as variable-length records in a list block reached by handle. The record
 * caches the places of the ending, beat chart and bar number, and RefreshItemCache rebuilds them
 * once the list has changed. Neighbouring bars, systems, staves and track-bars are reached through
 * the shared gBarScoreLinks. A time becomes a position in the note area through the beat chart,
 * and a position becomes an x through the bar's layout widths. ReadItems and WriteItems carry
 * meter and items through a chunk.
 */
#include "model/Bar.h"

#include "foundation/Errors.h"
#include "foundation/Messages.h"
#include "model/BlockTable.h"
#include "model/ChunkStream.h"
#include "model/ItemArray.h"
#include "model/KindRegistry.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/BarNumber.h"
#include "notation/Jumper.h"
#include "notation/RawHead.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint8_t kKindBar = 8;
constexpr uint8_t kKindBeatChart = 9;
constexpr uint8_t kKindPageText = 12;
constexpr uint8_t kKindTempo = 28;
constexpr uint8_t kKindText = 29;
constexpr uint8_t kKindJumper = 48;
constexpr uint8_t kKindRest = 128;
constexpr uint8_t kKindNote = 144;
constexpr int kJumperSpanOffset = 20;    // an ending's bar span (int16)
constexpr int kTempoOffset = 16;         // a tempo mark's quarter-note tempo (int16)
constexpr int kTextPlacementOffset = 15; // a text's placement byte; bit 0 detached
constexpr int kRhythmFlagsOffset = 16;   // a chord's rhythm flags; bit 1 grace note
constexpr uint8_t kGraceNote = 0x02;
constexpr int kChartCountOffset = 14;   // a beat chart's entry count (int16)
constexpr int kChartEntriesOffset = 16; // its entries, 8 bytes each
constexpr int kChartEntrySize = 8;
constexpr int kPositions = 1024;      // positions of a bar's note area
constexpr int kSwapBufferSize = 8192; // largest record SortItems exchanges

// Shared by all bars and null until SetScoreLinks is called. Only the pointer is kept, so the
// structure must outlive its use here. While it is null, a bar finds no line, staff, track or
// neighbouring bar.
const TBarScoreLinks* gBarScoreLinks = nullptr;

int16_t GetShort(const void* p)
{
    // Records follow one another at byte offsets that need not suit an int16_t, so the value is
    // copied out instead of read through a cast pointer.
    int16_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

void PutShort(void* p, int16_t v)
{
    std::memcpy(p, &v, sizeof(v));
}

// One entry of a beat chart record.
struct TChartEntry
{
    // The four shorts fill exactly kChartEntrySize bytes, so an entry is copied to and from the
    // record as it stands.
    int16_t position; // 1/1024 of the note area
    int16_t width;    // 1/1024 to the next entry
    int16_t spacing;  // score units
    int16_t time;     // ticks
};

// The entries a beat chart record really holds: its count, bounded by its length.
int ChartEntryCount(const CBarItem& chart)
{
    const int length = chart.Header().length;
    if (length < kChartEntriesOffset + kChartEntrySize)
        return 0;
    const int count = GetShort(chart.Bytes() + kChartCountOffset);
    // A record of 48 bytes holds (48 - 16) / 8 = 4 entries, so a stored count of 9 is cut to 4 and
    // a negative one to 0.
    return std::clamp(count, 0, (length - kChartEntriesOffset) / kChartEntrySize);
}

TChartEntry ChartEntry(const CBarItem& chart, int i)
{
    TChartEntry entry;
    std::memcpy(&entry, chart.Bytes() + kChartEntriesOffset + i * kChartEntrySize, sizeof(entry));
    return entry;
}

// ---- the item list lives in a block of its own, reached through a handle ----

CItemArray* ListOf(uint32_t handle)
{
    return static_cast<CItemArray*>(CBlockTable::GetAddress(handle));
}

uint32_t NewList()
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(CItemArray));
    if (!block)
        return 0;
    void* place = GlobalLock(block);
    auto* list = new (place) CItemArray;
    const uint32_t handle = CBlockTable::Add(block);
    // Without a handle nobody could reach the block again, so the list is destroyed and the block
    // freed here; the caller sees 0 as failure. On success the block stays locked.
    if (handle == 0) {
        list->~CItemArray();
        GlobalUnlock(block);
        GlobalFree(block);
    }
    return handle;
}

void FreeList(uint32_t handle)
{
    HGLOBAL block = CBlockTable::Remove(handle);
    if (!block)
        return;
    auto* list = static_cast<CItemArray*>(GlobalLock(block));
    // The list was built with placement new, so its destructor has to be called by hand before the
    // memory goes.
    list->~CItemArray();
    // Two unlocks answer two locks: the one taken just above and the one NewList left in place
    // when it built the list.
    GlobalUnlock(block);
    GlobalUnlock(block);
    GlobalFree(block);
}

// Walks the records of a list: calls visit(item, offset) for each live one until it gives true;
// returns the item it stopped at, or null.
template <class TVisit>
CBarItem* FindLive(CItemArray* list, TVisit visit)
{
    if (!list)
        return nullptr;
    // Address and size are taken once for the whole walk, so a visitor must not insert or remove
    // records. A visitor that gives false throughout turns the search into a plain walk over the
    // live records.
    auto* data = static_cast<unsigned char*>(list->GetData());
    const int32_t total = list->GetDataSize();
    int32_t offset = 0;
    for (int16_t i = 0; i < list->GetCount(); ++i) {
        if (total - offset < int32_t(sizeof(TBarItemRec)))
            break;
        auto* item = reinterpret_cast<CBarItem*>(data + offset);
        const int16_t length = item->Header().length;
        // A length below the item header, zero included, would stall the walk or misplace it, and
        // one beyond the remaining data would lead out of the block. The walk ends there, and
        // records behind that point are not visited.
        if (length < int16_t(sizeof(TBarItemRec)) || length > total - offset)
            break;
        if (!item->IsDeleted() && visit(*item, offset))
            return item;
        offset += length;
    }
    return nullptr;
}

bool IsEndRepeat(const CBarItem& item)
{
    return item.Header().kind == kKindJumper && item.Bytes()[kSubtypeOffset] == kJumpRepeatCount;
}

// Walks a track-bar's live notes and rests of a voice (grace notes left out when asked).
template <class TVisit>
void ForEachHead(CTrkBar* trkBar, int voice, bool skipGrace, TVisit visit)
{
    if (!trkBar)
        return;
    const int32_t end = trkBar->Items().FindEnd();
    unsigned char* data = trkBar->Items().GetData();
    for (int32_t offset = 0; offset >= 0 && offset < end;) {
        auto* item = reinterpret_cast<CBarItem*>(data + offset);
        // The offset moves on before the tests, so each continue below already stands at the next
        // record.
        offset += item->Header().length;
        if (item->IsDeleted() || !item->IsNoteOrRest())
            continue;
        // A negative voice takes the notes and rests of every voice.
        if (voice >= 0 && (item->Rec().flags >> kVoiceShift) != voice)
            continue;
        // The rhythm flags byte lies at offset 16, so it is read only from records longer than
        // that.
        if (skipGrace && item->Header().kind == kKindNote &&
            item->Header().length > kRhythmFlagsOffset &&
            (item->Bytes()[kRhythmFlagsOffset] & kGraceNote))
            continue;
        if (visit(*item))
            return;
    }
}

// The notated end of a note or rest (its time plus its exact duration), whole ticks.
int ExactEndTime(const CBarItem& item)
{
    return static_cast<int>(item.As<CRawHead>().GetEndTimeExact());
}

} // namespace

// ---- links and life cycle ----------------------------------------------------------------------

void CBar::SetScoreLinks(const TBarScoreLinks* links)
{
    gBarScoreLinks = links;
}

const TBarScoreLinks* CBar::GetScoreLinks()
{
    return gBarScoreLinks;
}

CBar* CBar::Construct(void* record)
{
    return static_cast<CBar*>(ConstructItemOfClass(kClassBar, record));
}

// Builds a 4/4 bar of four 480-tick pulses, 1920 ticks in all. Clear frees any list whose handle
// is in the record, so on entry that field must be 0 or a handle this bar owns. False is not
// returned: a failed allocation raises a memory error instead.
bool CBar::Init()
{
    InitKind(kKindBar);
    Clear(true);
    if (!EnsureItemList())
        RaiseMemoryError();
    TBarRec& bar = Rec();
    std::memset(&bar.meter, 0, sizeof(bar.meter));
    TMeter& meter = bar.meter;
    meter.numerator = 4;
    meter.denominator = 4;
    meter.unitTicks = 480;
    meter.barLength = 1920;
    meter.barLengthCopy = 1920;
    meter.pulseLength = 480;
    meter.pulses = 4;
    meter.width = 3;
    meter.primaryGroups[0] = 4;
    meter.secondaryGroup = 4;
    meter.symbolFlags = kMeterCommonTime;
    meter.displayFlags = GetIndex() == 0 ? kMeterShowMain : 0;
    bar.tempo = 96;
    bar.contentLength = 1920;
    bar.width = 1440;
    bar.minWidth = 1440;
    bar.cachedEnding = bar.cachedBeatChart = bar.cachedBarNumber = 0;
    bar.chartStaff = 0;
    // The meter has to be filled in first, because the number of entries comes from its pulses and
    // their spacing in time from GetUnitTicks.
    if (!SetBeatChart(meter.pulses, true))
        RaiseMemoryError();
    // A negative source means that no other bar supplies the item; GetBarNumberItem then stops at
    // the bar's own number.
    Rec().barNumberSource = -1;
    Rec().endingSource = -1;
    Rec().barlines = 0;
    return true;
}

// With freeList false the handle is only forgotten and its block stays allocated, so something
// else must still own it. The cached places are offsets into that list and lose their meaning
// either way.
void CBar::Clear(bool freeList)
{
    if (freeList && Rec().items != 0)
        FreeList(Rec().items);
    Rec().items = 0;
    Rec().cachedEnding = Rec().cachedBeatChart = Rec().cachedBarNumber = 0;
}

bool CBar::EnsureItemList()
{
    if (GetItems())
        return true;
    Rec().items = NewList();
    return Rec().items != 0;
}

// The context stays changed after the return, so a caller that needs the former one has to save it
// first, as HitBarNumber does. The cache refresh at the end can also take over the bar's tempo
// from a tempo mark.
void CBar::MakeCurrent()
{
    gScoreContext.bar = this;
    CLine* line = GetLine();
    if (line && gBarScoreLinks && gBarScoreLinks->makeLineCurrent)
        gBarScoreLinks->makeLineCurrent(*line);
    RefreshItemCache();
}

// ---- accessors ---------------------------------------------------------------------------------

CItemArray* CBar::GetItems() const
{
    return ListOf(Rec().items);
}

CLine* CBar::GetLine() const
{
    const int32_t index = GetLineIndex();
    if (index < 0 || !gBarScoreLinks || !gBarScoreLinks->getLine)
        return nullptr;
    return gBarScoreLinks->getLine(index);
}

CPage* CBar::GetPage() const
{
    CLine* line = GetLine();
    // A line that was found proves that gBarScoreLinks is set, so only the function pointer is
    // tested here and in the two methods below.
    return line && gBarScoreLinks->getPage ? gBarScoreLinks->getPage(*line) : nullptr;
}

int16_t CBar::GetPageIndex() const
{
    CLine* line = GetLine();
    return line && gBarScoreLinks->getPageIndex ? gBarScoreLinks->getPageIndex(*line) : 0;
}

CStaff* CBar::GetStaff(int16_t index) const
{
    CLine* line = GetLine();
    return line && gBarScoreLinks->getStaff ? gBarScoreLinks->getStaff(*line, index) : nullptr;
}

CTrack* CBar::GetTrack(int16_t index) const
{
    return gBarScoreLinks && gBarScoreLinks->getTrack ? gBarScoreLinks->getTrack(index) : nullptr;
}

int16_t CBar::GetDuration() const
{
    // A pickup bar plays as long as its content; one without content plays the full bar.
    return IsPickup() && Rec().contentLength > 0 ? Rec().contentLength : GetLength();
}

int16_t CBar::GetPickupOffset() const
{
    // With a length of 1920 and a content of 480 the pickup starts 1440 ticks into the full bar.
    if (IsPickup() && Rec().contentLength < GetLength())
        return static_cast<int16_t>(GetLength() - Rec().contentLength);
    return 0;
}

bool CBar::IsFirstInLine() const
{
    // The system is told by comparing line indexes, so a bar without a previous neighbour counts
    // as first; IsLastInLine treats a missing next bar the same way.
    const CBar* previous = GetRelativeBar(-1);
    return !previous || previous->GetLineIndex() != GetLineIndex();
}

bool CBar::IsLastInLine() const
{
    const CBar* next = GetRelativeBar(1);
    return !next || next->GetLineIndex() != GetLineIndex();
}

CBarItem* CBar::GetFirstItem() const
{
    CItemArray* list = GetItems();
    if (!list || list->GetCount() == 0)
        return nullptr;
    return static_cast<CBarItem*>(list->GetAt(0));
}

void CBar::SetStartBarline(int kind)
{
    Rec().barlines = static_cast<uint8_t>((Rec().barlines & 0xF0) | (kind & 0x0F));
}

void CBar::SetEndBarline(int kind)
{
    // The high four bits hold the end barline and the low four the start barline, and each setter
    // leaves the other half alone: end kind 2 turns 0x53 into 0x23.
    Rec().barlines = static_cast<uint8_t>((Rec().barlines & 0x0F) | ((kind & 0x0F) << 4));
}

CBar* CBar::GetRelativeBar(int offset) const
{
    if (offset == 0)
        return const_cast<CBar*>(this);
    if (!gBarScoreLinks || !gBarScoreLinks->getBar || !gBarScoreLinks->getBarCount)
        return nullptr;
    const int index = GetIndex() + offset;
    if (index < 0 || index >= gBarScoreLinks->getBarCount())
        return nullptr;
    return gBarScoreLinks->getBar(static_cast<int16_t>(index));
}

bool CBar::ShowsBarNumber(const CBarItem* numbering) const
{
    // Only a pickup bar can go without its number, and only when the numbering mode is
    // kBarNumbersEvery; a pickup that closes with an end repeat is numbered like a full bar.
    if (!IsPickup() || GetEndBarline() == kBarlineEndRepeat)
        return true;
    return !numbering || numbering->Header().length < CBarNumber::kLength ||
           numbering->As<CBarNumber>().Rec().mode != kBarNumbersEvery;
}

bool CBar::ShowsNumberOf(const CBarItem& numbering) const
{
    // The length comes first, since a shorter record does not hold the fields that CBarNumber
    // reads.
    if (numbering.Header().length < CBarNumber::kLength || !ShowsBarNumber(&numbering))
        return false;
    const auto& number = numbering.As<CBarNumber>();
    return number.ShowsIn(*this, number.GetCount(*this));
}

bool CBar::HitBarNumber(int x, int y)
{
    CBarItem* item = GetBarNumberItem(false);
    if (!item || !ShowsNumberOf(*item))
        return false;
    auto& numbering = item->As<CBarNumber>();
    CScoreContextSaver saver;
    MakeCurrent();
    RECT bounds;
    numbering.GetBounds(bounds);
    return x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom;
}

// ---- time and position -------------------------------------------------------------------------

int CBar::TimeToPos(int time)
{
    // Finds the two chart entries around the time and interpolates between them. With entries at
    // times 0, 480, 960 and 1440 and positions 0, 256, 512 and 768, time 720 lies halfway between
    // the second and third: 256 + 240 * 256 / 480 = 384.
    CBarItem* chart = GetBeatChart();
    const int count = chart ? ChartEntryCount(*chart) : 0;
    // A bar without length (only bad data gives one) is taken as one tick long.
    const int full = std::max({int(Rec().contentLength), int(GetLength()), 1});
    // Times before the bar, and bars without a chart, use one even scale over the full length;
    // with a chart, a negative time is counted back from the first entry's position.
    if (time < 0 || count == 0) {
        int pos = MulDiv(time, kPositions, full);
        if (count > 0)
            pos += ChartEntry(*chart, 0).position;
        return pos;
    }
    // Starting at 1 makes sure that entry i - 1 exists, even for a time before that of the first
    // entry.
    int i = 1;
    while (i < count && time >= ChartEntry(*chart, i).time)
        ++i;
    TChartEntry base;
    int positionSpan;
    int timeSpan;
    // Behind the last entry the rest of the note area is shared over the rest of the bar: with the
    // entries above and a full length of 1920, time 1680 gives 768 + 240 * 256 / 480 = 896.
    if (i == count) {
        base = ChartEntry(*chart, count - 1);
        positionSpan = kPositions - base.position;
        timeSpan = full - base.time;
        if (timeSpan == 0)
            return kPositions - 1;
    } else {
        base = ChartEntry(*chart, i - 1);
        const TChartEntry next = ChartEntry(*chart, i);
        positionSpan = next.position - base.position;
        timeSpan = next.time - base.time;
        if (timeSpan == 0)
            return base.position; // two entries at one time: nothing lies between them
    }
    return base.position + MulDiv(time - base.time, positionSpan, timeSpan);
}

int CBar::TimeToPosLinear(int time) const
{
    // This scale ignores the beat chart, so 480 of 1920 ticks is 256 wherever the beats are drawn.
    // The lower bound of 1 keeps the divisor from being zero.
    return MulDiv(time, kPositions, std::max<int>(GetLength(), 1));
}

int CBar::PosToTimeLinear(int pos) const
{
    return MulDiv(pos, GetLength(), kPositions);
}

int CBar::PosToX(int pos) const
{
    // With note width 1200, prefix width 240 and left 100, position 512 gives 600 + 240 + 100 =
    // 940; XToPos undoes the same steps in reverse order.
    return MulDiv(pos, Rec().noteWidth, kPositions) + Rec().prefixWidth + Rec().left;
}

namespace {

// A staff's layout units in points; without a staff, at staff size 100 and zoom 100 (one layout
// unit is one page unit, 1/20 point).
int StaffToDevice(const CStaff* staff, int layoutUnits)
{
    if (staff && gBarScoreLinks && gBarScoreLinks->staffToDeviceUnits)
        return gBarScoreLinks->staffToDeviceUnits(*staff, layoutUnits);
    return MulDiv(layoutUnits, 6, 120);
}

} // namespace

int CBar::PosToXOffset(int pos, int offset) const
{
    int x = PosToX(pos);
    // The offset is scaled by the current staff of the score context, so that staff must be set
    // before the call.
    if (offset != 0)
        x += StaffToDevice(gScoreContext.staff, offset);
    return x;
}

int CBar::XToPos(int x) const
{
    if (Rec().noteWidth == 0)
        return 0; // a bar not laid out yet has no note area to measure against
    return MulDiv(x - Rec().prefixWidth - Rec().left, kPositions, Rec().noteWidth);
}

int CBar::WidthToPos(int width) const
{
    if (Rec().noteWidth == 0)
        return 0;
    return MulDiv(width, kPositions, Rec().noteWidth);
}

int CBar::NextDistinctPos(int pos, int step) const
{
    if (step == 0)
        return pos;
    // Within the range of 16-bit positions: a bar without width never changes its x.
    const int x = PosToX(pos);
    // In a narrow note area several positions share one x, about four in an area 256 units wide,
    // so a single step may not show. The loop goes on in the direction of step until the x
    // differs.
    for (int n = 0; n < 65536; ++n) {
        pos += step;
        if (PosToX(pos) != x)
            break;
    }
    return pos;
}

int CBar::XToStaffOffset(int x, int pos, const CStaff* staff) const
{
    if (!staff)
        staff = gScoreContext.staff;
    const int base = PosToX(pos);
    // Start from the inverse of the staff's scale, then settle on the first offset that reaches x.
    int d = MulDiv(x - base, 120, std::max(StaffToDevice(staff, 120), 1));
    constexpr int kMaxSteps = 1 << 16;
    // Rounding can leave the estimate on either side of x. Going down first and then up ends on an
    // offset that reaches x, and the step limits end the loops when the scale gets no closer.
    for (int n = 0; n < kMaxSteps && base + StaffToDevice(staff, d) > x; ++n)
        --d;
    for (int n = 0; n < kMaxSteps && base + StaffToDevice(staff, d) < x; ++n)
        ++d;
    return d;
}

int CBar::SpanPosToX(int barOffset, int pos, int offset) const
{
    const CBar* bar = GetRelativeBar(barOffset);
    if (!bar)
        bar = this;
    bool stepped = false;
    // A position of 1024 or more runs on into the following bars: 2500 from this bar ends two bars
    // later at 452. The walk stops at the last bar and keeps what is left over.
    while (pos >= kPositions && !bar->IsLastElement()) {
        const CBar* next = bar->GetRelativeBar(1);
        if (!next)
            break;
        bar = next;
        pos -= kPositions;
        stepped = true;
    }
    int x = bar->PosToX(pos);
    if (stepped)
        x -= 2 * bar->Rec().prefixWidth;
    if (offset != 0)
        x += StaffToDevice(gScoreContext.staff, offset);
    // A bar on a later system: lay the systems end to end after this one.
    const int32_t ownLine = GetLineIndex();
    const int32_t reachedLine = bar->GetLineIndex();
    if (reachedLine > ownLine && gBarScoreLinks && gBarScoreLinks->getLineRight) {
        // The left x of the first bar of each system from this one's up to the reached one.
        auto firstLeftOf = [&](int32_t line) {
            const CBar* first = bar;
            // Walks back from the reached bar, past later systems and then to the start of the
            // wanted one. At the start of the score it settles for the bar it has.
            while (first->GetLineIndex() > line || !first->IsFirstInLine()) {
                const CBar* previous = first->GetRelativeBar(-1);
                if (!previous)
                    break;
                first = previous;
            }
            return first->GetLeft();
        };
        auto rightOf = [&](int32_t line) {
            CLine* system = gBarScoreLinks->getLine ? gBarScoreLinks->getLine(line) : nullptr;
            return system ? gBarScoreLinks->getLineRight(*system) : 0;
        };
        // The x is taken relative to its own system and set behind the right edge of this one,
        // then the width of each system between is added. With x 1500, first left 500 and right
        // edge 10000 this gives 11000; one system from 500 to 10000 between them makes it 20500.
        x = x - firstLeftOf(reachedLine) + rightOf(ownLine);
        for (int32_t line = ownLine + 1; line < reachedLine; ++line)
            x += rightOf(line) - firstLeftOf(line);
    }
    return x;
}

int CBar::GetPrevNoteEnd(int16_t track, int voice, int pos) const
{
    if (!gBarScoreLinks || !gBarScoreLinks->getTrkBar)
        return 0;
    int end = 0;
    // The walk ends at the first head at or behind pos, so it relies on the track-bar keeping its
    // items in order of position. Grace notes are left out, and with no head before pos the result
    // is 0.
    ForEachHead(gBarScoreLinks->getTrkBar(track, GetIndex()), voice, true, [&](CBarItem& item) {
        if (item.Rec().position >= pos)
            return true;
        end = ExactEndTime(item);
        return false;
    });
    return end;
}

void CBar::MeasureContent()
{
    int content = 0;
    const int16_t tracks =
        gBarScoreLinks && gBarScoreLinks->getTrackCount && gBarScoreLinks->getTrkBar
            ? gBarScoreLinks->getTrackCount()
            : 0;
    for (int16_t t = 0; t < tracks; ++t) {
        // The limits start crossed, so a track without notes or rests fails the test below and
        // adds nothing.
        int first = INT32_MAX;
        int last = INT32_MIN;
        ForEachHead(gBarScoreLinks->getTrkBar(t, GetIndex()), -1, false, [&](CBarItem& item) {
            first = std::min<int>(first, item.Rec().time);
            last = std::max<int>(last, ExactEndTime(item));
            return false;
        });
        if (first <= last)
            content = std::max(content, last - first);
    }
    Rec().contentLength = static_cast<int16_t>(content > 0 ? content : GetLength());
}

// ---- the item list -----------------------------------------------------------------------------

CBarItem* CBar::CachedItem(uint32_t cached) const
{
    CItemArray* list = GetItems();
    if (cached == 0 || !list)
        return nullptr;
    // Offset 0 is a real place in the list, so places are stored plus one and 0 means no item. The
    // 64-bit sum cannot overflow, whatever the field holds.
    const int64_t offset = int64_t(cached) - 1;
    if (offset + int64_t(sizeof(TBarItemRec)) > list->GetDataSize())
        return nullptr;
    return reinterpret_cast<CBarItem*>(static_cast<unsigned char*>(list->GetData()) + offset);
}

CBarItem* CBar::GetCachedEnding() const
{
    return CachedItem(Rec().cachedEnding);
}

CBarItem* CBar::GetCachedBarNumber() const
{
    return CachedItem(Rec().cachedBarNumber);
}

CBarItem* CBar::InsertItem(const CBarItem& item)
{
    CItemArray* list = GetItems();
    if (!list || item.Header().length < int16_t(sizeof(TBarItemRec)))
        return nullptr;
    // Before the first live item of a later time: items of one time keep their order.
    const int16_t time = item.Rec().time;
    // With no later item the new one goes to the end. Among items at 0, 480 and 960, another one
    // at 480 gets index 2. The search takes the first later item it meets, so it relies on the
    // list being in time order.
    int16_t index = list->GetCount();
    for (int16_t i = 0; i < list->GetCount(); ++i) {
        auto* other = static_cast<CBarItem*>(list->GetAt(i));
        if (other && !other->IsDeleted() && other->Rec().time > time) {
            index = i;
            break;
        }
    }
    void* gap = list->InsertAt(index, &item);
    if (!gap)
        return nullptr;
    // The place is kept as an offset and turned back into an address after the cache refresh.
    // Records behind the gap have moved, so pointers to them taken before the call no longer fit.
    const int32_t offset = static_cast<int32_t>(static_cast<unsigned char*>(gap) -
                                                static_cast<unsigned char*>(list->GetData()));
    RefreshItemCache();
    return reinterpret_cast<CBarItem*>(static_cast<unsigned char*>(list->GetData()) + offset);
}

void CBar::RemoveItem(CBarItem* item)
{
    CItemArray* list = GetItems();
    if (!list || !item)
        return;
    if (item->IsEnding()) {
        // The span is read while the record still exists. An ending takes the end repeat of its
        // last bar with it: a span of 3 leads to the bar two further on. A span below 1 touches no
        // other bar.
        const int span = GetShort(item->Bytes() + kJumperSpanOffset);
        list->RemoveElement(item);
        RefreshItemCache();
        if (CBar* last = span >= 1 ? GetRelativeBar(span - 1) : nullptr)
            last->RemoveJumper(kJumpRepeatCount);
    } else {
        // Both the test and the barline change come before the removal, because the test reads the
        // item's bytes.
        if (IsEndRepeat(*item))
            SetEndBarline(kBarlineStandard);
        list->RemoveElement(item);
    }
    RefreshItemCache();
}

void CBar::RemoveBarNumber()
{
    if (CBarItem* number = GetCachedBarNumber())
        GetItems()->RemoveElement(number);
    RefreshItemCache();
}

CBarItem* CBar::ReplaceBarNumber(const CBarItem& item)
{
    // The new item may be the old one: keep a copy before the list changes.
    std::vector<unsigned char> copy(item.Bytes(), item.Bytes() + item.Header().length);
    RemoveBarNumber();
    return InsertItem(*reinterpret_cast<const CBarItem*>(copy.data()));
}

int CBar::CountJumpers() const
{
    int count = 0;
    FindLive(GetItems(), [&](CBarItem& item, int32_t) {
        count += item.IsJumper() ? 1 : 0;
        return false;
    });
    return count;
}

CBarItem* CBar::GetJumper(int n) const
{
    return FindLive(GetItems(), [&](CBarItem& item, int32_t) {
        // The count goes down only on jumpers, since the left side is tested first, so n is
        // counted from 0. With n negative or too large the walk runs out and gives null.
        return item.IsJumper() && n-- == 0;
    });
}

CBarItem* CBar::GetEnding() const
{
    return FindLive(GetItems(), [](CBarItem& item, int32_t) { return item.IsEnding(); });
}

bool CBar::SetEndRepeat()
{
    CBar* target = this;
    // A multi-bar rest carries the mark on its last bar, so a span of 4 moves the target three
    // bars on, or as far as the score reaches.
    for (int n = 1; n < Rec().multiRestSpan; ++n) {
        CBar* next = target->GetRelativeBar(1);
        if (!next)
            break;
        target = next;
    }
    CItemArray* list = target->GetItems();
    // Each removal shifts the records behind it, so the search starts afresh every time.
    // Afterwards the bar can take a single new mark.
    while (CBarItem* old = FindLive(list, [](CBarItem& item, int32_t) { return IsEndRepeat(item); }))
        list->RemoveElement(old);
    std::vector<unsigned char> jumper(256, 0);
    auto* record = reinterpret_cast<TScoreItemRec*>(jumper.data());
    record->length = GetClassInfo(kClassJumper).length;
    ConstructItemOfKind(kKindJumper, record);
    // Repeats once; the score's repeat pass sets its target.
    reinterpret_cast<CJumper*>(record)->Init(kJumpRepeatCount);
    // The barline changes only after a successful insert. On failure the former marks are gone, so
    // the cache still has to be refreshed.
    if (!target->InsertItem(*reinterpret_cast<CBarItem*>(jumper.data()))) {
        target->RefreshItemCache();
        return false;
    }
    target->SortItems();
    target->SetEndBarline(kBarlineEndRepeat);
    if (gBarScoreLinks && gBarScoreLinks->updateJumpers)
        gBarScoreLinks->updateJumpers();
    return true;
}

void CBar::RemoveJumper(uint8_t subtype)
{
    // The end-repeat mark goes with its barline; an ending or a text jump leaves the barline.
    if (subtype == kJumpRepeatCount)
        SetEndBarline(kBarlineStandard);
    // Only the first live match is removed. When there is none, the refresh and the jumper update
    // still run.
    CBarItem* jumper = FindLive(GetItems(), [&](CBarItem& item, int32_t) {
        return item.IsJumper() && item.Bytes()[kSubtypeOffset] == subtype;
    });
    if (jumper)
        GetItems()->RemoveElement(jumper);
    RefreshItemCache();
    if (gBarScoreLinks && gBarScoreLinks->updateJumpers)
        gBarScoreLinks->updateJumpers();
}

void CBar::SortItems()
{
    CItemArray* list = GetItems();
    if (!list)
        return;
    std::vector<unsigned char> buffer(kSwapBufferSize);
    auto* data = static_cast<unsigned char*>(list->GetData());
    const int32_t total = list->GetDataSize();
    // Passes over neighbouring pairs until one pass exchanges nothing. Records differ in length,
    // so a pair cannot simply swap places: both are laid down anew within the bytes they shared.
    for (bool swapped = true; swapped;) {
        swapped = false;
        int32_t offset = 0;
        for (int16_t i = 0; i + 1 < list->GetCount(); ++i) {
            auto* a = reinterpret_cast<CBarItem*>(data + offset);
            const int32_t lengthA = a->Header().length;
            if (lengthA < int32_t(sizeof(TBarItemRec)) || offset + lengthA > total)
                break;
            auto* b = reinterpret_cast<CBarItem*>(data + offset + lengthA);
            const int32_t lengthB = b->Header().length;
            if (lengthB < int32_t(sizeof(TBarItemRec)) || offset + lengthA + lengthB > total)
                break;
            // Only a strictly later time is moved back, which keeps items of one time in their
            // order and lets the passes come to an end.
            if (a->Rec().time > b->Rec().time && lengthA <= kSwapBufferSize) {
                // The pair becomes b, a: a goes aside, b moves down, a follows it.
                std::memcpy(buffer.data(), a, std::size_t(lengthA));
                // The two places of b overlap when b is longer than a, hence the move instead of a
                // copy.
                std::memmove(data + offset, b, std::size_t(lengthB));
                std::memcpy(data + offset + lengthB, buffer.data(), std::size_t(lengthA));
                // Record a now starts behind b, so it is compared next with the record that
                // follows: with a of 20 bytes and b of 12 at offset 0, the walk goes on at 12.
                offset += lengthB;
                swapped = true;
            } else {
                offset += lengthA;
            }
        }
    }
    RefreshItemCache();
}

// Moves one item whose time no longer fits its place, behind items of the same time and before the
// first later one. The caller must go on with the returned pointer, as the old address may now
// hold another record.
CBarItem* CBar::KeepInTimeOrder(CBarItem& item)
{
    CItemArray* list = GetItems();
    if (!list || item.IsDeleted())
        return &item;
    const int16_t time = item.Rec().time;
    int32_t itemOffset = -1;
    int32_t target = list->GetDataSize(); // bytes: where the item belongs
    bool inOrder = true;
    FindLive(list, [&](CBarItem& other, int32_t offset) {
        if (&other == &item) {
            itemOffset = offset;
            return false;
        }
        if (other.Rec().time > time && target == list->GetDataSize())
            target = offset;
        // Until the item itself has been met, the others lie before it and must not be later;
        // after that they must not be earlier.
        if (itemOffset < 0 ? other.Rec().time > time : other.Rec().time < time)
            inOrder = false;
        return false;
    });
    if (itemOffset < 0 || inOrder)
        return &item;
    // The records are exchanged in place: the list keeps its size.
    auto* data = static_cast<unsigned char*>(list->GetData());
    // The length is read before the rotation, because item refers to bytes that are about to move.
    const int32_t length = item.Header().length;
    if (target < itemOffset) {
        std::rotate(data + target, data + itemOffset, data + itemOffset + length);
    } else {
        std::rotate(data + itemOffset, data + itemOffset + length, data + target);
        // Taking the item out moves the records up to the target down by its length. With 20-byte
        // records at 0, 20 and 40, timed 700, 480 and 960, the first has target 40 and ends at 20.
        target -= length;
    }
    RefreshItemCache();
    return reinterpret_cast<CBarItem*>(data + target);
}

CBarItem* CBar::GetBeatChart()
{
    // A chart that is gone leaves no cached place behind: another record may lie there now.
    Rec().cachedBeatChart = 0;
    // The visitor never stops the walk, so with several charts the last one counts, as it does in
    // RefreshItemCache.
    FindLive(GetItems(), [&](CBarItem& item, int32_t offset) {
        if (item.IsBeatChart())
            Rec().cachedBeatChart = uint32_t(offset + 1);
        return false;
    });
    return CachedItem(Rec().cachedBeatChart);
}

CBarItem* CBar::GetBarNumberItem(bool ownOnly)
{
    // The bar's own number comes first; otherwise the bar named by barNumberSource is asked for
    // its cached one. A source beyond the score or without a number is reset to -1, so later calls
    // no longer follow it.
    CBarItem* number = GetCachedBarNumber();
    if (number || ownOnly || Rec().barNumberSource < 0)
        return number;
    const int16_t source = Rec().barNumberSource;
    const int16_t count = gBarScoreLinks && gBarScoreLinks->getBarCount && gBarScoreLinks->getBar
                              ? gBarScoreLinks->getBarCount()
                              : 0;
    if (source >= count) {
        Trace("Beyond Score");
        Rec().barNumberSource = -1;
        return nullptr;
    }
    CBar* bar = gBarScoreLinks->getBar(source);
    number = bar ? bar->GetCachedBarNumber() : nullptr;
    if (!number)
        Rec().barNumberSource = -1;
    return number;
}

bool CBar::SetBeatChart(int count, bool even)
{
    CItemArray* list = GetItems();
    if (!list)
        return false;
    // The old chart is found through its cached place, so the cache must be up to date when this
    // is called.
    if (CBarItem* old = CachedItem(Rec().cachedBeatChart)) {
        list->RemoveElement(old);
        RefreshItemCache();
    }
    // A chart has at least one entry and fits in one record.
    count = std::clamp(count, 1, (kMaxRecordLength - kChartEntriesOffset) / kChartEntrySize);
    const int length = kChartEntriesOffset + kChartEntrySize * count;
    std::vector<unsigned char> chart(std::size_t(length), 0);
    auto* record = reinterpret_cast<TScoreItemRec*>(chart.data());
    record->length = static_cast<int16_t>(length);
    ConstructItemOfKind(kKindBeatChart, record);
    record->length = static_cast<int16_t>(length);
    PutShort(chart.data() + kChartCountOffset, static_cast<int16_t>(count));
    // When even is false the entries stay zero, and filling them is left to the caller.
    if (even) {
        // Evenly spaced, one unit of the meter per entry. The spacing of each column is the
        // document's allotment width for one value shorter than the unit; it is given when the
        // bar is respaced.
        const int step = std::max<int>(GetUnitTicks(), 1);
        const int width = kPositions / count;
        for (int i = 0; i < count; ++i) {
            TChartEntry entry;
            entry.position = static_cast<int16_t>(width * i);
            // The last entry takes what the division leaves over: three entries get positions 0,
            // 341 and 682 and widths 341, 341 and 342, which add up to 1024.
            entry.width = static_cast<int16_t>(i == count - 1 ? kPositions - width * i : width);
            entry.spacing = 0;
            entry.time = static_cast<int16_t>(step * i);
            std::memcpy(chart.data() + kChartEntriesOffset + i * kChartEntrySize, &entry,
                        sizeof(entry));
        }
    }
    return InsertItem(*reinterpret_cast<CBarItem*>(chart.data())) != nullptr;
}

// Finds the cached places in one pass, starting from 0 so that a removed item leaves none behind.
// The offsets hold only until records are inserted, removed or reordered. A tempo mark at time 0
// also sets the bar's tempo; without one the tempo keeps its value.
void CBar::RefreshItemCache()
{
    TBarRec& bar = Rec();
    bar.cachedEnding = bar.cachedBeatChart = bar.cachedBarNumber = 0;
    FindLive(GetItems(), [&](CBarItem& item, int32_t offset) {
        const uint32_t cached = uint32_t(offset + 1);
        if (item.IsBeatChart())
            bar.cachedBeatChart = cached;
        else if (item.IsEnding())
            bar.cachedEnding = cached;
        else if (item.IsBarNumber())
            bar.cachedBarNumber = cached;
        else if (item.IsTempo() && item.Rec().time == 0 &&
                 item.Header().length >= kTempoOffset + 2)
            bar.tempo = GetShort(item.Bytes() + kTempoOffset);
        return false;
    });
}

void CBar::RebeamTracks(int mode)
{
    if (!gBarScoreLinks || !gBarScoreLinks->getTrackCount || !gBarScoreLinks->getTrkBar)
        return;
    const int tracks = gBarScoreLinks->getTrackCount();
    // A track that has no track-bar at this bar's index is passed over.
    for (int t = 0; t < tracks; ++t)
        if (CTrkBar* trkBar = gBarScoreLinks->getTrkBar(int16_t(t), GetIndex()))
            trkBar->RebeamMarked(mode);
}

// ---- chunk "COND" ------------------------------------------------------------------------------

void CBar::ReadItems(CChunkStream& stream)
{
    // The order must match WriteItems: the item count, then the meter, then the records.
    stream.ReadChunk(ChunkTag("COND"));
    const int16_t count = stream.ReadShort();
    if (count < 0)
        RaiseError(kErrBadFormat);
    Rec().meter.Read(stream);
    if (!EnsureItemList())
        RaiseMemoryError();
    CItemArray* list = GetItems();
    list->RemoveAll();
    RefreshItemCache();
    // Room for the longest record a file can describe, so no record can read past it.
    std::vector<unsigned char> scratch(std::size_t(kMaxRecordLength) + 1, 0);
    for (int16_t i = 0; i < count; ++i) {
        std::fill(scratch.begin(), scratch.begin() + sizeof(TBarItemRec), 0);
        auto* item = reinterpret_cast<CBarItem*>(scratch.data());
        ConstructItemOfClass(kClassBarItem, item);
        item->Read(stream);
        const uint8_t kind = item->Header().kind;
        if (item->Header().length < int16_t(sizeof(TBarItemRec)))
            RaiseError(kErrBadFormat);
        // The placement byte lies at offset 15, so only a record longer than that has one to
        // change.
        if ((kind == kKindText || kind == kKindPageText) &&
            item->Header().length > kTextPlacementOffset)
            scratch[kTextPlacementOffset] |= 0x01; // bar-level texts are not bound to a staff
        // InsertItem places each record by its time, so items come out in time order even when the
        // chunk holds them in another.
        if (!InsertItem(*item))
            RaiseMemoryError();
    }
    stream.CloseChunk();
}

void CBar::WriteItems(CChunkStream& stream) const
{
    stream.BeginChunk(ChunkTag("COND"), 0);
    Rec().meter.Write(stream);
    int count = 0;
    // Deleted items are skipped and so do not come back on reading. How many were written is known
    // only after the walk, which is why EndChunk gets the count.
    FindLive(GetItems(), [&](CBarItem& item, int32_t) {
        item.Write(stream);
        ++count;
        return false;
    });
    stream.EndChunk(count);
}
