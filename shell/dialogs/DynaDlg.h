#pragma once
// The "Edit Dynamic" dialog (227) on a copy of a dynamic mark: its sign (panel 3 shows it; a
// click there offers the fourteen signs in a popup, and choosing one also sets the level the
// preferences give that sign), the level (number field 4, 1-127), volume or velocity (radios 7,
// 8), whether it plays (check 5) and "Change All Of This Type" (check 6).
#include "shell/controls/StdDlg.h"

class CDynamic;

class CDynaDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 227;
    static constexpr int16_t kSignPanel = 3;
    static constexpr int16_t kLevel = 4;
    static constexpr int16_t kPlay = 5;
    static constexpr int16_t kChangeAll = 6;
    static constexpr int16_t kVolume = 7;
    static constexpr int16_t kVelocity = 8;

    // Runs the dialog on the copy; true (and the copy changed) on OK.
    static bool Run(CDynamic& copy);

    // Gives the copy the sign and the preferences' level for it (the popup's choice).
    void ChooseSign(int sign);

    void InitControls() override;
    void OnControl(int16_t id) override;
    void OnEditChange(int id) override;
    void DrawPanel(int16_t id) override;

private:
    CDynamic* m_copy = nullptr;
};
