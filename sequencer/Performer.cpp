/*
 * Plays pending events against a tick counter. Start resets the state, sends the voices' patches,
 * volumes and pans and queues the first bars; each Tick then sends what has come due, and a
 * bar-end event moves the play bar, the bar lengths and the position marks on. Events are timed on
 * the axis of m_now, which jumps ahead over a pickup, while m_elapsed counts the ticks really
 * played. The marks are in elapsed ticks, so GetPosition can turn a time since the start into a
 * bar and tick.
 */
#include "sequencer/Performer.h"

#include "model/Bar.h"
#include "model/Score.h"
#include "model/ScoreItem.h"
#include "model/Track.h"
#include "notation/Jumper.h"
#include "notation/KeySig.h"
#include "sequencer/Metronome.h"
#include "sequencer/Midi.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>

CPerformer gPerformer;

namespace {

using TPoolGuard = std::lock_guard<std::recursive_mutex>;

// Stands for an unused mark slot and for an end that has not come due yet.
constexpr int32_t kNoMark = INT32_MAX;
constexpr int kMaxChasePairs = 512;
constexpr int kMaxResetPairs = 1024;

} // namespace

// Without an engine a send counts as done, so the tick goes on instead of failing.
bool CPerformer::Send(uint16_t port, uint8_t status, uint8_t data1, uint8_t data2)
{
    CMidi* engine = gMidi;
    return !engine || engine->SendShortMessage(port, status, data1, data2);
}

// Copies the routing of the track's eight voices out of the score. Ticks and note expansion read
// this copy, so a change in the track has no effect on them until this runs again.
void CPerformer::LoadVoices(int track)
{
    if (!m_score || track < 0 || track >= m_trackCount)
        return;
    CTrack* record = m_score->GetTrack(int16_t(track));
    TTrackPlay& play = m_tracks[track];
    for (int v = 0; v < 8; ++v) {
        play.port[v] = record->GetPort(v);
        play.channel[v] = uint8_t(record->GetChannel(v) & 15);
        play.transpose[v] = int8_t(record->GetTranspose(v) + record->GetWrittenOffset());
        play.patch[v] = record->GetPatch(v);
    }
}

void CPerformer::ReloadVoiceSwitches(int track)
{
    // A voice sounds while the track does, unless the track list mutes it.
    TTrackPlay& play = m_tracks[track];
    // With no track record the switches stay on: only a voice that a record mutes is switched off
    // here.
    const CTrack* record =
        m_score && track < m_score->GetTrackCount() ? m_score->GetTrack(int16_t(track)) : nullptr;
    for (int v = 0; v < 8; ++v)
        play.voiceOn[v] = record && record->IsVoiceMuted(v) ? 0 : 1;
}

