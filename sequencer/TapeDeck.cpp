/*
 * A start command runs Begin, which settles the start point, count-off and recorded tracks and
 * readies the performer and metronome, and then StartEngine, which sets the engine going on that
 * state. During a take Poll converts the bars already finished, and End converts the rest.
 * m_recordBar, the next bar to convert, joins the two, so that they share one pass over the take.
 * m_mode keeps the mode Begin started in and steers Poll and End, while m_changeOpen says whether
 * there is a take to undo on failure.
 */
#include "sequencer/TapeDeck.h"

#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/DocumentShell.h"
#include "model/LiveItems.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "resources/CommandIds.h"
#include "sequencer/Metronome.h"
#include "sequencer/Midi.h"
#include "sequencer/MidiPreferences.h"
#include "sequencer/Performer.h"
#include "sequencer/TakeTranscriber.h"
#include "sequencer/TapeDeckHost.h"

#include <algorithm>

CTapeDeck gTapeDeck;
std::atomic<uint8_t> gPunchEnabled{0};
std::atomic<int16_t> gRecordError{0};

namespace {

constexpr int kProgressBars = 64; // longer takes show the progress dialog while transcribed
constexpr int kBlinkTicks = 10;   // 1/60 s between blinks of the record light

ITapeDeckHost gDefaultTapeDeckHost;
ITapeDeckHost* gTapeDeckHostInUse = &gDefaultTapeDeckHost;
ITakeTranscriber* gTakeTranscriber = nullptr;

// Kinds a take erases in the window it records over.
bool TapeDeckErases(uint8_t kind)
{
    switch (kind) {
    case 112: // performance note
    case 128: // rest
    case 144: // note
    case 16:  // beam
    case 31:  // tuplet
    case 30:  // tie
    case 27:  // slur
    case 21:  // glissando
    case 24:  // lyric
    case 19:  // hairpin
    case 25:  // ottava
        return true;
    default:
        return kind >= 170 && kind <= 174;
    }
}

} // namespace

ITapeDeckHost& GetTapeDeckHost()
{
    return *gTapeDeckHostInUse;
}

void SetTapeDeckHost(ITapeDeckHost* host)
{
    // Null brings the default host back, so GetTapeDeckHost has an object to return at any time.
    gTapeDeckHostInUse = host ? host : &gDefaultTapeDeckHost;
}

ITakeTranscriber* GetTakeTranscriber()
{
    return gTakeTranscriber;
}

void SetTakeTranscriber(ITakeTranscriber* transcriber)
{
    gTakeTranscriber = transcriber;
}

void CTapeDeck::SetDocument(CZinDoc* document)
{
    if (gMidiRunning)
        return;
    m_document = document;
    m_score = document ? &document->GetScore() : nullptr;
}

void CTapeDeck::OnCommand(int command)
{
    if (!m_document)
        return;
    switch (command) {
    case kCmdRecord:
    case kCmdPlay:
    case kCmdPlayFromStart: {
        m_nextBlink = GetTicks();
        if (gTransportState != 0) {
            End();
            gTransportState = 0;
            return;
        }
        m_score = &m_document->GetScore();
        if (m_score->GetBarCount() <= 0)
            return;
        TScorePos& cursor = m_document->GetCursor();
        if (command == kCmdPlayFromStart) {
            m_document->SetCurrentBar(0, false);
            CBar* first = m_score->GetBar(0);
            cursor.time = first ? first->GetPickupOffset() : 0;
            gTransportState = 1;
        } else if (command == kCmdPlay) {
            gTransportState = 1;
        } else {
            gTransportState = 2;
            cursor.time = 0;
        }
        // The cursor's bar index may lie outside the score, so it is clamped before the lookup. A
        // time before the bar's pickup offset is then moved up to it.
        CBar* bar = m_score->GetBar(
            std::clamp<int16_t>(cursor.barIndex, 0, int16_t(m_score->GetBarCount() - 1)));
        if (bar && cursor.time < bar->GetPickupOffset())
            cursor.time = bar->GetPickupOffset();
        Begin();
        StartEngine();
        return;
    }
    case kCmdStop:
        if (gTransportState != 0) {
            End();
            gTransportState = 0;
        }
        return;
    default:
        return;
    }
}

