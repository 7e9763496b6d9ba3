#pragma once
// The "Harp Pedal Settings" dialog (223) on a copy of a harp pedal diagram: how it is shown
// (radios 5-8: graphic, letters, letters in two rows, changed pedals only), which pedals are
// marked as changed (checks 9-15, D C B E F G A; marking one shows the changed pedals only) and
// the pedals themselves in the drawn panel 4, a diagram of seven bars 12 pixels apart (a gap
// after the third): a click more than 6 pixels above the centre line sets the pedal under it
// flat, 6 or more below sharp, between them natural. OK with "changed pedals only" and none marked
// is refused with a beep.
#include "shell/controls/StdDlg.h"

class CHarpPed;

class CHarpDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 223;
    static constexpr int16_t kPanel = 4;
    static constexpr int16_t kFirstDisplay = 5; // 5-8
    static constexpr int16_t kLastDisplay = 8;
    static constexpr int16_t kFirstPedal = 9; // 9-15
    static constexpr int16_t kLastPedal = 15;

    // The dialog on the copy, which it changes as the user sets it (the caller keeps it alive).
    explicit CHarpDlg(CHarpPed& copy) : m_copy(&copy) {}

    // Runs the dialog on the copy; true on OK.
    static bool Run(CHarpPed& copy);

    // A click at a point of the panel (dialog coordinates): the pedal under it takes the setting
    // of its height.
    void ClickPanel(QPoint point);
    // The middle of a pedal's bar for a setting (-1 flat, 0 natural, 1 sharp; dialog
    // coordinates).
    QPoint PedalPoint(int pedal, int setting) const;

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;

private:
    // The x of a pedal's bar and the y of the centre line (dialog coordinates).
    int PedalX(int pedal) const;
    int CentreY() const;

    CHarpPed* m_copy;
};
