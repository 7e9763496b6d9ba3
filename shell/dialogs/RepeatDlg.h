#pragma once
// The "Repeat Setting" dialog (214): how many times a repeated section is played, 1-99. OK is
// enabled only while the field holds a count in that range.
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CRepeatDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 214;
    static constexpr int kMinCount = 1;
    static constexpr int kMaxCount = 99;

    explicit CRepeatDlg(uint8_t& count) : m_count(count) {}

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    uint8_t& m_count;
};
