#pragma once
// The settings a new score is built from: what the New Score dialog leaves behind for File New
// (and what zintool's "new" command fills from its options). One program-wide block,
// gNewScoreSettings; CZinDoc::OnNewDocument builds its score from it.
//
// What holds once the dialog closed with OK (or SetDefaults ran): the score type is 0-4, the
// meter cell 0-10, the tempo note cell 0-5, the key 0-14; the three texts are zero-ended.
#include "foundation/FileSpec.h"

#include <cstdint>

// Score types.
constexpr int32_t kNewScoreSingleStaff = 0;
constexpr int32_t kNewScorePiano = 1;
constexpr int32_t kNewScorePianoVoice = 2;
constexpr int32_t kNewScoreGuitar = 3; // guitar with tablature
constexpr int32_t kNewScoreTemplate = 4;

constexpr int kNewScoreTextSize = 64;

struct TNewScoreSettings
{
    int32_t scoreType;     // kNewScore*
    int32_t instrument;    // single staff: 0 treble clef, 1 bass clef, n >= 2 library entry n - 2
    int32_t meterCell;     // the standard meter 0-10 (TMeter::SetStandard)
    int32_t showTempo;     // 1: the tempo mark shows its metronome mark
    int32_t tempoNoteCell; // the beat note 0-5: whole note ... 32nd
    int32_t tempoDotted;   // 1: the beat note is dotted
    int32_t tempo;         // beats per minute
    int32_t key;           // 0 C, 1-7 flats, 8-14 sharps
    int32_t pickup;        // 1: the first bar is a pickup bar
    char title[kNewScoreTextSize];     // zero-ended; empty: the title block keeps its text
    char composer[kNewScoreTextSize];  // zero-ended
    char copyright[kNewScoreTextSize]; // zero-ended
    TFileSpec templateFile;            // the template file of kNewScoreTemplate

    // The choices the New Score dialog opens with: piano, no instrument, the fifth meter cell,
    // tempo 96 on the third note cell, no key, no pickup, the texts of strings 6615 "Title",
    // 6617 "Composer" and 6618 "Copyright", no template.
    void SetDefaults();
};

extern TNewScoreSettings gNewScoreSettings;
