// The template of the MIDI data editor, 295 "MIDI Data:": the type (6) and controller (7) boxes
// and the three tool buttons (3-5) on the top row; the track (20), measure (21), position (39) and
// value (40) read-outs below them; the beat ruler (8) over the graph (10) with the value scale (9)
// at its left, its vertical scroll bar (11) with the vertical zoom out (15) and in (16) below it,
// and its horizontal scroll bar (12) with the horizontal zoom out (13) and in (14) beside it. The
// button controls are placeholders the dialog covers with its own picture buttons.
#include "resources/dialogs/DialogTemplate.h"

#include <iterator>

namespace {

using K = EDlgControl;

const TDlgItemTemplate kEditDataItems[] = {
    {-1, K::kStatic, 7, 8, 22, 8, "Type:", 0},
    {6, K::kComboBox, 30, 6, 56, 12, "", 0},
    {-1, K::kStatic, 94, 8, 38, 8, "Controller:", 0},
    {7, K::kComboBox, 134, 6, 116, 12, "", 0},
    {3, K::kFrame, 268, 5, 14, 12, "", 0},
    {4, K::kFrame, 284, 5, 14, 12, "", 0},
    {5, K::kFrame, 300, 5, 14, 12, "", 0},
    {-1, K::kStatic, 7, 24, 22, 8, "Track:", 0},
    {20, K::kStatic, 30, 24, 92, 8, "", 0},
    {-1, K::kStatic, 126, 24, 32, 8, "Measure:", 0},
    {21, K::kStatic, 160, 24, 24, 8, "", 0},
    {39, K::kStatic, 230, 24, 50, 8, "001:01:000", 0},
    {40, K::kStatic, 290, 24, 30, 8, "000", 0},
    {8, K::kFrame, 30, 36, 302, 12, "", 0},
    {9, K::kFrame, 7, 48, 22, 134, "", 0},
    {10, K::kFrame, 30, 48, 302, 134, "", 0},
    {11, K::kScrollBar, 333, 48, 13, 108, "", 0},
    {15, K::kFrame, 333, 157, 13, 12, "", 0},
    {16, K::kFrame, 333, 170, 13, 12, "", 0},
    {12, K::kScrollBar, 30, 183, 276, 12, "", 0},
    {13, K::kFrame, 306, 183, 13, 12, "", 0},
    {14, K::kFrame, 319, 183, 13, 12, "", 0},
    {1, K::kDefButton, 170, 202, 50, 14, "OK", 0},
    {2, K::kPushButton, 226, 202, 50, 14, "Cancel", 0},
    {57670, K::kPushButton, 282, 202, 50, 14, "&Help", 0},
};

const TDlgTemplate kEditDataTemplate = {295,
                                        "MIDI Data:",
                                        352,
                                        222,
                                        "MS Sans Serif",
                                        8,
                                        kEditDataItems,
                                        int16_t(std::size(kEditDataItems))};

} // namespace

const TDlgTemplate* FindEditDataDialogTemplate(unsigned id)
{
    return id == kEditDataTemplate.id ? &kEditDataTemplate : nullptr;
}
