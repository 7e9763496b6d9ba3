#pragma once
// Makes a new score from a Standard MIDI File: scans every track chunk for names, keys, the bar
// count and per-channel note statistics, proposes one staff per track (or per track and channel)
// in the "Import File" dialog, and on OK builds the staves, reads the conductor data and every
// staff's performed notes (CMidiFile), then re-spaces the bars and lays out the pages under the
// progress dialog "Converting MIDI File".
//
// What holds: nothing of the score is touched before the dialog's OK; a bad file (not "MThd", a
// format above 1, a division that is not a positive tick count, a missing track chunk, more bars
// than a score holds) gives 101; at most 64 staves are made.
#include "interchange/ImportTable.h"
#include "interchange/MidiFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CScore;
class CZinDoc;

class CMidiImporter
{
public:
    // The whole import; 0, 1 (cancelled), 100 (memory) or 101 (bad file).
    int16_t Import(CZinDoc& document, const void* bytes, std::size_t size, const char* fileName);

    // The header checks and the scan of every chunk into the table's scanned rows, then the
    // staff guess; 0 or 101.
    int16_t Scan();
    const TImportTable& GetTable() const { return m_table; }
    TImportTable& Table() { return m_table; }

    // Builds the score of the table's included rows; 0 or an error code.
    int16_t Convert();

private:
    bool BuildStaves();
    int16_t ImportTracks();
    // The bar lengths the first chunk's meters give: each from its bar on.
    struct TScanMeter
    {
        int32_t bar = 0;
        int32_t length = 1920;
    };
    int16_t ScanChunk(int chunk, std::vector<TScanMeter>& meters);
    void LayOut();

    TImportTable m_table;
    CMidiFile m_file;
    CZinDoc* m_document = nullptr;
    CScore* m_score = nullptr;
};
