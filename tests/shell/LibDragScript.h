#pragma once
// A scripted drag for the library dialogs: the pointer visits client points with the button held
// (each for a few reads of the pointer) and is released on the last one. At every read the
// dialog's drag feedback is noted with the point the pointer stands on.
#include "platform/ui/MouseState.h"
#include "shell/dialogs/LibDlg.h"

#include <QRect>

#include <algorithm>
#include <cstddef>
#include <vector>

struct TLibDragNote
{
    QPoint at;
    bool down = false;
    bool trashLit = false;
    QRect outline;
};

// Clicks control at points[0] and drags through the rest; the notes in the order read.
inline std::vector<TLibDragNote> RunLibDrag(CLibDlg& dialog, int16_t control,
                                            const std::vector<QPoint>& points)
{
    constexpr std::size_t kReadsPerPoint = 4;
    std::vector<TLibDragNote> notes;
    std::size_t reads = 0;
    CMouseState::SetSource([&] {
        const std::size_t step = reads++ / kReadsPerPoint;
        const QPoint at = points[std::min(step, points.size() - 1)];
        const bool down = step < points.size();
        notes.push_back({at, down, dialog.IsTrashHighlighted(), dialog.GetDragOutline()});
        CMouseState::TSample sample;
        sample.screenPos = dialog.ClientToScreen(at);
        sample.leftDown = down;
        return sample;
    });
    dialog.OnControl(control);
    CMouseState::SetSource({});
    return notes;
}
