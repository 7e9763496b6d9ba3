#pragma once
// The "MIDI Devices" dialog (278): which MIDI inputs and outputs the program uses, the order of
// the outputs, a test phrase for each output, a light beside each input that blinks when it
// receives, and MIDI thru. It changes the input and output port lists in place while it is open
// (every device of the machine is opened, so that each can be tested and can light up); OK
// keeps the selected devices and saves them, Cancel opens again the ports that were in use.
#include "shell/controls/StdDlg.h"

#include <QRect>

class CMidiPortsDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 278;
    static constexpr int16_t kInputs = 3;
    static constexpr int16_t kOutputs = 4;
    static constexpr int16_t kMoveToTop = 5;
    static constexpr int16_t kThru = 6;
    static constexpr int16_t kLights = 100;
    static constexpr int16_t kTests = 101;
    static constexpr int kMaxLights = 16;

    // Runs the dialog on the current port lists and keeps or undoes what it did; true when the
    // user cancelled.
    static bool Run();

    // Rebuilds both port lists from the lists' entries: the selected ones, or every entry while
    // not final. Final, it also asks about an empty port list, saves the lists and makes the
    // first output the default of new tracks. False when a device would not open or the user
    // went back from a notice.
    bool Apply(bool final);
    // The notice about no inputs (280) or no outputs (279); true when the user chose to pick
    // ports now.
    static bool ReportNoDevices(bool inputs);
    // Plays the test phrase on the output of a row of the test panel.
    void TestOutput(int row);
    // In the output list, the selected entries move, in their order, above the others.
    void MoveSelectedToTop();
    // When input arrived, blinks the light of the input that sent it: the row that blinked, -1
    // none.
    int BlinkInputLight();

    // The input row whose light is lit, -1 none.
    int GetLitRow() const { return m_litRow; }
    bool GetThru() const { return m_thru; }

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;
    void OnPoll() override;

private:
    // The rows of a panel: one per entry of its list while they fit, as tall as the list's rows.
    int RowHeight(int16_t list) const;
    int RowsShown(int16_t panel, int16_t list) const;
    QRect RowRect(int16_t panel, int row) const;
    // The test panel's row under the pointer, -1 none.
    int RowUnderPointer() const;
    void DrawTestButton(int row, bool sunken);

    bool m_thru = false;
    int m_litRow = -1;
    int m_pressedRow = -1;
};