void CTapeDeck::Begin()
{
    m_mode = gTransportState;
    m_score = &m_document->GetScore();
    gRecordError = 0;
    m_countOffBars = 0;
    const bool recording = m_mode == 2;
    TScorePos& cursor = m_document->GetCursor();
    const int barCount = m_score->GetBarCount();
    if (recording) {
        if (gMidiPreferences.thruOn)
            GetDocumentShell().DoCommand(*m_document, kCmdThruToVoices);
        // Without punch the count-off needs one of the click settings; with punch it follows from
        // the pre-roll alone.
        if (!gPunchEnabled) {
            if (gMidiPreferences.clickInRecord || gMidiPreferences.clickCountOffOnly)
                m_countOffBars = gMidiPreferences.countOffBars;
        } else if (gMidiPreferences.countOffBars > 0) {
            // Pre-roll: the bars before punch-in play; what lies before bar 0 counts off.
            int start = cursor.barIndex - gMidiPreferences.countOffBars;
            // From bar 1 with two count-off bars the start would be -1: one bar is counted off and
            // play starts at bar 0.
            if (start < 0) {
                m_countOffBars = -start;
                start = 0;
            }
            m_document->SetCurrentBar(start, false);
            cursor.time = 0;
        }
    }
    m_track = cursor.trackIndex;
    m_voice = cursor.voice;
    m_startBar = std::clamp<int>(cursor.barIndex, 0, barCount - 1);
    m_startTick = int32_t(cursor.time);
    CBar* bar = m_score->GetBar(int16_t(m_startBar));
    if (bar && !bar->IsPickup()) {
        const int pickup = bar->GetPickupOffset();
        const int playing = bar->GetLength() - pickup;
        if (m_startTick == pickup)
            m_startTick = 0;
        // A start at or past the bar's end goes to the next bar, or in the last bar to its final
        // tick: time 1920 in a bar of 1920 becomes 1919.
        if (m_startTick >= playing) {
            if (m_startBar + 1 < barCount) {
                ++m_startBar;
                m_startTick = 0;
            } else {
                m_startTick = std::max(playing - 1, 0);
            }
        }
        if (m_startTick > 0)
            m_startTick -= pickup;
    }
    m_startTick = std::max(m_startTick, 0);
    // m_startBar may have moved on above, and the lengths below must be those of the new bar.
    bar = m_score->GetBar(int16_t(m_startBar));

    gPerformer.m_recordTracks[0] = -1;
    gPerformer.m_recordTracks[1] = -1;
    m_changeOpen = false;
    if (recording) {
        m_recordBar = m_startBar;
        m_splitKey = -1;
        gPerformer.m_recordTracks[0] = m_track;
        CTrack* track = m_track >= 0 && m_track < m_score->GetTrackCount()
                            ? m_score->GetTrack(int16_t(m_track))
                            : nullptr;
        CTrack* below = m_track + 1 < m_score->GetTrackCount()
                            ? m_score->GetTrack(int16_t(m_track + 1))
                            : nullptr;
        // The track below is recorded too only when the pair shows clefs 0 and 1; otherwise
        // m_splitKey stays -1, which turns splitting off in the recorder as well.
        if (gMidiPreferences.splitOn && track && below && track->GetDisplayClef() == 0 &&
            below->GetDisplayClef() == 1) {
            gPerformer.m_recordTracks[1] = m_track + 1;
            m_splitKey = gMidiPreferences.splitKey;
        }
        // Every track from the start bar on is kept for undo, with the bar and track-bar arrays
        // (a take may append bars).
        m_changeOpen =
            m_score->BeginChange(kCmdRecord, 0, int16_t(m_startBar), 64, 32767) != nullptr;
        // The start bar and split key must be final by now, because the recorder's bar clock
        // begins at m_startBar.
        m_recorder.Init(*m_score, m_range, m_track, m_voice, m_startBar, m_splitKey);
    }
    gPerformer.Start(*m_score, m_range, int16_t(m_startBar), m_startTick, true);
    const int barLength = bar ? bar->GetLength() : 1920;
    const int beatLength =
        bar && bar->Rec().meter.pulseLength > 0 ? bar->Rec().meter.pulseLength : 480;
    // The cap keeps the count-off within 16 bits: 18 bars of 1920 would be 34560 ticks.
    if (CMidi* engine = gMidi)
        engine->SetCountOff(int16_t(std::min(m_countOffBars * barLength, 32767)));
    gMetronome.Start(int16_t(barLength), int16_t(beatLength), m_startTick);
}

void CTapeDeck::StartEngine()
{
    GetTapeDeckHost().ResetPlayMarker();
    if (CMidi* engine = gMidi)
        engine->Start();
}

void CTapeDeck::GetPlayPosition(int16_t& bar, int32_t& tick) const
{
    bar = 0;
    tick = 0;
    if (gTransportState == 0)
        return;
    if (CMidi* engine = gMidi)
        engine->GetPlayPosition(bar, tick);
}

bool CTapeDeck::HasPlayedToEnd() const
{
    CMidi* engine = gMidi;
    return m_score && gTransportState == 1 && engine && engine->HasPlayedToEnd();
}

void CTapeDeck::Poll()
{
    if (m_mode != 2 || !m_score)
        return;
    int16_t bar = 0;
    int32_t tick = 0;
    GetPlayPosition(bar, tick);
    CMidi* engine = gMidi;
    // The sounding bar is still taking input, so only the bars before it are converted, and none
    // until the count-off has run out. After a failure m_recordBar stays on that bar, and the next
    // call starts from it.
    if (gRecordError == 0 && engine && engine->m_countOffLeft == 0)
        ConvertRecorded(bar - 1);
    if (!gPunchEnabled)
        return;
    if (m_range.IsAfterOut(bar, tick)) {
        GetTapeDeckHost().SendTransportCommand(kCmdRecordLightOff);
    } else if (m_range.Contains(bar, tick)) {
        // Inside the punch range the light is steady; before punch-in it blinks, at most once per
        // kBlinkTicks.
        GetTapeDeckHost().SendTransportCommand(kCmdRecordLightOn);
    } else if (GetTicks() >= m_nextBlink) {
        m_nextBlink = GetTicks() + kBlinkTicks;
        GetTapeDeckHost().SendTransportCommand(kCmdRecordLightToggle);
    }
}

