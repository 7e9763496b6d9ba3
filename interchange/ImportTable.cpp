/*
 * Turns the scanned track chunks into proposed staves in two steps: it fills the rows, then judges
 * each row's note statistics to decide whether to include it, split it or change its clef. The
 * second step takes its statistics from stats[0] alone, so the first step has to put the row's own
 * totals there in both modes.
 */
#include "interchange/ImportTable.h"

#include "foundation/Strings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kTextTrackName = 6610;
constexpr int kSplitKey = 60;
constexpr int kPercussionChannel = 9;

bool ImportTableNameSuggestsKeyboard(const char* name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find("piano") != std::string::npos || lower.find("harp") != std::string::npos ||
           lower.find("organ") != std::string::npos;
}

} // namespace

void TImportTable::GuessStaves()
{
    rowCount = 0;
    if (mapChannels) {
        for (int r = 0; r < scannedCount; ++r) {
            const TImportRow& source = scanned[r];
            // Each used channel takes one row; once kMaxRows rows stand, the remaining channels
            // are dropped.
            for (int c = 0; c < 16 && rowCount < kMaxRows; ++c) {
                if (!source.stats[c].used)
                    continue;
                TImportRow& row = rows[rowCount++];
                row = source;
                row.channel = uint8_t(c);
                // The copied row still holds the whole chunk's figures, so slot 0 is replaced by
                // this channel's, whatever its number.
                row.stats[0] = source.stats[c];
                row.stats[0].firstProgram = source.stats[0].firstProgram;
                if (!source.named) {
                    // Chunk 2 and channel 0 give a name ending in "3-1"; both numbers count from
                    // 1.
                    const std::string name = GetResString(kTextTrackName) +
                                             std::to_string(source.chunk + 1) + "-" +
                                             std::to_string(c + 1);
                    std::snprintf(row.name, sizeof row.name, "%s", name.c_str());
                }
            }
        }
    } else {
        for (int r = 0; r < scannedCount; ++r) {
            const TImportRow& source = scanned[r];
            TImportRow& row = rows[rowCount++];
            row = source;
            // The busiest channel stands for the whole chunk. On a tie the lowest channel wins,
            // and a chunk without notes gets channel 0.
            int best = 0;
            for (int c = 1; c < 16; ++c)
                if (source.stats[c].notes > source.stats[best].notes)
                    best = c;
            row.channel = uint8_t(best);
            TChannelStats sum;
            for (const TChannelStats& s : source.stats) {
                sum.used = int16_t(sum.used | s.used);
                sum.above55 += s.above55;
                sum.below67 += s.below67;
                sum.notes += s.notes;
                if (s.notes > 0) {
                    sum.highest = std::max(sum.highest, s.highest);
                    sum.lowest = std::min(sum.lowest, s.lowest);
                }
            }
            sum.firstProgram = source.stats[0].firstProgram;
            row.stats[0] = sum;
        }
    }
    for (int r = 0; r < rowCount; ++r) {
        TImportRow& row = rows[r];
        const TChannelStats& s = row.stats[0];
        row.include = s.notes > 0 ? 1 : 0;
        if (!row.include)
            continue;
        if (row.channel == kPercussionChannel)
            row.clef = kImportPercussion;
        // Keys 40 to 72 on program 0 span 32 and reach both limits, so the row is split at 60.
        if (row.clef == kImportTreble && s.highest - s.lowest > 18 &&
            (ImportTableNameSuggestsKeyboard(row.name) ||
             (s.firstProgram >= 0 && s.firstProgram <= 5)) &&
            s.highest >= 67 && s.lowest <= 48)
            row.splitKey = kSplitKey;
        // Keys 56 to 66 count on both sides, so a part wholly within them ties and stays treble. A
        // split row is treble too, as its low notes leave for the second staff.
        if (row.clef != kImportPercussion)
            row.clef = row.splitKey < 0 && s.above55 < s.below67 ? kImportBass : kImportTreble;
    }
}

int TImportTable::CountIncluded() const
{
    int n = 0;
    for (int r = 0; r < rowCount; ++r)
        n += rows[r].include ? 1 : 0;
    return n;
}
