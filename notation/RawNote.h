#pragma once
// A chord (kind 112; CNote, kind 144, is the notated form): one or more note heads that start
// together in one voice, with one rhythmic value, one stem and one set of attached marks. Kind
// 112 itself is a performed chord not yet notated, drawn as one bar per head over the time the
// head sounds. The record is the head base, the stem byte, the notation flags, the link byte and
// the head count, then the head records (THeadRec, head 0 where the stem begins), then the marks.
//
// What holds: the head count is at least 1 (a stored 0, as in a fresh zeroed record, counts as
// one head) and the heads lie inside the record once it has been
// checked (Repair); a record whose heads do not fit is marked deleted and nothing is read through
// its counts. Deleting the only head marks the chord deleted and keeps the head. The record's
// length may exceed what the content needs (a deleted head leaves its bytes until the track-bar
// is compacted); ComputeLength gives what the content needs.
#include "notation/RawHead.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

class CRawNoteHandler;
class CTrack;
class CTrkBar;
struct TScorePos;

struct __attribute__((packed, may_alias)) TRawNoteRec
{
    TRawHeadRec head;
    uint8_t notation;  // kNotation* bits; bits 3-5 the far-side beam count
    uint8_t links;     // bits 0-3 kLink* bits; bits 4-7 the trill or tremolo rate
    uint8_t headCount; // head records that follow, at least 1
};
static_assert(sizeof(TRawNoteRec) == 22);
static_assert(offsetof(TRawNoteRec, notation) == 19);
static_assert(offsetof(TRawNoteRec, links) == 20);
static_assert(offsetof(TRawNoteRec, headCount) == 21);

// One note head of a chord (16 bytes).
struct __attribute__((packed, may_alias)) THeadRec
{
    uint8_t shape;       // bit 0 hidden, bit 1 selected, bits 2-7 head type
    uint8_t ties;        // kHead* tie and glissando bits; bits 4-5 column; 6 beam column; 7 ()
    uint8_t trill;       // bits 0-4 the trill's auxiliary interval; bits 5-7 staff offset
    uint8_t accidental;  // bits 0-1 dot shift; kAcc* bits; bits 5-7 accidental code
    uint8_t accDistance; // 5/20 point: the accidental's extra distance to the left
    int8_t line;         // staff step
    uint8_t sizePercent; // 0: the chord's
    uint8_t pitch;       // MIDI
    uint8_t velocity;    // 0-127
    uint8_t performance; // the second performance byte of the entry
    int32_t duration;    // ticks actually played
    int16_t startOffset; // ticks from the chord's time
};
static_assert(sizeof(THeadRec) == 16);
static_assert(offsetof(THeadRec, line) == 5);
static_assert(offsetof(THeadRec, duration) == 10);
static_assert(offsetof(THeadRec, startOffset) == 14);

// Notation flags.
constexpr uint8_t kNotationTranscribing = 0x01;
constexpr uint8_t kNotationNoStem = 0x02;
constexpr uint8_t kNotationAuxFirst = 0x04;
constexpr uint8_t kNotationPerformed = 0x40;
constexpr uint8_t kNotationFretChord = 0x80;
// Head shape byte.
constexpr uint8_t kHeadHidden = 0x01;
constexpr uint8_t kHeadSelected = 0x02;
constexpr int kHeadTypeShift = 2;
// Head tie byte.
constexpr uint8_t kHeadGlissEnd = 0x01;
constexpr uint8_t kHeadGlissStart = 0x02;
constexpr uint8_t kHeadTieEnd = 0x04;
constexpr uint8_t kHeadTieStart = 0x08;
constexpr int kHeadColumnShift = 4;
constexpr uint8_t kHeadBeamColumn = 0x40;
constexpr uint8_t kHeadParenthesised = 0x80;
// Head accidental byte.
constexpr uint8_t kAccShown = 0x04;
constexpr uint8_t kAccCautionary = 0x08;
constexpr uint8_t kAccParenthesised = 0x10;
constexpr int kAccCodeShift = 5;
// Head columns.
constexpr int kColumnNormal = 0;
constexpr int kColumnRight = 1;
constexpr int kColumnLeft = 3;
// Head types.
constexpr int kHeadStandard = 0;
constexpr int kHeadInvisible = 1;
constexpr int kHeadFirstFret = 32;
constexpr int kHeadLastFret = 57;
// Accidental codes.
constexpr int kAccNone = 0;
constexpr int kAccSharp = 1;
constexpr int kAccFlat = 2;
constexpr int kAccNatural = 3;
constexpr int kAccDoubleSharp = 4;
constexpr int kAccDoubleFlat = 5;
// Part codes of hits on a chord.
constexpr int16_t kPartHead = 903;
constexpr int16_t kPartAccidental = 921;
// The head index meaning every head.
constexpr int kAllHeads = -32767;

class CRawNote : public CRawHead
{
public:
    static constexpr uint8_t kKind = 112;
    static constexpr int16_t kFixedLength = sizeof(TRawNoteRec);
    static constexpr int16_t kHeadSize = sizeof(THeadRec);

    TRawNoteRec& Rec() { return *reinterpret_cast<TRawNoteRec*>(this); }
    const TRawNoteRec& Rec() const { return *reinterpret_cast<const TRawNoteRec*>(this); }

