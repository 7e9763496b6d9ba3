#pragma once
// The "Set Stem Height" dialog (245): the stem length in spaces with two decimals (number field
// 3, 0.00 to 12.00). The length is kept in quarter spaces.
#include "shell/controls/StdDlg.h"

class CStemDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 245;
    static constexpr int16_t kHeight = 3;

    // Runs the dialog on the length (quarter spaces); true (and the length changed) on OK.
    static bool Run(int16_t& quarterSpaces);

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    int16_t m_height = 14;
};
