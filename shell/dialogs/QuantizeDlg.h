#pragma once
// The "Quantize" dialog (209): the grid (radios 3-7, half to thirty-second, and check 8 for a
// triplet grid), what moves (checks 9 start times and 10 durations), and the strength (11),
// swing (12), window (13) and offset (14), each with a spin button (15-18) that steps its number
// within the number's range. The radios and check boxes change the settings at once; OK stores
// the numbers.
#include "editing/notes/QuantizeSettings.h"
#include "shell/controls/StdDlg.h"

class CQuantizeDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 209;
    static constexpr int16_t kHalf = 3; // 3-7 half ... thirty-second
    static constexpr int16_t kThirtySecond = 7;
    static constexpr int16_t kTriplet = 8;
    static constexpr int16_t kStartTimes = 9;
    static constexpr int16_t kDurations = 10;
    static constexpr int16_t kStrength = 11;
    static constexpr int16_t kSwing = 12;
    static constexpr int16_t kWindow = 13;
    static constexpr int16_t kOffset = 14;
    static constexpr int16_t kSpinOffset = 4; // a number's spin button is its id + 4

    // Runs the dialog on the settings; false when cancelled.
    static bool Run(TQuantizeSettings& settings);

    void InitControls() override;
    void OnControl(int16_t id) override;

protected:
    void OnScrollBar(int id, int code, int pos) override;

private:
    TQuantizeSettings* m_settings = nullptr;
};
