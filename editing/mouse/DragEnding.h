#pragma once
// The drag of a repeat ending across bars: an existing ending (its parts through its own drag),
// or a new first or second ending built at the press (the barline tool's ending buttons) whose
// end is dragged. At the drop the ending's last bar is the bar under the pointer (the bar before
// when the drop lies in a bar's first quarter), and a first ending moves the end repeat there.
#include "editing/mouse/DragTask.h"

#include <array>

class CEnding;

class CDragEnding : public CDragTask
{
public:
    // Which new ending the press builds when no ending was hit (1 or 2).
    void SetNewEnding(int number) { m_newEnding = number; }

    // A hit on a bar's ending area drags the ending the hit found (gHitItem); without an ending
    // a new one is built at the press.
    void Init(CZinDoc* document, CScoreItem* item, int32_t nameId) override;
    void BeginItemDrag(TDragInfo& drag) override;
    void DrawFeedback(TDragInfo& drag) override;
    void DragItemEnd(TDragInfo& drag) override;

private:
    CEnding* GetEnding() const;

    CBar* m_startBar = nullptr;
    int m_previousLastBar = 0;
    int m_newEnding = 1;
    bool m_created = false;
    std::array<unsigned char, 256> m_buffer{};
};
