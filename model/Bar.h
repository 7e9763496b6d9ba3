#pragma once
// A bar: one measure across every staff of the score, an element of the score's bar array
// (kind 8, 112 bytes). It keeps what belongs to the whole measure (its meter, tempo, barlines,
// widths, its place on its system, its start time) and a short list of bar-level items (beat
// chart, bar number, tempo marks, texts, jumpers, endings) in time order; the music of each track
// lies in that track's track-bar for this bar. It converts between ticks, positions in 1/1024 of
// its note area and x on the page: every placement and hit test of an item goes through it.
//
// What holds: an initialised bar owns its item list (reached through a block handle) and its
// cached beat chart, ending and bar number are offsets into that list, rebuilt by
// RefreshItemCache after every change of the list; the list's live items are in time order.
// Layout units are 1/120 staff space; left x, drawn, prefix, end and note-area widths are points.
#include "model/ArrayItem.h"
#include "model/BarItem.h"
#include "model/Meter.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class CBar;
class CChunkStream;
class CFile;
class CFontArray;
class CItemArray;
class CLine;
class CPage;
class CStaff;
class CTrack;
class CTrkBar;
class CDragTask;
struct TDragInfo;
class CScoreItem;
struct TScorePos;

struct __attribute__((packed, may_alias)) TBarRec
{
    TArrayItemRec element;   // index: the bar's index; flags: kArrayLast on the score's last bar
    uint8_t barFlags;        // kBar* bits
    uint8_t barlines;        // low four bits the start barline kind, high four the end kind
    uint8_t spare1;          // 0
    TMeter meter;            // the time signature
    int16_t tempo;           // quarter notes per minute
    int16_t contentLength;   // ticks filled by notes and rests
    int16_t minWidth;        // layout units
    int16_t width;           // layout units asked for on the system
    int16_t keyWidth;        // layout units of a key signature at the start
    int16_t courtesyWidth;   // layout units of cancelling naturals before the end barline
    int16_t prefixWidth;     // points from the left edge to the note area
    int16_t endWidth;        // points from the note area's end to the right edge
    int16_t scaledKeyWidth;  // points
    int16_t scaledMeterWidth; // points
    int16_t drawnWidth;      // points, after justification
    int16_t noteWidth;       // points: drawn width less prefix and end widths
    int32_t left;            // points: x of the left edge on the page
    int16_t barNumberSource; // index of the nearest earlier bar with a bar number, or -1
    int16_t numberXOffset;   // page units added to the bar number's x
    int16_t numberYOffset;   // layout units added to the bar number's y
    int16_t countedNumber;   // earlier bars that count for numbering
    int16_t multiRestSpan;   // bars of a multi-measure rest starting here; 0 none
    int16_t carriedSpan;     // following bars an item of this bar reaches into
    int16_t endingSource;    // index of an earlier bar whose ending reaches here, or -1
    uint8_t chartStaff;      // staff above which the beat chart is drawn
    uint8_t spare2;          // 0
    uint32_t startTick;      // ticks from the start of the score
    uint32_t items;          // handle of the item list (BlockTable.h); 0 none
    uint32_t spare3;         // 0
    uint32_t cachedEnding;   // offset + 1 of the ending in the list; 0 none
    uint32_t cachedBeatChart; // offset + 1 of the beat chart in the list; 0 none
    uint32_t cachedBarNumber; // offset + 1 of the bar number in the list; 0 none
    uint32_t line;           // index + 1 of the system holding the bar; 0 not placed
};
static_assert(sizeof(TBarRec) == 112);
static_assert(offsetof(TBarRec, barFlags) == 11);
static_assert(offsetof(TBarRec, meter) == 14);
static_assert(offsetof(TBarRec, tempo) == 40);
static_assert(offsetof(TBarRec, left) == 64);
static_assert(offsetof(TBarRec, chartStaff) == 82);
static_assert(offsetof(TBarRec, startTick) == 84);
static_assert(offsetof(TBarRec, items) == 88);
static_assert(offsetof(TBarRec, line) == 108);

// Bar flags.
constexpr uint8_t kBarMeterChange = 0x01; // the meter counts as new here
constexpr uint8_t kBarShowMeter = 0x02;   // the meter is shown at this bar
constexpr uint8_t kBarInMultiRest = 0x04; // inside a multi-measure rest of an earlier bar
constexpr uint8_t kBarPickup = 0x08;      // pickup (anacrusis) bar
constexpr uint8_t kBarShowChart = 0x10;   // the beat chart is shown
constexpr uint8_t kBarCourtesy = 0x20;    // the end carries signatures of the next bar
constexpr uint8_t kBarUnused = 0x40;      // not used, not stored
constexpr uint8_t kBarFixedWidth = 0x80;  // never respaced

// Barline kinds.
enum EBarline : uint8_t {
    kBarlineStandard = 0,
    kBarlineDouble = 1,
    kBarlineStartRepeat = 2,
    kBarlineEndRepeat = 3,
    kBarlineFinal = 4,
    kBarlineDashed = 5,
    kBarlineInvisible = 6,
};

