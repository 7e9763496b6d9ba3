#pragma once
// One system (kind 1, 82 bytes): a row of bars across a page with one staff per track stacked
// vertically. The system owns the staff records of its staves (a CStaffArray reached through a
// block handle), places itself on its page, computes its opening prefix (clef, key, meter), lays
// its staves out, shares its width among its bars (justification), draws its staves, brackets
// and opening barline, and is stored as chunk "LINE" followed by one "STAF" chunk per staff.
//
// What holds: an initialised system owns a staff array whose count is its staff count; staff i
// carries index i, the last one the last flag, and no bracket span reaches past the last staff.
// After Justify the shown bars tile exactly from bars x to the right edge less the end room.
// The system reaches its page and bars through the score's links (CBar::GetScoreLinks).
#include "model/ArrayItem.h"
#include "model/Staff.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CBar;
class CPage;
class CStaffArray;
class CFile;
struct TScorePos;

struct __attribute__((packed, may_alias)) TLineRec
{
    TArrayItemRec element; // index: the system's index; kArrayLast: the score's last system
    uint8_t spare;         // 0
    int16_t pageIndex;     // the page holding the system
    int16_t firstBar;      // index of the system's first bar
    int16_t barCount;      // bars on the system
    int16_t staffCount;    // staff records, one per track
    int16_t storedA;       // kept in the file
    int16_t storedB;       // kept in the file
    int16_t topOffset;     // page units from the top margin to the first staff line
    int16_t leftIndent;    // page units from the left margin
    int16_t rightOffset;   // page units added to the right margin
    int16_t clefKeyPrefix; // points: room for the opening clef and key
    int16_t meterPrefix;   // points: room for the opening meter
    int16_t prefix;        // points: the two together
    int16_t barsX;         // points: x where the first bar begins
    int16_t endSpace;      // layout units left empty after the last bar
    int32_t left;          // points
    int32_t top;           // points: the first visible staff's top
    int32_t right;         // points
    int32_t bottom;        // points: the last visible staff's bottom
    int16_t staffSpace;    // points: largest line spacing among visible non-tablature staves
    int16_t staffSize;     // points: the height of the staff that gave the staff space
    uint8_t systemFlags;   // kLineFirstOnPage, kLineLastOnPage
    uint8_t spare2;        // 0
    int16_t nameMargin;    // page units left of the staves for names and brackets
    int16_t words[3];      // 0
    uint32_t firstBarLink; // 0: the first bar is found by its index
    uint32_t pageLink;     // index + 1 of the page the system was made for; 0 none
    uint32_t staves;       // handle of the staff array (BlockTable.h); 0 none
};
static_assert(sizeof(TLineRec) == 82);
static_assert(offsetof(TLineRec, pageIndex) == 12);
static_assert(offsetof(TLineRec, topOffset) == 24);
static_assert(offsetof(TLineRec, left) == 40);
static_assert(offsetof(TLineRec, staffSpace) == 56);
static_assert(offsetof(TLineRec, systemFlags) == 60);
static_assert(offsetof(TLineRec, nameMargin) == 62);
static_assert(offsetof(TLineRec, staves) == 78);

constexpr uint8_t kLineFirstOnPage = 0x02;
constexpr uint8_t kLineLastOnPage = 0x04;

// Bracket kinds: a brace, and the kind AddBracket takes to join the staves' barlines instead.
constexpr uint8_t kBracketBrace = 1;
constexpr int kJoinBarlines = 127;

// Staff addresses that GetStaff takes besides plain indexes.
constexpr int16_t kFirstVisibleStaff = int16_t(0x8001);
constexpr int16_t kLastVisibleStaff = 0x7fff;

class CLine : public CArrayItem
{
public:
    static constexpr int16_t kRecordLength = 82;
    static constexpr uint8_t kKind = 1;
    static constexpr int kChunkBodySize = 22;
    static constexpr int kMaxStaves = 64;

    TLineRec& Rec() { return *reinterpret_cast<TLineRec*>(this); }
    const TLineRec& Rec() const { return *reinterpret_cast<const TLineRec*>(this); }

