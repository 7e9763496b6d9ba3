#pragma once
// What the score model asks of the instrument definitions: how the instrument assigned to a port
// and channel packs its bank selection into the upper three bytes of a patch word, and the names
// of banks and instruments. The instrument definition manager installs itself with SetNameMgr;
// the built-in default knows no instruments and packs banks by the first method (bank / 128 in
// byte 3, bank mod 128 in byte 2).
#include <cstddef>
#include <cstdint>

class INameMgr
{
public:
    virtual ~INameMgr() = default;

    // The bank number of the word; -1 when its upper three bytes are all ones (no bank).
    virtual int16_t GetBankNumber(int16_t portIndex, int16_t channel, int32_t patch) const;
    // The word with the bank packed in (-1: the upper three bytes all ones); the old word's
    // program (low byte) is kept.
    virtual int32_t MakeBankWord(int16_t portIndex, int16_t channel, int16_t bank,
                                 int32_t oldPatch) const;
    // The title of the patch-name list of the bank; false when there is none.
    virtual bool GetBankName(int16_t portIndex, int16_t channel, int16_t bank, char* buffer,
                             std::size_t size) const;
    // The instrument assigned to the port and channel; false when none or the default.
    virtual bool GetInstrumentName(int16_t portIndex, int16_t channel, char* buffer,
                                   std::size_t size) const;
};

// The bank selection bytes of a patch word when it has no bank.
constexpr uint32_t kNoBankBytes = 0xFFFFFF00u;

// The instrument definitions (the built-in default when none were installed).
INameMgr& GetNameMgr();
// Installs the instrument definitions; null puts the default back.
void SetNameMgr(INameMgr* names);
