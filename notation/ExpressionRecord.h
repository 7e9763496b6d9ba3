#pragma once
// TExpression: the 128-byte record of one expression as the Expression dialog edits it and the
// expression library keeps it: playback kind, drawing options, text style, text and playback
// value. It lives in memory only (native byte order); the expression item copies its fields in
// and out of it.
#include "notation/Expression.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#pragma pack(push, 1)
struct TExpression
{
    static constexpr int kTextMax = 31;       // characters of text, a zero byte follows
    static constexpr int kPlaybackBytes = 80; // bytes of playback value

    uint8_t kind;         // playback: 0 none, 1 tempo, 2 patch, 3 controller
    uint8_t flags;        // bit 0 extract on all tracks, bit 1 print text, bits 2-4 line type
                          // (0 solid, 1 dashed, 2 dotted), bits 5-7 end cap (0 none, 1 up,
                          // 2 down, 3 up and down)
    uint8_t reserved2[8]; // not used by the dialog
    int16_t font;         // index into the system font list
    int16_t size;         // points
    uint8_t style;        // bit 0 bold, bit 1 italic, bit 2 underline
    uint8_t reserved15;   // not used by the dialog
    char text[32];        // Windows-1252, zero-terminated
    uint8_t playback[kPlaybackBytes]; // kind 1: int16 tempo in beats per minute; kind 2: int32
                                      // patch word; kind 3: controller number, controller value

    int16_t GetTempo() const { return Read<int16_t>(); }
    void SetTempo(int16_t bpm) { Write(bpm); }
    int32_t GetPatch() const { return Read<int32_t>(); }
    void SetPatch(int32_t patch) { Write(patch); }
    uint8_t GetController() const { return playback[0]; }
    uint8_t GetControllerValue() const { return playback[1]; }
    void SetController(uint8_t number, uint8_t value)
    {
        playback[0] = number;
        playback[1] = value;
    }
    int GetLineType() const { return (flags >> 2) & 7; }
    int GetEndCap() const { return flags >> 5; }

private:
    template <typename T> T Read() const
    {
        T value;
        std::memcpy(&value, playback, sizeof(T));
        return value;
    }
    template <typename T> void Write(T value) { std::memcpy(playback, &value, sizeof(T)); }
};
#pragma pack(pop)
static_assert(sizeof(TExpression) == 128);
static_assert(offsetof(TExpression, font) == 10);
static_assert(offsetof(TExpression, style) == 14);
static_assert(offsetof(TExpression, text) == 16);
static_assert(offsetof(TExpression, playback) == 48);

// The flag bits are the expression item's line byte (kExprExtractAll, kExprPrintText,
// kExprLineTypeShift, kExprEndCapShift).
