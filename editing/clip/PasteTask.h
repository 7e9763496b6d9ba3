#pragma once
// Paste, Merge and Paste Special: the music of the clipboard's block goes into the score at the
// cursor. The block's first track lands on the cursor's track, its lowest voice on the cursor's
// voice and its earliest music at the cursor's time; bars are appended when the music runs past
// the score's end. Paste clears the destination first (notes, rests and most items of the
// destination voices over the span of the pasted notes); Merge clears nothing and pastes only
// notes (with their ties and pictures), each into the first voice free for it; Paste Special
// pastes the kinds of music chosen in its dialog, bar-level meters, beat charts and tempo marks
// included, and clears only when notes are included.
//
// What holds: pasted music keeps its sounding pitches (a clef change between the source and the
// destination moves the heads, and a different transposition transposes them); a clef equal to
// the one in force is removed; the cursor ends just after the pasted music. The block is read in
// place and stays on the clipboard.
#include "editing/Cruise.h"
#include "editing/clip/ClipHeader.h"
#include "platform/GlobalMemory.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

class CBar;
class CBarItem;
class CBeam;
class CRawNote;
class CTrkBar;

class CPasteTask : public CCruise
{
public:
    enum EMode : int32_t
    {
        kPaste = 0,
        kMerge = 1,
        kSpecial = 2,
    };

    // The task of the command (Paste, Merge or Paste Special) for the document; null for another.
    static CPasteTask* Create(CZinDoc& document, int command);

    // Paste Special runs its dialog; false when it was cancelled.
    bool Prepare() override;
    void Do() override;

    // The steps of Do, in order.
    bool RelocateBlock();
    bool SaveDestination(int32_t span);
    bool MakeRoom();
    void ClearDestination(int32_t span);
    bool PasteItems(int16_t& lastBar, int16_t& endTime);
    bool PasteItem(const CBarItem& record, int16_t track, int voice, int time, CTrkBar*& store);
    void ApplyClefChanges(int16_t track);
    void FinishBars(int16_t track);
    // Drops the beams of bars before the paste that end in it on a note or rest no longer there,
    // and takes the beam flag off the notes and rests they held.
    void DropBeamsReachingIn(int16_t track);
    // The last bar the paste finishes: the last one it pasted into, or a later one whose notes
    // the clearing took (a pasted note tied on into it takes their place, and what followed them
    // there follows it).
    int16_t FinishedLastBar() const { return std::max(m_lastBar, m_clearedLastBar); }
    void MergeVoices(int16_t track);
    static void ShiftPosition(CBarItem& item, int delta);

protected:
    // Ties the heads that Merge left selected in the destination range, inside this task.
    virtual void TieRange(const TSelectRange& range);

private:
    // A bar of the block: its record and its bar-level records.
    struct TSourceBar
    {
        const unsigned char* record = nullptr;
        unsigned char* items = nullptr;
        int16_t count = 0;
        int32_t size = 0;
    };
    // A track-bar of the block: its records up to and including the end record.
    struct TSourceStore
    {
        int track = 0;
        int bar = 0;
        unsigned char* records = nullptr;
        int32_t length = 0;
    };