void CPerformer::Start(CScore& score, const TPunchRange& range, int16_t startBar, int32_t startTick,
                       bool chase)
{
    TPoolGuard guard(m_pool.Lock());
    m_score = &score;
    m_range = range;
    m_recording = gTransportState == 2;
    const int barCount = score.GetBarCount();
    if (startBar < 0 || startBar >= barCount)
        startBar = 0;
    CBar* bar = score.GetBar(startBar);
    m_startBar = startBar;
    m_startTick = startTick;
    // The start point in score time, which the prescan's events use. If the bar begins at 3840 and
    // startTick is 480, this is 4320 while m_now starts at 480.
    m_startAbs = int32_t(bar ? bar->GetStartTick() : 0) + startTick;
    m_finished = false;
    m_endTick = kNoMark;
    m_fermataHeld = false;
    m_order = TPlayOrderState{};
    m_now = startTick;
    m_elapsed = 0;
    m_playBar = startBar;
    m_barTick = int16_t(startTick);
    m_tempo = int16_t(bar && bar->Rec().tempo > 0 ? bar->Rec().tempo : 120);
    m_barLength = bar && bar->GetLength() > 0 ? bar->GetLength() : 1920;
    m_beatLength = bar && bar->Rec().meter.pulseLength > 0 ? bar->Rec().meter.pulseLength : 480;

    m_trackCount = std::min<int>(score.GetTrackCount(), kMaxTracks);
    for (int t = 0; t < kMaxTracks; ++t) {
        TTrackPlay& play = m_tracks[t];
        play = TTrackPlay{};
        play.index = uint8_t(t);
        CTrack* track = t < m_trackCount ? score.GetTrack(int16_t(t)) : nullptr;
        if (!track)
            continue;
        play.notTab = !track->IsTablature();
        play.audible = play.notTab && (track->Rec().trackFlags & kTrackMuted) == 0;
        play.recording = m_recording && (t == m_recordTracks[0] || t == m_recordTracks[1]) ? 1 : 0;
        ReloadVoiceSwitches(t);
        LoadVoices(t);
    }
    // The pool has to be emptied before the prescan, which queues volume events into it.
    m_pool.Init();
    // Goes out before the prescan's items, so that a dynamic or controller in force at the start
    // point has the last word over the track's own volume and pan.
    ChaseVoices(range.firstTrack, range.lastTrack);
    if (chase) {
        ScanToBar(false);
        m_pool.Rewind();
        // What the prescan queued before the start point is sent at once, in time order, and its
        // records are freed for the bars to come.
        while (TPerfEvent* event = m_pool.Peek()) {
            if (event->time < m_startAbs) {
                if (event->status == kPerfRaw)
                    Send(event->port, event->data1, event->data2, event->data3);
                m_pool.RemoveAtCursor();
            } else {
                m_pool.Advance();
            }
        }
    }
    m_fillDone = false;
    m_fillBar = startBar;
    // The start bar begins at tick 0 of the play axis wherever it lies in the score.
    m_fillBarStart = 0;
    m_fillTrack = 0;
    for (int32_t& resume : m_resume)
        resume = 0;
    m_markIndex = 0;
    for (int i = 0; i < kMarks; ++i) {
        m_markBar[i] = 0;
        m_markTick[i] = kNoMark;
    }
    // Elapsed tick 0 falls startTick ticks into the bar, so the bar itself began at -startTick:
    // with a start at tick 480 the mark is -480, and time 0 reads as tick 480. The mark also uses
    // m_barLength, which must be set by now.
    AddBarMark(startBar, -startTick);
    FillAhead();
}

// Sends patch, volume and pan once for each port and channel that the tracks' voices share. The
// three are settled separately: if the first voice gives just a patch, a later voice on the same
// channel can still give the volume. -1 stands for no value, as does any negative volume.
void CPerformer::ChaseVoices(int firstTrack, int lastTrack)
{
    struct TPair
    {
        int port, channel;
        int32_t patch;
        int volume, pan;
    };
    std::vector<TPair> pairs;
    pairs.reserve(kMaxChasePairs);
    if (!m_score)
        return;
    firstTrack = std::max(firstTrack, 0);
    lastTrack = std::min(lastTrack, m_trackCount - 1);
    for (int t = firstTrack; t <= lastTrack; ++t) {
        CTrack* track = m_score->GetTrack(int16_t(t));
        if (!track)
            continue;
        for (int v = 0; v < 8; ++v) {
            const int port = track->GetPort(v);
            const int channel = track->GetChannel(v) & 15;
            int32_t patch = track->GetPatch(v);
            int volume = track->GetVolume(v);
            int pan = track->GetPan(v);
            TPair* known = nullptr;
            for (TPair& pair : pairs)
                if (pair.port == port && pair.channel == channel)
                    known = &pair;
            if (!known) {
                // A voice with nothing to give does not use up one of the limited pairs.
                if (patch == -1 && volume < 0 && pan == -1)
                    continue;
                // With the table full a new pair is skipped, but the loop goes on because later
                // voices may still complete known pairs.
                if (int(pairs.size()) >= kMaxChasePairs)
                    continue;
                pairs.push_back(TPair{port, channel, -1, -1, -1});
                known = &pairs.back();
            }
            // The first voice to give a value for a port and channel wins.
            if (known->patch != -1)
                patch = -1;
            if (known->volume >= 0)
                volume = -1;
            if (known->pan != -1)
                pan = -1;
            if (patch != -1) {
                known->patch = patch;
                if (CMidi* engine = gMidi)
                    engine->SendPatch(uint16_t(port), uint8_t(channel), patch, 0);
            }
            if (volume >= 0) {
                known->volume = volume;
                Send(uint16_t(port), uint8_t(0xB0 + channel), 7, uint8_t(volume & 0x7F));
            }
            if (pan != -1) {
                known->pan = pan;
                // Pan is kept around a centre of 0 and sent as 0-127: -64 goes out as 0, 0 as 64
                // and 63 as 127.
                Send(uint16_t(port), uint8_t(0xB0 + channel), 10, uint8_t((pan + 64) & 0x7F));
            }
        }
    }
}

