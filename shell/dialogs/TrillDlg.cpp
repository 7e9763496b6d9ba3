/*
 * Shows three trill values as radio buttons and a check box, and reads them back when OK arrives.
 * The members are references, so Run binds them to local copies and copies these to the caller
 * after a successful run.
 */
#include "shell/dialogs/TrillDlg.h"

namespace {

constexpr int16_t kDiatonic = 3; // 3-5: interval 0-2
constexpr int16_t kWholeStep = 5;
constexpr int16_t kAuxiliaryFirst = 6;
constexpr int16_t kEighths = 7; // 7-10: rate 1-4
constexpr int16_t kSixtyFourths = 10;
constexpr int16_t kNoTrill = 11; // rate 0

int16_t RateButton(int rate)
{
    // Rates 1 to 4 map to buttons 7 to 10: rate 3 gives 3 + 7 - 1 = 9.
    return rate == 0 ? kNoTrill : int16_t(rate + kEighths - 1);
}

} // namespace

bool CTrillDlg::Run(int& interval, int& rate, bool& auxiliaryFirst)
{
    int chosenInterval = interval, chosenRate = rate;
    bool chosenAuxiliaryFirst = auxiliaryFirst;
    CTrillDlg dlg(chosenInterval, chosenRate, chosenAuxiliaryFirst);
    if (!dlg.RunModal(kTemplateId))
        return false;
    interval = chosenInterval;
    rate = chosenRate;
    auxiliaryFirst = chosenAuxiliaryFirst;
    return true;
}

void CTrillDlg::InitControls()
{
    if (m_interval >= 0 && m_interval <= kWholeStep - kDiatonic)
        SetCheck(int16_t(kDiatonic + m_interval), 1);
    SetCheck(kAuxiliaryFirst, m_auxiliaryFirst ? 1 : 0);
    if (m_rate >= 0 && m_rate <= kSixtyFourths - kEighths + 1)
        SetCheck(RateButton(m_rate), 1);
}

void CTrillDlg::OnControl(int16_t id)
{
    // The buttons are read before the base class handles OK. If no button of a group is checked,
    // its value stays.
    if (id == IDOK) {
        for (int16_t button = kDiatonic; button <= kWholeStep; ++button)
            if (IsChecked(button))
                m_interval = button - kDiatonic;
        m_auxiliaryFirst = IsChecked(kAuxiliaryFirst);
        if (IsChecked(kNoTrill))
            m_rate = 0;
        for (int16_t button = kEighths; button <= kSixtyFourths; ++button)
            if (IsChecked(button))
                m_rate = button - kEighths + 1;
    }
    CStdDlg::OnControl(id);
}
