#pragma once
// "Move to Prev Track" (35602) and "Move to Next Track" (35603): the selected notes move into the
// track above or below, at the same time. An untied note of one head moves whole; otherwise its
// chosen heads move, arriving in voice 0 merged with a note already there, and a head tied on
// is tied again there to the next note of the same pitch (a head tied in is so only when the
// note before moves too). The hidden heads of a chord go with the last of its shown heads. Each
// bar the notes leave is filled with rests, and a voice that lost or received a beamed note is
// beamed again. Notes with no track that way, and members of tuplets, stay and are deselected.
#include "editing/NoteToRawTask.h"

#include <cstdint>
#include <vector>

class CMoveTrackTask : public CNoteToRawTask
{
public:
    static constexpr int kPrevTrack = 35602;
    static constexpr int kNextTrack = 35603;

    static CMoveTrackTask* Create(CZinDoc& document, int command);

    void ForEachTrack() override;
    void ForEachVoice() override;
    void DoItem() override;

private:
    static constexpr int kVoices = 8;
    static constexpr uint8_t kFill = 0x01;
    static constexpr uint8_t kBeam = 0x20;

    // A moved head that was tied on: it is tied again in the target.
    struct TRetie
    {
        int16_t track;
        int16_t bar;
        int16_t time;
        uint8_t pitch;
        int8_t line;
    };

    void CloseBars();
    void RetieVoice(CTrkBar& store, int track, int bar, int voice);

    int m_direction = 1;
    uint8_t m_barFlags[CScore::kMaxTracks][kVoices] = {};
    uint8_t m_mergeHints[CScore::kMaxTracks][kVoices] = {};
    std::vector<TRetie> m_reties;
};
