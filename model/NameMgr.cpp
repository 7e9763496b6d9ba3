/*
 * Packs and unpacks bank numbers in patch words, and chooses between the built-in definitions and
 * installed ones, which are held by pointer and not owned.
 */
#include "model/NameMgr.h"

namespace {

INameMgr gDefaultNames;
INameMgr* gCurrentNames = nullptr;

} // namespace

int16_t INameMgr::GetBankNumber(int16_t, int16_t, int32_t patch) const
{
    // Unsigned, so that the shifts bring in no sign bits.
    const uint32_t word = static_cast<uint32_t>(patch);
    if ((word & kNoBankBytes) == kNoBankBytes)
        return -1;
    return static_cast<int16_t>(((word >> 24) & 0xFF) * 128 + ((word >> 16) & 0xFF));
}

int32_t INameMgr::MakeBankWord(int16_t, int16_t, int16_t bank, int32_t oldPatch) const
{
    const uint32_t program = static_cast<uint32_t>(oldPatch) & 0xFF;
    if (bank == -1)
        return static_cast<int32_t>(kNoBankBytes | program);
    // Bank 300 gives 2 and 44, which GetBankNumber turns back into 2 * 128 + 44 = 300. Byte 1
    // stays 0.
    const uint32_t msb = static_cast<uint32_t>(bank / 128) & 0xFF;
    const uint32_t lsb = static_cast<uint32_t>(bank % 128) & 0xFF;
    return static_cast<int32_t>((msb << 24) | (lsb << 16) | program);
}

bool INameMgr::GetBankName(int16_t, int16_t, int16_t, char* buffer, std::size_t size) const
{
    // The caller gets an empty string along with false, unless the buffer has no room even for its
    // end.
    if (size > 0)
        buffer[0] = 0;
    return false;
}

bool INameMgr::GetInstrumentName(int16_t, int16_t, char* buffer, std::size_t size) const
{
    if (size > 0)
        buffer[0] = 0;
    return false;
}

INameMgr& GetNameMgr()
{
    return gCurrentNames ? *gCurrentNames : gDefaultNames;
}

void SetNameMgr(INameMgr* names)
{
    gCurrentNames = names;
}
