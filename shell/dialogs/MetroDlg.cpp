/*
 * Edits the metronome's two clicks in place in gPreferences, with one set of control ids for each
 * click so that the same code fills and saves both. Every control event except Cancel first saves
 * all the controls, so the note lists and the test work from what is on the screen. OnPoll writes
 * a played key to the control and the preference together. RunMetronomeDialog holds the copy that
 * undoes all this, and it syncs the MIDI preferences whichever way the dialog ends.
 */
#include "shell/dialogs/MetroDlg.h"

#include "foundation/Ticks.h"
#include "sequencer/Midi.h"
#include "sequencer/MidiOutPorts.h"
#include "sequencer/Queue.h"
#include "shell/ZinApp.h"
#include "editing/Preferences.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int16_t kTest = 15;
constexpr int16_t kPlainNumber = 0;
constexpr int kTestClicks = 4;
constexpr int16_t kTestGapTicks = 16; // 1/60 s between the test's clicks

} // namespace

// The values follow the member order device, channel, note, velocity, duration, so here the device
// list is control 4 and the channel list is control 3.
const CMetroDlg::TClickControls CMetroDlg::kAccented{4, 3, 6, 7, 8};
const CMetroDlg::TClickControls CMetroDlg::kPlain{10, 9, 12, 13, 14};

bool CMetroDlg::RunMetronomeDialog()
{
    // The whole structure is copied before the dialog exists, because InitControls may already
    // change a channel by clamping it.
    const TPreferences saved = gPreferences;
    CMetroDlg dialog;
    if (!dialog.RunModal(kTemplateId)) {
        gPreferences = saved;
        CZinApp::SyncMidiPreferences(true);
        return false;
    }
    CZinApp::SyncMidiPreferences(true);
    return true;
}

void CMetroDlg::InitControls()
{
    TMetronomeClick* clicks[2] = {&gPreferences.accentClick, &gPreferences.normalClick};
    const TClickControls* controls[2] = {&kAccented, &kPlain};
    for (int i = 0; i < 2; ++i) {
        TMetronomeClick& click = *clicks[i];
        const TClickControls& ids = *controls[i];
        // The channel doubles as the list row, so it must lie in 0 to 15. The rows read 1 to 16:
        // channel 9 selects the row that shows 10.
        click.channel = int16_t(std::clamp<int>(click.channel, 0, 15));
        ListReset(ids.channel);
        for (int16_t channel = 1; channel <= 16; ++channel) {
            char text[8];
            std::snprintf(text, sizeof text, "%hd", channel);
            ListAddString(ids.channel, text);
        }
        ListSetCurSel(ids.channel, click.channel);
        FillPorts(ids, click);
        FillNotes(ids, click);
        SetNumber(ids.velocity, kPlainNumber, click.velocity, 1, 127, 0);
        SetNumber(ids.duration, kPlainNumber, click.duration, 5, 250, 0);
    }
}

void CMetroDlg::FillPorts(const TClickControls& controls, const TMetronomeClick& click)
{
    ListReset(controls.device);
    // When the click's port is not among the open outputs no row is selected, and SaveClick then
    // leaves the stored port as it is.
    int selected = -1;
    for (int i = 0; i < gMidiOutPorts.GetCount(); ++i) {
        const uint16_t id = gMidiOutPorts.GetIdAt(i);
        char name[64];
        char text[96];
        gMidiOutPorts.GetName(id, name);
        std::snprintf(text, sizeof text, "%hu - %s", uint16_t(i + 1), name);
        ListAddString(controls.device, text);
        if (id == uint16_t(click.port))
            selected = i;
    }
    if (selected >= 0)
        ListSetCurSel(controls.device, selected);
}

void CMetroDlg::FillNotes(const TClickControls& controls, const TMetronomeClick& click)
{
    // The names the instrument at the click's port and channel gives its notes (bank 0), its
    // spelled pitches where it names none.
    ListReset(controls.note);
    // All 128 pitches are added in order, so a row number is the note number and needs no
    // translation in SaveClick or OnPoll.
    for (int pitch = 0; pitch < 128; ++pitch) {
        char name[64] = "";
        gMidiOutPorts.GetNoteName(click.port, click.channel, 0, pitch, name);
        ListAddString(controls.note, name);
    }
    if (click.note >= 0 && click.note < 128)
        ListSetCurSel(controls.note, click.note);
}

