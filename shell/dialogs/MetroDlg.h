#pragma once
// The "Metronome" dialog (263, command 36204): the accented and the plain click's output port,
// channel, note, velocity and length. Test plays the accented click and then the plain one three
// times. The dialog edits the preferences directly; RunMetronomeDialog keeps a copy and puts it
// back when the dialog is cancelled, so Cancel restores every setting, those the test used too.
// A chord played on the MIDI input sets the focused note (its lowest key) or velocity field.
#include "shell/controls/StdDlg.h"

#include <cstdint>

struct TMetronomeClick;

class CMetroDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 263;

    // Runs the dialog; true after OK.
    static bool RunMetronomeDialog();

    void InitControls() override;
    void OnControl(int16_t id) override;
    void OnPoll() override;

private:
    struct TClickControls
    {
        int16_t device, channel, note, velocity, duration;
    };
    static const TClickControls kAccented;
    static const TClickControls kPlain;

    void FillPorts(const TClickControls& controls, const TMetronomeClick& click);
    void FillNotes(const TClickControls& controls, const TMetronomeClick& click);
    void SaveControls();
    void SaveClick(const TClickControls& controls, TMetronomeClick& click);
    void PlayTest();
};
