/*
 * Edits the program's paste options in place: a click flips an option byte and its check box
 * together, while the copy taken by InitControls is what Cancel restores.
 */
#include "shell/dialogs/PasteDlg.h"

#include "editing/clip/PasteOptions.h"

#include <cstring>

namespace {

constexpr int16_t kPasteDlgFirstBox = 3; // check boxes 3-8: option bytes 0-5
constexpr int16_t kPasteDlgLastBox = 9;  // the option range the dialog answers to

} // namespace

bool CPasteDlg::Run()
{
    CPasteDlg dlg;
    return dlg.RunModal(kTemplateId);
}

void CPasteDlg::InitControls()
{
    std::memcpy(m_kept, gPasteOptions, sizeof m_kept);
    for (int n = kPasteNotes; n <= kPasteText; ++n)
        SetCheck(int16_t(kPasteDlgFirstBox + n), gPasteOptions[n] ? 1 : 0);
}

void CPasteDlg::OnControl(int16_t id)
{
    if (id >= kPasteDlgFirstBox && id <= kPasteDlgLastBox) {
        uint8_t& option = gPasteOptions[id - kPasteDlgFirstBox];
        option = option ? 0 : 1;
        SetCheck(id, option);
    } else if (id == IDCANCEL) {
        // Runs before the base class gets the id, so the options are back before it handles
        // Cancel.
        std::memcpy(gPasteOptions, m_kept, sizeof m_kept);
    }
    CStdDlg::OnControl(id);
}