void CTapeDeck::EraseWindow(int track, int bar)
{
    CTrkBar* trkBar = m_score->GetTrkBar(int16_t(track), int16_t(bar));
    if (!trkBar)
        return;
    // Beams, ties, tuplets and the lines find their notes through the current track-bar: this
    // one, never one left current from before bars were added.
    trkBar->MakeCurrent();
    // Only the punch bars have a limit; the bars between are cleared whole. The window leaves out
    // its end: with punch-in at bar 2 tick 480 and punch-out at bar 4 tick 960, an item at tick
    // 960 of bar 4 stays.
    const int from = bar == m_range.inBar ? m_range.inTick : -32767;
    const int to = bar == m_range.outBar ? m_range.outTick : 32767;
    CLiveItems items(*trkBar);
    while (CBarItem* item = items.Next()) {
        const int time = item->Rec().time;
        // Items of hidden voices are kept.
        if (time >= from && time < to && TapeDeckErases(item->Header().kind) &&
            m_score->IsVoiceShown(item->GetVoice()))
            item->MarkDeleted();
    }
}

// Works through the bars from m_recordBar on, each erased before its input is converted; the other
// way round the erasing would take the new notes, since kind 112 is among the erased ones. Without
// an open change nothing is touched, as the take could not be undone.
bool CTapeDeck::ConvertRecorded(int bar)
{
    if (!m_changeOpen)
        return false;
    while (m_recordBar <= bar) {
        if (!AppendBarsThrough(*m_score, m_recordBar))
            return false;
        // Input from bars before punch-in waits in the queue. The first Convert walks over it,
        // which lets a key pressed slightly early move to the punch-in point.
        if (m_recordBar >= m_range.inBar && m_recordBar <= m_range.outBar) {
            EraseWindow(m_track, m_recordBar);
            if (m_splitKey >= 0)
                EraseWindow(m_track + 1, m_recordBar);
            if (!m_recorder.Convert(m_recordBar))
                return false;
        }
        ++m_recordBar;
    }
    return true;
}

void CTapeDeck::End()
{
    if (CMidi* engine = gMidi)
        engine->Stop();
    int16_t bar = 0;
    int32_t tick = 0;
    if (CMidi* engine = gMidi)
        engine->GetPlayPosition(bar, tick);
    TScorePos& cursor = m_document->GetCursor();
    // A take can stop in a bar that has not been appended yet; the cursor then keeps its place.
    if (m_score && bar >= 0 && bar < m_score->GetBarCount()) {
        CBar* stopBar = m_score->GetBar(bar);
        cursor.time = tick;
        cursor.position = int16_t(stopBar->TimeToPos(tick));
    }
    if (m_mode == 2) {
        gPerformer.m_recordTracks[0] = -1;
        gPerformer.m_recordTracks[1] = -1;
        // Unlike Poll, this takes in the bar where the transport stopped. After a record error the
        // conversion is skipped and an open change is undone.
        if (gRecordError != 0 || !ConvertRecorded(bar)) {
            if (m_changeOpen)
                GetDocumentShell().DoCommand(*m_document, kCmdUndo);
            m_changeOpen = false;
            m_mode = 0;
            return;
        }
        ITakeTranscriber* transcriber = GetTakeTranscriber();
        if (gMidiPreferences.autoTranscribe && transcriber) {
            const int last = std::min<int>(bar, m_score->GetBarCount() - 1);
            // A take from bar 0 to bar 64 is 65 bars and asks for the dialog; one bar fewer does
            // not.
            GetTapeDeckHost().BeginWait(last - m_startBar + 1 > kProgressBars);
            transcriber->TranscribeBars(*m_score, m_track, m_startBar, last, m_voice,
                                        gMidiPreferences.quantizeTicks,
                                        gMidiPreferences.oneVoicePerStaff);
            // A split take has notes on two tracks, so the one below is transcribed as well,
            // before the bars are respaced.
            if (m_splitKey >= 0 && m_track + 1 < m_score->GetTrackCount())
                transcriber->TranscribeBars(*m_score, m_track + 1, m_startBar, last, m_voice,
                                            gMidiPreferences.quantizeTicks,
                                            gMidiPreferences.oneVoicePerStaff);
            for (int b = m_startBar; b < last; ++b)
                if (CBar* respaced = m_score->GetBar(int16_t(b)))
                    respaced->Respace(0, m_score->GetTrackCount() - 1);
            GetTapeDeckHost().EndWait();
        }
        // The take is complete, so its change is no longer End's to undo.
        m_changeOpen = false;
        GetDocumentShell().DoCommand(*m_document, kCmdBarCountChanged);
    }
    m_mode = 0;
}
