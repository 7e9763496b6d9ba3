#pragma once
// Adding tracks to a score (one staff, a piano pair, percussion, tablature, or a voice with
// piano) and deleting the current track; afterwards the staves of every page are laid out again
// and the track window rebuilds its rows.
//
// What holds: a score never passes kMaxTracks tracks (the insertion is refused with a message
// and the task is not kept); the track arrays, pages, systems and the bar stores of every track
// the change moves are copied before anything changes, so that undo gives the old score back.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CScore;
class CTrack;

// The MIDI channel (0-15) for a new or changed track: the channel of another track whose first
// voice plays the track's General MIDI program, else the first channel no voice of another track
// uses; -1 when every channel is taken. The percussion channel (9) is never given to a track that
// is not percussion.
int FindFreeChannel(CScore& score, int16_t track);

class CTrackTask : public CCruise
{
public:
    // Track types.
    static constexpr int kSingleStaff = 0;
    static constexpr int kBassStaff = 1;
    static constexpr int kPercussion = 4;
    static constexpr int kTablature = 5;
    static constexpr int kPiano = 6;
    static constexpr int kVoiceAndPiano = 7;

    static CTrackTask* Create(CZinDoc& document, int command);

    bool Prepare() override;
    void Do() override;
    void Undo() override;

    int32_t GetType() const { return m_type; }
    int16_t GetTrack() const { return m_trackIndex; }

private:
    void Insert();
    void Delete();
    // Presets, library instruments and channels of the new tracks.
    void SetUpNewTracks();
    // The built-in preset, or the library's entry, copied into the track.
    static void SetTrackInstrument(int entry, CTrack& track, bool preset);

    int32_t m_type = 0;
    int32_t m_instrument = -1; // the list entry of the Insert Track dialog; -1 none
};
