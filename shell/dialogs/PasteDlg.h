#pragma once
// The "Paste Special" dialog (269): which kinds of music a paste includes (check boxes 3-8:
// notes, chords, lyrics, meters and beat charts, tempo changes, measure text). A click changes
// the program's paste options at once; OK keeps them, Cancel puts back what they were when the
// dialog opened.
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CPasteDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 269;

    // Runs the dialog on the program's paste options; false when cancelled.
    static bool Run();

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    uint8_t m_kept[16] = {};
};
