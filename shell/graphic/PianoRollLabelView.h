#pragma once
// CPianoRollLabelView: the keyboard strip left of the piano roll (row 1, column 0 of the graphic
// window). Each key lines up with a pitch row of the piano roll and scrolls with it. It draws a
// keyboard with the C names, or the note names of a percussion track whose instrument names its
// notes. A sweep with the button held sounds the notes under the pointer on the current track and
// then selects the heads of the swept pitches (Ctrl toggles them).
//
// What holds: the top note is the piano roll's; rows below note 0 are not drawn.
#include "resources/CommandIds.h"
#include "shell/graphic/SplitterView.h"

#include <QPoint>

class CPianoRollView;
class CTrack;

class CPianoRollLabelView : public CSplitterView
{
public:
    static constexpr int kStartTopNote = 72;
    static constexpr int kHighestNote = 127;
    static constexpr COLORREF kWhiteKeyColour = RGB(255, 255, 239);
    static constexpr COLORREF kKeyTextColour = RGB(0, 0, 64);
    static constexpr int kAutoRepeatMs = 100;

    void BindToFrame() override;
    int GetTopNote() const { return m_topNote; }
    void SetTopNote(int note) { m_topNote = note; }

    // Rows from the top in pixels through the frame's scale; 0 without a frame.
    int RowsToPixels(int rows) const;
    int PixelsToRows(int pixels) const;
    // The note under the client y, within 0..127.
    int NoteAt(int y) const;
    // The row's vertical scroll bar from the top note and the visible rows.
    void UpdateScrollBar();
    // Inverts the marks of the range from note a to note b (either order) across this pane and
    // the piano roll; twice with the same notes removes them.
    void HighlightRange(int a, int b);
    // Whether the strip shows a drum map's note names (a percussion track with a note list that
    // is not the diatonic one).
    bool ShowsNoteNames() const;

    void OnUpdate(CView* sender, LPARAM hint) override;
    bool OnScroll(UINT scrollCode, int pos, bool doScroll) override;
    bool OnEraseBkgnd(CDC* dc) override;
    void OnDraw(CDC* dc) override;

    void OnLButtonDown(UINT flags, QPoint point) override;
    void OnLButtonDblClk(UINT flags, QPoint point) override { OnLButtonDown(flags, point); }
    void OnMouseMove(UINT flags, QPoint point) override;
    void OnLButtonUp(UINT flags, QPoint point) override;
    void OnTimer(int id) override;
    void OnCancelMode();
    // The capture taken for a drag went to another window: the drag ends as with Escape.
    void OnCaptureChanged() override;
    bool IsSweeping() const { return m_captured; }
    // The note sounding during a sweep.
    int GetSoundingNote() const { return m_soundingNote; }

private:
    CTrack* CurrentTrack() const;
    void DrawNoteNames(CDC* dc, const RECT& clip);
    void DrawKeyboard(CDC* dc, const RECT& clip);
    void Sound(int note, int velocity) const;
    // Scrolls the row one line when the pointer is above or below the pane; true when it did.
    bool AutoScroll(QPoint point);
    void EndSweep(QPoint point, UINT flags);
    // Selects (or with toggle switches) the heads of the current track from note a to note b.
    void SelectSweptHeads(int a, int b, bool toggle, bool cleared);

    CPianoRollView* m_pianoRoll = nullptr; // the partner pane, not owned
    int m_topNote = kStartTopNote;
    bool m_captured = false;
    int m_soundingNote = -1;
    int m_velocity = 64;
    int m_startNote = 0;
    int m_markedNote = 0; // the note the range mark reaches now
    QPoint m_lastPoint;
};
