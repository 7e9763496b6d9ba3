#pragma once
// The one host of the instrument definitions: it opens them with the MIDI engine (MASTER.INS,
// then INSTRMAP.INI, from the program's folder) and closes them with it, is their application
// host, and answers the program's name questions by output port position (0-based) and channel
// (0-15) from the instrument assigned there ("<default>" when none).
//
// A patch word holds the program in bits 0-7 (255 none), the bank for "Patch 100.." in bits
// 8-15, the bank select LSB in bits 16-23 and the MSB in bits 24-31; the upper three bytes all
// ones mean no bank, the whole word -1 nothing.
//
// Opens are counted: only the first reads the files, only the last close shuts down. The
// definitions count as loaded from the first open on, with MASTER.INS or without.
#include "InstrMgr/InstrMgrHostApp.h"
#include "foundation/Dict.h"
#include "model/NameMgr.h"

#include <filesystem>
#include <string>

class CInstrument;
class CNameList;

class CNameMgr : public INameMgr, public IInstrMgrHostApp
{
public:
    // The files are looked for in the program's folder.
    CNameMgr();
    ~CNameMgr() override;

    void Open();
    void Close();
    bool IsLoaded() const { return m_loaded != 0; }
    // Where MASTER.INS and INSTRMAP.INI are read and written (tests move it).
    void SetFolder(const std::filesystem::path& folder) { m_folder = folder; }
    std::filesystem::path GetMasterPath() const { return m_folder / "MASTER.INS"; }
    std::filesystem::path GetMapPath() const { return m_folder / "INSTRMAP.INI"; }

    CInstrument* GetInstrument(int16_t port, int16_t channel) const;
    bool GetInstrumentName(int16_t port, int16_t channel, char* buffer,
                           std::size_t size) const override;
    bool GetControllerName(int16_t port, int16_t channel, int controller, char* buffer,
                           std::size_t size) const;
    CNameList* GetControllerList(int16_t port, int16_t channel) const;
    // 1, 2 or 3 as stored, else 0.
    int GetBankSelMethod(int16_t port, int16_t channel) const;
    int16_t GetBankNumber(int16_t port, int16_t channel, int32_t patch) const override;
    // The low byte as a signed 8-bit number (255 gives -1).
    static int16_t GetPatchNumber(int16_t port, int16_t channel, int32_t patch);
    // The word for the bank and the old word's program, packed by the instrument's method.
    int32_t MakeBankWord(int16_t port, int16_t channel, int16_t bank,
                         int32_t oldPatch) const override;
    CNameList* GetPatchList(int16_t port, int16_t channel, int16_t bank) const;
    const CDict<int32_t, CNameList*>& GetPatchDict(int16_t port, int16_t channel) const;
    int GetPatchCount(int16_t port, int16_t channel, int16_t bank) const;
    // Program byte 255: an empty text and false.
    bool GetPatchName(int16_t port, int16_t channel, int32_t patch, char* buffer,
                      std::size_t size) const;
    // The title of exactly Patch[bank]; false when there is none.
    bool GetBankName(int16_t port, int16_t channel, int16_t bank, char* buffer,
                     std::size_t size) const override;
    CNameList* GetNoteList(int16_t port, int16_t channel, int32_t patch) const;
    bool IsDiatonicNoteList(int16_t port, int16_t channel, int32_t patch) const;
    // The note list's name, or the spelled pitch ("C4") where the list is diatonic.
    bool GetNoteName(int16_t port, int16_t channel, int32_t patch, int note, char* buffer,
                     std::size_t size) const;

    // The application host.
    int16_t GetOutputCount() override;
    std::string GetOutputName(int i) override;
    void ShowStatus(const std::string& text) override { m_status = text; }
    void ShowMessage(const char* text) override;
    void OnDefinitionsChanged() override {}
    // The status text last shown (the program has no status bar yet).
    const std::string& GetStatusText() const { return m_status; }

    // The one name manager, or null.
    static CNameMgr* Get();

private:
    std::filesystem::path m_folder;
    std::string m_status;
    int m_loaded = 0;
    int m_opens = 0;
    CNameMgr* m_previous = nullptr;
};
