#pragma once
// The "Edit Hairpin" dialog (302) on a copy of a hairpin: its four levels (number fields 3-6,
// 1-127), volume or velocity (radios 9, 10), whether it plays (check 7) and "Change All Of This
// Type" (check 8).
#include "shell/controls/StdDlg.h"

class CCresc;

class CCrescDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 302;
    static constexpr int16_t kFirstLevel = 3; // 3-6
    static constexpr int16_t kPlay = 7;
    static constexpr int16_t kChangeAll = 8;
    static constexpr int16_t kVolume = 9;
    static constexpr int16_t kVelocity = 10;

    // Runs the dialog on the copy; true (and the copy changed) on OK.
    static bool Run(CCresc& copy);

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    CCresc* m_copy = nullptr;
};
