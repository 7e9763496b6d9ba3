/*
 * Stores one instrument's lists and drum flags under packed bank and patch keys and answers
 * queries from the most specific entry to the most general. Patch and note queries end at the
 * manager's current defaults, while the controller, RPN and NRPN lists are copied from the
 * defaults at construction. The lists are borrowed, so ForgetNameList must run before one is
 * deleted.
 */
#include "InstrMgr/Instrument.h"

#include "InstrMgr/InstrMgr.h"
#include "InstrMgr/InstrText.h"
#include "InstrMgr/NameList.h"

namespace {

// The drum dictionary stores addresses of these two, so its entries own nothing and stay valid.
const bool kDrumOn = true;
const bool kDrumOff = false;

} // namespace

CInstrument::CInstrument(const char* name)
    : m_name(NormaliseInstrName(name ? name : "")), m_controllers(GetDefaultControllerNames()),
      m_rpns(GetDefaultRpnNames()), m_nrpns(GetDefaultNrpnNames())
{
}

int32_t CInstrument::PatchKey(int16_t bank)
{
    // Bank 2 gives 0xFFFF0002, and "*" gives 0xFFFFFFFF, which is -1 and so the last of these
    // negative keys.
    return static_cast<int32_t>(0xFFFF0000u | static_cast<uint16_t>(bank));
}

int32_t CInstrument::NoteKey(int16_t bank, int16_t patch)
{
    // The bank goes through uint16_t because a sign-extended -1 would overwrite the patch half.
    // Bank 3, patch 10 gives 0x000A0003.
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(patch)) << 16) |
                                static_cast<uint16_t>(bank));
}

void CInstrument::SetName(const char* name)
{
    m_name = NormaliseInstrName(name ? name : "");
}

CNameList* CInstrument::GetPatchList(int16_t bank) const
{
    CNameList* list = nullptr;
    if (m_patches.Lookup(PatchKey(bank), list) || m_patches.Lookup(PatchKey(-1), list))
        return list;
    return GetDefaultPatchNames();
}

bool CInstrument::SetPatchList(int16_t bank, CNameList* list)
{
    if (!list) {
        m_patches.Remove(PatchKey(bank));
        return true;
    }
    return m_patches.SetAt(PatchKey(bank), list);
}

CNameList* CInstrument::GetNoteList(int16_t bank, int16_t patch) const
{
    CNameList* list = nullptr;
    // The first hit wins: for bank 3, patch 10 the keys tried are 0x000A0003, 0xFFFF0003 and
    // 0xFFFFFFFF.
    if (m_notes.Lookup(NoteKey(bank, patch), list) || m_notes.Lookup(NoteKey(bank, -1), list) ||
        m_notes.Lookup(NoteKey(-1, -1), list))
        return list;
    return GetDefaultNoteNames();
}

bool CInstrument::SetNoteList(int16_t bank, int16_t patch, CNameList* list)
{
    if (!list) {
        m_notes.Remove(NoteKey(bank, patch));
        return true;
    }
    return m_notes.SetAt(NoteKey(bank, patch), list);
}

bool CInstrument::IsDrum(int16_t bank, int16_t patch) const
{
    const bool* flag = nullptr;
    if (m_drums.Lookup(NoteKey(bank, patch), flag) || m_drums.Lookup(NoteKey(bank, -1), flag) ||
        m_drums.Lookup(NoteKey(-1, -1), flag))
        return *flag;
    // Reached only without an entry; a stored false ends the search above and so overrides a wider
    // true.
    return false;
}

bool CInstrument::SetDrum(int16_t bank, int16_t patch, bool drum)
{
    return m_drums.SetAt(NoteKey(bank, patch), drum ? &kDrumOn : &kDrumOff);
}

bool CInstrument::UsesNameList(const CNameList* list) const
{
    if (m_controllers == list || m_rpns == list || m_nrpns == list)
        return true;
    for (int i = 0; i < m_patches.GetCount(); ++i)
        if (m_patches.GetValueAt(i) == list)
            return true;
    for (int i = 0; i < m_notes.GetCount(); ++i)
        if (m_notes.GetValueAt(i) == list)
            return true;
    return false;
}

namespace {

void RemoveValue(CInstrument::TListDict& dict, const CNameList* list)
{
    // Backwards, so that a removal does not shift entries still to be visited.
    for (int i = dict.GetCount() - 1; i >= 0; --i)
        if (dict.GetValueAt(i) == list)
            dict.Remove(dict.GetKeyAt(i));
}

} // namespace

void CInstrument::ForgetNameList(const CNameList* list)
{
    // The manager's default must already be another list, or the dropped one would come straight
    // back.
    if (m_controllers == list)
        m_controllers = GetDefaultControllerNames();
    if (m_rpns == list)
        m_rpns = GetDefaultRpnNames();
    if (m_nrpns == list)
        m_nrpns = GetDefaultNrpnNames();
    RemoveValue(m_patches, list);
    RemoveValue(m_notes, list);
}

void CInstrument::SetBankSelMethod(int method)
{
    // Other values are ignored and the old method stays.
    if (method >= 0 && method <= 3)
        m_bankSelMethod = method;
}

void CInstrument::SetControllerList(CNameList* list)
{
    // Ignoring null here and in the next two setters keeps these lists non-null.
    if (list)
        m_controllers = list;
}

void CInstrument::SetRpnList(CNameList* list)
{
    if (list)
        m_rpns = list;
}

void CInstrument::SetNrpnList(CNameList* list)
{
    if (list)
        m_nrpns = list;
}
