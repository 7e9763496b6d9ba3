#pragma once
// CTVNumeric: the in-cell number field of the track list (volume, pan, transposition, voices).
// It draws in the list's cell with the list's scroll origin, and when it closes it hands its
// value to the list (CTrackView::CommitEdit) for the track and voice it was opened on, once.
//
// What holds: a field commits at most once per opening, and only while it is open.
#include "shell/controls/Numeric.h"

#include <cstdint>

class CTrackView;

class CTVNumeric : public CNumeric
{
public:
    // Opens the field over a cell of the view for the track and voice (-1: all voices).
    void Open(CTrackView* view, int16_t track, int16_t voice);
    bool IsOpen() const { return m_open; }
    CTrackView* GetView() const { return m_view; }
    int16_t GetTrack() const { return m_track; }
    int16_t GetVoice() const { return m_voice; }
    // The value the field was opened with.
    int16_t GetStartValue() const { return m_startValue; }

    void Draw() override;
    void Close() override;

protected:
    CTrackView* m_view = nullptr;
    int16_t m_track = 0;
    int16_t m_voice = -1;
    int16_t m_startValue = 0;
    bool m_open = false;
};
