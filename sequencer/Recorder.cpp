/*
 * Convert works through the input queue in order: it walks a bar clock (m_bar, m_barStart) up to
 * each entry's time, then hands the entry to NoteOn, NoteOff or OtherMessage. A pressed key waits
 * in m_pending until its release gives the duration; only then does StoreNote put it in the
 * track-bar. The clock and the held keys live on between calls, so a take is one Init followed by
 * Convert calls with rising bars. A failed store or insert travels up as false to Convert's
 * caller.
 */
#include "sequencer/Recorder.h"

#include "model/Bar.h"
#include "model/PerformedNote.h"
#include "model/ScoreContext.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "notation/Data.h"
#include "sequencer/MidiPreferences.h"
#include "sequencer/Queue.h"

namespace {

// The filter deciding whether a channel message other than a note is recorded; -1 for
// controllers without a filter of their own.
int RecorderFilterOf(uint8_t kind, uint8_t controller)
{
    switch (kind) {
    case 0xA0:
        return kFilterPolyAfterTouch;
    case 0xC0:
        return kFilterProgram;
    case 0xD0:
        return kFilterAfterTouch;
    case 0xE0:
        return kFilterPitchBend;
    default:
        break;
    }
    switch (controller) {
    case 1:
        return kFilterModWheel;
    case 2:
        return kFilterBreath;
    case 4:
        return kFilterFoot;
    case 5:
        return kFilterPortamentoTime;
    case 7:
        return kFilterVolume;
    case 10:
        return kFilterPan;
    case 64:
        return kFilterSustain;
    case 65:
        return kFilterPortamentoPedal;
    default:
        return -1;
    }
}

// The track-bar, or null outside the score.
CTrkBar* RecorderTrkBar(CScore* score, int track, int bar)
{
    if (!score || track < 0 || track >= score->GetTrackCount() || bar < 0 ||
        bar >= score->GetBarCount())
        return nullptr;
    return score->GetTrkBar(int16_t(track), int16_t(bar));
}

} // namespace

bool AppendBarsThrough(CScore& score, int bar)
{
    if (score.GetBarCount() > bar)
        return true;
    bool added = true;
    while (added && score.GetBarCount() <= bar)
        added = score.AppendBar(false) != nullptr;
    // Bars may have been added even when the last append failed, so the context is forgotten on
    // either outcome.
    if (gScoreContext.score == &score)
        gScoreContext.ForgetRecords();
    return added;
}

void CRecorder::Init(CScore& score, const TPunchRange& range, int track, int voice, int firstBar,
                     int splitKey)
{
    m_score = &score;
    m_range = range;
    m_track = int16_t(track);
    m_voice = int16_t(voice);
    m_firstBar = int16_t(firstBar);
    m_splitKey = int16_t(splitKey);
    m_bar = int16_t(firstBar);
    m_barStart = 0;
    m_grid = gMidiPreferences.quantizeTicks > 0 ? gMidiPreferences.quantizeTicks : 120;
    // Half a grid step less one makes an exact half round down: with a grid of 120 it is 59, so
    // tick 60 snaps to 0 and tick 61 to 120.
    m_rounding = int16_t(m_grid / 2 - 1);
    for (TRecNote& note : m_pending)
        note = TRecNote{};
}

// The ticks a bar takes up on the play axis, without its pickup offset. The answer is above 0 even
// for a missing bar or one without length (1920), so Convert's bar clock moves on with each step.
int CRecorder::BarPlayingLength(int bar) const
{
    const CBar* record = m_score && bar >= 0 && bar < m_score->GetBarCount()
                             ? m_score->GetBar(int16_t(bar))
                             : nullptr;
    if (!record)
        return 1920;
    const int length = record->GetLength() - record->GetPickupOffset();
    return length > 0 ? length : 1920;
}

