/*
 * Counts ticks within the bar and the beat and turns the zero positions into clicks. Tick asks
 * Due, then either plays the click or counts the sounding note down to its note-off, and Move
 * advances both counters. m_lastClick keeps what the last step asked for, so that StartInTick can
 * begin a bar in the same tick without doubling its click.
 */
#include "sequencer/Metronome.h"

#include "sequencer/Midi.h"
#include "sequencer/MidiPreferences.h"

TMetronome gMetronome;

namespace {

bool MetronomeSend(int16_t port, int status, int note, int velocity)
{
    CMidi* engine = gMidi;
    return engine && engine->SendShortMessage(uint16_t(port), uint8_t(status), uint8_t(note & 0x7F),
                                              uint8_t(velocity & 0x7F));
}

} // namespace

void TMetronome::Start(int16_t barLength, int16_t beatLength, int32_t startTick)
{
    Stop();
    m_barLength = barLength > 0 ? barLength : 1920;
    // The beat length divides below, so it must not be zero.
    m_beatLength = beatLength > 0 ? beatLength : 480;
    m_barPos = int16_t(startTick >= 0 && startTick < m_barLength ? startTick : 0);
    m_beatPos = int16_t(m_barPos % m_beatLength);
    m_lastClick = kNoClick;
}

void TMetronome::StartInTick(int16_t barLength, int16_t beatLength, int32_t startTick, bool stepped)
{
    if (!stepped) {
        Start(barLength, beatLength, startTick);
        return;
    }
    m_barLength = barLength > 0 ? barLength : 1920;
    m_beatLength = beatLength > 0 ? beatLength : 480;
    m_barPos = int16_t(startTick >= 0 && startTick < m_barLength ? startTick : 0);
    m_beatPos = int16_t(m_barPos % m_beatLength);
    // This tick has been stepped: what it clicked stands when it is what the bar asks for.
    const EClick due = Due();
    // A plain click of the old bar is followed by the new bar's accent, but an accent already
    // played stands.
    if (due != m_lastClick) {
        if (due != kNoClick)
            Click(due);
        m_lastClick = due;
    }
    Move();
}

TMetronome::EClick TMetronome::Due() const
{
    if (m_barPos == 0)
        return kAccent;
    return m_beatPos == 0 ? kPlain : kNoClick;
}

void TMetronome::Click(EClick which)
{
    // The old click must end first: its note, channel and port are overwritten below.
    Stop();
    const TMidiClick& set =
        which == kAccent ? gMidiPreferences.accentClick : gMidiPreferences.normalClick;
    m_clickNote = set.note;
    m_clickChannel = int16_t(set.channel & 15);
    m_clickPort = set.port;
    m_clickLeft = set.length > 0 ? set.length : 1;
    MetronomeSend(m_clickPort, 0x90 + m_clickChannel, m_clickNote, set.velocity);
}

void TMetronome::Tick()
{
    const EClick due = Due();
    if (due != kNoClick) {
        Click(due);
    } else if (m_clickLeft > 0 && --m_clickLeft == 0) {
        MetronomeSend(m_clickPort, 0x80 + m_clickChannel, m_clickNote, 0);
    }
    m_lastClick = due;
    Move();
}

void TMetronome::Move()
{
    // A new bar restarts the beat too: 1680 ticks with beats of 480 click at 0, 480, 960 and 1440,
    // then at the next bar's 0.
    if (++m_barPos >= m_barLength) {
        m_barPos = 0;
        m_beatPos = 0;
    } else if (++m_beatPos >= m_beatLength) {
        m_beatPos = 0;
    }
}

void TMetronome::Stop()
{
    if (m_clickLeft > 0)
        MetronomeSend(m_clickPort, 0x80 + m_clickChannel, m_clickNote, 0);
    m_clickLeft = 0;
}
