#pragma once
// The piano roll's selection tool. A press on a note selects it (dropping the rest of the
// selection unless Ctrl or Shift is held); holding the button 100 ms, or moving 30 pixels, starts
// moving every selected note of the track together, by whole ticks of the grid and whole
// semitones, committed as one undoable change at the release. A press on an empty place draws a
// rubber band: the notes wholly inside it (the rows its top and bottom edges cut excluded) are
// selected, or with Ctrl toggled. A Ctrl-click on a selected note deselects it.
//
// What holds: the tool's timer is gone and the mouse released when it is idle again (state 0);
// an abandoned move (Escape, Delete, a lost capture) changes no note.
#include "shell/graphic/PianoRollTool.h"

#include "platform/gdi/GdiTypes.h"

#include <cstdint>

class CPianoRollToolSelect : public CPianoRollTool
{
public:
    static constexpr int kStateIdle = 0;
    static constexpr int kStatePressed = 1; // button down on a note, the move not started
    static constexpr int kStateMoving = 2;
    static constexpr int kStateBand = 3;
    static constexpr int kMoveTimer = 1;
    static constexpr int kMoveDelay = 100;   // ms held on a note before the move starts
    static constexpr int kMoveDistance = 30; // pixels that start the move at once

    CPianoRollToolSelect() : CPianoRollTool(kNoCursor) {}

    void OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    void OnMouseSpare(CWnd* view, UINT flags, int x, int y) override;
    void OnMouseMove(CWnd* view, UINT flags, int x, int y) override;
    void OnLButtonUp(CWnd* view, UINT flags, int x, int y) override;
    void OnCancelMode(CWnd* view) override;
    void OnTimer(CWnd* view, int timerId) override;

    int GetState() const { return m_state; }

private:
    void SetArrow();
    void ShowFeedback(CPianoRollView& roll);
    // Selects, or with toggle flips, the heads wholly inside the band.
    void SelectInBand(CPianoRollView& roll, bool toggle);
    void FinishMove(CPianoRollView& roll, int x, int y);

    int32_t m_state = kStateIdle;
    RECT m_rect{};   // the rubber band or the moving outline, pane pixels
    int m_grabX = 0; // pointer offset from the rectangle's top-left corner
    int m_grabY = 0;
    int m_originLeft = 0; // the rectangle's top-left corner when the move began
    int m_originTop = 0;
    int m_snapOffset = 0; // the rectangle's left less the x of its snapped time
    uint32_t m_wasSelected = 0;
    bool m_selectionChanged = false;
};
