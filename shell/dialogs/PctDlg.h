#pragma once
// The "Set Scale Factor" dialog (265): a percentage of 25-250 (number field 3). OK with a number
// outside that range keeps the dialog open on the field.
#include "shell/controls/StdDlg.h"

class CPctDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 265;
    static constexpr int16_t kPercent = 3;
    static constexpr int16_t kLowest = 25;
    static constexpr int16_t kHighest = 250;

    // Runs the dialog on the percentage; true (and the percentage changed) on OK.
    static bool Run(int16_t& percent);

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    int16_t m_percent = 100;
};
