/*
 * Asks which kind of track to add and where. InitControls fills the staff list and sets the
 * defaults; OnControl keeps the four type buttons exclusive and turns the controls into the
 * members behind the getters only at OK.
 */
#include "shell/dialogs/AddTrackDlg.h"

#include "foundation/Strings.h"
#include "model/InstrumentHost.h"

namespace {

constexpr int16_t kSingleStaff = 3;
constexpr int16_t kPiano = 4;
constexpr int16_t kPercussion = 5;
constexpr int16_t kTablature = 6;
constexpr int16_t kStaffList = 7;
constexpr int16_t kBefore = 8;
constexpr int16_t kAfter = 9;
constexpr int kTextTrebleStaff = 2200;
constexpr int kTextBassStaff = 2201;
constexpr int kNameSize = 64;
// Track types of the radio buttons 3-6.
constexpr int32_t kButtonTypes[] = {0, 6, 4, 5};

} // namespace

void CAddTrackDlg::InitControls()
{
    ClearCombo(kStaffList);
    // The two plain staves must go in first: OK stores the bare list index, and instruments count
    // from index 2.
    AddComboString(kStaffList, GetResString(kTextTrebleStaff).c_str());
    AddComboString(kStaffList, GetResString(kTextBassStaff).c_str());
    IInstrumentHost& instruments = GetInstrumentHost();
    char name[kNameSize];
    for (int n = 0; n < instruments.GetInstrumentCount(); ++n)
        if (instruments.GetInstrumentName(n, name, kNameSize))
            AddComboString(kStaffList, name);
    SetComboSel(kStaffList, 0);
    SetCheck(kSingleStaff, 1);
    SetCheck(kBefore, 1);
}

void CAddTrackDlg::OnControl(int16_t id)
{
    if (id >= kSingleStaff && id <= kTablature) {
        for (int16_t button = kSingleStaff; button <= kTablature; ++button)
            SetCheck(button, button == id);
    } else if (id == IDOK) {
        // The checked button's offset picks the type: button 4 gives kButtonTypes[4 - 3], which is
        // 6.
        for (int16_t button = kSingleStaff; button <= kTablature; ++button)
            if (IsChecked(button))
                m_type = kButtonTypes[button - kSingleStaff];
        // The list matters only for a single staff. Its bass entry turns type 0 into 1; treble and
        // library instruments stay type 0 and differ in m_listChoice.
        if (m_type == 0) {
            m_listChoice = GetComboSel(kStaffList);
            if (m_listChoice == kBassStaff)
                m_type = 1;
        }
        m_after = IsChecked(kAfter) ? 1 : 0;
    }
    CStdDlg::OnControl(id);
}
