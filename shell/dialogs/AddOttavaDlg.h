#pragma once
// The "Insert Ottava" dialog (252): the kind (radios 3-5: 8va, 8vb, 15ma), courtesies (6), the
// suffix (7), brackets (8) and, while brackets are on, dashed or dotted (radios 9, 10). Every
// click changes the settings at once.
#include "editing/notes/AddOttavaTask.h"
#include "shell/controls/StdDlg.h"

class CAddOttavaDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 252;
    static constexpr int16_t k8va = 3; // 3-5
    static constexpr int16_t k15ma = 5;
    static constexpr int16_t kCourtesies = 6;
    static constexpr int16_t kSuffix = 7;
    static constexpr int16_t kBrackets = 8;
    static constexpr int16_t kDashed = 9;
    static constexpr int16_t kDotted = 10;

    // Runs the dialog on the settings; false when cancelled.
    static bool Run(TOttavaSettings& settings);

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    TOttavaSettings* m_settings = nullptr;
};
