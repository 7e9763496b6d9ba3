#pragma once
// The playback performer: turns a score into timed MIDI output. It keeps a pool of pending
// events sorted by time; the play-order expansion (PerformerExpand.cpp) fills it bar by bar a
// little ahead of the clock, following repeats, endings and jumps, and the engine's clock calls
// Tick once per sequencer tick (480 per quarter) to send what is due. One global instance,
// gPerformer, set up anew by every Start.
//
// Threads: Start and Stop run on the user-interface thread while the clock is stopped; Tick and
// FillAhead on the clock's thread; MuteTrack, UnmuteTrack and UpdateTrackVoices on the
// user-interface thread while playing. Each of them holds the pool's lock, so the pool, the
// tracks' play records and the expansion state are never changed by two threads at once. The
// position and the tempo are read without the lock.
#include "notation/JumpPlayback.h"
#include "sequencer/PerfPool.h"
#include "sequencer/PerformerClient.h"
#include "sequencer/PunchRange.h"
#include "sequencer/TrackPlay.h"

#include <atomic>
#include <cstdint>

class CBarItem;
class CJumper;
class CRawNote;
class CScore;
class CScoreItem;
struct THeadRec;

class CPerformer : public IPerformerClient
{
public:
    static constexpr int kMaxTracks = 64;
    static constexpr int kMarks = 16;
    // Events a bar's room check asks for before tempo items and the bar end are queued.
    static constexpr int kBarRoom = 256;
    // Events one note may need at most (a trill or tremolo is stretched to fit).
    static constexpr int kMaxNoteEvents = 256;

    // Sets up playback of the score from (startBar, startTick) over the range; with chase, the
    // controllers, volumes and patches in force at the start point are sent first.
    void Start(CScore& score, const TPunchRange& range, int16_t startBar, int32_t startTick,
               bool chase);
    bool Tick() override;
    void FillAhead() override;
    void Stop() override;
    // Note-offs for every sounding note; unless keepChannels, the channels of every voice are
    // reset (all notes off, pitch bend centre, sustain off).
    void AllNotesOff(bool keepChannels);
    void MuteTrack(int track);
    void UnmuteTrack(int track);
    // The track's voices' routing changed while playing: pending notes follow it.
    void UpdateTrackVoices(int track);
    void GetPosition(int32_t t, int16_t& bar, int32_t& tick) override;
    bool HasEndedBy(int32_t t) override { return t >= m_endTick; }
    void AddBarMark(int32_t bar, int32_t tick);
    CScore* GetScore() const { return m_score; }

    int32_t GetNow() override { return m_now; }
    int32_t GetElapsed() override { return m_elapsed; }
    int16_t GetTempo() override { return m_tempo; }
    void SetTempo(int16_t tempo) override { m_tempo = tempo; }
    int16_t GetStartBar() override { return m_startBar; }
    int32_t GetStartTick() override { return m_startTick; }
    bool IsFinished() const { return m_finished; }
    int16_t GetPlayBar() const { return m_playBar; }
    int PendingCount() { return m_pool.Count(); }

    // ---- play order (PerformerExpand.cpp)
    // The bar after `bar` in play order, or -1.
    int NextBar(int bar);
    // -1: the track's bar is done; 0: nothing done (no room); else the new resume count.
    int ExpandTrackBar();
    bool ExpandNote(CRawNote& note, int bar);
    bool ExpandHairpin(CBarItem& item);
    bool ExpandDynamic(CBarItem& item);
    bool ExpandOttava(CBarItem& item);
    bool QueueItemCallback(CBarItem& item);
    bool ExpandTempo(CBarItem& item);
    bool QueueTempo(int32_t time, int16_t tempo);
    // Before a start (allBars clear): the repeat state and the controllers in force at the start
    // point; at a stop (allBars set): the controllers that stay set are put back to neutral.
    void ScanToBar(bool allBars);
    // The prescan's step over an ending in the bar: the ending pass it leaves.
    void ScanEnding(int bar, const CJumper& ending);

    TPerfPool m_pool;

private:
    void ChaseVoices(int firstTrack, int lastTrack);
    void LoadVoices(int track);
    void ReloadVoiceSwitches(int track);
    bool Send(uint16_t port, uint8_t status, uint8_t data1, uint8_t data2);
    // The event at the pool's cursor, due now; false when a send failed.
    bool ActOn(TPerfEvent& event, bool& remove);
    void ResetRepeatCounters();
    // Inserts a channel message as a raw event.
    bool QueueRaw(int32_t time, uint16_t port, uint8_t status, uint8_t data1, uint8_t data2);
    bool InRecordedRange(int bar, int tick) const;
    // The key a trill goes up to from the head: the next staff step in the clef and key in force.
    int TrillUpperKey(const THeadRec& head, int bar, int position) const;
    int32_t VelocityFor(int track, int velocity, int bar, int position);

public:
    CScore* m_score = nullptr;
    TPunchRange m_range;
    TTrackPlay m_tracks[kMaxTracks];
    int m_trackCount = 0;
    int16_t m_startBar = 0;
    int32_t m_startTick = 0;
    int32_t m_startAbs = 0;
    std::atomic<int32_t> m_now{0};
    std::atomic<int32_t> m_elapsed{0};
    std::atomic<int16_t> m_tempo{120};
    std::atomic<int16_t> m_playBar{0};
    int16_t m_barTick = 0;
    int16_t m_barLength = 1920;
    int16_t m_beatLength = 480;
    bool m_finished = false;
    // The elapsed tick at which the final bar end came due (the largest tick until then); the
    // user-interface thread reads it to stop at the end.
    std::atomic<int32_t> m_endTick{INT32_MAX};
    bool m_fillDone = true;
    bool m_fermataHeld = false;
    int32_t m_markIndex = 0;
    int32_t m_markBar[kMarks] = {};
    int32_t m_markTick[kMarks] = {};

    // ---- expansion state
    TPlayOrderState m_order;
    int16_t m_fillBar = 0;
    int32_t m_fillBarStart = 0;
    int16_t m_fillTrack = 0;
    int32_t m_resume[kMaxTracks] = {};
    TTrackPlay* m_curTrack = nullptr;
    bool m_recording = false;
    // The tracks a take records on (the second one when it splits), -1 none; set by the tape
    // deck before Start.
    int m_recordTracks[2] = {-1, -1};
};

extern CPerformer gPerformer;
