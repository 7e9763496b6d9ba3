#pragma once
// The "Set Time Signature" dialog (247): a row of the eleven standard meters to click or step
// through with the arrow keys, the numerator, denominator and pulses, the composite meter, the
// beam groups and the display flags. It edits the program-wide working meter; OK checks the fields
// in a fixed order and, at the first that is wrong, beeps and puts the focus there instead of
// closing. What holds after OK: the working meter has a bar length that fits 16 bits, pulses that
// divide the numerator, and its derived values calculated.
#include "editing/WorkingMeter.h"
#include "model/Meter.h"
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CMeterDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 247;
    static constexpr int16_t kStrip = 3;
    static constexpr int kCellWidth = 22; // pixels
    static constexpr int kCells = TMeter::kStandardCount;

    // Loads the working meter from the meter, runs the dialog and on OK copies the working meter
    // back; pickup is the bar's pickup flag, changed by the dialog. True on OK.
    static bool Run(TMeter& meter, int16_t* pickup);
    // The standard cell the meter is (0 common ... 10 12/8), or -1.
    static int16_t FindStandard(const TMeter& meter);

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    bool OnKey(int16_t code, int16_t flags) override;

    // The first field that OK refuses (0 none); a field that passes is stored in the working
    // meter as it is checked.
    int16_t Validate();

private:
    void FillFields();
    void SelectCell(int16_t cell);
    // The field's whole number as typed (0 when blank or not a number).
    int ReadField(int16_t id) const;

    int16_t* m_pickup = nullptr;
    int16_t m_standard = -1;
};
