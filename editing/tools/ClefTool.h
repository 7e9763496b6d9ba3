#pragma once
// The clefs palette's tool (buttons "Treble Clef", "Bass Clef", "Movable C Clef", "Modern Piccolo
// Clef", "Modern Baritone Clef", "Modern Tenor Clef", "8va Bassa Clef", "Percussion Clef 2",
// "Percussion Clef 1"): the clef follows the pointer along the bar, a movable C clef also up and
// down to the staff line that becomes middle C; at the release it goes in before the notes at
// that place, and the notes behind it keep their pitches. Dropped at the very start of the score
// it becomes the track's own clef instead, without an item.
#include "editing/tools/EditTool.h"

class CClef;

class CClefTool : public CEditTool
{
public:
    // The clef codes of the palette's buttons.
    static constexpr int kButtonClefs[9] = {0, 1, 2, 7, 8, 9, 10, 11, 12};
    static constexpr int kMovableCButton = 2;
    // Percent added to a movable C clef's size.
    static constexpr int kMovableCExtraSize = 5;

    void DragItem(TDragInfo& drag) override;
    void CreateItem() override;
    CBarItem* CommitItem() override;
    // The whole score's attributes are redone: the systems, the track array at the start of the
    // score, and the tracks two either side of the task's from the first bar to the last.
    bool SaveRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                   int16_t lastBar) override;

private:
    CClef* m_clef = nullptr; // the clef built in the scratch buffer
    bool m_movableC = false;
};
