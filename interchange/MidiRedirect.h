#pragma once
// The MIDI engine that stands in for the real one (gMidi) while a MIDI file is written: the
// performer replays a track through it, and every message it would send to a port is appended to
// the file's track at the writer's current tick instead. Nothing reaches a device. Tempos and
// clock messages write nothing (the tempos are in the conductor track); channel resets write
// nothing. While quiet it writes nothing at all (the replay then only moves the performer on).
#include "sequencer/Midi.h"

class CMidiFile;

class CMidiRedirect : public CMidi
{
public:
    // Takes over the replaced engine's reserved bytes.
    CMidiRedirect(CMidiFile& file, const CMidi* replaced);

    void SetQuiet(bool quiet) { m_quiet = quiet; }

    bool SendShortMessage(uint16_t port, uint8_t status, uint8_t data1, uint8_t data2) override;
    // The status and its data bytes (one for 0xC0-0xDF, two otherwise), the full status every
    // time.
    bool PutEvent(uint16_t port, TMidiEvent* event) override;
    bool ResetChannel(uint16_t port, uint8_t channel) override;
    void SendClock(uint16_t port) override;
    void SendSongPosition(uint16_t port, int16_t position) override;
    void SendSystemByte(uint16_t port, uint8_t byte) override;
    // The performer passes the key code (0, 1-7 flats, 8-14 sharps) as the second argument.
    bool SetKeySignature(int16_t sharpsFlats, uint8_t keyCode) override;
    bool SetTempo(int16_t beatsPerMinute) override;
    // Channel messages as they are; a system-exclusive message as F0, its length and the rest;
    // other system messages write nothing (they have no place in a file's track).
    bool SendLongMessage(uint16_t port, const uint8_t* message) override;

private:
    CMidiFile& m_file;
    bool m_quiet = false;
};
