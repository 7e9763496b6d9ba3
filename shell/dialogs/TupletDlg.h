#pragma once
// The "Set Tuplet" dialog (234) on the program's tuplet setting: the two numbers (3 and 4, 1-99),
// the bracket style as five picture cells of one panel (5), "Show 2nd number" (6) and "Change
// playback durations" (7). The check boxes change the setting at once, OK stores the numbers;
// whoever runs the dialog puts the setting back on Cancel.
#include "shell/controls/StdDlg.h"

#include <cstdint>

struct TTupletSpec;

class CTupletDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 234;
    static constexpr int16_t kFirst = 3;
    static constexpr int16_t kSecond = 4;
    static constexpr int16_t kStyles = 5;
    static constexpr int16_t kShowSecond = 6;
    static constexpr int16_t kChangeDurations = 7;
    static constexpr int kCellWidth = 22; // pixels of one style cell
    static constexpr int kStyleCount = 5;
    // The bracket pictures: images 0-4 of this tool strip.
    static constexpr int kStyleStrip = 111;

    explicit CTupletDlg(TTupletSpec& spec);

    // Runs the dialog on the setting; false when cancelled.
    static bool Run(TTupletSpec& spec);

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    // A click x pixels right of the style panel's left edge chooses the cell there.
    void ClickStyle(int x);

private:
    TTupletSpec& m_spec;
};
