/*
 * Answers name and bank questions for a port and channel by finding the instrument there and
 * asking its lists. Open and Close are counted and frame the time in which the definitions are
 * available. A patch word is split into bank and program, the bank by the instrument's bank select
 * method, and the two then choose the patch or note list. MakeBankWord packs a word by the same
 * method, so its cases must mirror those of GetBankNumber. Texts reach the caller's buffer through
 * CopyName.
 */
#include "InstrMgr/NameMgr.h"

#include "InstrMgr/InsFile.h"
#include "InstrMgr/InstrMap.h"
#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/Instrument.h"
#include "InstrMgr/NameList.h"
#include "foundation/Messages.h"
#include "model/Devices.h"
#include "notation/PitchSpeller.h"
#include "platform/MessageBox.h"
#include "platform/ModuleFile.h"

#include <cstring>

namespace {

CNameMgr* gNameMgr = nullptr;

void CopyName(const std::string& text, char* buffer, std::size_t size)
{
    if (size == 0)
        return;
    // Leaves room for the terminator: with a size of 4, "Piano" becomes "Pia". The zero size is
    // handled above because size - 1 would wrap around to a huge number.
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

constexpr uint32_t kProgramMask = 0xFF;

} // namespace

// Managers can nest: the newest becomes the one Get returns, and its destructor puts back the one
// it replaced.
CNameMgr::CNameMgr() : m_previous(gNameMgr)
{
    m_folder = std::filesystem::path(GetProgramFile()).parent_path();
    gNameMgr = this;
}

CNameMgr::~CNameMgr()
{
    // Close only shuts down at a count of zero, so it is repeated until every open is undone.
    while (m_opens > 0)
        Close();
    if (gNameMgr == this)
        gNameMgr = m_previous;
}

CNameMgr* CNameMgr::Get()
{
    return gNameMgr;
}

void CNameMgr::Open()
{
    if (m_opens++ > 0)
        return;
    m_loaded = 0;
    InitInstrMgr();
    SetInstrMgrHost(this);
    // Set before the files are read, so that a missing MASTER.INS brings a message but still
    // leaves the definitions loaded. The map is read in both cases.
    m_loaded = 1;
    if (!LoadInsFile(GetMasterPath()))
        ShowMessage("The instrument definitions file, MASTER.INS, was not found");
    ReadInstrMap(GetMapPath());
}

void CNameMgr::Close()
{
    // A Close without an Open is ignored, so the count cannot go below zero.
    if (m_opens == 0 || --m_opens > 0)
        return;
    m_loaded = 0;
    // Another host may have been set since Open; it is left in place.
    if (&GetInstrMgrHost() == this)
        SetInstrMgrHost(nullptr);
    ShutdownInstrMgr();
}

CInstrument* CNameMgr::GetInstrument(int16_t port, int16_t channel) const
{
    return GetInstrumentFor(port, channel);
}

bool CNameMgr::GetInstrumentName(int16_t port, int16_t channel, char* buffer,
                                 std::size_t size) const
{
    const CInstrument* instrument = GetInstrument(port, channel);
    CopyName(instrument->GetName(), buffer, size);
    // The buffer is filled in both cases; false tells the caller that the name is only the default
    // instrument's.
    return instrument != GetDefaultInstrument();
}

bool CNameMgr::GetControllerName(int16_t port, int16_t channel, int controller, char* buffer,
                                 std::size_t size) const
{
    CopyName(GetControllerList(port, channel)->GetName(controller), buffer, size);
    return true;
}

CNameList* CNameMgr::GetControllerList(int16_t port, int16_t channel) const
{
    return GetInstrument(port, channel)->GetControllerList();
}

int CNameMgr::GetBankSelMethod(int16_t port, int16_t channel) const
{
    const int method = GetInstrument(port, channel)->GetBankSelMethod();
    // Any other stored value becomes 0, which takes the default case in GetBankNumber and
    // MakeBankWord.
    return method >= 1 && method <= 3 ? method : 0;
}

int16_t CNameMgr::GetBankNumber(int16_t port, int16_t channel, int32_t patch) const
{
    const uint32_t word = static_cast<uint32_t>(patch);
    // Must come before the switch: with method 1 the all-ones bytes would otherwise read as bank
    // 255.
    if ((word & kNoBankBytes) == kNoBankBytes)
        return -1;
    const uint32_t msb = (word >> 24) & 0xFF;
    const uint32_t lsb = (word >> 16) & 0xFF;
    switch (GetBankSelMethod(port, channel)) {
    case 1:
        return static_cast<int16_t>(msb);
    case 2:
        return static_cast<int16_t>(lsb);
    case 3:
        return static_cast<int16_t>((word >> 8) & 0xFF);
    default:
        // Both bytes count here: MSB 2 and LSB 5 give bank 2 * 128 + 5 = 261.
        return static_cast<int16_t>(msb * 128 + lsb);
    }
}

int16_t CNameMgr::GetPatchNumber(int16_t, int16_t, int32_t patch)
{
    // The signed 8-bit step makes programs from 128 up negative: 127 stays 127, 128 gives -128 and
    // 255 gives -1.
    return static_cast<int8_t>(static_cast<uint8_t>(patch & 0xFF));
}

int32_t CNameMgr::MakeBankWord(int16_t port, int16_t channel, int16_t bank, int32_t oldPatch) const
{
    const uint32_t program = static_cast<uint32_t>(oldPatch) & kProgramMask;
    // No bank is written as all ones whatever the method, the form GetBankNumber tests for first.
    // The program byte is kept.
    if (bank == -1)
        return static_cast<int32_t>(kNoBankBytes | program);
    const uint32_t value = static_cast<uint16_t>(bank);
    uint32_t word = 0;
    switch (GetBankSelMethod(port, channel)) {
    // Methods 1 to 3 have one byte for the bank, so only its low 8 bits are kept: bank 300 is
    // stored as 44.
    case 1:
        word = (value & 0xFF) << 24;
        break;
    case 2:
        word = (value & 0xFF) << 16;
        break;
    case 3:
        word = (value & 0xFF) << 8;
        break;
    default:
        // Bank 261 with program 7 gives MSB 2 and LSB 5, the word 0x02050007, from which
        // GetBankNumber gets 261 again.
        word = ((value / 128) & 0xFF) << 24 | ((value % 128) & 0xFF) << 16;
        break;
    }
    return static_cast<int32_t>(word | program);
}

CNameList* CNameMgr::GetPatchList(int16_t port, int16_t channel, int16_t bank) const
{
    return GetInstrument(port, channel)->GetPatchList(bank);
}

const CDict<int32_t, CNameList*>& CNameMgr::GetPatchDict(int16_t port, int16_t channel) const
{
    return GetInstrument(port, channel)->GetPatchDict();
}

int CNameMgr::GetPatchCount(int16_t port, int16_t channel, int16_t bank) const
{
    return GetPatchList(port, channel, bank)->GetSize();
}

bool CNameMgr::GetPatchName(int16_t port, int16_t channel, int32_t patch, char* buffer,
                            std::size_t size) const
{
    const uint32_t program = static_cast<uint32_t>(patch) & kProgramMask;
    if (program == kProgramMask) {
        CopyName("", buffer, size);
        return false;
    }
    const CNameList* list = GetPatchList(port, channel, GetBankNumber(port, channel, patch));
    CopyName(list->GetName(static_cast<int>(program)), buffer, size);
    return true;
}

bool CNameMgr::GetBankName(int16_t port, int16_t channel, int16_t bank, char* buffer,
                           std::size_t size) const
{
    CNameList* list = nullptr;
    // Asks the dictionary itself rather than GetPatchList, so that a bank without an entry of its
    // own is reported as false.
    if (!GetPatchDict(port, channel).Lookup(CInstrument::PatchKey(bank), list)) {
        CopyName("", buffer, size);
        return false;
    }
    CopyName(list->GetListName(), buffer, size);
    return true;
}

CNameList* CNameMgr::GetNoteList(int16_t port, int16_t channel, int32_t patch) const
{
    int16_t program = GetPatchNumber(port, channel, patch);
    // A negative program, which includes the -1 of "none", asks for the notes of program 0, so the
    // caller still gets a note list.
    if (program < 0)
        program = 0;
    return GetInstrument(port, channel)->GetNoteList(GetBankNumber(port, channel, patch), program);
}

bool CNameMgr::IsDiatonicNoteList(int16_t port, int16_t channel, int32_t patch) const
{
    return GetNoteList(port, channel, patch)->IsDiatonic();
}

bool CNameMgr::GetNoteName(int16_t port, int16_t channel, int32_t patch, int note, char* buffer,
                           std::size_t size) const
{
    const CNameList* list = GetNoteList(port, channel, patch);
    // A diatonic list only stands for spelled pitches, so the text comes from the speller and not
    // from the list.
    if (list->IsDiatonic()) {
        char spelled[64] = {};
        CPitchSpeller::GetNoteName(static_cast<int16_t>(note), 0, 0, spelled);
        CopyName(spelled, buffer, size);
    } else {
        CopyName(list->GetName(note), buffer, size);
    }
    return true;
}

int16_t CNameMgr::GetOutputCount()
{
    return GetOutputPorts().GetCount();
}

std::string CNameMgr::GetOutputName(int i)
{
    char name[64] = {};
    GetOutputPorts().GetName(GetOutputPorts().GetIdAt(i), name);
    return name;
}

void CNameMgr::ShowMessage(const char* text)
{
    ::ShowMessage(kSeverityNote, text, MB_OK);
}