// How a bar reaches the rest of the current score (gScoreContext.score): the bars around it, the
// tracks and their track-bars, its system and page, and the staff's unit conversion. The score
// container installs them (CBar::SetScoreLinks); without them a bar stands alone (no other bars,
// no tracks, no system) and the staff converts layout units as at staff size 100 and zoom 100.
struct TBarScoreLinks
{
    int16_t (*getBarCount)() = nullptr;
    CBar* (*getBar)(int16_t index) = nullptr;
    int16_t (*getTrackCount)() = nullptr;
    CTrack* (*getTrack)(int16_t index) = nullptr;
    CTrkBar* (*getTrkBar)(int16_t track, int16_t bar) = nullptr;
    CLine* (*getLine)(int32_t index) = nullptr;
    CPage* (*getPage)(CLine& line) = nullptr;
    int16_t (*getPageIndex)(CLine& line) = nullptr;
    CStaff* (*getStaff)(CLine& line, int16_t index) = nullptr; // with the system's clamping rules
    void (*getLineBounds)(CLine& line, RECT& bounds) = nullptr;
    int (*getLineRight)(CLine& line) = nullptr;                 // points
    // Makes the line, its page, score and document current, sets up the document's drawing
    // context and the artist's zoom.
    void (*makeLineCurrent)(CLine& line) = nullptr;
    int (*staffToDeviceUnits)(const CStaff& staff, int layoutUnits) = nullptr;
    void (*updateJumpers)() = nullptr;
};

class CBar : public CArrayItem
{
public:
    static constexpr int16_t kRecordLength = 112;
    static constexpr int kChartEvenValueBase = 3; // note-value index 480 / unit ticks + 3

    TBarRec& Rec() { return *reinterpret_cast<TBarRec*>(this); }
    const TBarRec& Rec() const { return *reinterpret_cast<const TBarRec*>(this); }

    // The score's links for every bar (null: none).
    static void SetScoreLinks(const TBarScoreLinks* links);
    static const TBarScoreLinks* GetScoreLinks();

    // Binds a record to the bar class: kind 8, length 112, its other bytes kept.
    static CBar* Construct(void* record);

    // ---- life cycle and context ----
    // A new bar in 4/4 (common time, shown only on bar 0), tempo 96, widths 1440, an item list
    // with an even beat chart. Raises the memory error when the list cannot be had.
    bool Init();
    void Clear(bool freeList);
    // Gives the bar an empty item list when it has none; false when memory runs out.
    bool EnsureItemList();
    // This bar current, with its system, page, score and document; refreshes the item cache.
    void MakeCurrent();

    // ---- accessors ----
    CItemArray* GetItems() const;
    CLine* GetLine() const;
    int32_t GetLineIndex() const { return int32_t(Rec().line) - 1; }
    void SetLineIndex(int32_t index) { Rec().line = uint32_t(index + 1); }
    CPage* GetPage() const;
    int16_t GetPageIndex() const;
    CStaff* GetStaff(int16_t index) const;
    CTrack* GetTrack(int16_t index) const;
    TMeter& GetMeter() { return Rec().meter; }
    int16_t GetLength() const { return Rec().meter.barLength; }
    int16_t GetUnitTicks() const { return Rec().meter.unitTicks; }
    int16_t GetDuration() const;
    int16_t GetPickupOffset() const;
    int32_t GetLeft() const { return Rec().left; }
    int32_t GetRight() const { return Rec().left + Rec().drawnWidth; }
    int16_t GetWidth() const { return Rec().drawnWidth; }
    void SetWidth(int16_t width) { Rec().drawnWidth = width; }
    void SetLeft(int32_t left) { Rec().left = left; }
    void SetNoteWidth(int16_t width) { Rec().noteWidth = width; }
    int16_t GetKeyWidth() const { return Rec().keyWidth; }
    int GetMeterWidth() const { return Rec().meter.width * 60; }
    bool IsFirstInLine() const;
    bool IsLastInLine() const;
    void GetBarBounds(RECT& bounds) const;
    CBarItem* GetFirstItem() const;
    uint32_t GetStartTick() const { return Rec().startTick; }
    bool IsPickup() const { return (Rec().barFlags & kBarPickup) != 0; }
    int GetStartBarline() const { return Rec().barlines & 0x0F; }
    int GetEndBarline() const { return Rec().barlines >> 4; }
    void SetStartBarline(int kind);
    void SetEndBarline(int kind);
    // The bar `offset` bars after this one (before it when negative) in the current score, or null.
    CBar* GetRelativeBar(int offset) const;
    // Points: the x of the middle of the note area, a staff space (the system's) further left when
    // the bar shows a key or meter (BarLayout.cpp).
    int GetCenterX() const;
    // Whether the bar counts for numbering under the numbering item: not a pickup bar, or one that
    // ends with an end repeat, or numbering that does not go by every n bars.
    bool ShowsBarNumber(const CBarItem* numbering) const;
    // Whether the numbering item (this bar's own or its source's) puts a number on this bar: the
    // item's rule (system starts, every n bars, never) chooses the bar, and a pickup bar that does
    // not count for numbering shows none. Drawing and hit testing both ask this.
    bool ShowsNumberOf(const CBarItem& numbering) const;
    // Whether the point lies on the number this bar shows (its own numbering item or its source's,
    // and the item's rule shows a number here), measured with this bar current.
    bool HitBarNumber(int x, int y);

