/*
 * Answers patch questions from a 32-bit patch word whose low byte is the program and whose upper
 * bytes hold the bank. Names come from the name manager when it is loaded, otherwise from the
 * General MIDI strings in the resources. The packing functions are plain arithmetic and use
 * neither source.
 */
#include "InstrMgr/PatchNames.h"

#include "InstrMgr/NameMgr.h"
#include "model/Devices.h"
#include "platform/ResourceStrings.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kGmProgramNames = 5000; // + program
constexpr int kPatchNameSize = 64;

} // namespace

bool CPatchNames::GetPatchName(int16_t portId, int16_t channel, int32_t patch, char* buffer)
{
    CNameMgr* names = CNameMgr::Get();
    if (!names) {
        buffer[0] = 0;
        return false;
    }
    // A port id above 32767 arrives here as a negative number; the cast restores it, so -1 is
    // looked up as 65535.
    const int16_t port = GetOutputPorts().FindIndex(static_cast<uint16_t>(portId));
    // The interface passes no size, so the caller's buffer must hold at least kPatchNameSize
    // bytes.
    return names->GetPatchName(port, channel, patch, buffer, kPatchNameSize);
}

int16_t CPatchNames::ValidatePatch(int16_t, int16_t, int16_t program)
{
    return program < 128 ? program : -1;
}

int32_t CPatchNames::ReadBankWord(int16_t, int16_t, const uint8_t bytes[4])
{
    // Each byte is widened to unsigned before shifting, so a first byte of 128 or more does not
    // overflow a signed int.
    return static_cast<int32_t>(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 |
                                uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]));
}

int16_t CPatchNames::PatchToIndex(int16_t, int16_t, int32_t patch)
{
    if (patch == -1)
        return -1;
    return static_cast<int8_t>(static_cast<uint8_t>(patch & 0xFF));
}

int CPatchNames::PackBankBytes(int16_t, int16_t, int32_t patch, uint8_t bytes[4], bool force)
{
    if (patch == -1)
        return -1;
    const uint32_t word = static_cast<uint32_t>(patch);
    const uint32_t program = word & 0xFF;
    if (program >= 128)
        return -1;
    bytes[0] = 255;
    // 0x01020005 gives 255, 1, 2, 5. A bare 5 gives 255, 255, 255, 5, or 255, 0, 0, 5 with force.
    if ((word & 0xFFFFFF00u) != 0 || force) {
        bytes[1] = static_cast<uint8_t>(word >> 24);
        bytes[2] = static_cast<uint8_t>(word >> 16);
    } else {
        bytes[1] = 255;
        bytes[2] = 255;
    }
    bytes[3] = static_cast<uint8_t>(program);
    return 0;
}

bool CPatchNames::GetPatchNameAndNumber(int16_t portId, int16_t channel, int32_t patch, char* name,
                                        char* number)
{
    if (number)
        std::snprintf(number, 8, "%u", (static_cast<uint32_t>(patch) & 0xFF) + 1);
    CNameMgr* names = CNameMgr::Get();
    if (names && names->IsLoaded()) {
        CPatchNames patchNames;
        // A loaded manager has the last word: when it finds no name, the General MIDI names are
        // not tried.
        return patchNames.GetPatchName(portId, channel, patch, name);
    }
    if (patch >= 0 && patch < 128)
        return GetGMPatchName(patch, name, kPatchNameSize);
    name[0] = 0;
    return false;
}

bool CPatchNames::GetGMPatchName(int program, char* buffer, std::size_t size)
{
    if (program < 0 || program >= 128) {
        if (size > 0)
            buffer[0] = 0;
        return false;
    }
    LoadStringA(GetProgramInstance(), static_cast<UINT>(kGmProgramNames + program), buffer,
                static_cast<int>(size));
    return true;
}
