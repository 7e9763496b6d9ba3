#pragma once
// Rebar (34009): the music of a run of bars whose contents are longer or shorter than their
// meters is poured again, in time order, into bars of the meters' lengths, from the cursor's bar
// (the first after it that is no pickup). The run ends at the first bar where the surplus and the
// shortage so far cancel out, or at the score's end; bars are appended while the music needs
// more room. Notes that now cross a bar line are split and tied, rests cut, beams cut at the bar
// end and built again by the meter; ties, slurs and glissandi stay on the notes they join (a tie
// into the bar after the run too; a slur made over one note keeps its end in the air after its
// start), a tie coming in from the left to a note that the music now reaches before goes, and a
// tuplet whose members a bar line now parts is taken away. What holds: a bar whose content
// matches its meter changes nothing; every failure to get memory raises the memory error, and
// the runner puts the score back.
#include "editing/Cruise.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

class CBar;
class CTrkBar;

class CRebarTask : public CCruise
{
public:
    static constexpr int kCommand = 34009;

    static CRebarTask* Create(CZinDoc& document);

    void Do() override;

private:
    // A record of the old run: its bytes, its time from the start of the run, the time its
    // position stands for (a note's first head may start after the note) and, for a beam or a
    // connecting mark, the ticks it spans. A connecting mark also knows the kept notes it joins,
    // so that it starts and ends on them wherever they go; a tie coming in from the left (no note
    // starts it) keeps how far before its end note it starts, a tie into the bar after the run
    // the position of its end note there, and a tie that no head ends keeps running off the bar
    // of its note.
    struct TOldItem
    {
        std::vector<unsigned char> bytes;
        int32_t time = 0;
        int32_t at = 0;
        int32_t span = 0;
        int startNote = -1;
        int endNote = -1;
        int16_t reach = 0;
        int16_t endAfterRun = -1;
        // A grace note stands this many places before the time of its main note, so that the
        // grace notes of one note keep their order and a beam over some of them finds them.
        int16_t lead = 0;
        // A note whose first head enters after its time: the time of the next note or rest of
        // its voice, which it still stands before.
        int32_t next = 0;
        bool runsOff = false; // a tie on a note that no head ends: it runs off its bar
    };
    // The old records of the joined notes, while the old bars are still there.
    struct TJoined
    {
        const CBarItem* item = nullptr;
        const CBarItem* start = nullptr;
        const CBarItem* end = nullptr;
    };

    // Keeps the live records of the track's old bar, timed from the run's start; `joined` gets
    // the record of every kept item with the notes it joins.
    void KeepOldItems(int16_t track, int16_t bar, int32_t offset, std::vector<TOldItem>& kept,
                      std::vector<TJoined>& joined);
    // Places the track's old record `index` at its time of the run in the current track; false
    // when the new track-bar cannot grow.
    bool PlaceItem(const std::vector<TOldItem>& kept, std::size_t index);
    // The bar (counted from the one being filled) and position where a kept note goes: the bar
    // where its time falls and the position there of the time its position stands for, as
    // PlaceItem places it.
    std::pair<int16_t, int16_t> PlaceOf(const TOldItem& note) const;
    // The position in the bar of a note, rest or other item `rel` ticks after the bar's start.
    static int16_t PositionIn(const CBar& bar, int32_t rel, const TOldItem& note);
    // Splits the notes and rests of the repaired bars that run over their bar lines.
    void RepairBar(int16_t track, int16_t bar);
    // Takes away each tie of the bars whose notes the new barlines set more than a bar apart,
    // with its marks on their heads.
    void DropPartedTies(int16_t first, int16_t last);
    // Takes away each tie coming in from the left whose end note no longer starts its voice in
    // its bar, with the mark on its head.
    void DropStrandedTies(int16_t first, int16_t last);

    // A slur, line, hairpin or beam of a bar before the run that ends on a note of the run: where
    // it is held (its record's number in its track-bar) and the end note's time from the run's
    // start.
    struct TReachingItem
    {
        int16_t track = 0;
        int16_t bar = 0;
        int record = 0;
        int voice = 0;
        int32_t endTime = 0;
        bool grace = false; // it ends on a grace note (of the note at that time)
    };
    // The items of the bars before the run that end in its bars up to the last.
    std::vector<TReachingItem> FindReachingItems(int16_t lastOld,
                                                 const std::vector<int32_t>& offsets);
    // Gives such an item the end of its note where the run's music now stands.
    void EndReachingItem(const TReachingItem& reaching);

    int16_t m_firstBar = 0;
    int16_t m_lastOld = 0;  // the run's last old bar
    int32_t m_newTotal = 0; // ticks from the run's start to the bar being filled
    int16_t m_newBarIndex = 0;
    int16_t m_lastFilled = 0;
    CBar* m_newBar = nullptr;
    CTrkBar* m_newTrkBar = nullptr;
    std::set<std::pair<int16_t, int16_t>> m_rebeam; // (track, bar) whose beams are rebuilt
};