bool CRecorder::Convert(int upTo)
{
    if (!m_score)
        return false;
    const uint8_t mode = gMidiPreferences.recordMode;
    const bool notesFilter = gMidiPreferences.recordFilters[kFilterNotes] != 0;
    bool notes = false;
    bool any = true;
    if (mode == kRecordAll)
        notes = true;
    else if (mode == kRecordOnly)
        notes = notesFilter;
    else if (mode == kRecordAllExcept)
        notes = !notesFilter;
    else
        any = false;
    CQueue& queue = *gCurrentInputQueue;
    for (;;) {
        uint8_t entry[kEntrySize];
        // With nothing left to read, or a record mode that takes nothing, the current bar is still
        // closed; CloseBar can therefore run more than once for one bar.
        if (!any || !queue.Peek(entry)) {
            CloseBar(m_bar);
            return true;
        }
        m_eventTime = CQueue::EntryTime(entry);
        // An event may lie several bars on: at time 4000 with bars of 1920 and the clock at 0, two
        // bars are closed, m_barStart becomes 3840 and the event falls 160 ticks into the third.
        while (m_eventTime >= m_barStart + BarPlayingLength(m_bar)) {
            CloseBar(m_bar);
            m_barStart += BarPlayingLength(m_bar);
            ++m_bar;
            if (m_bar >= m_score->GetBarCount()) {
                // The entry has only been peeked at and the clock already stands at m_bar, so a
                // later call resumes here without loss.
                if (m_bar > m_range.outBar || m_bar > upTo)
                    return true;
                if (!AppendBarsThrough(*m_score, m_bar))
                    return false;
            }
        }
        if (m_bar > upTo)
            return true; // the entry stays for a later conversion
        const uint8_t* taken = queue.Get();
        if (!taken)
            return true;
        const CBar* bar = m_bar < m_score->GetBarCount() ? m_score->GetBar(m_bar) : nullptr;
        // Bar ticks include the pickup offset: 100 ticks into a bar whose offset is 1440 is tick
        // 1540.
        m_eventTick = m_eventTime - m_barStart + (bar ? bar->GetPickupOffset() : 0);
        const uint8_t kind = CQueue::EntryStatus(taken) & 0xF0;
        if (kind == 0x80 || kind == 0x90) {
            // Get has already taken the entry, so filtered notes still leave the queue.
            if (!notes)
                continue;
            const bool on = kind == 0x90 && taken[5] != 0;
            if (!(on ? NoteOn(taken) : NoteOff(taken)))
                return false;
        } else if (!OtherMessage(taken)) {
            return false;
        }
    }
}

void CRecorder::CloseBar(int bar)
{
    CTrkBar* trkBar = RecorderTrkBar(m_score, m_track, bar);
    if (!trkBar)
        return;
    // Splitting needs a track below. It comes before the accidentals, which are then set on both
    // tracks.
    const bool split = m_splitKey >= 0 && m_track + 1 < m_score->GetTrackCount();
    if (split)
        trkBar->SplitRawNotes(*m_score->GetTrack(m_track), m_splitKey);
    trkBar->SetAccidentals();
    if (split)
        if (CTrkBar* next = RecorderTrkBar(m_score, m_track + 1, bar))
            next->SetAccidentals();
}

bool CRecorder::NoteOn(const uint8_t* entry)
{
    // A key played in the count-off belongs to the take only when it rounds to its start.
    if (m_eventTime < -m_rounding)
        return true;
    TRecNote* note = nullptr;
    for (TRecNote& pending : m_pending)
        if (!pending.inUse) {
            note = &pending;
            break;
        }
    if (!note)
        return true; // every slot is held: the key is ignored
    *note = TRecNote{};
    note->inUse = 1;
    // The time as played, even when the tick below is moved, so that the duration counts from the
    // real press.
    note->start = m_eventTime;
    note->track = m_track;
    note->voice = uint8_t(m_voice);
    note->splitKey = uint8_t(m_splitKey < 0 ? 0 : m_splitKey);
    note->channel = uint8_t(entry[0] & 15);
    note->key = entry[4];
    note->velocity = entry[5];
    note->bar = m_bar;
    // One played just before the take starts at its start.
    note->tick = int16_t(m_eventTime < 0 ? m_eventTick - m_eventTime : m_eventTick);
    // A note played just before the punch-in point belongs to it when it rounds to it.
    const int snapped = (note->tick + m_rounding) / m_grid * m_grid;
    // With a grid of 120 and a bar of 1920, a key at tick 1870 snaps to 1920, the bar's end, and
    // so moves to the punch-in bar.
    if (note->bar == m_range.inBar - 1 && snapped >= BarPlayingLength(note->bar)) {
        note->bar = m_range.inBar;
        note->tick = 0;
    } else if (note->bar == m_range.inBar && note->tick < m_range.inTick &&
               snapped >= m_range.inTick) {
        note->tick = m_range.inTick;
    }
    return true;
}

