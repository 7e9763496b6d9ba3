#pragma once
// The header of a music block on the program's clipboard (300 bytes, little-endian as memory is
// here), followed by the bars section (each bar of the copied range: its record, the number and
// byte size of its bar-level items, then those records) and the items section (for each track
// and bar of the range: the track-bar record with its byte count set to the bytes that follow,
// the copied records, then the end record). The block holds no pointer or handle: class words,
// block handles and system references are zero there, and the reader binds the records again.
#include <cstddef>
#include <cstdint>

struct __attribute__((packed, may_alias)) TClipHeader
{
    int16_t headerSize;       // 300
    uint8_t itemsCopied;      // 1 when an item record was copied (clefs, keys and tempo marks alone
                              // do not count); a paste does nothing while it is 0
    uint8_t notesCopied;      // 1 when a note or rest was copied
    int16_t docVersion;       // the file version of the document copied from
    int16_t blockVersion;     // kBlockVersion
    int16_t firstTrack;       // smallest track of a copied record (32767 none)
    int16_t firstBar;         // smallest bar of a copied record (32767 none)
    int16_t earliestTime;     // ticks into firstBar of its earliest copied record (32767 none)
    int16_t lowestVoice;      // 0-7 (32767 none)
    int16_t lastTrack;        // -32767 none
    int16_t lastBar;          // -32767 none
    int16_t latestEnd;        // ticks into its bar of the latest end (time + duration - 1)
    int16_t highestVoice;     // of the range's last track only (-32767 when it gave nothing)
    int32_t firstNoteTime;    // ticks from the range's first bar to the first copied note
    int32_t noteSpan;         // ticks from firstNoteTime to the last copied note's end
    int32_t span;             // ticks from earliestTime to the latest end
    uint8_t multiVoice[64];   // per track: 1 when its copied notes change voice
    uint8_t clef[64];         // per track: clef in force at the start of the range's first bar
    uint8_t key[64];          // per track: key in force there
    int8_t transposition[64]; // per track: semitones of a transposed display, else 0
    int32_t barsSize;         // bytes of the bars section
    int32_t itemsSize;        // bytes of the items section

    static constexpr int16_t kSize = 300;
    static constexpr int16_t kBlockVersion = 272;
    static constexpr int16_t kNone = 32767;
};
static_assert(sizeof(TClipHeader) == 300);
static_assert(offsetof(TClipHeader, docVersion) == 4);
static_assert(offsetof(TClipHeader, blockVersion) == 6);
static_assert(offsetof(TClipHeader, firstTrack) == 8);
static_assert(offsetof(TClipHeader, highestVoice) == 22);
static_assert(offsetof(TClipHeader, firstNoteTime) == 24);
static_assert(offsetof(TClipHeader, span) == 32);
static_assert(offsetof(TClipHeader, multiVoice) == 36);
static_assert(offsetof(TClipHeader, clef) == 100);
static_assert(offsetof(TClipHeader, key) == 164);
static_assert(offsetof(TClipHeader, transposition) == 228);
static_assert(offsetof(TClipHeader, barsSize) == 292);
static_assert(offsetof(TClipHeader, itemsSize) == 296);
