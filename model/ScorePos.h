#pragma once
// A place in the score: the document's insertion cursor, the note-entry record of note and rest
// entry, the result of the score's hit tests and the drop place of dragged items. It is one plain
// record, copied whole; it lives only in memory (it is never stored in a file), so the objects of
// the place are plain references. The hit object is cleared whenever the cursor's bar changes.
#include <cstdint>

class CBar;
class CLine;
class CPage;
class CStaff;
class CTrack;
class CTrkBar;
class CScoreItem;

struct TScorePos
{
    // Display switches kept with the cursor.
    uint8_t fitZoom = 0;          // set while the zoom is the fit zoom
    uint8_t showHandles = 0;      // object drag handles are drawn (endings, pages)
    uint8_t pastePlace = 0;       // tested before the measure commands and pasting are offered
    uint8_t showInvisibles = 0;   // invisible items are drawn
    uint8_t chordHandles = 0;     // chord-symbol position handles are drawn
    uint8_t lyricHandles = 0;     // lyric position handles are drawn
    uint8_t slashHandles = 0;     // slash-note position handles are drawn
    uint8_t allVoices = 1;        // 1: every voice is shown and edited; 0: only the current voice
    uint8_t entryByPitch = 0;     // set: entered notes take their staff step from the pitch
    uint8_t rhythmEntry = 0;      // notes are entered as rhythm-slash notation
    uint8_t slashRhythmEntry = 0; // ... in its slash variant
    uint8_t grace = 0;            // the entry makes grace notes

    int32_t pointX = 0; // a point on the page in page coordinates (the anchor of a dropped item)
    int32_t pointY = 0;

    int16_t voice = 0; // current voice 0-7
    int16_t pageIndex = 0;
    int16_t trackIndex = 0;
    int16_t lineIndex = 0; // the system
    int16_t barIndex = 0;
    int16_t position = 0;      // 1/1024 of the bar's note area
    double time = 0;           // ticks into the bar; note and rest entry advance it
    int16_t pitch = 0;         // MIDI key of the entry (its low byte is used)
    int16_t staffStep = 0;     // staff step of the entry or of the hit point (low byte used)
    int16_t staffOffset = 0;   // staff layout offset of the hit point (layout units)
    int16_t noteValue = 4;     // the entry's note-value code
    int16_t dots = 0;          // the entry's dots
    int16_t tupletDivisor = 0; // the entry's tuplet ratio (0 for none)
    int16_t tupletMultiplier = 0;
    int16_t accidental = 0;       // the entry's accidental code
    int16_t playedDuration = 0;   // ticks an entered note sounds
    int16_t velocity = 80;        // velocity of an entered note (low byte used)
    int16_t releaseVelocity = 64; // release velocity of an entered note (low byte used)
    int16_t stemDirection = 0;    // the voice's stem-direction setting, from the hit test
    int16_t viewMode = 0;         // 0 single page, 1 pages side by side, 2 pages stacked

    // The objects of the place (not owned).
    CBar* bar = nullptr;
    CLine* line = nullptr;
    CPage* page = nullptr;
    CStaff* staff = nullptr;
    CTrack* track = nullptr;
    CTrkBar* trkBar = nullptr;
    CScoreItem* hitObject = nullptr; // the item, bar or staff a hit test found
};
