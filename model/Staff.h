#pragma once
// The record of one track's staff on one system (kind 2, 106 bytes). Every system owns one staff
// per track, so a track can be shown, sized and spaced differently on each system. The staff
// converts between staff steps (half spaces from the middle line, up positive), layout offsets
// (1/120 staff space) and page y (points at the current zoom) for everything drawn on it, and
// draws its lines, clef, key signature, meter, ledger lines and text-line handles.
//
// What holds: the line spacing is at least 1 point (a stored 0 is refused when read), the staff
// height is 4 line spacings, and the rectangle's top and bottom are its outer staff lines.
#include "model/ArrayItem.h"

#include <cstddef>
#include <cstdint>

struct TMeter;

// One bracket slot (10 bytes): a brace, bracket or thick line to the left of the staves.
struct __attribute__((packed, may_alias)) TBracketSlot
{
    uint8_t kind;            // 0 none, 1 brace, 2 bracket with hooks, 7 continuation, else a line
    uint8_t span;            // staves below this one that it covers
    int16_t topExtension;    // layout units
    int16_t bottomExtension; // layout units
    int16_t width;           // layout units: 140 for a brace, 100 for the others
    int16_t x;               // layout units from the staff's left edge (negative)
};
static_assert(sizeof(TBracketSlot) == 10);

struct __attribute__((packed, may_alias)) TStaffRec
{
    TArrayItemRec element; // index: the track; kArrayLast: the system's last staff
    uint8_t spare;         // 0
    int16_t headWidth;     // points: width of note head glyph 116 at the staff's size
    uint8_t pen;           // points: staff pen width
    uint8_t lineSpacing;   // points between two staff lines at the current zoom
    uint8_t key;           // 0 C, 1-7 flats, 8-14 sharps
    uint8_t clef;          // clef code 0-13; 13 tablature
    int16_t staffHeight;   // points: 4 line spacings, the music-font size of the staff
    int16_t lineMask;      // bit i: a line (i - 8) spaces above the middle line
    uint8_t flagsA;        // kStaffA* bits
    uint8_t flagsB;        // kStaffB* bits
    int16_t distance;      // page units (1/20 point) from the previous visible staff
    int16_t middleY;       // points: y of the middle line
    int32_t left;          // points
    int32_t top;           // points: the top staff line
    int32_t right;         // points
    int32_t bottom;        // points: the bottom staff line
    TBracketSlot brackets[4];
    int16_t verseLines[8]; // layout units from the middle line to each lyric verse line
    int16_t chordLine;     // layout units from the middle line to the chord-symbol line
    uint8_t handleStep;    // staff step of the handle of kind 1
    uint8_t unused[3];     // 0
};
static_assert(sizeof(TStaffRec) == 106);
static_assert(offsetof(TStaffRec, headWidth) == 12);
static_assert(offsetof(TStaffRec, staffHeight) == 18);
static_assert(offsetof(TStaffRec, flagsA) == 22);
static_assert(offsetof(TStaffRec, distance) == 24);
static_assert(offsetof(TStaffRec, left) == 28);
static_assert(offsetof(TStaffRec, brackets) == 44);
static_assert(offsetof(TStaffRec, verseLines) == 84);
static_assert(offsetof(TStaffRec, chordLine) == 100);
static_assert(offsetof(TStaffRec, handleStep) == 102);

// Flags A.
constexpr uint8_t kStaffAMarked = 0x01; // marked for drawing
constexpr uint8_t kStaffAVisible = 0x02;
constexpr uint8_t kStaffAJoined = 0x04;   // barline joined to the next staff
constexpr uint8_t kStaffABarlines = 0x08; // shows barlines
// Flags B.
constexpr uint8_t kStaffBWork = 0x01;       // not stored
constexpr uint8_t kStaffBNoStartKey = 0x02; // no key signature at this system's start
constexpr uint8_t kStaffBNoClef = 0x04;     // track option
constexpr uint8_t kStaffBNoMeter = 0x08;    // no meter changes
constexpr uint8_t kStaffBLedgers = 0x10;
constexpr uint8_t kStaffBStartClef = 0x20;  // shows its clef at the system start
constexpr uint8_t kStaffBStartMeter = 0x40; // shows the meter at the system start
constexpr uint8_t kStaffBKeys = 0x80;       // shows key signatures

constexpr uint8_t kClefTablature = 13;
constexpr int16_t kFiveLineMask = 0x7C0;
constexpr int16_t kSixLineMask = 0x7E0;
constexpr int16_t kFourLineMask = 0x3C0;

// The kinds of handle a staff draws for its text lines.
constexpr int kStaffHandleChordLine = 0; // the chord-symbol line
constexpr int kStaffHandleStep = 1;      // the slash-note step
constexpr int kStaffHandleVerses = 2;    // the lyric verse lines only

struct TDragInfo;

class CStaff : public CArrayItem
{
public:
    static constexpr int16_t kRecordLength = 106;
    static constexpr uint8_t kKind = 2;

    TStaffRec& Rec() { return *reinterpret_cast<TStaffRec*>(this); }
    const TStaffRec& Rec() const { return *reinterpret_cast<const TStaffRec*>(this); }

    // Binds a record to the staff class: kind 2, length 106, its other bytes kept.
    static CStaff* Construct(void* record);
    // A new five-line staff at 100 percent, visible, with clef, key, meter and ledger lines
    // shown and the engraver's staff distance.
    void Init();