bool CRecorder::NoteOff(const uint8_t* entry)
{
    const uint8_t key = entry[4];
    const uint8_t channel = uint8_t(entry[0] & 15);
    TRecNote* note = nullptr;
    // The first matching slot wins, so a key pressed twice before a release is paired by slot
    // order.
    for (TRecNote& pending : m_pending)
        if (pending.inUse && pending.key == key && pending.channel == channel) {
            note = &pending;
            break;
        }
    if (!note)
        return true;
    // The slot is freed before the range tests, so each way out gives it back; its values stay
    // readable for StoreNote.
    note->inUse = 0;
    note->duration = m_eventTime - note->start;
    note->release = entry[5] != 0 ? entry[5] : 64;
    if (m_range.IsBeforeIn(note->bar, note->tick))
        return true; // started before punch-in
    // The part after punch-out is cut off: released at tick 1000 with the out point at 960, a note
    // of 300 keeps 260. What is left must fill a grid step, or the note is dropped.
    if (m_bar == m_range.outBar && m_eventTick > m_range.outTick) {
        note->duration -= m_eventTick - m_range.outTick;
        if (note->duration < m_grid)
            return true;
    } else if (m_bar == m_range.outBar + 1) {
        note->duration -= m_eventTick + BarPlayingLength(m_range.outBar) - m_range.outTick;
        if (note->duration < m_grid)
            return true;
    } else if (m_bar > m_range.outBar + 1) {
        return true;
    }
    return StoreNote(*note);
}

bool CRecorder::StoreNote(const TRecNote& note)
{
    CTrkBar* trkBar = RecorderTrkBar(m_score, note.track, note.bar);
    if (!trkBar)
        return false;
    TPerformedNote played;
    // Press and release at the same time would give 0.
    played.playedDuration = std::max<int32_t>(note.duration, 1);
    played.time = note.tick;
    played.pitch = note.key;
    played.velocity = note.velocity;
    played.releaseVelocity = note.release;
    played.voice = note.voice;
    return trkBar->AddRawNote(played);
}

bool CRecorder::OtherMessage(const uint8_t* entry)
{
    const uint8_t kind = CQueue::EntryStatus(entry) & 0xF0;
    // Kind 0xA0 gives 170 and 0xE0 gives 174.
    const uint8_t itemKind = uint8_t(160 + (kind >> 4));
    const uint8_t mode = gMidiPreferences.recordMode;
    bool record = true;
    if (mode != kRecordAll) {
        const int filter = RecorderFilterOf(kind, entry[4]);
        // A controller without a filter counts as switched on: kRecordOnly keeps it and
        // kRecordAllExcept drops it.
        bool on = filter < 0 ? true : gMidiPreferences.recordFilters[filter] != 0;
        record = mode == kRecordAllExcept ? !on : on;
    }
    if (!record || m_eventTime < 0 || !m_range.Contains(m_bar, m_eventTick))
        return true; // before the take (in the count-off), or outside the punch range
    CTrkBar* trkBar = RecorderTrkBar(m_score, m_track, m_bar);
    if (!trkBar)
        return false;
    CBarItem* item = trkBar->InsertNewItem(itemKind, int16_t(m_eventTick));
    if (!item)
        return false;
    item->InitAt(m_voice, int16_t(m_eventTick), 0);
    item->As<CData>().SetBytes(entry[4], entry[5]);
    return true;
}
