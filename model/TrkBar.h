#pragma once
// A track-bar: everything one track has in one bar, as a packed, time-ordered run of
// variable-length bar item records in one movable block (CItemBlock), ended by exactly one end
// record (kind 255, length 14). It is an element of its track's track-bar array (kind 4, 24
// bytes), so the same track's track-bar of the next bar is the next element.
//
// What stays true of the run: records follow each other without gaps; live records are in
// ascending time, and a record inserted at a time goes after every live record of that time;
// deleted records stay in place, are skipped by every walk and are removed by compaction; each
// record is at least as long as its kind's minimum.
#include "model/ArrayItem.h"
#include "model/BarItem.h"
#include "model/ItemBlock.h"

#include "platform/GlobalMemory.h"

#include "model/Meter.h"

class CBar;
class CBeam;
class CChunkStream;
class CFile;
class CLine;
class CPage;
class CRawHead;
class CRawNote;
class CStaff;
class CTrack;

struct __attribute__((packed, may_alias)) TTrkBarRec
{
    TArrayItemRec element; // index: the bar index; flags: kArrayLast
    uint8_t trackIndex;    // the track, 0-63
    TItemBlockRec items;   // the bar item records
};
static_assert(sizeof(TTrkBarRec) == 24);
static_assert(offsetof(TTrkBarRec, trackIndex) == 11);
static_assert(offsetof(TTrkBarRec, items) == 12);

// What a track-bar's voices hold: the number of voices with notes, and per voice its notes
// (kind 144) and the average line of their head 0.
struct TVoiceStats
{
    int16_t voiceCount;
    struct
    {
        int16_t notes;
        int16_t averageLine;
    } voice[8];
};
static_assert(sizeof(TVoiceStats) == 17 * 2);

// Where a chain of tied notes starts or ends.
struct TTieChainEnd
{
    int barIndex = 0;
    double time = 0; // ticks: the first note's time, or the last note's end
};

class CTrkBar : public CArrayItem
{
public:
    TTrkBarRec& Rec() { return *reinterpret_cast<TTrkBarRec*>(this); }
    const TTrkBarRec& Rec() const { return *reinterpret_cast<const TTrkBarRec*>(this); }
    CItemBlock& Items() { return *reinterpret_cast<CItemBlock*>(&Rec().items); }
    const CItemBlock& Items() const
    {
        return *reinterpret_cast<const CItemBlock*>(&Rec().items);
    }

    // Binds a record to the track-bar class: kind 4, length 24 (its other bytes are kept).
    static CTrkBar* Construct(void* record);

    // Sets the indexes and starts the record's run afresh (a record that held no block) with one
    // end record; false when memory runs out.
    bool Init(int trackIndex, int barIndex);
    int GetBarIndex() const { return Rec().element.index; }
    int GetTrackIndex() const { return Rec().trackIndex; }
    void SetBarIndex(int barIndex) { Rec().element.index = static_cast<int16_t>(barIndex); }
    void SetTrackIndex(int trackIndex) { Rec().trackIndex = static_cast<uint8_t>(trackIndex); }

    // The first record of the run (null while there is no block).
    CBarItem* GetItems() const { return Items().GetFirst(); }
    CBarItem* FindFirstItem() const { return GetItems(); }
    CBarItem* GetItemsOf() const { return GetItems(); }

    // A zeroed record of the kind's minimum length, bound to its class, at the time; null when
    // the kind has no minimum length or the block cannot grow.
    CBarItem* InsertNewItem(uint8_t kind, int16_t time);
    // A byte copy of an item of another run at the place its time calls for; null when the block
    // cannot grow. (A record of this run is duplicated with DuplicateItem.)
    CBarItem* InsertItemCopy(const CBarItem& item);
    CBarItem* InsertSpace(int16_t time, int32_t n) { return Items().InsertAtTime(time, n); }
    CBarItem* ResizeItem(CBarItem* item, int32_t delta) { return Items().ResizeItem(item, delta); }
    CBarItem* DuplicateItem(CBarItem* item) { return Items().AppendCopy(item); }
    // Removes the deleted records (clearing the "new" flag of all), then sets every record's
    // length to what its content needs.
    void Compact();
    // Frees the block when asked and there is one, and forgets it (the length keeps its value).
    void FreeItems(bool free);
    // Makes this track-bar current (ScoreContext.h), then its track, its bar (which makes its
    // system, page, score and document current) and last the staff of its track in that system.
    // Returns the current staff.
    CStaff* MakeCurrent();
    // Invalidates every live item with this track-bar current and the music font at size 24, then
    // makes the previously current track-bar current again.
    void InvalidateItems();

    // The context of the track-bar, each through the score's bar of its bar index (null or 0
    // when the bar or what is asked for is not there).
    CBar* GetBar() const;
    CLine* GetLine() const;
    CPage* GetPage() const;
    int16_t GetPageIndex() const;
    CStaff* GetStaff() const;
    CTrack* GetTrack() const;
    int16_t GetBarDuration() const;
    int16_t GetPickupGap() const;
    uint32_t GetStartTick() const;
    TMeter GetBarMeter() const;
    int TimeToBarFraction(int time) const;
    bool IsLineStart() const;
    bool IsLastBar() const;
    // Live items, a note or performed note counting as many as it has heads.
    int CountEvents() const;
    // A locked movable block of the addresses (CBarItem*) of the live items below kind 170,
    // sorted by position (a key signature at 0 first; at one position other items before notes
    // and rests; notes and rests by time plus their first head's last field); their number, or -1
    // when memory runs out (no block then). The caller unlocks and frees the block.
    int BuildSortedList(HGLOBAL& list) const;