    // ---- fields
    int GetLineSpacing() const { return Rec().lineSpacing > 0 ? Rec().lineSpacing : 1; }
    int GetStaffHeight() const { return Rec().staffHeight != 0 ? Rec().staffHeight : 24; }
    int GetClef() const { return Rec().clef; }
    void SetClef(int clef) { Rec().clef = static_cast<uint8_t>(clef); }
    int GetKey() const { return Rec().key; }
    int16_t GetDistance() const { return Rec().distance; }
    void SetDistance(int16_t distance) { Rec().distance = distance; }
    int GetMiddleY() const { return Rec().middleY; }
    int GetTop() const { return Rec().top; }
    int GetBottom() const { return Rec().bottom; }
    int GetLeft() const { return Rec().left; }
    int GetRight() const { return Rec().right; }
    bool IsVisible() const { return (Rec().flagsA & kStaffAVisible) != 0; }
    void SetVisible(bool visible) { SetFlagA(kStaffAVisible, visible); }
    bool IsMarked() const { return (Rec().flagsA & kStaffAMarked) != 0; }
    void SetMarked(bool marked) { SetFlagA(kStaffAMarked, marked); }
    bool ShowsBarlines() const { return (Rec().flagsA & kStaffABarlines) != 0; }
    bool IsTablature() const { return Rec().clef == kClefTablature; }
    bool ShowsStartClef() const { return (Rec().flagsB & kStaffBStartClef) != 0; }
    bool ShowsStartMeter() const { return (Rec().flagsB & kStaffBStartMeter) != 0; }
    bool ShowsKeys() const { return (Rec().flagsB & kStaffBKeys) != 0; }
    bool SuppressesStartKey() const { return (Rec().flagsB & kStaffBNoStartKey) != 0; }
    void SetFlagA(uint8_t bit, bool on);
    void SetFlagB(uint8_t bit, bool on);
    TBracketSlot GetBracket(int slot) const { return Rec().brackets[slot & 3]; }
    void SetBracket(int slot, const TBracketSlot& bracket) { Rec().brackets[slot & 3] = bracket; }

    // ---- geometry and conversions
    void SetGeometry(int left, int middleY, int width);
    // Stores the size and rescales line spacing, height and pen for the current zoom; the head
    // width is measured anew at that size.
    void SetSizePercent(int percent);
    // The width of the note head at the staff's height, as its drawing measures it.
    void MeasureHead();
    int ScaleSize(int value) const;
    // Layout units to points: MulDiv(value, line spacing, 120).
    int ToDeviceUnits(int value) const;
    // Points to layout units: the value that maps to the points, or else the largest below.
    int FromDeviceUnits(int points) const;
    // The y of a staff step; tells the current artist how an odd half space rounds.
    int StepToY(int step) const;
    int YToStep(int y) const;
    // The step of YToStep and the offset that reaches y from that step's y.
    int YToStepOffset(int y, int& offset) const;
    int StepOffsetToY(int step, int offset) const { return StepToY(step) + ToDeviceUnits(offset); }
    int OffsetToY(int offset) const { return GetMiddleY() + ToDeviceUnits(offset); }
    int YToOffset(int y) const { return FromDeviceUnits(y - GetMiddleY()); }
    int NextDistinctOffset(int offset, int step) const;
    int HalfSpaces(int value) const;
    int QuarterSpaces(int value) const;
    int HalfSpaceLength(int value) const;
    int SpaceFraction(int value) const;
    // The artist's line width for a width w (1/20 point), thinner on small staves.
    void SetPen(int width) const;
    // When a bracket slot of kind 1-4 starts here: the index of the last staff the last such
    // slot covers.
    bool GetGroupEnd(int& lastStaff) const;
    void GetBounds(RECT& bounds) const;

    // ---- drawing (through the current artist)
    // The staff as the system start shows it: lines, clef and key signature. systemSpace is the
    // system's staff space in points (0: this staff's own).
    void Draw(int systemSpace = 0);
    void DrawLines();
    void DrawClef(int x);
    // part 1: the new signature only; 2 (or 0): the cancelling naturals and the new signature;
    // 3: the cancelling naturals only (a bar's courtesy naturals before its end barline).
    void DrawKeySignature(int barX, int x, int newKey, int oldKey, int clef, int cancel, int part,
                          bool apart);
    void DrawMeter(int x, const TMeter& meter);
    void DrawLedgerLines(int x, int step);
    // Handles at the chord line (kStaffHandleChordLine) or handle step (kStaffHandleStep), and at
    // each of verseCount verse lines; nothing while gNoHandleErase is set. Draw shows them on
    // screen for the text lines the document shows (chord, slash-note or lyric positions).
    void DrawHandles(bool small, int kind, int verseCount = 0);
    RECT GetHandleRect(int index) const;
    bool HitTestHandle(int x, int y, int index) const;
    bool HitTest(int x, int y) const;

    // ---- dragging by an edge (StaffDrag.cpp)
    // Remembers the half the press was in and the staff's top.
    void BeginDrag(TDragInfo* drag);
    // Feedback only: where the staff would go; true when that still meets the staff.
    bool DragBy(TDragInfo* drag);
    void DrawDragged();
    // Sideways: the system's left indent or right offset; up or down: the staff's distance from
    // the staff above, or the system's top offset for its first staff. Ctrl at the press takes
    // the change to every following system, Alt to those of the page.
    void EndDrag(TDragInfo* drag);

    // ---- chunk "STAF"
    static constexpr int kChunkBodySize = 84;
    // Refuses (101) a line spacing of 0, a clef above 13 and a key above 14.
    void ReadStaff(CChunkStream& stream);
    void WriteStaff(CChunkStream& stream) const;
};