// Handles a due event that is not a note. False reports a failed send or engine call and ends the
// tick. The caller frees the event unless `remove` is cleared, which happens just for a fermata
// whose hold begins, because the same event must come due again to end it.
bool CPerformer::ActOn(TPerfEvent& event, bool& remove)
{
    remove = true;
    const TTrackPlay& track = m_tracks[event.track % kMaxTracks];
    CMidi* engine = gMidi;
    switch (event.status) {
    case kPerfFermata:
        // The event's own flag tells its end from its start. A second fermata starting during a
        // hold has 0 against 1 and is dropped; otherwise it would save the hold's 1 bpm as the
        // tempo to return to.
        if (uint8_t(m_fermataHeld) != event.sounding)
            return true; // another hold is in progress
        if (!event.sounding) {
            // The hold is in ticks at 1 bpm, where 480 ticks take a minute, so a hold of 8 lasts
            // one second.
            event.time += event.port;
            event.savedTempo = m_tempo;
            m_tempo = 1;
            if (engine)
                engine->SetTempo(1);
            m_fermataHeld = true;
            event.sounding = 1;
            remove = false;
        } else {
            m_tempo = event.savedTempo > 0 ? event.savedTempo : 120;
            if (engine)
                engine->SetTempo(m_tempo);
            m_fermataHeld = false;
        }
        return true;
    case kPerfKeySig:
        if (track.audible && event.item && engine)
            return engine->SetKeySignature(0, event.item->As<CKeySig>().Rec().key);
        return true;
    case kPerfTempo:
        if (event.end > 0) {
            m_tempo = int16_t(event.end);
            if (engine)
                return engine->SetTempo(int16_t(event.end));
        }
        return true;
    case kPerfRaw:
        if (track.audible)
            return Send(event.port, event.data1, event.data2, event.data3);
        return true;
    case kPerfItem:
        if (track.audible && event.item)
            return event.item->Perform(int16_t(track.port[event.voice & 7]),
                                       int16_t(track.channel[event.voice & 7]));
        return true;
    case kPerfBarEnd: {
        const bool clicked = engine && engine->m_clickOn;
        // The final bar end. The play bar goes one past the last (8 in a score of 8 bars), and the
        // elapsed tick is published so that HasEndedBy turns true from here on.
        if (event.end < 0 || !m_score || event.end >= m_score->GetBarCount()) {
            m_finished = true;
            m_endTick = m_elapsed.load();
            m_barTick = 0;
            m_playBar = int16_t(m_score ? m_score->GetBarCount() : 0);
            AddBarMark(m_playBar, m_elapsed);
            return true;
        }
        CBar* bar = m_score->GetBar(int16_t(event.end));
        m_playBar = int16_t(event.end);
        if (bar->Rec().tempo > 0)
            m_tempo = bar->Rec().tempo;
        const int16_t pickup = bar->GetPickupOffset();
        m_barTick = pickup;
        // The bar's events were queued for its full length, so m_now skips the ticks before the
        // pickup. m_elapsed does not skip, which is why the mark below is set back: with an offset
        // of 1440 at elapsed 0, the mark is -1440 and the bar reads as tick 1440 at once.
        m_now += pickup;
        m_barLength = bar->GetLength() > 0 ? bar->GetLength() : 1920;
        m_beatLength = bar->Rec().meter.pulseLength > 0 ? bar->Rec().meter.pulseLength : 480;
        gMetronome.StartInTick(m_barLength, m_beatLength, pickup, clicked);
        AddBarMark(m_playBar, m_elapsed - pickup);
        return true;
    }
    default:
        if (track.audible)
            return Send(event.port, event.status, event.data1, event.data2);
        return true;
    }
}

