#pragma once
// The "Transpose" dialog (248): diatonic or chromatic (radios 3 and 4), up or down (radios 5 and
// 6) and the interval (combo box 7), whose list is the one of the chosen kind with that kind's
// remembered interval selected. The dialog works on a copy of the settings; OK stores it.
#include "editing/notes/TransposeSettings.h"
#include "shell/controls/StdDlg.h"

class CTransposeDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 248;
    static constexpr int16_t kDiatonic = 3;
    static constexpr int16_t kChromatic = 4;
    static constexpr int16_t kUp = 5;
    static constexpr int16_t kDown = 6;
    static constexpr int16_t kInterval = 7;

    // Runs the dialog on the settings; true (and the settings changed) on OK.
    static bool Run(TTransposeSettings& settings);

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    // Empties the interval list and fills it with the current kind's intervals.
    void FillIntervals();

    TTransposeSettings m_work;
};