    // Clefs, keys and accidentals (TrkBarAccidentals.cpp).
    // The clef and key in force at the position of this bar (items at the position count).
    void GetClefAndKeyAt(int16_t position, int& clef, int& key) const;
    // The accidental pass: which accidental each head shows, from the clef and key in force, the
    // heads before it in the bar and the heads of neighbouring tracks drawn on this staff.
    void SetAccidentals();
    // The score's running attributes, the timing and the accidental pass again.
    void RefreshAccidentals();
    // After a clef change at the position: moves the following notes (up to the next clef) to the
    // lines that keep their pitches; -1 when memory runs out, else 0.
    int RespellNotes(int16_t position, int previousClef);
    // Puts a key signature at the start of the bar and carries it on; true when inserted (and on
    // an unpitched track, where nothing changes).
    bool SetKeySignature(int16_t position, int key, int mode, bool naturalsApart, int cancelMode,
                         bool announce);
    // Carries a key change from the position through this and the following bars.
    void ApplyKeyFrom(int16_t position, int previousKey, int mode);

    // Beams, stems and links between items (TrkBarLinks.cpp, TrkBarRelink.cpp).
    // The voices' note counts and average lines; the number of voices that hold notes (a bar
    // without notes counts one note in voice 0 and one voice).
    int GetVoiceStats(TVoiceStats& stats) const;
    // With several voices: the voice with the highest average line gets stems up, the lowest
    // stems down; then the marked beams, slurs and tuplets are laid out again.
    void SetVoiceStems();
    // Lays out the heads of every live note of the voice at or after the position.
    void LayoutHeadsFrom(int voice, int16_t position);
    // Beams the voice by the meter from the time to the end of the bar.
    bool AutoBeam(int voice, int16_t fromTime);
    // Rebuilds the items marked for re-layout; the result of the retiming it may run, else 0 (0
    // also when a beam cannot be rebuilt, which sets *failed when asked).
    int RebeamMarked(int mode, bool* failed = nullptr);
    // Re-attaches the voice's tuplets to their notes.
    void RelinkTuplets(int voice);
    // True when a stemmed note of the item's voice lies in the item's range, over its bar and
    // the bars its span reaches.
    bool SpanHasNotes(const CBarItem& item) const;
    // Re-finds the beams of beamed notes and the start notes of tie-type items.
    void RelinkTies();

    // Searches: each sets gFoundTrkBar to the track-bar of its result (null: nothing found).
    CBarItem* FindLinked(const CRawNote& note, int head, uint8_t kind, bool starting,
                         bool previousBar);
    CBarItem* FindTieFrom(const CRawNote& note, int head);
    CBarItem* FindGlissandoFrom(const CRawNote& note, int head);
    CBarItem* FindTieTo(const CRawNote& note, int head);
    CBarItem* FindGlissandoTo(const CRawNote& note, int head);
    CRawHead* FindTieTarget(const CBarItem& item, int& head, bool atStart);
    CRawNote* GetTiedNext(const CRawNote& note, int& head);
    CRawNote* GetTiedPrevious(const CRawNote& note, int& head);
    // The length in ticks of the head's chain of ties, with where it starts and ends.
    int32_t FollowTieChain(const CRawNote& note, int head, TTieChainEnd& start, TTieChainEnd& end);
    // The played length of the head through its ties, from the note's time.
    int32_t GetTiedDuration(const CRawNote& note, int head);
    CRawHead* FindTieStartNote(const CBarItem& item);
    CRawHead* FindTieEndNote(const CBarItem& item);
    CBeam* FindBeamOf(const CRawHead& note);
    CBarItem* FindTupletAt(const CRawHead& note, bool last);
    CBarItem* FindItemStartingAt(const CRawHead& note, int kind);
    CBarItem* FindItemEndingAt(const CRawHead& note, int kind);
    // Gathers the items linked to the note (which: 0 slurs and lines ending at it, 1 starting at
    // it, 4 its tuplets, 5 its beams) into the list, at most capacity; their number.
    int CollectNoteLinks(CRawHead& note, CBarItem** list, int capacity, int which);
    // Clears the note's link bits whose item is gone; its beam when beamed and there, else it.
    CBarItem* CheckNoteLinks(CRawHead& note);
    CBarItem* FindNextSameKind(const CBarItem& item, int& barIndex);
    CRawHead* FindNearestNote(int voice, int16_t position);
    CRawHead* FindNoteNear(int voice, int16_t position, int tolerance);
    CBarItem* FindItem(int voice, int16_t time, uint8_t kind);

    // The "BDAT" chunk: the record count as the version, then each live record and the end
    // record in chunk form.
    void ReadItems(CChunkStream& stream);
    void WriteItems(CChunkStream& stream) const;
};

// The track-bar in which the last link search found its result (searches may step into earlier
// or later bars of the track); the drag code also keeps the drag's track-bar here.
extern CTrkBar* gFoundTrkBar;