// Walks the list up to m_now. A note stays in the pool from its start to its end, so each tick
// passes the sounding ones again. A failed send returns before the counters move, and the next
// call takes the same tick.
bool CPerformer::Tick()
{
    TPoolGuard guard(m_pool.Lock());
    if (!m_finished) {
        m_pool.Rewind();
        while (TPerfEvent* event = m_pool.Peek()) {
            if (event->time > m_now)
                break;
            if (!event->isNote) {
                // An event that is not a note acts on its exact tick alone. One queued too late,
                // or jumped over by a pickup, is freed without acting.
                if (event->time == m_now) {
                    bool remove = true;
                    if (!ActOn(*event, remove))
                        return false;
                    if (!remove) {
                        m_pool.Advance();
                        continue;
                    }
                }
                m_pool.RemoveAtCursor();
                if (m_finished)
                    break;
                continue;
            }
            const TTrackPlay& track = m_tracks[event->track % kMaxTracks];
            const bool silent = !track.audible || !track.voiceOn[event->voice & 7];
            // A note whose track or voice is muted while it sounds is turned off but kept until
            // its end, so unmuting before then strikes it again. A note that was silent throughout
            // is freed without sending anything.
            if (event->end <= m_now || (event->sounding && silent)) {
                if (event->sounding) {
                    event->sounding = 0;
                    // Clearing bit 0x10 turns note-on into note-off on the same channel, 0x93 into
                    // 0x83, and data3 supplies the release velocity.
                    if (!Send(event->port, uint8_t(event->status & 0xEF), event->data1,
                              event->data3))
                        return false;
                }
                if (event->end <= m_now) {
                    m_pool.RemoveAtCursor();
                    continue;
                }
            } else if (!silent && !event->sounding) {
                if (!Send(event->port, event->status, event->data1, event->data2))
                    return false;
                event->sounding = 1;
            }
            m_pool.Advance();
        }
    }
    // After the end the position keeps moving through further bars of the last bar's length.
    if (m_finished && m_barTick >= m_barLength) {
        m_playBar = int16_t(m_playBar + 1);
        m_barTick = 0;
        AddBarMark(m_playBar, m_elapsed);
    }
    ++m_now;
    ++m_barTick;
    ++m_elapsed;
    return true;
}

// Notes are silenced first, then controllers go back to neutral. The score's repeat counters are
// cleared for the next start, and m_fillDone turns any later FillAhead into a no-op.
void CPerformer::Stop()
{
    TPoolGuard guard(m_pool.Lock());
    AllNotesOff(false);
    if (m_score) {
        ScanToBar(true);
        ResetRepeatCounters();
    }
    m_fillDone = true;
}

void CPerformer::ResetRepeatCounters()
{
    const int barCount = m_score->GetBarCount();
    for (int b = 0; b < barCount; ++b) {
        CBar* bar = m_score->GetBar(int16_t(b));
        const int marks = bar ? bar->CountJumpers() : 0;
        for (int n = 0; n < marks; ++n) {
            CBarItem* item = bar->GetJumper(n);
            // An item shorter than a full jumper record has no counter to clear.
            if (item && item->Header().length >= CJumper::kLength)
                item->As<CJumper>().Rec().passCount = 0;
        }
    }
}

