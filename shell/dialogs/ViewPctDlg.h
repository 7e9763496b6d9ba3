#pragma once
// The "View Percentage" dialog (257): the score's view percentage typed into field 3, a number
// field kept within 10-800. OK hands the value back; Cancel leaves it.
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CViewPctDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 257;
    static constexpr int16_t kPercent = 3;
    static constexpr int16_t kMinPercent = 10;
    static constexpr int16_t kMaxPercent = 800;

    explicit CViewPctDlg(int16_t& percent);

    // Runs the dialog on the percentage; true on OK, the percentage then holds the new value.
    static bool Run(int16_t& percent);

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    int16_t& m_percent;
};
