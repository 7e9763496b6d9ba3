#pragma once
// The head base: what everything that takes time in a voice shares (rests, performed chords and
// notated chords). It adds to the bar item the rhythmic value (note value, dots, tuplet ratio),
// the beam and tuplet bits and a list of up to seven attached marks (TNoteMark) kept inside the
// item's own record after the subclass's fixed part. It is never an item of its own: it has no
// kind and no class number; records are always rests or chords.
//
// What holds: the mark count (value byte bits 1-3) never describes marks beyond the record's
// length once the record has been checked (CheckMarks); the first mark starts where the subclass
// says (GetMarksOffset) and each next one its length further.
#include "model/BarItem.h"
#include "notation/NoteMark.h"

#include <cstddef>
#include <cstdint>

class CRawHeadHandler;
class TItemRefList;

struct __attribute__((packed, may_alias)) TRawHeadRec
{
    TBarItemRec item;
    uint8_t tupletDivisor;    // notes of the tuplet group; 0 not in a tuplet
    uint8_t tupletMultiplier; // normal notes whose time the group fills
    uint8_t rhythm;           // kRhythm* bits; dots in bits 6-7
    uint8_t value;            // bit 0 halves; bits 1-3 mark count; bits 4-7 note-value code
    uint8_t stem;             // bit 0 stem up; bits 1-7 signed stem adjustment, quarter spaces
};
static_assert(sizeof(TRawHeadRec) == 19);
static_assert(offsetof(TRawHeadRec, tupletDivisor) == 14);
static_assert(offsetof(TRawHeadRec, rhythm) == 16);
static_assert(offsetof(TRawHeadRec, value) == 17);
static_assert(offsetof(TRawHeadRec, stem) == 18);

// Rhythm flag bits (bits 0-2 and 5 belong to the subclasses).
constexpr uint8_t kRhythmSlash = 0x01;     // chords: heads on the staff's slash line
constexpr uint8_t kRhythmGrace = 0x02;     // chords: grace note
constexpr uint8_t kRhythmBeamCarry = 0x04; // chords: continues a beam from the previous bar
constexpr uint8_t kRhythmBeamed = 0x08;
constexpr uint8_t kRhythmInTuplet = 0x10;
constexpr uint8_t kRhythmDisplaced = 0x20; // chords: heads out of the normal column
constexpr int kRhythmDotShift = 6;
// Value byte.
constexpr uint8_t kValueHalved = 0x01;
constexpr int kValueMarkShift = 1;
constexpr int kValueCodeShift = 4;
// Note-value codes: 0 the whole bar, 1 whole ... 8 hundred-twenty-eighth.
constexpr int kValueWholeBar = 0;
constexpr int kValueWhole = 1;
constexpr int kValueHalf = 2;
constexpr int kValueQuarter = 3;
constexpr int kValueEighth = 4;
// Stem byte.
constexpr uint8_t kStemUp = 0x01;
// Link bits (a byte of the subclass).
constexpr uint8_t kLinkSlurEnd = 0x01;
constexpr uint8_t kLinkSlurStart = 0x02;
constexpr uint8_t kLinkLineEnd = 0x04;
constexpr uint8_t kLinkLineStart = 0x08;
// Hit part codes of marks.
constexpr int16_t kPartMark = 906;

class CRawHead : public CBarItem
{
public:
    TRawHeadRec& Rec() { return *reinterpret_cast<TRawHeadRec*>(this); }
    const TRawHeadRec& Rec() const { return *reinterpret_cast<const TRawHeadRec*>(this); }

    // ---- fields
    int GetValueCode() const { return Rec().value >> kValueCodeShift; }
    void SetValueCode(int code);
    int GetDots() const { return Rec().rhythm >> kRhythmDotShift; }
    void SetDots(int dots);
    int GetMarkCount() const { return (Rec().value >> kValueMarkShift) & 7; }
    void SetMarkCount(int count);
    bool IsHalved() const { return (Rec().value & kValueHalved) != 0; }
    bool IsBeamed() const { return (Rec().rhythm & kRhythmBeamed) != 0; }
    bool IsInTuplet() const { return (Rec().rhythm & kRhythmInTuplet) != 0; }
    bool IsGrace() const { return (Rec().rhythm & kRhythmGrace) != 0; }
    bool IsStemUp() const { return (Rec().stem & kStemUp) != 0; }
    void SetStemUp(bool up);
    // The signed stem adjustment of bits 1-7, quarter spaces.
    int GetStemAdjustment() const { return static_cast<int8_t>(Rec().stem) >> 1; }

    // Where the first mark lies (bytes from the record's start), and the address of mark n, or
    // null when it is not there (n beyond the count, or the list runs past the record).
    int GetMarksOffset() const;
    TNoteMark* GetMark(int n);
    const TNoteMark* GetMark(int n) const;
    // The bytes the marks take (only marks that lie inside the record).
    int GetMarksLength() const;
    // Cuts the mark count down to the marks that lie wholly inside the record with lengths that
    // agree with their codes; false when something had to be cut.
    bool CheckMarks();

    // ---- the operations the head base adds, forwarded to the record's handler
    void CycleDots();
    CRawHead* AddMark(const TNoteMark& mark);
    CRawHead* RemoveMark(int n);
    void DrawMarks();
    void DrawMark(int n, int x);
    void GetMarkBounds(int n, RECT& bounds);
    POINT PlaceMark(int n, int headX);
    // The side mark n is placed on (true above).
    bool IsMarkAbove(int n);
    int GetTopLine() const;
    int GetBottomLine() const;
    int GetMarkAnchorLine(bool above, bool grace);
    int GetMarkPosition(bool above);
    // Sets up a new mark of the code for this item (the mark's own set-up, then the item's rules
    // of side and defaults); sub index: the button inside the guitar palette's group.
    int InitMark(TNoteMark& mark, int code, int subIndex = 0);
    bool HitTestMarks(int x, int y);
    double GetEndTimeExact() const;
    double GetDuration() const;
    // The written length in ticks: the value with its dots, without a tuplet's ratio (a whole-bar
    // rest counts the bar's length).
    int GetWrittenTicks(int barLength) const;
    int GetFlagCount() const;
    // Lists the items that hang on the item (on head n, or on every head for kAllHeads) with the
    // track-bars that hold them, searched from the current track-bar.
    void CollectAttached(TItemRefList& list, int head);
    void SetBeamed(bool beamed);
    void SetSlurEnd(bool on);
    void SetSlurStart(bool on);
    void SetLineEnd(bool on);
    void SetLineStart(bool on);
    bool HasSlurEnd() const;
    bool HasSlurStart() const;
    bool HasLineEnd() const;
    bool HasLineStart() const;

private:
    const CRawHeadHandler& HeadHandler() const;
};
