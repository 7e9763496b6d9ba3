#pragma once
// The "Insert Measure" (237) and "Delete Measure" (236) dialogs: how many bars (field 3), and in
// 237 whether before (4) or after (5) the current bar. OK is enabled only while the count lies
// between 1 and the largest count: 100 for inserting; for deleting the bars from the cursor's to
// the end, one fewer from the first bar (a score keeps at least one bar).
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CAddBarDlg : public CStdDlg
{
public:
    static constexpr int16_t kDeleteTemplate = 236;
    static constexpr int16_t kInsertTemplate = 237;

    // Runs the dialog; on OK true, with the count and (inserting) whether the bars go after the
    // current one.
    static bool Run(bool insert, int16_t largest, int16_t& count, bool& after);

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    bool m_insert = true;
    int16_t m_largest = 1;
    int16_t m_count = 1;
    uint8_t m_after = 0;
};
