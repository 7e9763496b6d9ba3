#pragma once
// Patch naming for tracks, the score's patch list, MIDI files, the engine and the instrument
// library: General MIDI program names, patch-word byte packing, and patch names through the
// name manager. It keeps no state. The port and channel come first in every call, used or not,
// so that all patch-naming calls look alike.
#include "model/PatchNames.h"

#include <cstddef>
#include <cstdint>

class CPatchNames : public IPatchNames
{
public:
    // By port id: its position in the output port list, then the name manager's name.
    bool GetPatchName(int16_t portId, int16_t channel, int32_t patch, char* buffer) override;

    static int16_t GetDefaultBank(int16_t port, int16_t channel, int32_t value) { return -1; }
    // The program when below 128, else -1.
    static int16_t ValidatePatch(int16_t port, int16_t channel, int16_t program);
    // Four bytes read as a big-endian word.
    static int32_t ReadBankWord(int16_t port, int16_t channel, const uint8_t bytes[4]);
    // -1 for -1, else the low byte as a signed 8-bit number.
    static int16_t PatchToIndex(int16_t port, int16_t channel, int32_t patch);
    // The bytes sent for the word: 255, MSB, LSB, program (bank bits 8-15 are not carried), or
    // 255, 255, 255, program for a bare program without force. 0, or -1 when nothing can be
    // sent (word -1, a program above 127).
    static int PackBankBytes(int16_t port, int16_t channel, int32_t patch, uint8_t bytes[4],
                             bool force);
    // Name ("" when none) and number text (program + 1; buffer of at least 8 bytes, or null).
    static bool GetPatchNameAndNumber(int16_t portId, int16_t channel, int32_t patch, char* name,
                                      char* number);
    static int16_t GetPatchIndex(int16_t port, int16_t channel, int16_t index) { return index; }
    // The General MIDI name of the program (0-127); false and "" for any other.
    static bool GetGMPatchName(int program, char* buffer, std::size_t size = 64);
    static int GetPatchCount(int16_t port, int16_t channel) { return 128; }
};