// A list without a selection gives a negative row and leaves its setting unchanged. The device row
// is a position in gMidiOutPorts, which has to be turned back into a port id.
void CMetroDlg::SaveClick(const TClickControls& controls, TMetronomeClick& click)
{
    const int channel = ListGetCurSel(controls.channel);
    if (channel >= 0)
        click.channel = int16_t(channel);
    const int port = ListGetCurSel(controls.device);
    if (port >= 0 && port < gMidiOutPorts.GetCount())
        click.port = int16_t(gMidiOutPorts.GetIdAt(port));
    const int note = ListGetCurSel(controls.note);
    if (note >= 0)
        click.note = int16_t(note);
    click.velocity = GetNumber(controls.velocity);
    click.duration = GetNumber(controls.duration);
}

void CMetroDlg::SaveControls()
{
    SaveClick(kAccented, gPreferences.accentClick);
    SaveClick(kPlain, gPreferences.normalClick);
}

void CMetroDlg::OnControl(int16_t id)
{
    if (id != IDCANCEL) {
        // The clicks are copied before saving so that a changed port can be noticed whichever
        // control reported it. Saving must come before FillNotes, which reads the new port and
        // channel and selects the stored note again.
        const TMetronomeClick accented = gPreferences.accentClick;
        const TMetronomeClick plain = gPreferences.normalClick;
        SaveControls();
        // A new channel or device names its notes again.
        if (id == kAccented.channel || id == kAccented.device ||
            accented.port != gPreferences.accentClick.port)
            FillNotes(kAccented, gPreferences.accentClick);
        if (id == kPlain.channel || id == kPlain.device ||
            plain.port != gPreferences.normalClick.port)
            FillNotes(kPlain, gPreferences.normalClick);
        if (id == kTest)
            PlayTest();
    }
    CStdDlg::OnControl(id);
}

void CMetroDlg::PlayTest()
{
    CMidi* engine = gMidi;
    if (!engine)
        return;
    for (int n = 0; n < kTestClicks; ++n) {
        const TMetronomeClick& click = n == 0 ? gPreferences.accentClick : gPreferences.normalClick;
        // 0x90 is the note-on status and the low four bits carry the channel, so channel 9 sends
        // 0x99.
        const uint8_t status = uint8_t(0x90 + (click.channel & 15));
        engine->SendShortMessage(uint16_t(click.port), status, uint8_t(click.note & 0x7F),
                                 uint8_t(click.velocity & 0x7F));
        // The length is read as milliseconds here.
        WaitTicks(int16_t(std::max(1, click.duration * 60 / 1000)));
        // A note-on with velocity 0 ends the note. The wait before it is counted in sixtieths of a
        // second: 250 ms gives 15 ticks, while 5 ms would round down to 0 and is raised to 1.
        engine->SendShortMessage(uint16_t(click.port), status, uint8_t(click.note & 0x7F), 0);
        WaitTicks(kTestGapTicks);
    }
}

void CMetroDlg::OnPoll()
{
    TChordNote chord[kMaxChordNotes];
    if (!gCurrentInputQueue || gCurrentInputQueue->GetChord(chord) <= 0)
        return;
    const int16_t field = GetCurrentField();
    const uint8_t key = chord[0].key;
    // The value goes to the preference as well as to the control, so it counts at once without
    // waiting for the next SaveControls.
    if (field == kAccented.note || field == kPlain.note) {
        ListSetCurSel(field, key);
        (field == kAccented.note ? gPreferences.accentClick : gPreferences.normalClick).note = key;
    } else if (field == kAccented.velocity || field == kPlain.velocity) {
        // The key number itself becomes the velocity: key 60 gives 60, and key 0 is raised to 1,
        // the lowest value the field takes.
        SetNumber(field, kPlainNumber, std::max<int16_t>(key, 1), 1, 127, 0);
        (field == kAccented.velocity ? gPreferences.accentClick : gPreferences.normalClick)
            .velocity = std::max<int16_t>(key, 1);
    }
}
