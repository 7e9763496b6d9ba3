#pragma once
// The "Insert Page" (233) and "Delete Page" (235) dialogs: how many pages (field 3, 1 up to the
// largest count), and for Insert whether they go before or after the current page (radio buttons
// 4 and 5, After at first). OK refuses a count outside the range with a beep and the field
// selected.
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CAddPageDlg : public CStdDlg
{
public:
    static constexpr int16_t kInsertTemplate = 233;
    static constexpr int16_t kDeleteTemplate = 235;
    static constexpr int16_t kCount = 3;
    static constexpr int16_t kBefore = 4;
    static constexpr int16_t kAfter = 5;

    // insert: the Insert dialog, else Delete; largest: the most pages the count may name.
    CAddPageDlg(bool insert, int16_t largest);

    // Runs the dialog; true on OK, with the count and the side then chosen.
    bool Run();
    int16_t GetCount() const { return m_count; }
    bool IsAfter() const { return m_after != 0; }

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    uint8_t m_after = 1;
    uint8_t m_insert;
    int16_t m_count = 1;
    int16_t m_largest;
};
