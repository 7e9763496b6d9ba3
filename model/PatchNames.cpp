/*
 * Holds the current patch naming service and the default one used when none is installed. The
 * installed object is kept as a bare pointer and not owned, so it must stay alive until another
 * service or null replaces it.
 */
#include "model/PatchNames.h"

#include "model/NameMgr.h"
#include "model/PatchArray.h"

#include <cstring>

namespace {

IPatchNames gDefaultPatchNames;
IPatchNames* gCurrentPatchNames = nullptr;

constexpr int kHighestProgram = 127;

} // namespace

bool IPatchNames::GetPatchName(int16_t, int16_t, int32_t, char* buffer)
{
    buffer[0] = 0;
    return false;
}

int IPatchNames::SetPatchRecord(int16_t port, int16_t channel, int32_t patch, TPatchRecord& record)
{
    // Clears the name, the in-use mark and the spare bytes; the branches below set only the patch
    // number and data.
    std::memset(&record, 0, sizeof record);
    record.port = port;
    record.channel = static_cast<uint8_t>(channel);
    record.selection = -1;
    const uint32_t word = static_cast<uint32_t>(patch);
    // Tested first because -1 has all bits set: it would otherwise pass as a word without bank and
    // be refused as program 255.
    if (patch == -1) {
        record.patch = -1;
        record.dataLength = 0;
        std::memset(record.data, 255, 4);
        return 0;
    }
    if ((word & kNoBankBytes) != kNoBankBytes) {
        record.patch = -1;
        record.dataLength = 4;
        // Stores the highest byte first: 0x01020304 would give 1, 2, 3, 4.
        for (int i = 0; i < 4; ++i)
            record.data[i] = static_cast<unsigned char>(word >> (24 - 8 * i));
        return 0;
    }
    const int program = static_cast<int>(word & 0xFF);
    // On refusal the record already holds the port, channel and second value but no patch data, so
    // callers must check the result before using it.
    if (program > kHighestProgram)
        return 1;
    record.patch = static_cast<int16_t>(program);
    record.dataLength = 4;
    std::memset(record.data, 255, 3);
    record.data[3] = static_cast<unsigned char>(program);
    return 0;
}

IPatchNames& GetPatchNames()
{
    return gCurrentPatchNames ? *gCurrentPatchNames : gDefaultPatchNames;
}

void SetPatchNames(IPatchNames* names)
{
    gCurrentPatchNames = names;
}
