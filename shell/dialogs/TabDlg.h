#pragma once
// The "Tablature Settings" dialog (258): the open strings' pitches (number fields 3-10, one row a
// string; rows past the string count are hidden and the dialog shrinks), a floating fret position
// (radio 11) or a fixed one (radio 12 with number 13, counted from 1), the finger span (14), the
// capo (15), and whether glissandi, slurs and ties go along (check 33) and stems and beams show
// (check 34).
#include "editing/notes/TablatureSettings.h"
#include "shell/controls/StdDlg.h"

class CTabDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 258;
    static constexpr int16_t kFirstString = 3; // 3-10
    static constexpr int16_t kFloating = 11;
    static constexpr int16_t kFixed = 12;
    static constexpr int16_t kPosition = 13;
    static constexpr int16_t kSpan = 14;
    static constexpr int16_t kCapo = 15;
    static constexpr int16_t kCopyLinks = 33;
    static constexpr int16_t kShowStems = 34;
    static constexpr int16_t kTuningGroup = 40;

    explicit CTabDlg(TTablatureSettings& settings) : m_settings(&settings) {}
    // Runs the dialog on the settings (and the program's options); false when cancelled.
    static bool Run(TTablatureSettings& settings);

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    TTablatureSettings* m_settings;
};
