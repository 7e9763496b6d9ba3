#pragma once
// The tape deck: carries out the transport commands for the active score document (2500 Record,
// 2501 Stop, 2502 Play, 2504 Play From Beginning; 2503 Pause does nothing). It chooses the start
// point, the count-off and the punch range, prepares a take, starts the performer and the
// engine, converts recorded input into bars while recording (Poll) and finishes the take at
// Stop: the last conversion, the transcription when AutoTranscribe is on and the redraw. A take
// is one undoable change (its name string 2500); a take that fails is undone whole. The commands
// it gives the document (thru follows, undo the take, redraw) go through the document shell, as
// the editing subsystem runs a document's commands.
//
// What holds: gTransportState is written only here; a start command while the transport runs
// stops it; without a document every command does nothing. Runs on the user-interface thread.
#include "resources/CommandIds.h"
#include "sequencer/PunchRange.h"
#include "sequencer/Recorder.h"

#include <atomic>
#include <cstdint>

class CScore;
class CZinDoc;

class CTapeDeck
{
public:
    void OnCommand(int command);
    // Attaches the active document (ignored while the engine runs); null detaches.
    void SetDocument(CZinDoc* document);
    CZinDoc* GetDocument() const { return m_document; }
    void SetPunchRange(const TPunchRange& range) { m_range = range; }
    // The page pane's periodic call while playing.
    void Poll();
    // The bar and tick sounding (0 0 when stopped).
    void GetPlayPosition(int16_t& bar, int32_t& tick) const;
    // Playback is over: the transport plays (a recording goes on past the end, adding bars) and
    // the score has been heard to its end, its last repeat and jump taken and its last bar
    // sounded whole. The editor's page pane and zintool play both stop here.
    bool HasPlayedToEnd() const;

    int32_t m_recordBar = 0;
    int32_t m_mode = 0;
    int32_t m_track = 0;
    int32_t m_voice = 0;
    int32_t m_startBar = 0;
    int32_t m_startTick = 0;
    int32_t m_splitKey = -1;
    int32_t m_nextBlink = 0;
    int32_t m_countOffBars = 0;
    TPunchRange m_range;
    CRecorder m_recorder;
    bool m_changeOpen = false; // the take's undoable change is on the undo list

private:
    void Begin();
    void StartEngine();
    void End();
    bool ConvertRecorded(int bar);
    void EraseWindow(int track, int bar);

    CZinDoc* m_document = nullptr;
    CScore* m_score = nullptr;
};

extern CTapeDeck gTapeDeck;
extern std::atomic<uint8_t> gPunchEnabled;
extern std::atomic<int16_t> gRecordError;