    const TSourceBar* SourceBar(int bar) const;
    const TSourceStore* SourceStore(int track, int bar) const;
    int SourceBarLength(int bar) const;
    // The ticks the music of a source bar takes: its meter's, or more when its notes or rests run
    // past it.
    int SourceBarExtent(int bar) const;
    // Sets the source bars' extents and the spans of the paste measured by them.
    void MeasureSourceBars();
    bool IsIncluded(const CBarItem& record) const;
    // The track-bar kept for undo before it changes.
    CTrkBar* Touch(int16_t track, int16_t bar);
    // Puts one of Merge's set-aside notes into voice of its store, where the voice's rests
    // under it give way.
    void MergeChainNote(CTrkBar& store, CRawNote& note, int voice);
    // How far right of the first note or rest of its voice at its time an item of a source bar
    // stands (grace notes stand before their note at its time), in 1/1024 of the bar.
    int OffsetInColumn(int sourceBar, int voice, int time, int position) const;
    // Where the note or rest at sourcePosition of the source bar sourceOffset bars after the
    // record's, pasted with the record at time in the store, now stands: its bar offset from the
    // store and its position. False when the block has no such note or rest, or it lands outside
    // the score.
    bool RealignedPlace(const CBarItem& record, const CTrkBar& store, int time, int sourceOffset,
                        int sourcePosition, int& barOffset, int& position) const;
    // Puts the ends of a realigned beam's lines where the notes they end on now stand; false
    // when the beam would reach over other barlines than it did.
    bool RealignBeam(CBeam& copy, const CBarItem& record, const CTrkBar& store, int time) const;
    // Puts the end of a realigned tuplet, slur or line where the note or rest it ends on now
    // stands. Pasted in step with its bar (barOnly), it keeps its end's place and takes only the
    // bar that note goes into: one past its source bar's meter goes on into the next bar (at its
    // place there until the bar is spaced). False for a slur whose end lies in a bar of
    // the block that lacks the note or rest it ends on (the block stopped before it): nothing
    // pasted carries that end.
    bool RealignEnd(CBarItem& copy, const CBarItem& record, const CTrkBar& store, int time,
                    bool barOnly) const;
    // A pasted tie, found again by its place, voice, line and pitch.
    struct TPastedTie
    {
        int16_t time;
        int16_t position;
        int voice;
        int16_t line;
        int pitch;
    };
    // Ends a pasted tie whose end note was not pasted with it, once the bar's voices are filled:
    // on the next note of its voice when that holds its pitch on its line; when its note is the
    // last of its voice in the bar, it leaves the bar; else it goes.
    void EndPastedTie(int16_t track, int16_t bar, const TPastedTie& pasted);
    // A pasted tie handed on to the last part of a note split over the barline, in its bar.
    struct TCarriedTie
    {
        int16_t bar;
        TPastedTie tie;
    };
    // The ties of the note that reach no note (their end note was not pasted with it).
    static std::vector<TPastedTie> RunOffTies(CTrkBar& store, const CBarItem& item);
    // Where a run-off tie of the note at first's place in the bar goes on from once the note is
    // split over the barline: the tie from its last part, in a later bar; none when it stays.
    std::optional<TCarriedTie> LastPartTie(int16_t track, int16_t bar, const TPastedTie& first);
    // Appends a bar at the score's end, keeping every track from the first bar for undo first.
    bool AppendBar();
    bool PasteBarLevel();

    uint8_t m_merge = 0;
    uint8_t m_special = 0;
    uint8_t m_relayout = 0;
    uint8_t m_restem = 0;
    uint8_t m_realign = 0;
    int16_t m_firstTrack = 0;
    int16_t m_firstBar = 0;
    int16_t m_firstVoice = 0;
    int16_t m_startTime = 0;
    int16_t m_lastTrack = 0;
    int16_t m_lastBar = 0;
    int16_t m_clearedLastBar = -1; // the last bar the clearing took music from
    int16_t m_lastVoice = 0;
    int16_t m_endTime = 0;
    int16_t m_sourceClef = 0;
    int16_t m_destClef = 0;
    int16_t m_transposeDifference = 0;
    TClipHeader m_header{};
    HGLOBAL m_block = nullptr;
    bool m_snapshotForAppend = false;
    std::vector<TSourceBar> m_sourceBars; // from the block's first bar of the range
    int m_sourceFirstBar = 0;
    std::vector<int> m_sourceExtents; // ticks of each source bar's music, from the first bar
    int32_t m_span = 0;     // the block's span and note span, with bars that run past their
    int32_t m_noteSpan = 0; // meters lasting as long as their music
    std::vector<TSourceStore> m_sourceStores;
    int m_pastingTrack = 0; // the block's track and bar of the record being pasted
    int m_pastingBar = 0;
};
