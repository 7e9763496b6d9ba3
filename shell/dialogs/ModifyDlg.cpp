/*
 * Edits a copy of the remembered settings, so that Cancel drops what was changed. A new choice in
 * either list goes through FillLists, which rebuilds both lists, because each limits what the
 * other offers, and which ends in LoadFields to show the amount of the new pair. OK goes the other
 * way: StoreFields reads the fields into the copy, and Run hands the copy back to the caller.
 */
#include "shell/dialogs/ModifyDlg.h"

#include "foundation/Strings.h"

#include <algorithm>

namespace {

constexpr int kModifyTargetNames = 8206; // 8206-8208
constexpr int16_t kModifyWhole = 0;      // number field kind
const char* const kModifyOperations[] = {"Set",       "Scale",     "Add Amount",
                                         "Max Limit", "Min Limit", "Legato"};

} // namespace

bool CModifyDlg::Run(TModifyMemory& memory)
{
    // A duration scale of zero is taken to mean that the memory was not filled in yet. The
    // defaults go into the caller's memory itself, before the copy is taken, so they stay there
    // even after Cancel.
    if (memory.value[TModifyMemory::kDuration][TModifyMemory::kScale] == 0)
        memory.SetDefaults();
    CModifyDlg dlg;
    dlg.m_work = memory;
    if (!dlg.RunModal(kTemplateId))
        return false;
    memory = dlg.m_work;
    return true;
}

void CModifyDlg::InitControls()
{
    // Both numbers serve as list positions and array indexes below, so a stored value out of range
    // is pulled in first: an operation of 9 becomes 5. Legato then forces the duration target, the
    // one entry its target list holds.
    m_work.operation = int16_t(std::clamp<int>(m_work.operation, 0, 5));
    m_work.target = int16_t(std::clamp<int>(m_work.target, 0, 2));
    if (m_work.operation == TModifyMemory::kLegato)
        m_work.target = TModifyMemory::kDuration;
    FillLists();
}

void CModifyDlg::FillLists()
{
    ClearCombo(kOperation);
    // Legato is the last of the six names, so a count of 5 leaves out just that one. The names
    // must stay in the order of the operation numbers, because the number is used as the list
    // position.
    const int operations = m_work.target == TModifyMemory::kDuration ? 6 : 5;
    for (int n = 0; n < operations; ++n)
        AddComboString(kOperation, kModifyOperations[n]);
    SetComboSel(kOperation, m_work.operation);
    ClearCombo(kTarget);
    const int targets = m_work.operation == TModifyMemory::kLegato ? 1 : 3;
    for (int n = 0; n < targets; ++n)
        AddComboString(kTarget, GetResString(kModifyTargetNames + n).c_str());
    SetComboSel(kTarget, m_work.target);
    LoadFields();
}

void CModifyDlg::LoadFields()
{
    const int op = m_work.operation;
    const int tg = m_work.target;
    const bool quarters = TModifyMemory::InQuarters(op, tg);
    const bool percent = op == TModifyMemory::kScale || op == TModifyMemory::kLegato;
    for (int16_t id : {kQuarters, kUnits, kQuartersLabel, kUnitsLabel})
        quarters ? ShowItem(id) : HideItem(id);
    quarters ? HideItem(kValue) : ShowItem(kValue);
    if (op == TModifyMemory::kAdd) {
        ShowItem(kSign);
        SetText(kSign, m_work.sign[tg][op] ? "-" : "+");
    } else {
        HideItem(kSign);
    }
    if (quarters) {
        SetText(kSeparator, ":");
        ShowItem(kSeparator);
        SetNumber(kQuarters, kModifyWhole, m_work.value[tg][op], 0, 99, 0);
        SetNumber(kUnits, kModifyWhole, m_work.units[op], 0, 479, 0);
        return;
    }
    SetText(kSeparator, "%");
    percent ? ShowItem(kSeparator) : HideItem(kSeparator);
    // A velocity takes 1 to 127, or 1 to 999 as a percentage for Scale; the duration amounts that
    // reach this point take 0 to 999.
    const int16_t high = tg == TModifyMemory::kDuration || op == TModifyMemory::kScale ? 999 : 127;
    const int16_t low = tg == TModifyMemory::kDuration ? 0 : 1;
    SetNumber(kValue, kModifyWhole, m_work.value[tg][op], low, high, 0);
}

void CModifyDlg::StoreFields()
{
    const int op = m_work.operation;
    const int tg = m_work.target;
    if (TModifyMemory::InQuarters(op, tg)) {
        m_work.value[tg][op] = std::clamp<int16_t>(GetNumber(kQuarters), 0, 99);
        m_work.units[op] = std::clamp<int16_t>(GetNumber(kUnits), 0, 479);
    } else {
        m_work.value[tg][op] = std::clamp<int16_t>(GetNumber(kValue), 0, 999);
    }
}

void CModifyDlg::OnControl(int16_t id)
{
    switch (id) {
    case kOperation: {
        const int16_t op = GetComboSel(kOperation);
        if (op >= 0 && op != m_work.operation) {
            m_work.operation = op;
            if (op == TModifyMemory::kLegato)
                m_work.target = TModifyMemory::kDuration;
            FillLists();
        }
        break;
    }
    case kTarget: {
        const int16_t target = GetComboSel(kTarget);
        if (target >= 0 && target != m_work.target) {
            m_work.target = target;
            FillLists();
        }
        break;
    }
    case kSign: {
        int16_t& sign = m_work.sign[m_work.target][m_work.operation];
        sign = sign ? 0 : 1;
        SetText(kSign, sign ? "-" : "+");
        break;
    }
    case IDOK:
        // The fields are read before the base class handles OK, so that Run finds the amounts in
        // m_work.
        StoreFields();
        break;
    default:
        break;
    }
    CStdDlg::OnControl(id);
}
