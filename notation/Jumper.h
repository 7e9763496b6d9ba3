#pragma once
// A jump mark of the system (kind 48): a repeat-count mark at the end of a repeated section or,
// in older files, a first or second ending. It is the base of the text jumps (CTextJumper) and
// the ending brackets (CEnding). The subtype names the jump; playback reads the subtype, the pass
// counter, the repeat count or pass mask and the target bar or span (JumpPlayback.h), and the
// score's repeat pass (CScore::UpdateRepeats) sets the targets and the endings' chain counts.
//
// What holds: jump marks belong to the system, never to a staff; only segnos, codas and the
// jump instructions (subtypes 0-7) are dragged or drag-copied.
#include "model/BarItem.h"
#include "resources/CommandIds.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TJumperRec
{
    TBarItemRec item;  // kind 48 (49 text jump, 50 ending)
    uint8_t subtype;   // EJumpKind
    uint8_t carried;   // kept unchanged
    uint8_t passCount; // repeat mark: passes made (playback state); ending: endings chained after
    uint8_t count;    // repeat mark: times the section repeats; ending: pass mask (bit n: pass n+1)
    int16_t carriedA; // kept unchanged
    int16_t target;   // bar index of a jump's target; an ending's span in bars
    int16_t carriedB; // kept unchanged
};
static_assert(sizeof(TJumperRec) == 24);
static_assert(offsetof(TJumperRec, subtype) == 14);
static_assert(offsetof(TJumperRec, passCount) == 16); // the repeat pass reads both of these
static_assert(offsetof(TJumperRec, target) == 20);

// Jump kinds (the subtype byte).
enum EJumpKind : uint8_t
{
    kJumpSegno = 0,
    kJumpCoda = 1,
    kJumpToCoda = 2,
    kJumpDalSegnoCoda = 3,
    kJumpDalSegnoFine = 4,
    kJumpDaCapoCoda = 5,
    kJumpDaCapoFine = 6,
    kJumpFine = 7,
    kJumpRepeatCount = 8,
    kJumpEnding = 9,
    kJumpSecondEnding = 10, // older files only
};

// The kind of part a hit test found on a jump mark (gHitPartCode).
constexpr int16_t kHitCodeTextJump = 2;
constexpr int16_t kHitCodeEnding = 4;

class CJumper : public CBarItem
{
public:
    static constexpr uint8_t kKind = 48;
    static constexpr int16_t kLength = sizeof(TJumperRec);

    TJumperRec& Rec() { return *reinterpret_cast<TJumperRec*>(this); }
    const TJumperRec& Rec() const { return *reinterpret_cast<const TJumperRec*>(this); }

    uint8_t GetSubtype() const { return Rec().subtype; }
    bool IsEnding() const
    {
        return Rec().subtype == kJumpEnding || Rec().subtype == kJumpSecondEnding;
    }
    bool IsRepeatCount() const { return Rec().subtype == kJumpRepeatCount; }
    int16_t GetTarget() const { return Rec().target; }
    void SetTarget(int16_t target) { Rec().target = target; }
    // An ending's span in bars; a span below 1 counts as 1.
    int GetSpan() const { return Rec().target > 1 ? Rec().target : 1; }

    // Sets the subtype, the kind's record length, a repeat count (or pass mask) of 1 and a target
    // (or span) of 1; the text jumps and endings add their own defaults.
    void Init(uint8_t subtype);
};
