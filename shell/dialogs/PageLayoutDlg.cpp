/*
 * Copies the program-wide settings into the controls on opening and back on OK, so any other way
 * out leaves the stored choice as it was when shown.
 */
#include "shell/dialogs/PageLayoutDlg.h"

#include <algorithm>

CPageLayoutDlg::CPageLayoutDlg(int16_t defaultSystems, int16_t defaultBars)
    : m_defaultSystems(defaultSystems), m_defaultBars(defaultBars)
{
}

bool CPageLayoutDlg::Run()
{
    return RunModal(kTemplateId);
}

void CPageLayoutDlg::InitControls()
{
    TPageLayoutSettings& s = gPageLayoutSettings;
    // Zero means not yet set, as the field's range starts at 1. The defaults go straight into the
    // settings and so stay even without OK.
    if (s.systemsPerPage == 0) {
        s.setSystems = s.setBars = s.allRemaining = 1;
        s.systemsPerPage = std::clamp<int16_t>(m_defaultSystems, 1, kMostSystems);
        s.barsPerSystem = std::clamp<int16_t>(m_defaultBars, 1, kMostBars);
    }
    SetCheck(kSetSystems, s.setSystems);
    SetCheck(kSetBars, s.setBars);
    SetCheck(kAllRemaining, s.allRemaining);
    SetNumber(kSystems, 0, s.systemsPerPage, 1, kMostSystems, 0);
    SetNumber(kBars, 0, s.barsPerSystem, 1, kMostBars, 0);
}

void CPageLayoutDlg::OnControl(int16_t id)
{
    // Stored before the base class handles OK, while the controls can still be read.
    if (id == IDOK) {
        TPageLayoutSettings& s = gPageLayoutSettings;
        s.setSystems = IsChecked(kSetSystems) ? 1 : 0;
        s.setBars = IsChecked(kSetBars) ? 1 : 0;
        s.allRemaining = IsChecked(kAllRemaining) ? 1 : 0;
        s.systemsPerPage = GetNumber(kSystems);
        s.barsPerSystem = GetNumber(kBars);
    }
    CStdDlg::OnControl(id);
}
