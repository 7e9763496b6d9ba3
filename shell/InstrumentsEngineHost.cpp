#include "shell/InstrumentsEngineHost.h"

#include "InstrMgr/NameMgr.h"
#include "editing/AppHost.h"
#include "editing/CommandIds.h"
#include "editing/Preferences.h"
#include "shell/dialogs/AssignInstrumentsDlg.h"
#include "shell/dialogs/MidiPortsDlg.h"

bool CInstrumentsEngineHost::RunPortsDialog()
{
    return CMidiPortsDlg::Run();
}

void CInstrumentsEngineHost::AssignInstruments()
{
    // port 0, channel 0 chosen
    if (!m_names.IsLoaded())
        return;
    RunAssignInstrumentsDialog(0, 0, m_names.GetMapPath());
    // The through output follows the current track: its new instrument may name it differently.
    if (gPreferences.thruFollowsTracks)
        GetAppHost().OnAppCommand(kCmdThruToVoices);
}

void CInstrumentsEngineHost::OpenNames()
{
    m_names.Open();
}

void CInstrumentsEngineHost::CloseNames()
{
    m_names.Close();
}
