#include "shell/InstrumentsEngineHost.h"

#include "InstrMgr/NameMgr.h"
#include "shell/dialogs/AssignInstrumentsDlg.h"

void CInstrumentsEngineHost::AssignInstruments()
{
    // port 0, channel 0 chosen
    if (m_names.IsLoaded())
        RunAssignInstrumentsDialog(0, 0, m_names.GetMapPath());
}

void CInstrumentsEngineHost::OpenNames()
{
    m_names.Open();
}

void CInstrumentsEngineHost::CloseNames()
{
    m_names.Close();
}
