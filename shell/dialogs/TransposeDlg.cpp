/*
 * Lets the user pick a transposition on the private copy m_work, which Run writes back once the
 * modal run succeeds. The two kinds of interval keep separate indexes, so switching between them
 * refills the combo box and returns to the interval last picked for that kind.
 */
#include "shell/dialogs/TransposeDlg.h"

#include "foundation/Strings.h"

namespace {

constexpr int kDiatonicNames = 3100;  // 3100-3107
constexpr int kChromaticNames = 3110; // 3110-3128

} // namespace

bool CTransposeDlg::Run(TTransposeSettings& settings)
{
    CTransposeDlg dlg;
    dlg.m_work = settings;
    if (!dlg.RunModal(kTemplateId))
        return false;
    settings = dlg.m_work;
    return true;
}

void CTransposeDlg::InitControls()
{
    SetCheck(m_work.diatonic ? kDiatonic : kChromatic, 1);
    SetCheck(m_work.up ? kUp : kDown, 1);
    FillIntervals();
}

void CTransposeDlg::FillIntervals()
{
    // The combo box stays hidden while its strings are replaced and is shown again once the
    // selection is set.
    HideItem(kInterval);
    ClearCombo(kInterval);
    const bool diatonic = m_work.diatonic != 0;
    const int count =
        diatonic ? TTransposeSettings::kDiatonicCount : TTransposeSettings::kChromaticCount;
    const int first = diatonic ? kDiatonicNames : kChromaticNames;
    for (int n = 0; n < count; ++n)
        AddComboString(kInterval, GetResString(first + n).c_str());
    // This is a reference, so an index outside the list is reset to 0 in m_work itself and not
    // just in the box.
    int16_t& index = diatonic ? m_work.diatonicIndex : m_work.chromaticIndex;
    if (index < 0 || index >= count)
        index = 0;
    SetComboSel(kInterval, index);
    ShowItem(kInterval);
}

void CTransposeDlg::OnControl(int16_t id)
{
    switch (id) {
    case kDiatonic:
    case kChromatic: {
        const uint8_t diatonic = id == kDiatonic ? 1 : 0;
        if (diatonic != m_work.diatonic) {
            m_work.diatonic = diatonic;
            FillIntervals();
        }
        break;
    }
    case kUp:
    case kDown:
        m_work.up = id == kUp ? 1 : 0;
        break;
    case kInterval: {
        // Negative when nothing is selected; the remembered index then stays.
        const int16_t index = GetComboSel(kInterval);
        if (index >= 0)
            (m_work.diatonic ? m_work.diatonicIndex : m_work.chromaticIndex) = index;
        break;
    }
    default:
        break;
    }
    CStdDlg::OnControl(id);
}
