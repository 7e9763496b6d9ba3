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
class COttava;
class CPage;
class CRawHead;
class CRawNote;
class CStaff;
class CScore;
class CTrack;
struct TSpacingColumn;
struct THeadRec;
struct TPerformedNote;
struct TScorePos;
struct TTupletPlacement;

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
    const CItemBlock& Items() const { return *reinterpret_cast<const CItemBlock*>(&Rec().items); }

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
    // The time an item of the voice placed at the position takes to keep the voice's order of
    // places and times: no earlier than an item of the voice standing left of it, no later than
    // one standing right of it (at one place it stands before the notes and rests), else the time
    // given. Items that keep times of their own (MIDI data, performed notes, key signatures, a
    // hidden tempo), clefs and the item itself (when it is in the run) do not count.
    int TimeInVoiceOrder(const CBarItem* self, int voice, int position, int time) const;
    CBarItem* InsertSpace(int16_t time, int32_t n) { return Items().InsertAtTime(time, n); }
    CBarItem* ResizeItem(CBarItem* item, int32_t delta) { return Items().ResizeItem(item, delta); }
    CBarItem* DuplicateItem(CBarItem* item) { return Items().AppendCopy(item); }
    // Removes the deleted records (clearing the "new" flag of all), then sets every record's
    // length to what its content needs.
    void Compact();
    // Clears the "new" flag of every record: it marks what the current operation inserted or
    // means to treat, and nothing once that operation is over.
    void ClearNewMarks();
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
    // The same in a score named here (the performer reads its own score, not the current one).
    void GetClefAndKeyAt(CScore* score, int16_t position, int& clef, int& key) const;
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
    // Rebuilds the items marked for re-layout; the result of the retiming it may run, else 0.
    int RebeamMarked(int mode);
    // Notes and rests marked beamed that no beam covers any more lose the mark (and are laid
    // out again).
    void ClearLostBeamMarks();
    // Re-attaches the voice's tuplets to their notes.
    void RelinkTuplets(int voice);
    // Takes away, as erasing it does, each tuplet of the voice within the bar whose members no
    // longer fill a whole number of its notes (after a new value or dot): they keep their values
    // and leave it. True when one went.
    bool DropUnfilledTuplets(int voice);
    // Inserts a tuplet set up from the placement at its time and makes the notes and rests of
    // its voice between its start and end positions members with its numbers as their ratio;
    // false when the tuplet cannot be inserted.
    bool AddTuplet(const TTupletPlacement& placement);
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
    // The notes and rests of the voice lose the slur and line starts and ends whose item is gone.
    void ClearLostLineMarks(int voice);
    // The note loses the slur and line starts and ends whose item is gone.
    void ClearLostCurveMarks(CRawHead& note);
    // The ottava of this track-bar that belongs to the same line as the given one (live, or the
    // given record itself).
    COttava* FindOttava(const COttava& ottava);
    // The semitones of the first live ottava of the item's voice, 0 without one or when the item
    // lies before the line's start or after its end in this bar.
    int GetOttavaShift(const CBarItem& item);
    CBarItem* FindNextSameKind(const CBarItem& item, int& barIndex);
    CRawHead* FindNearestNote(int voice, int16_t position);
    CRawHead* FindNoteNear(int voice, int16_t position, int tolerance);
    CBarItem* FindItem(int voice, int16_t time, uint8_t kind);

    // Retiming and item order (TrkBarRetime.cpp).
    // Gives every item its time again from the running sums of the durations per voice (Hold
    // Timing keeps the heads' played times), spreads grace notes before their main notes, times
    // clefs by the notes they govern, puts the run in time order and lets the bar measure its
    // content; a pickup bar's content is moved to end at the bar end. With the out arguments:
    // the first voice that does not fill the bar, as its running time minus the bar length
    // (positive: too long), with the track index and voice stored; otherwise, or when every voice
    // fits, 0.
    int Retime(int* trackOut = nullptr, int* voiceOut = nullptr);
    // Puts the run into time order; at equal times CompareSameTimeItems decides. Records equal
    // under both rules keep their order.
    void SortItems();
    // The exact end time of the last note or rest of the voice (-1 any voice) that is not a grace
    // note and lies before the position; 0 when there is none.
    int GetEndBefore(int voice, int positionLimit) const;
    // True when a voice runs on past the latest time a record holds (32767 ticks): a note or
    // rest follows one that ends beyond it, so the retiming could not give it its own time.
    bool RunsPastLatestTime() const;
    // Ticks from the head's start to the next note or performed note of the voice that starts
    // more than 15 ticks later, or to the voice's next rest, searched on through the following
    // bars; when nothing follows, to the end of the last bar. Never below 0, at most the limit.
    int GetTimeToNextNote(CBarItem* item, int head, int limit);
    // False when a note of the voice overlaps [time, time + length); a note that starts at the
    // time counts as free only when it ends exactly at time + length.
    bool IsRangeFree(int voice, int time, int length) const;
    // The start and end (ticks from this bar's start, counted on across the bars it spans) of a
    // spanning item, from the notes and rests of its voice at its two ends.
    void GetSpanTimes(CBarItem* item, int& start, int& end);

    // Spacing and placement (TrkBarSpacing.cpp).
    // Adds this track-bar's needs to the bar's spacing columns (at most 256 of them are used).
    void LayoutSpacing(TSpacingColumn* columns, int count);
    // Adds one note's or rest's needs to its column.
    void GetNoteRoom(CBarItem* item, CBarItem* previous, TSpacingColumn* columns, int column);
    // Positions the items of the voice (-1 every voice) from their times through the bar's beat
    // chart: grace notes left of their main notes, attached items after their notes, and notes
    // of two voices that would collide pushed apart.
    void PlaceItems(int voice);
    // Moves the voice's symbols, texts, graphics, ottavas, hairpins and expressions that stand out
    // of the order of their times beside its notes and rests back to the nearest note they passed
    // (as placing the voice does), after its items were moved by hand.
    void OrderFreeItems(int voice);

    // Entry, rests and performed notes (TrkBarEntry.cpp).
    static constexpr int kMaxGaps = 64;
    // Grows a note by count head records after its heads (copies of the given ones, zeroed
    // without them); its marks move up. The note's new address, null when the run cannot grow.
    CBarItem* InsertHeads(CBarItem* note, const THeadRec* heads, int count);
    // Enters a note at the entry's time (or a head into the chord near the entry's position) and
    // advances the entry's time; false when it cannot be inserted.
    bool AddNoteAtCursor(TScorePos& entry, bool addToChord, int staffOffset);
    // Enters a rest at the entry's time and advances the entry's time.
    bool AddRestAtCursor(TScorePos& entry);
    // Inserts a copy of the item, initialised from the entry, marked new.
    bool AddItemAtCursor(const TScorePos& entry, CBarItem& item);
    // Fills the voice's gaps with rests split at beats (the voice's rests replaced when asked);
    // without toBarEnd the gap after the voice's last note or rest stays open.
    bool FillWithRests(int voice, bool replaceRests, bool toBarEnd = true);
    // The voice's gaps (at most kMaxGaps) as start and end times; their number. The last one ends
    // at the bar's end, or at the grace notes past it that end the voice.
    int FindGaps(int voice, int16_t* starts, int16_t* ends, bool replaceRests);
    // Fills one gap of the voice with rests, their lines raised by the vertical offset.
    bool FillGap(int voice, int16_t start, int16_t end, int verticalOffset);
    // Inserts a performed note (kind 112) as it was played.
    bool AddRawNote(const TPerformedNote& played);
    // A copy of the note put into this bar at its time, joined to a chord already there when it
    // fits, in the voice (-1: the first voice free there); the note holding the heads, or null.
    CBarItem* MergeNote(const CBarItem& note, int32_t length, int voice);
    // Splits a note that runs past the bar's end into notes tied across the following bars.
    bool ExtendWithTies(CBarItem* note);
    // Moves the performed notes below the split pitch to the next track's track-bar.
    bool SplitRawNotes(CTrack& track, int splitPitch);

    // The "BDAT" chunk: the record count as the version, then each live record and the end
    // record in chunk form.
    void ReadItems(CChunkStream& stream);
    void WriteItems(CChunkStream& stream) const;
};

// The track-bar in which the last link search found its result (searches may step into earlier
// or later bars of the track); the drag code also keeps the drag's track-bar here.
extern CTrkBar* gFoundTrkBar;

// A head's tie and glissando bits: whether the head starts or ends the item each names, and the
// search that finds it from the head.
struct THeadLink
{
    uint8_t bit;
    bool start;
    CBarItem* (CTrkBar::*find)(const CRawNote&, int);
};
// Tie start, tie end, glissando start, glissando end.
extern const THeadLink kHeadLinks[4];

// Spreads the played starts of a run of grace notes before their main note, whose first head
// starts `mainOffset` ticks after its time; a run whose played starts already rise is left alone.
void SpaceGraceNotes(CBarItem* const* graceNotes, int count, int mainOffset);
// True when two items of equal time must change places: clefs, key signatures and ottavas come
// first, other items before notes and rests, notes by their first head's start offset, an
// enclosing tuplet before the tuplets inside it.
bool CompareSameTimeItems(const CBarItem& first, const CBarItem& second);
