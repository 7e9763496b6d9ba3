#pragma once
// One pending event of the performer's pool: a note (from its start to its end), a channel
// message, or a pseudo event (fermata, key signature, tempo, raw message, item call, bar end)
// that the performer acts on when it comes due. Times are ticks on the play axis (0 = the start
// of the bar where playback began).
#include <cstdint>

class CScoreItem;

// Pseudo statuses, never sent as such.
constexpr uint8_t kPerfFermata = 250; // the tempo drops to 1 bpm for the hold, then returns
constexpr uint8_t kPerfKeySig = 251;  // the engine's key signature
constexpr uint8_t kPerfTempo = 252;   // the tempo becomes `end`
constexpr uint8_t kPerfRaw = 253;     // data1..data3 sent as status, data1, data2 to `port`
constexpr uint8_t kPerfItem = 254;    // the item performs itself
constexpr uint8_t kPerfBarEnd = 255;  // the play position moves to bar `end` (-1: the end)

struct TPerfEvent
{
    TPerfEvent* next = nullptr; // time-sorted list, or the free list
    int32_t time = 0;           // ticks on the play axis
    uint8_t track = 0;
    uint8_t sounding = 0; // notes: note-on sent, note-off not yet; fermatas: hold started
    uint8_t isNote = 0;
    uint8_t voice = 0; // 0-7
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    uint8_t data3 = 0;          // release velocity; a raw event's third byte
    int32_t end = 0;            // notes: end tick; bar end: next bar or -1; tempo: bpm
    uint16_t port = 0;          // output port id; fermatas: the hold in ticks
    int16_t savedTempo = 0;     // fermatas: the tempo before the hold
    CScoreItem* item = nullptr; // item and key-signature events
};
