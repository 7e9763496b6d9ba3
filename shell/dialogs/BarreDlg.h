#pragma once
// The "Barre Settings" dialog (222) on the program's barre settings: the type radios (3-5: "1/2
// II", "1/2 BII", "1/2 CII"), Brackets (6), the line radios (7-9: solid, dashed, dotted), the
// amount radios (10-15: all, 1/6, 1/3, 1/2, 2/3, 5/6) and the fret (16, 1-31). A click changes
// the settings at once; OK, enabled only while the fret typed is 1-31, stores the fret. Whoever
// runs the dialog keeps the settings it had for Cancel.
#include "editing/BarreSettings.h"
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CBarreDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 222;
    static constexpr int16_t kFirstType = 3;
    static constexpr int16_t kBrackets = 6;
    static constexpr int16_t kFirstLine = 7;
    static constexpr int16_t kFirstAmount = 10;
    static constexpr int16_t kFret = 16;
    static constexpr int kTypes = 3;
    static constexpr int kLines = 3;
    static constexpr int kAmounts = 6;
    static constexpr int kMaxFret = 31;

    explicit CBarreDlg(TBarreSettings& settings);

    // Runs the dialog on the settings; false when cancelled.
    static bool Run(TBarreSettings& settings);

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    TBarreSettings& m_settings;
};
