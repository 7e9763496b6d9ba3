#pragma once
// The piano roll's scrub tool: while the button is held a vertical line follows the pointer and
// every note sounds exactly while the line lies inside it (from its start up to, not including,
// its end); a chain of tied notes sounds as one note over its whole length. Releasing the button
// (or losing the mouse) takes the line away and ends every note it still held.
#include "shell/graphic/PianoRollTool.h"

#include <climits>
#include <cstdint>
#include <vector>

class CScore;

class CPianoRollToolScrub : public CPianoRollTool
{
public:
    // A line position meaning "no line".
    static constexpr int kNoLine = INT_MIN;

    CPianoRollToolScrub() : CPianoRollTool(kCursorScrub) {}

    void OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    void OnMouseSpare(CWnd* view, UINT flags, int x, int y) override;
    void OnMouseMove(CWnd* view, UINT flags, int x, int y) override;
    void OnLButtonUp(CWnd* view, UINT flags, int x, int y) override;
    void OnCancelMode(CWnd* view) override;

    // A note to start (velocity above 0) or end (velocity 0).
    struct TSound
    {
        int pitch;
        int velocity;
        int voice;
    };
    // The time window whose notes the line sounds, ticks.
    struct TScrubSpan
    {
        int64_t first;   // notes starting before it are left alone
        int64_t last;    // and notes ending after it
        bool percussion; // every note counts 60 ticks long
    };

    // Moves the line from oldX to newX (kNoLine for none) and starts or ends the notes whose
    // span the line entered or left.
    static void Scrub(CPianoRollView& roll, int oldX, int newX);
    // The notes of the track whose span (start up to, not including, the end; a tie chain as one
    // note) holds one of the times and not the other, in score order: started when the new time
    // lies inside, ended when the old one did. kNoTime stands for no line.
    static std::vector<TSound> SoundChanges(CScore& score, int track, int64_t oldTick,
                                            int64_t newTick, const TScrubSpan& span);
    static constexpr int64_t kNoTime = INT64_MAX;

private:
    int m_lastX = kNoLine; // x of the line, pixels
};
