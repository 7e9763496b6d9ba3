// The template of the lyric window, 272 "Lyrics": the font, size and style boxes (3-5) over the
// verse tabs (6, a frame the window covers with its tab bar), the verse's name (7), track (8),
// starting bar (9), voice (10) and verse number (11), the frame the text editor takes (15), and
// the buttons Insert (12), Delete (13), Apply (14) and Close (2).
#include "resources/dialogs/DialogTemplate.h"

#include <iterator>

namespace {

using K = EDlgControl;

const TDlgItemTemplate kLyricItems[] = {
    {3, K::kComboBox, 4, 4, 110, 12, "", 0},
    {4, K::kComboBox, 118, 4, 30, 12, "", 0},
    {5, K::kComboBox, 152, 4, 62, 12, "", 0},
    {6, K::kFrame, 4, 20, 312, 14, "", 0},
    {-1, K::kStatic, 4, 40, 22, 8, "&Name:", 0},
    {7, K::kEdit, 28, 38, 84, 12, "", 0},
    {-1, K::kStatic, 118, 40, 24, 8, "&Track:", 0},
    {8, K::kEdit, 144, 38, 22, 12, "", 0},
    {-1, K::kStatic, 172, 40, 32, 8, "&Measure:", 0},
    {9, K::kEdit, 206, 38, 26, 12, "", 0},
    {-1, K::kStatic, 238, 40, 22, 8, "&Voice:", 0},
    {10, K::kEdit, 262, 38, 16, 12, "", 0},
    {-1, K::kStatic, 282, 40, 20, 8, "V&erse:", 0},
    {11, K::kEdit, 302, 38, 14, 12, "", 0},
    {15, K::kFrame, 4, 56, 312, 96, "", 0},
    {12, K::kPushButton, 4, 158, 60, 14, "&Insert Lyric", 0},
    {13, K::kPushButton, 70, 158, 60, 14, "&Delete Lyric", 0},
    {14, K::kPushButton, 136, 158, 60, 14, "&Apply Lyric", 0},
    {2, K::kPushButton, 256, 158, 60, 14, "&Close", 0},
};

const TDlgTemplate kLyricTemplate = {
    272, "Lyrics", 320, 176, "MS Sans Serif", 8, kLyricItems, int16_t(std::size(kLyricItems))};

} // namespace

const TDlgTemplate* FindLyricDialogTemplate(unsigned id)
{
    return id == kLyricTemplate.id ? &kLyricTemplate : nullptr;
}
