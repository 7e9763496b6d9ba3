#pragma once
// CPianoRollView: the piano roll of the graphic window (row 1, column 1): the current track's
// notes as bars on a grid of pitch rows under the time ruler, edited with the frame's tools.
#include "shell/graphic/SplitterView.h"

#include <string>
#include <vector>

class CBarItem;

class CPianoRollView : public CSplitterView
{
public:
    static constexpr int kStartTopPitch = 72; // MIDI note in the top row

    // Takes the document, score and current track again from the pane's document.
    void RefreshCache() {}
    // Whether the document's current track changed since the last call (the cache is refreshed
    // then): true when the panes showing the track must be redrawn.
    bool SyncTrack() { return false; }
    int GetTopPitch() const { return m_topPitch; }
    void SetTopPitch(int pitch) { m_topPitch = pitch; }
    // The vertical scroll bar of the row, from the top pitch and the visible rows.
    void UpdateVScrollBar() {}
    // Whether the track's note names are the generated diatonic ones (or there are none).
    bool UsesDiatonicNames() const { return true; }
    void InvalidateSelectedNotes() {}
    // The bars of the note (a note or raw note of a bar starting at barStart ticks) are redrawn.
    void InvalidateNote(CBarItem* note, int32_t barStart) {}
    int GetDefaultVelocity() const { return 64; }
    const std::vector<std::string>* GetNoteNames() const { return nullptr; }
    // The tool of the frame's command (33192 select ... 33196 scrub).
    void SetTool(int toolCommand) { m_toolCommand = toolCommand; }
    int GetToolCommand() const { return m_toolCommand; }

private:
    int m_topPitch = kStartTopPitch;
    int m_toolCommand = 33192;
};
