/*
 * Fills a bar's column table from measured columns or evenly. The filling methods work on the
 * entries the record already has and never change its count, so the count and length must be set
 * first. Positions are computed from running sums, and every entry passes through GetEntry and
 * SetEntry as a copy.
 */
#include "notation/BeatChart.h"

#include <algorithm>
#include <cstring>

int (*gBeatChartAllotment)(int duration) = nullptr;

TChartEntryRec CBeatChart::GetEntry(int i) const
{
    TChartEntryRec entry;
    // Entry i starts at byte 16 + 8 × i, so entry 2 is at byte 32. The index is not checked here.
    std::memcpy(&entry, Bytes() + kHeaderLength + i * kEntrySize, sizeof(entry));
    return entry;
}

void CBeatChart::SetEntry(int i, const TChartEntryRec& entry)
{
    std::memcpy(Bytes() + kHeaderLength + i * kEntrySize, &entry, sizeof(entry));
}

int CBeatChart::SetColumns(const TChartColumn* columns, int columnCount, int totalWidth)
{
    const int count = std::min(GetCount(), columnCount);
    if (count <= 0)
        return 0;
    // A bar without width has nothing to divide: its columns all lie at its start.
    const int total = std::max(totalWidth, 1);
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        const TChartColumn& column = columns[i];
        TChartEntryRec entry = GetEntry(i);
        const int at = column.leadingSpace != 0 ? sum + column.leadingSpace : sum;
        // Scaling the running sum, not adding up rounded widths, keeps rounding errors from piling
        // up. Widths 30 and 10 with total 40 give positions 0 and 768, then widths 768 and 256.
        entry.position = int16_t(at * kPositions / total);
        entry.spacing = int16_t(column.width);
        entry.time = int16_t(column.time);
        SetEntry(i, entry);
        if (i > 0) {
            TChartEntryRec previous = GetEntry(i - 1);
            previous.width = int16_t(sum * kPositions / total - previous.position);
            SetEntry(i - 1, previous);
        }
        sum += column.width + column.leadingSpace;
    }
    TChartEntryRec last = GetEntry(count - 1);
    int width = kPositions - last.position;
    // The previous width was stored in the loop above, so it can serve as a cap: a last entry at
    // 512 after one of width 256 gets 256 instead of 512.
    if (columns[0].flags != 0 && count > 1)
        width = std::min<int>(width, GetEntry(count - 2).width);
    last.width = int16_t(width);
    SetEntry(count - 1, last);
    return width;
}

void CBeatChart::SetEven(int duration, int timeStep)
{
    const int count = GetCount();
    if (count <= 0)
        return;
    const int step = kPositions / count;
    const int spacing = gBeatChartAllotment ? gBeatChartAllotment(duration) : 0;
    for (int i = 0; i < count; ++i) {
        TChartEntryRec entry;
        entry.position = int16_t(step * i);
        // The last entry takes the remainder of the division: three entries get widths 341, 341
        // and 342, which add up to 1024.
        entry.width = int16_t(i == count - 1 ? kPositions - step * i : step);
        entry.spacing = int16_t(spacing);
        entry.time = int16_t(timeStep * i);
        SetEntry(i, entry);
    }
}