    // ---- time and position ----
    int TimeToPos(int time);
    int TimeToPosLinear(int time) const;
    int PosToTimeLinear(int pos) const;
    int PosToX(int pos) const;
    int PosToXOffset(int pos, int offset) const;
    int XToPos(int x) const;
    int WidthToPos(int width) const;
    int NextDistinctPos(int pos, int step) const;
    int XToStaffOffset(int x, int pos, const CStaff* staff) const;
    int SpanPosToX(int barOffset, int pos, int offset) const;
    int GetPrevNoteEnd(int16_t track, int voice, int pos) const;
    void MeasureContent();

    // ---- the item list ----
    CBarItem* InsertItem(const CBarItem& item);
    CBarItem* AddItem(const CBarItem& item) { return InsertItem(item); }
    void RemoveItem(CBarItem* item);
    void RemoveBarNumber();
    CBarItem* ReplaceBarNumber(const CBarItem& item);
    int CountJumpers() const;
    CBarItem* GetJumper(int n) const;
    CBarItem* GetEnding() const;
    bool SetEndRepeat();
    void RemoveJumper(uint8_t subtype);
    void SortItems();
    // An item of the list whose time changed in place goes back into time order, behind the
    // items of its time as InsertItem puts it, so that a file read builds the list again as it
    // stands. The result is the item at its place; an item in order, or not of this list, stays.
    CBarItem* KeepInTimeOrder(CBarItem& item);
    CBarItem* GetBeatChart();
    CBarItem* GetCachedEnding() const;
    CBarItem* GetCachedBarNumber() const;
    CBarItem* GetBarNumberItem(bool ownOnly);
    bool SetBeatChart(int count, bool even);
    void RefreshItemCache();
    void RebeamTracks(int mode);

    // ---- stored forms ----
    // Chunk "COND": the stored meter and the live items. Reading refuses a meter without a
    // length (bad format) and stops with the memory error when an item cannot be inserted.
    void ReadItems(CChunkStream& stream);
    void WriteItems(CChunkStream& stream) const;

    // ---- layout (BarLayout.cpp) ----
    // Builds the bar's spacing columns from the notes and rests of every track (and the beats of
    // what they leave empty), lets the tracks firstTrack..lastTrack add their room and place their
    // items, and sets the minimum width (layout units) and the beat chart. A fixed-width bar is
    // left alone. False only when the new beat chart cannot be inserted; the minimum width then
    // stays as it was.
    bool Respace(int firstTrack, int lastTrack);
    // Splits the drawn width into prefix, note area and end from the barlines, key and meter;
    // returns the prefix in layout units (the stored widths are points).
    int CalcPrefixWidth();
    // Layout units at the end of the bar before this one for the courtesy signatures of this bar
    // (asked of the first bar of a system).
    int CalcCourtesyWidth();
    // Points: where the meter is drawn in the bar, the beat-chart line.
    int GetMeterX();
    int GetChartY();

    // ---- drawing (BarDrawing.cpp), through the current artist; each makes the bar current ----
    void Draw();
    void DrawBarline(int x, int kind);
    // The items of every track from the time on (0x8001: all of them).
    void DrawItems(int fromTime);
    void DrawBarItems();
    void DrawCourtesy();
    void DrawContinuations();
    // Each item of an earlier system that runs on into this bar's system up to this bar or past
    // it (a slur, a line), with its track: called in the coordinates the item is drawn in on this
    // system (the covered bars of earlier systems laid out to the left of it), its track-bar,
    // system and staff current. The bars are back in place when it returns.
    void ForEachContinuation(const std::function<void(CBarItem&, int16_t)>& visit);
    void DrawItemsInRect(const RECT& rect);
    void Redraw(int fromTime);

    // ---- hit tests and the edge drag (BarHitTest.cpp) ----
    // The part of the bar under the point (gHitPartCode the part code, kBarPart* of BarHost.h).
    bool HitTest(int x, int y);
    // The item of any track under the point; fills the position record with its place.
    bool HitTestItems(int x, int y, TScorePos& position);
    bool HitTestClef(int x, int y, CStaff* staff);
    bool HitTestLineStart(int x, int y, CStaff* staff);
    bool HitTestMeter(int x, int y, CStaff* staff);
    void Edit(int x, int y);
    CDragTask* CreateDragTask(int16_t partCode);
    void BeginDrag(TDragInfo* drag);
    void DragBy(TDragInfo* drag);
    void DrawDragged();
    void EndDrag(TDragInfo* drag);

private:
    CBarItem* CachedItem(uint32_t cached) const;
};
