#pragma once
// CPianoRollLabelView: the keyboard strip left of the piano roll (row 1, column 0). Each key
// lines up with a pitch row of the piano roll.
#include "shell/graphic/SplitterView.h"

class CPianoRollView;

class CPianoRollLabelView : public CSplitterView
{
public:
    static constexpr int kStartTopNote = 72;

    void BindToFrame() override;
    int GetTopNote() const { return m_topNote; }
    void SetTopNote(int note) { m_topNote = note; }
    // The row's vertical scroll bar from the top note and the visible rows.
    void UpdateScrollBar() {}

private:
    CPianoRollView* m_pianoRoll = nullptr; // the partner pane, not owned
    int m_topNote = kStartTopNote;
};
