/*
 * Edits a dynamic mark through a pointer to the caller's copy, which Run sets before the dialog
 * starts. InitControls loads the controls from the copy's record, and OnControl writes the sign,
 * playback and volume or velocity choices back as they are made. The level differs: a typed number
 * is stored at OK, while ChooseSign sets record and field together. The setting for changing all
 * dynamics of the type is a global and is written at the click.
 */
#include "shell/dialogs/DynaDlg.h"

#include "editing/notes/EditDynamicTask.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/Dynamic.h"
#include "notation/FontChoices.h"
#include "platform/ui/MouseState.h"
#include "shell/controls/Popup.h"
#include "editing/Preferences.h"

#include <algorithm>

namespace {

constexpr uint8_t kDynaPlayOff = 0x02; // the copy's byte 8 bit 1
constexpr int kDynaBitmap = 1800;      // the popup's pictures
constexpr int16_t kDynaCell = 20;
constexpr int16_t kDynaGlyphSize = 24;
constexpr int kDynaBaseline = 8; // pixels above the panel's bottom

} // namespace

bool CDynaDlg::Run(CDynamic& copy)
{
    CDynaDlg dlg;
    dlg.m_copy = &copy;
    return dlg.RunModal(kTemplateId);
}

void CDynaDlg::InitControls()
{
    AddPanel(kSignPanel, 1);
    const TDynamicRec& rec = m_copy->Rec();
    // A stored level outside 1 to 127 is shown as the nearest limit; the record itself isn't
    // touched until OK or a new sign.
    SetNumber(kLevel, 0, std::clamp<int16_t>(rec.value, 1, 127), 1, 127, 0);
    SelectItemText(kLevel);
    SetCheck(m_copy->PlaysByVelocity() ? kVelocity : kVolume, 1);
    SetCheck(kPlay, (rec.item.workFlags & kDynaPlayOff) ? 0 : 1);
    SetCheck(kChangeAll, gChangeAllDynamics ? 1 : 0);
}

void CDynaDlg::ChooseSign(int sign)
{
    if (sign < 0 || sign >= CDynamic::kSignCount)
        return;
    TDynamicRec& rec = m_copy->Rec();
    // The mask keeps the lower four bits of the byte, so a new sign replaces the old one without
    // disturbing them.
    rec.sign = uint8_t((rec.sign & 0x0F) | (sign << kDynamicSignShift));
    const int level = std::clamp<int>(gPreferences.dynamicLevels[sign], 1, 127);
    rec.value = uint8_t(level);
    RedrawPanel(kSignPanel);
    SetNumber(kLevel, 0, int16_t(level), 1, 127, 0);
    SelectItemText(kLevel);
}

void CDynaDlg::OnControl(int16_t id)
{
    TDynamicRec& rec = m_copy->Rec();
    switch (id) {
    case kSignPanel: {
        const QRect panel = GetItemRect(kSignPanel);
        const QPoint below = ClientToScreen(QPoint(panel.left(), panel.bottom()));
        CPopup popup;
        // Seven columns of two rows.
        if (popup.Create(2, CDynamic::kSignCount, kDynaCell, kDynaCell, kDynaBitmap, kDynaCell)) {
            int16_t cell = int16_t(m_copy->GetSign());
            popup.SetRowMajor(true);
            if (popup.Track(below.x(), below.y(), cell))
                ChooseSign(cell);
        }
        break;
    }
    case kPlay:
        // The bit means "don't play", the reverse of the check box: checking clears it and
        // unchecking sets it.
        rec.item.workFlags = uint8_t(IsChecked(kPlay) ? rec.item.workFlags & ~kDynaPlayOff
                                                      : rec.item.workFlags | kDynaPlayOff);
        break;
    case kChangeAll:
        gChangeAllDynamics = IsChecked(kChangeAll) ? 1 : 0;
        break;
    case kVolume:
    case kVelocity:
        rec.sign =
            uint8_t(id == kVelocity ? rec.sign | kDynamicVelocity : rec.sign & ~kDynamicVelocity);
        break;
    case IDOK:
        rec.value = uint8_t(std::clamp<int16_t>(GetNumber(kLevel), 1, 127));
        break;
    default:
        break;
    }
    CStdDlg::OnControl(id);
}

void CDynaDlg::OnEditChange(int id)
{
    CStdDlg::OnEditChange(id);
    if (id == kLevel) {
        // The typed text, not the field's clamped number.
        bool ok = false;
        // Typing 200 disables OK until the text is in range again, which a number already clamped
        // to 127 couldn't bring about.
        const int16_t typed = GetInt(kLevel, &ok, false);
        EnableItem(IDOK, ok && typed >= 1 && typed <= 127);
    }
}

void CDynaDlg::DrawPanel(int16_t id)
{
    CStdDlg::DrawPanel(id);
    CArtist* artist = gCurrentArtist;
    const TDynamicSign* sign = CDynamic::GetSignInfo(m_copy->GetSign());
    if (id != kSignPanel || !artist || !sign)
        return;
    const QRect panel = GetItemRect(kSignPanel);
    TFontSpec spec = gMusicFont;
    spec.size = kDynaGlyphSize;
    artist->PushFont();
    artist->SetFontSpec(spec);
    // The glyph is centred by its own width: in a panel from 10 to 70, a glyph 20 wide starts at
    // 30.
    const int width = artist->GetCharWidth(sign->glyph);
    artist->DrawGlyph((panel.left() + panel.right() - width) / 2, panel.bottom() - kDynaBaseline,
                      sign->glyph);
    artist->PopFont();
}