    // ---- heads. Head n is a copy; the caller keeps n below GetHeadCount (an index outside
    // gives an empty head and a store that changes nothing).
    // Read for every head of every chord laid out: kept here so that callers inline them.
    int GetHeadCount() const
    {
        const int length = Header().length;
        if (length < kFixedLength)
            return 0;
        const int room = (length - kFixedLength) / kHeadSize;
        return std::min(GetStoredHeadCount(), room);
    }
    // The head count as stored; a record fresh from its constructor (all zero) holds one head.
    int GetStoredHeadCount() const { return Rec().headCount != 0 ? Rec().headCount : 1; }
    THeadRec GetHead(int n) const
    {
        THeadRec head{};
        if (n >= 0 && n < GetHeadCount())
            std::memcpy(&head, HeadBytes(n), sizeof(head));
        return head;
    }
    void SetHead(int n, const THeadRec& head);
    // The record length the content needs: fixed part, heads, marks.
    int16_t GetNeededLength() const;
    // Checks the counts against the record's length: a head count of 0 becomes 1 when the record
    // holds a head, marks that do not fit are cut off; a record whose heads do not fit is marked
    // deleted. False when the record cannot be used.
    bool Repair();

    static int GetHeadType(const THeadRec& h) { return h.shape >> kHeadTypeShift; }
    static bool IsHeadHidden(const THeadRec& h) { return (h.shape & kHeadHidden) != 0; }
    static bool IsHeadSelected(const THeadRec& h) { return (h.shape & kHeadSelected) != 0; }
    static int GetColumn(const THeadRec& h) { return (h.ties >> kHeadColumnShift) & 3; }
    static void SetColumn(THeadRec& h, int column);
    static int GetStaffOffset(const THeadRec& h) { return static_cast<int8_t>(h.trill) >> 5; }
    static int GetDotShift(const THeadRec& h) { return h.accidental & 3; }
    static void SetDotShift(THeadRec& h, int shift);
    static int GetAccidental(const THeadRec& h) { return h.accidental >> kAccCodeShift; }
    static bool IsAccidentalShown(const THeadRec& h) { return (h.accidental & kAccShown) != 0; }
    static void SetAccidentalCode(THeadRec& h, int code);
    static bool IsFretType(int type) { return type >= kHeadFirstFret && type <= kHeadLastFret; }

    bool IsRhythmSlash() const { return (Rec().head.rhythm & kRhythmSlash) != 0; }
    bool IsFretChord() const { return (Rec().notation & kNotationFretChord) != 0; }
    bool HasNoStem() const { return (Rec().notation & kNotationNoStem) != 0; }
    int GetRate() const { return Rec().links >> 4; }
    void SetRate(int rate);

    // ---- chord operations
    // The glyph of a head by its type, the chord's value and stem (0: none drawn).
    int GetHeadGlyph(const THeadRec& head) const;
    // Stem length in quarter spaces (14 the normal stem).
    int GetStemLength() const;
    // The farthest reach left of the heads (accidentals counted when asked), in points.
    int GetLeftExtent(bool withAccidentals) const;
    // Stem direction: 1 up, 2 down, 3 the voice's setting, anything else automatic; the heads
    // are laid out again. In the current track-bar, when asked, the ties that leave the heads
    // turn to the side the stems call for; when the direction changed, a beam that starts or
    // ends at the chord is laid out and sloped again, every attached item but a pedal line is
    // laid out again and a tuplet that starts here goes to the side away from the stem.
    void SetStemDirection(int direction, bool redirectTies);
    // Stores the stem adjustment (quarter spaces, -64..63); 0 resets.
    void SetStemHeight(int adjustment);
    void SetHeadType(int n, int type);
    bool HasTie() const;
    // Played duration of head n; 0x8001 the average over the heads.
    int32_t GetHeadDuration(int n) const;
    // Sets the pitch and accidental of head n from the pitch spelled in the key, and its line
    // for the clef.
    void SpellHead(int n, int clef, int key);
    // Enters head n from the entry with the staff's clef and key (RawNoteEntry.cpp): its line
    // and accidental from the entry's pitch, or its pitch from the entry's line (a drum map
    // decides both on a percussion track); then the stem follows the voice.
    void PlaceHead(int n, const TScorePos& entry, int clef, int key);
    // Sets (code 1-5) or removes (-1) the accidental of head n for the clef and key.
    void SetAccidental(int n, int code, bool parentheses, int clef, int key);

    // ---- forwarded to the record's handler
    void DeleteHead(int n);
    void ShiftHeadLine(int n, int steps);
    // Moves head n by `staves` staves (down for positive) from the one it is drawn on, keeping
    // its pitch and spelling: its line is counted again from the clef of the staff it leaves
    // to the clef of the one it reaches. A staff offset that does not fit in the head's three
    // bits leaves the head where it is.
    void MoveHeadToStaff(int n, int staves, int fromClef, int toClef);
    // One step of head n up or down, chromatic or by line, within the track's range (the
    // current track when track is null); false at the range's limit.
    bool StepHeadPitch(int n, bool up, bool chromatic, int clef, int key);
    void DrawAccidental(const THeadRec& head, int x, int y);

private:
    const CRawNoteHandler& NoteHandler() const;
    // The steps of SetStemDirection that reach the chord's ties, beam and attached items.
    void RedirectTies(CTrkBar& store);
    void FollowStem(CTrkBar& store);
    unsigned char* HeadBytes(int n) { return Bytes() + kFixedLength + kHeadSize * n; }
    const unsigned char* HeadBytes(int n) const { return Bytes() + kFixedLength + kHeadSize * n; }
};