    static CLine* Construct(void* record);
    // Kind 1, the page, an empty staff array (the one it owns, emptied, when it has one), no
    // bars, staff size 24, prefix 6, top offset 1440. False when memory runs out.
    bool Init(CPage* page);
    // Frees the staff array.
    void Release();
    bool CopyTo(CLine& target) const;
    int32_t GetTotalSize() const;
    void MakeCurrent();

    CStaffArray* GetStaves() const;
    CPage* GetPage() const;
    CBar* GetBar(int n) const; // the system's n-th bar, or null

    // ---- staves
    CStaff* GetStaff(int16_t index) const;
    int16_t GetStaffCount() const { return Rec().staffCount; }
    int CountVisibleStaves() const;
    int GetFirstVisibleStaff() const;
    int GetLastVisibleStaff() const;
    void GetStaffClefKey(int16_t index, int& clef, int& key) const;
    void SelectStaff(int16_t index);
    bool InsertStaff(int16_t index);
    void DeleteStaff(int16_t index);
    void RenumberStaves();
    void AddBracket(int kind, int first, int last, bool recalc);
    // Every staff takes the size percent; then the system's staff space and size are the largest
    // of its non-tablature staves and it is laid out again.
    void SetStaffSizes(int percent);
    // The same with every staff keeping its own size percent, scaled for the current zoom.
    void RescaleStaves();
    void SetStaffDistance(int16_t index, int16_t distance);
    int FindStaffAt(int x, int y) const;
    // Shows only the staves whose track has a live item other than raw MIDI data in one of the
    // system's bars (both staves of a braced treble and bass pair when either has); staff 0 when
    // nothing is left. Then lays the staves out.
    void AutoHideStaves();
    // The vertical extent (points) of staff index with the items drawn on it in the system's
    // bars: the top for kFirstVisibleStaff, else the bottom. The collector, when given, receives
    // the system's strip for the staff and every item rectangle counted.
    int GetStaffExtent(int16_t index, std::vector<RECT>* collector);
    // The largest amount (points) by which a rectangle above reaches below the top of a rectangle
    // below that it meets horizontally; 0 when none does.
    static int Overlap(const std::vector<RECT>& above, const std::vector<RECT>& below);
    // Moves this system, and the following systems of its page, down by the amount the items
    // of the previous system's bottom staff reach into those of this system's top staff.
    void PushApart();
    // Page units: the visible staves' distances plus the system spacing and 480.
    int CalcHeight();

    // ---- layout
    void Layout();
    void CalcPrefixWidth();
    void LayoutStaves();
    void Justify();
    void CalcLeftMargin();
    bool ResetBarWidths(bool invalidate);
    int GetMeterX() const { return Rec().left + Rec().clefKeyPrefix; }
    int GetBarsX() const { return Rec().barsX; }
    int GetCourtesyWidth() const;
    int CountShownBars(bool raw) const;
    void GetBounds(RECT& bounds) const;
    int HitTestBracket(int x, int y) const;
    // The staff index of the first track whose name on this system holds the point, or -1
    // (LineHitTest.cpp; the system is made current).
    int HitTestTrackName(int x, int y);
    // The bar under x (the first whose right edge lies beyond it, bars inside multi-rests
    // skipped; the last shown bar when none) and the place in it: the record's bar, its index, the
    // track-bar of its track, position, time in its voice and staff offset (LineHitTest.cpp).
    // 1, or 0 when the system has no bars.
    int FindPosition(int x, int y, TScorePos& position);
    // The bar under x as FindPosition finds it; null when the system has no bars.
    CBar* FindBarAt(int x) const;

    // ---- drawing
    void Draw();
    void DrawBrackets(int16_t staff);
    void DrawBracket(int16_t staff, int slot);
    RECT GetBracketRect(int16_t staff, int slot) const;

    // ---- stored forms
    void ReadLine(CChunkStream& stream);
    void WriteLine(CChunkStream& stream) const;
    void LoadLine(CFile& file);

private:
    uint32_t NewStaffArray();
    // Appends the rectangles (points) of the items on the staff in the system's bars that count
    // for its extent, each grown by a line spacing above and below.
    void MeasureStaffItems(CStaff& staff, std::vector<RECT>& rects);
    // Gives every staff the size percent the function answers for it, then takes the system's
    // staff space and size and lays it out.
    void SizeStaves(const std::function<int(const CStaff&)>& sizeOf);
};
