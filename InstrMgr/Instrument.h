#pragma once
// One instrument definition: the names of its patches per bank, of its notes per bank and
// patch, its drum kits, its controller, RPN and NRPN names, how it selects banks and whether it
// uses notes as controllers.
//
// Banks and patches are 16-bit; -1 means "any" ("*"). The dictionaries are ordered by their
// signed 32-bit key: a Patch key holds the bank in its low half and all ones in its high half,
// so the banks come in ascending order and "*" last; a Key or Drum key holds the patch in its
// high half and the bank in its low half, so every entry for patch "*" comes first (banks
// ascending, "*" last), then patch 0, patch 1, and so on. The controller, RPN and NRPN lists
// are never null.
#include "foundation/Dict.h"

#include <cstdint>
#include <string>

class CNameList;

class CInstrument
{
public:
    using TListDict = CDict<int32_t, CNameList*>;
    using TDrumDict = CDict<int32_t, const bool*>; // values point at true or false

    // The name is normalised; the lists are the current defaults.
    explicit CInstrument(const char* name);
    CInstrument(const CInstrument&) = delete;
    CInstrument& operator=(const CInstrument&) = delete;

    const std::string& GetName() const { return m_name; }
    void SetName(const char* name);

    // Patch[bank], else Patch[*], else the default patch list.
    CNameList* GetPatchList(int16_t bank) const;
    // Null removes the entry. False when memory runs out.
    bool SetPatchList(int16_t bank, CNameList* list);
    // Key[bank,patch], else Key[bank,*], else Key[*,*], else the default note list.
    CNameList* GetNoteList(int16_t bank, int16_t patch) const;
    bool SetNoteList(int16_t bank, int16_t patch, CNameList* list);
    // Drum[bank,patch], else Drum[bank,*], else Drum[*,*], else false.
    bool IsDrum(int16_t bank, int16_t patch) const;
    // A false flag is kept as an entry too.
    bool SetDrum(int16_t bank, int16_t patch, bool drum);

    // The list is the controller, RPN or NRPN list or the value of a Patch or Key entry.
    bool UsesNameList(const CNameList* list) const;
    // The list is dropped: a controller, RPN or NRPN list becomes the default of its kind, and
    // every Patch and Key entry holding it is removed.
    void ForgetNameList(const CNameList* list);

    // 0 "Normal", 1 "Controller 0", 2 "Controller 32", 3 "Patch 100..".
    int GetBankSelMethod() const { return m_bankSelMethod; }
    void SetBankSelMethod(int method);
    bool UsesNotesAsControllers() const { return m_usesNotesAsControllers != 0; }
    void SetUsesNotesAsControllers(bool uses) { m_usesNotesAsControllers = uses ? 1 : 0; }
    CNameList* GetControllerList() const { return m_controllers; }
    void SetControllerList(CNameList* list);
    CNameList* GetRpnList() const { return m_rpns; }
    void SetRpnList(CNameList* list);
    CNameList* GetNrpnList() const { return m_nrpns; }
    void SetNrpnList(CNameList* list);

    const TListDict& GetPatchDict() const { return m_patches; }
    const TListDict& GetNoteDict() const { return m_notes; }
    const TDrumDict& GetDrumDict() const { return m_drums; }

    static int32_t PatchKey(int16_t bank);
    static int32_t NoteKey(int16_t bank, int16_t patch);
    static int16_t BankOfKey(int32_t key) { return static_cast<int16_t>(key & 0xFFFF); }
    static int16_t PatchOfKey(int32_t key)
    {
        return static_cast<int16_t>((static_cast<uint32_t>(key) >> 16) & 0xFFFF);
    }

private:
    std::string m_name;
    TListDict m_patches;
    TListDict m_notes;
    TDrumDict m_drums;
    CNameList* m_controllers;
    CNameList* m_rpns;
    CNameList* m_nrpns;
    int m_bankSelMethod = 0;
    int m_usesNotesAsControllers = 0;
};
