#include "shell/dialogs/QuantizeDlg.h"

#include <algorithm>

namespace {

constexpr int16_t kQuantizeWhole = 0; // number field kind: whole numbers

} // namespace

bool CQuantizeDlg::Run(TQuantizeSettings& settings)
{
    CQuantizeDlg dlg;
    dlg.m_settings = &settings;
    return dlg.RunModal(kTemplateId);
}

void CQuantizeDlg::InitControls()
{
    TQuantizeSettings& s = *m_settings;
    SetCheck(int16_t(kHalf + std::clamp<int>(s.resolution, 0, 4)), 1);
    SetCheck(kTriplet, s.triplet);
    SetCheck(kStartTimes, s.startTimes);
    SetCheck(kDurations, s.durations);
    SetNumber(kStrength, kQuantizeWhole, s.strength, 0, 100, 0);
    SetNumber(kSwing, kQuantizeWhole, s.swing, 50, 100, 0);
    SetNumber(kWindow, kQuantizeWhole, s.window, 0, 100, 0);
    SetNumber(kOffset, kQuantizeWhole, s.offset, 0, 100, 0);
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
        s.strength = std::clamp<int16_t>(GetNumber(kStrength), 0, 100);
        s.swing = std::clamp<int16_t>(GetNumber(kSwing), 50, 100);
        s.window = std::clamp<int16_t>(GetNumber(kWindow), 0, 100);
        s.offset = std::clamp<int16_t>(GetNumber(kOffset), 0, 100);
    }
    CStdDlg::OnControl(id);
}
