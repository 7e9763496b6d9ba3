#pragma once
// The "Set Trill" dialog (244): the interval to a trill's auxiliary note (diatonic, half step,
// whole step), whether the trill starts on the auxiliary note, and the rate of its repetitions
// (eighths to sixty-fourths, or none). A value outside the choices checks no button and stays as
// it was unless the user picks one.
#include "shell/controls/StdDlg.h"

class CTrillDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 244;

    CTrillDlg(int& interval, int& rate, bool& auxiliaryFirst)
        : m_interval(interval), m_rate(rate), m_auxiliaryFirst(auxiliaryFirst)
    {
    }

    // Runs the dialog on the three values (interval 0-2, rate 0-4); true on OK, with the values
    // chosen. Cancel leaves them as they were.
    static bool Run(int& interval, int& rate, bool& auxiliaryFirst);

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    int& m_interval;
    int& m_rate;
    bool& m_auxiliaryFirst;
};
