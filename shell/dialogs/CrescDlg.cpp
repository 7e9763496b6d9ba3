/*
 * Edits a hairpin copy in place: InitControls fills the controls from its record and OnControl
 * writes changes back. The play check and the radios change the record at the click, the four
 * levels only on OK, so the copy may already differ when Run returns false.
 */
#include "shell/dialogs/CrescDlg.h"

#include "editing/notes/EditCrescTask.h"
#include "notation/Cresc.h"

#include <algorithm>

namespace {

constexpr uint8_t kCrescDlgPlayOff = 0x02; // the copy's byte 8 bit 1

} // namespace

bool CCrescDlg::Run(CCresc& copy)
{
    CCrescDlg dlg;
    dlg.m_copy = &copy;
    return dlg.RunModal(kTemplateId);
}

void CCrescDlg::InitControls()
{
    const TCrescRec& rec = m_copy->Rec();
    // A stored level of 0 shows as 1, and OK then writes that 1 back.
    for (int n = 0; n < 4; ++n)
        SetNumber(int16_t(kFirstLevel + n), 0, std::clamp<int16_t>(rec.levels[n], 1, 127), 1, 127,
                  0);
    SelectItemText(kFirstLevel);
    SetCheck((rec.shape & kCrescVelocity) ? kVelocity : kVolume, 1);
    SetCheck(kPlay, (rec.item.workFlags & kCrescDlgPlayOff) ? 0 : 1);
    SetCheck(kChangeAll, gChangeAllHairpins ? 1 : 0);
}

void CCrescDlg::OnControl(int16_t id)
{
    TCrescRec& rec = m_copy->Rec();
    switch (id) {
    case kPlay:
        // The bit means off, so ticking the box turns 0x03 into 0x01.
        rec.item.workFlags = uint8_t(IsChecked(kPlay) ? rec.item.workFlags & ~kCrescDlgPlayOff
                                                      : rec.item.workFlags | kCrescDlgPlayOff);
        break;
    case kChangeAll:
        // Kept in a global rather than the copy, so the choice outlasts the dialog.
        gChangeAllHairpins = IsChecked(kChangeAll) ? 1 : 0;
        break;
    case kVolume:
    case kVelocity:
        rec.shape =
            uint8_t(id == kVelocity ? rec.shape | kCrescVelocity : rec.shape & ~kCrescVelocity);
        break;
    case IDOK:
        for (int n = 0; n < 4; ++n)
            rec.levels[n] =
                uint8_t(std::clamp<int16_t>(GetNumber(int16_t(kFirstLevel + n)), 1, 127));
        break;
    default:
        break;
    }
    CStdDlg::OnControl(id);
}
