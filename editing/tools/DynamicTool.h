#pragma once
// The dynamics palette's tool for the dynamic marks (buttons 0-13: pianissississimo to
// forte-piano): the mark follows the pointer and goes into the staff under the release, playing
// at the preferences' level for its sign. With Ctrl held a copy also goes into every visible
// staff below; with Alt only into those below whose bar holds a note. Staves above never get one.
#include "editing/tools/EditTool.h"

#include <array>
#include <cstdint>

class CDynamicTool : public CEditTool
{
public:
    static constexpr int kMaxTracks = 64;

    void DrawItemFeedback(TDragInfo& drag) override;
    void CreateItem() override;
    CBarItem* CommitItem() override;
    // Fills the target-track table for the cursor's bar: every track with Ctrl; without Ctrl the
    // tracks whose track-bar there holds a live note when Alt was held, else none.
    void MarkTargetTracks();

protected:
    // The tracks below the task's track that take a copy of the scratch item in the bar: those
    // whose staff there is visible and whose target flag is set. Each is saved for undo first.
    // False when a copy could not be inserted.
    bool CopyBelow(int16_t barIndex);

    uint8_t m_ctrl = 0;                          // Ctrl was held at the press
    uint8_t m_alt = 0;                           // Alt was held at the press
    std::array<uint8_t, kMaxTracks> m_targets{}; // nonzero: the track also receives a copy
};
