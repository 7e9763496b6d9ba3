/*
 * Edits the caller's quantize settings through m_settings, a pointer and not a copy. InitControls
 * loads the controls, and OnControl writes the resolution and the check boxes at each click but
 * the four numbers only on OK. Spin clicks go through OnScrollBar, which moves the field and the
 * spin position together and leaves the setting alone until OK.
 */
#include "shell/dialogs/QuantizeDlg.h"

#include <algorithm>

namespace {

constexpr int16_t kQuantizeWhole = 0; // number field kind: whole numbers

// A number of the dialog: its field, the setting it shows and its range (the spin's too).
struct TQuantizeNumber
{
    int16_t field;
    int16_t TQuantizeSettings::*setting;
    int16_t lowest, highest;
};

constexpr TQuantizeNumber kQuantizeNumbers[] = {
    {CQuantizeDlg::kStrength, &TQuantizeSettings::strength, 0, 100},
    {CQuantizeDlg::kSwing, &TQuantizeSettings::swing, 50, 100},
    {CQuantizeDlg::kWindow, &TQuantizeSettings::window, 0, 100},
    {CQuantizeDlg::kOffset, &TQuantizeSettings::offset, 0, 100},
};

// Returns null for an id that is none of the four number fields, which lets OnScrollBar pass other
// scroll bars on.
const TQuantizeNumber* FindQuantizeNumber(int field)
{
    for (const TQuantizeNumber& number : kQuantizeNumbers)
        if (number.field == field)
            return &number;
    return nullptr;
}

} // namespace

bool CQuantizeDlg::Run(TQuantizeSettings& settings)
{
    CQuantizeDlg dlg;
    // Must be set before RunModal, because InitControls dereferences it. The dialog does not own
    // the settings.
    dlg.m_settings = &settings;
    return dlg.RunModal(kTemplateId);
}

void CQuantizeDlg::InitControls()
{
    TQuantizeSettings& s = *m_settings;
    // Resolutions 0 to 4 map to five consecutive radio ids from kHalf; an out-of-range value
    // checks the nearest one without changing the setting.
    SetCheck(int16_t(kHalf + std::clamp<int>(s.resolution, 0, 4)), 1);
    SetCheck(kTriplet, s.triplet);
    SetCheck(kStartTimes, s.startTimes);
    SetCheck(kDurations, s.durations);
    for (const TQuantizeNumber& number : kQuantizeNumbers) {
        // The value is clamped for display only: a swing of 30 shows as 50, and the setting
        // changes on OK.
        const int16_t value = std::clamp(s.*number.setting, number.lowest, number.highest);
        SetNumber(number.field, kQuantizeWhole, value, number.lowest, number.highest, 0);
        const int16_t spin = int16_t(number.field + kSpinOffset);
        SetScrollRange(spin, number.lowest, number.highest);
        SetScrollPos(spin, value);
    }
    GotoItem(kStrength);
}

void CQuantizeDlg::OnControl(int16_t id)
{
    TQuantizeSettings& s = *m_settings;
    if (id >= kHalf && id <= kThirtySecond) {
        s.resolution = int16_t(id - kHalf);
    } else if (id == kTriplet) {
        s.triplet = IsChecked(kTriplet) ? 1 : 0;
    } else if (id == kStartTimes) {
        s.startTimes = IsChecked(kStartTimes) ? 1 : 0;
    } else if (id == kDurations) {
        s.durations = IsChecked(kDurations) ? 1 : 0;
    } else if (id == IDOK) {
        // The numbers are read before the base class handles IDOK, and held to their ranges again.
        for (const TQuantizeNumber& number : kQuantizeNumbers)
            s.*number.setting = std::clamp(GetNumber(number.field), number.lowest, number.highest);
    }
    CStdDlg::OnControl(id);
}

void CQuantizeDlg::OnScrollBar(int id, int code, int pos)
{
    const TQuantizeNumber* number = FindQuantizeNumber(id - kSpinOffset);
    if (!number) {
        CStdDlg::OnScrollBar(id, code, pos);
        return;
    }
    m_currentControl = int16_t(id);
    // The field is closed before its number is read, so the step starts from what the field then
    // holds.
    CloseField();
    int value = GetNumber(number->field);
    // When there is no step to take, field and spin keep their values.
    if (!StepSpinValue(value, code, pos, number->lowest, number->highest))
        return;
    SetNumber(number->field, kQuantizeWhole, int16_t(value), number->lowest, number->highest, 0);
    SetScrollPos(int16_t(id), int16_t(value));
}
