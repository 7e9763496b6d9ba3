#pragma once
// The beat chart (kind 9): one per bar, in the bar's own item list. It records where the bar's
// columns lie: for each column its position in 1/1024 of the bar's note area, the distance to the
// next column, its spacing width and its time. The bar maps times to positions through it
// (CBar::TimeToPos), so it fixes where the notes of every track appear in the bar.
//
// What holds: the record is 16 + 8 × count bytes; the entries are in time order, and the widths
// lead from one position to the next, the last one to 1024.
#include "model/BarItem.h"

#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TChartEntryRec
{
    int16_t position; // 1/1024 of the bar's note area
    int16_t width;    // 1/1024: to the next entry's position (the last: to 1024)
    int16_t spacing;  // score units: the column's spacing width
    int16_t time;     // ticks from the bar's start
};
static_assert(sizeof(TChartEntryRec) == 8);

struct __attribute__((packed, may_alias)) TBeatChartRec
{
    TBarItemRec item; // kind 9
    int16_t count;    // entries that follow
    // count × TChartEntryRec follow
};
static_assert(sizeof(TBeatChartRec) == 16);
static_assert(offsetof(TBeatChartRec, count) == 14);

// One column of a bar's spacing, as the bar's spacing pass hands it over.
struct TChartColumn
{
    int time;         // ticks from the bar's start
    int width;        // the column's spacing width
    int leadingSpace; // room before the column (accidentals, grace notes); 0 none
    int flags;        // of the first column: set when the last entry keeps the previous width
};

// The allotment width (score units) for a duration in ticks: the document's allotment table
// answers (CZinDoc::GetAllotment). Until a document installs it, spacing stays 0.
extern int (*gBeatChartAllotment)(int duration);

class CBeatChart : public CBarItem
{
public:
    static constexpr uint8_t kKind = 9;
    static constexpr int16_t kHeaderLength = sizeof(TBeatChartRec);
    static constexpr int kEntrySize = sizeof(TChartEntryRec);
    static constexpr int kMaxEntries = (kMaxRecordLength - kHeaderLength) / kEntrySize;
    static constexpr int kPositions = 1024;

    TBeatChartRec& Rec() { return *reinterpret_cast<TBeatChartRec*>(this); }
    const TBeatChartRec& Rec() const { return *reinterpret_cast<const TBeatChartRec*>(this); }

    // The record length for n entries.
    static int16_t LengthFor(int count) { return int16_t(kHeaderLength + kEntrySize * count); }

    int GetCount() const { return Rec().count; }
    // Entry i by value (records lie at any address); i must be below the count.
    TChartEntryRec GetEntry(int i) const;
    void SetEntry(int i, const TChartEntryRec& entry);

    // Fills the entries from the first columns of the bar's spacing (as many as both have); the
    // total width is the sum of the columns' widths and leading spaces. Returns the last width.
    int SetColumns(const TChartColumn* columns, int columnCount, int totalWidth);
    // Evenly spaced entries, one time step apart, each with the allotment width of the duration.
    void SetEven(int duration, int timeStep);
};
