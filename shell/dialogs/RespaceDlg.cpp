/*
 * Shows the program-wide spacing settings in whole staff spaces and, on OK, converts the fields
 * back to units of 120 to a space. Cancel needs no undoing, because nothing is written before OK.
 */
#include "shell/dialogs/RespaceDlg.h"

namespace {

constexpr int16_t kFewestSpaces = 1;
constexpr int16_t kMostSpaces = 99;

} // namespace

bool CRespaceDlg::Run()
{
    CRespaceDlg dialog;
    return dialog.RunModal(kTemplateId);
}

void CRespaceDlg::InitControls()
{
    const TRespaceSettings& s = gRespaceSettings;
    // Integer division drops any part of a space: 960 units show as 8, and so do 1000.
    SetNumber(kStaves, 0, int16_t(s.staffDistance / kUnitsPerSpace), kFewestSpaces, kMostSpaces, 0);
    SetNumber(kSystems, 0, int16_t(s.systemDistance / kUnitsPerSpace), kFewestSpaces, kMostSpaces,
              0);
    SetNumber(kGroups, 0, int16_t(s.groupDistance / kUnitsPerSpace), kFewestSpaces, kMostSpaces, 0);
    SetCheck(kAvoidCollisions, s.avoidCollisions);
    SetCheck(kFillPage, s.fillPage);
    SetCheck(kAllRemaining, s.allRemaining);
    GotoItem(kStaves);
    SelectItemText(kStaves);
}

void CRespaceDlg::OnControl(int16_t id)
{
    if (id == IDOK) {
        TRespaceSettings& s = gRespaceSettings;
        s.avoidCollisions = IsChecked(kAvoidCollisions) ? 1 : 0;
        s.fillPage = IsChecked(kFillPage) ? 1 : 0;
        s.allRemaining = IsChecked(kAllRemaining) ? 1 : 0;
        // The largest entry, 99 spaces, gives 11880 units, which fits in int16_t.
        s.staffDistance = int16_t(GetNumber(kStaves) * kUnitsPerSpace);
        s.systemDistance = int16_t(GetNumber(kSystems) * kUnitsPerSpace);
        s.groupDistance = int16_t(GetNumber(kGroups) * kUnitsPerSpace);
    }
    CStdDlg::OnControl(id);
}
