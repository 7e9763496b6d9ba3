/*
 * Holds a borrowed pointer to the options and writes them over an import table's proposed rows,
 * after the scan and before the dialog.
 */
#include "interchange/MidiImportOptions.h"

#include "interchange/ImportTable.h"

namespace {

const TMidiImportOptions* gMidiImportOptions = nullptr;

} // namespace

void SetMidiImportOptions(const TMidiImportOptions* options)
{
    gMidiImportOptions = options;
}

const TMidiImportOptions* GetMidiImportOptions()
{
    return gMidiImportOptions;
}

void ApplyMidiImportOptions(const TMidiImportOptions& options, TImportTable& table)
{
    // Guessing rebuilds the rows, so it must come before the loop below, whose changes it would
    // discard.
    if (options.mapChannels && *options.mapChannels != table.mapChannels) {
        table.mapChannels = *options.mapChannels;
        table.GuessStaves();
    }
    table.optimize = options.optimize;
    for (int r = 0; r < table.rowCount; ++r) {
        TImportRow& row = table.rows[r];
        if (options.manual)
            row.transcribe = 0;
        if (options.multiple)
            row.voices = 1;
        if (options.noSplit)
            row.splitKey = -1;
        // Any other value, such as the default -1, keeps the proposed grid and its dots.
        if (options.quantize >= 2 && options.quantize <= 7) {
            row.quantize = int16_t(options.quantize);
            row.quantizeDots = 0;
        }
    }
}
