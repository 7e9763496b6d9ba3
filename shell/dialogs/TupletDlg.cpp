/*
 * Edits a TTupletSpec in place and draws the bracket styles as a row of clickable cells. Run
 * registers the generated picture strip if no bitmap has that id yet, then runs the dialog on the
 * caller's spec. A click on a style or a check box writes to the spec straight away, while the two
 * numbers are read on OK, so after Cancel the earlier changes are still in it. ClickStyle and
 * DrawPanel share one cell width, which keeps the hit areas under the pictures.
 */
#include "shell/dialogs/TupletDlg.h"

#include "editing/TupletSpec.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/ui/MouseState.h"

#include <QRect>

#include <algorithm>

namespace {

constexpr int kTupletPanelWidth = 110; // five cells
constexpr int kTupletPanelHeight = 22;
constexpr int kTupletImageSize = 16;
constexpr COLORREF kTupletClear = 0xC0C0C0;

// The bracket pictures, one per style: the number alone, curved, curved and broken, straight,
// straight and broken. '#' is ink.
// clang-format off
constexpr const char* kTupletStyleRows[CTupletDlg::kStyleCount][kTupletImageSize] = {
    {"", "", "", "", "      ###", "        #", "      ###", "        #", "      ###"},
    {"", "", "      ###", "        #", "     ####", "  ##    # ##", " #  ######  #", "#           #"},
    {"", "", "      ###", "        #", "  ## ###  ##", " #      #   #", "#     ###    #"},
    {"", "", "      ###", "        #", "      ###", "        #", "##############", "#            #",
     "#            #"},
    {"", "", "", "", "      ###", "        #", "#####  ### ####", "#       #     #", "#     ###     #"},
};
// clang-format on

bool MakeTupletStyleStrip(CBitmap& bitmap)
{
    if (!bitmap.CreateBitmap(CTupletDlg::kStyleCount * kTupletImageSize, kTupletImageSize))
        return false;
    for (int cell = 0; cell < CTupletDlg::kStyleCount; ++cell)
        for (int y = 0; y < kTupletImageSize; ++y) {
            // Rows left out at the end of a style's list are null pointers; they are drawn as
            // empty rows.
            const char* row = kTupletStyleRows[cell][y] ? kTupletStyleRows[cell][y] : "";
            bool ended = false;
            for (int x = 0; x < kTupletImageSize; ++x) {
                // Once the terminator is met, ended stays true and the short-circuit keeps row[x]
                // from being read past the string's end. The rest of the row gets the clear
                // colour.
                ended = ended || row[x] == 0;
                const bool ink = !ended && row[x] == '#';
                bitmap.SetPixel(cell * kTupletImageSize + x, y, ink ? 0 : kTupletClear);
            }
        }
    return true;
}

} // namespace

CTupletDlg::CTupletDlg(TTupletSpec& spec) : m_spec(spec) {}

bool CTupletDlg::Run(TTupletSpec& spec)
{
    if (!HasBitmapResource(kStyleStrip))
        RegisterBitmapResource(kStyleStrip, MakeTupletStyleStrip);
    CTupletDlg dialog(spec);
    return dialog.RunModal(kTemplateId);
}

void CTupletDlg::InitControls()
{
    SetNumber(kFirst, 0, m_spec.first, 1, 99, 0);
    SetNumber(kSecond, 0, m_spec.second, 1, 99, 0);
    SetCheck(kShowSecond, m_spec.showSecond ? 1 : 0);
    SetCheck(kChangeDurations, m_spec.changeDurations ? 1 : 0);
    const QRect panel = GetItemRect(kStyles);
    // The template's position is kept, but the size is forced to 110 x 22 pixels so that five
    // cells of 22 fit.
    SetItemRect(kStyles, QRect(panel.topLeft(), QSize(kTupletPanelWidth, kTupletPanelHeight)));
    AddPanel(kStyles, 0);
    GotoItem(kFirst);
    SelectItemText(kFirst);
}

void CTupletDlg::ClickStyle(int x)
{
    const int cell = x / kCellWidth;
    // Positions 0-21 give cell 0 and 88-109 give cell 4. The test on x itself is needed because
    // integer division turns -5 / 22 into 0.
    if (x < 0 || cell >= kStyleCount)
        return;
    m_spec.bracketStyle = int16_t(cell);
    RedrawPanel(kStyles);
}

void CTupletDlg::OnControl(int16_t id)
{
    switch (id) {
    case kStyles: {
        const QPoint click = ScreenToClient(CMouseState::GetCursorPos());
        ClickStyle(click.x() - GetItemRect(kStyles).left());
        break;
    }
    case kShowSecond:
        m_spec.showSecond = IsChecked(kShowSecond) ? 1 : 0;
        break;
    case kChangeDurations:
        m_spec.changeDurations = IsChecked(kChangeDurations) ? 1 : 0;
        break;
    case IDOK:
        m_spec.first = GetNumber(kFirst);
        m_spec.second = GetNumber(kSecond);
        break;
    default:
        break;
    }
    CStdDlg::OnControl(id);
}

void CTupletDlg::DrawPanel(int16_t id)
{
    CArtist* artist = gCurrentArtist;
    if (id != kStyles || !artist)
        return;
    const QRect panel = GetItemRect(kStyles);
    for (int cell = 0; cell < kStyleCount; ++cell) {
        const int left = panel.left() + cell * kCellWidth;
        // Each square is one pixel larger than a cell, so neighbouring squares share a border
        // column.
        const RECT square{left, panel.top(), left + kCellWidth + 1, panel.top() + kCellWidth + 1};
        artist->DrawBevel(square, false);
        artist->DrawToolImage(left + 3, panel.top() + 3, kStyleStrip, cell, 13);
        if (cell == m_spec.bracketStyle)
            artist->InvertRect(
                RECT{square.left + 2, square.top + 2, square.right - 2, square.bottom - 2});
    }
}