void CPerformer::AllNotesOff(bool keepChannels)
{
    TPoolGuard guard(m_pool.Lock());
    for (TPerfEvent* event = m_pool.First(); event; event = event->next) {
        if (event->isNote && event->sounding) {
            // A note-on with velocity 0 is a note-off in MIDI.
            Send(event->port, uint8_t(0x90 | (event->status & 15)), event->data1, 0);
            // The event remains pending, so a Tick before its end would start the note again.
            event->sounding = 0;
        }
    }
    if (keepChannels || !m_score)
        return;
    std::vector<int> done;
    for (int t = 0; t < m_trackCount; ++t) {
        for (int v = 0; v < 8; ++v) {
            // Channels are 0-15, so the number is unique to the pair: port 2, channel 9 gives 41.
            const int pair = int(uint16_t(m_tracks[t].port[v])) * 16 + m_tracks[t].channel[v];
            if (std::find(done.begin(), done.end(), pair) != done.end())
                continue;
            if (int(done.size()) >= kMaxResetPairs)
                return;
            done.push_back(pair);
            if (CMidi* engine = gMidi)
                engine->ResetChannel(uint16_t(m_tracks[t].port[v]), m_tracks[t].channel[v]);
        }
    }
}

// Sends nothing itself: the next Tick sees the switch and turns the track's sounding notes off.
void CPerformer::MuteTrack(int track)
{
    if (track < 0 || track >= kMaxTracks)
        return;
    TPoolGuard guard(m_pool.Lock());
    m_tracks[track].audible = 0;
    ReloadVoiceSwitches(track);
}

void CPerformer::UnmuteTrack(int track)
{
    if (track < 0 || track >= kMaxTracks)
        return;
    TPoolGuard guard(m_pool.Lock());
    // A tablature track is never made audible.
    if (!m_tracks[track].notTab)
        return;
    m_tracks[track].audible = 1;
    ReloadVoiceSwitches(track);
}

void CPerformer::UpdateTrackVoices(int track)
{
    if (!gMidiRunning || track < 0 || track >= kMaxTracks || !m_score)
        return;
    TPoolGuard guard(m_pool.Lock());
    LoadVoices(track);
    const TTrackPlay& play = m_tracks[track];
    for (TPerfEvent* event = m_pool.First(); event; event = event->next) {
        // Sounding notes keep their port and channel so that the note-off reaches the note it
        // ends. Notes of 8 ticks or less stay as queued. A new transposition does not touch queued
        // keys either, just notes expanded from now on.
        if (!event->isNote || event->track != track || event->sounding ||
            event->end - event->time <= 8)
            continue;
        const int v = event->voice & 7;
        event->status = uint8_t((event->status & 0xF0) | play.channel[v]);
        event->port = uint16_t(play.port[v]);
    }
}

// Writes the bar's mark and a provisional one for the bar after it, and leaves the index on the
// provisional slot. Bar 3 at 3840 with length 1920 also puts bar 4 at 5760; if a repeat leads to
// bar 1 instead, the next call overwrites that slot.
void CPerformer::AddBarMark(int32_t bar, int32_t tick)
{
    const int slot = m_markIndex % kMarks;
    m_markBar[slot] = bar;
    m_markTick[slot] = tick;
    m_markIndex = (m_markIndex + 1) % kMarks;
    m_markBar[m_markIndex] = bar + 1;
    m_markTick[m_markIndex] = tick + m_barLength;
}

void CPerformer::GetPosition(int32_t t, int16_t& bar, int32_t& tick)
{
    t += m_tempo < 96 ? 15 : 30;
    for (int i = 0; i < kMarks; ++i) {
        const int after = (i + 1) % kMarks;
        // A slot matches if t lies between its mark and the next one. Until the ring has filled,
        // the provisional mark is followed by kNoMark and covers any later time; after that its
        // neighbour is an old mark, and a time beyond it falls through to the current play
        // position.
        if (m_markTick[i] != kNoMark && m_markTick[i] <= t && m_markTick[after] > t) {
            bar = int16_t(m_markBar[i]);
            tick = t - m_markTick[i];
            return;
        }
    }
    bar = m_playBar;
    tick = m_barTick;
}
