#pragma once
// Draws one note of the piano roll into its rectangle through the drawing object: a bevelled
// bar on a pitched track, a diamond on a percussion track. Red marks a selected note. The
// rectangle's sides are clamped to 16-bit coordinates first, so a note far off the pane draws
// nothing odd.
class CArtist;

class TNoteBarPainter
{
public:
    static constexpr int kModeBar = 0;     // bevelled bar, red when selected
    static constexpr int kModeDiamond = 1; // diamond between the sides' midpoints
    static constexpr int kModePlain = 2;   // black bar, outlined

    void SetPercussion(bool percussion) { m_mode = percussion ? kModeDiamond : kModeBar; }
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }

    // Draws on the drawing object's device context; the colour is black again afterwards.
    void Draw(CArtist& artist, int left, int top, int right, int bottom, bool selected) const;

private:
    int m_mode = kModeBar;
};
