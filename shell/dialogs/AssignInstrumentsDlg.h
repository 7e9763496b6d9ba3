#pragma once
// "Assign Instruments" (953): one row per output port and channel ("%d: %s / %d", port and
// channel shown from 1), several of them chosen at once, and the instruments sorted,
// "<default>" included. Choosing an instrument assigns it to every chosen row at once; OK writes
// INSTRMAP.INI while "Save Changes for Next Session" is checked, Cancel reads it back.
#include "platform/ui/Dialog.h"

#include <filesystem>

class CListBoxPairLine;

class CAssignInstrumentsDlg : public CDialog
{
public:
    // Preselects the row of the port and channel. The map file is read and written there.
    CAssignInstrumentsDlg(int port, int channel, const std::filesystem::path& mapFile);

    INT_PTR DoModal() { return CDialog::DoModal(953); }
    bool OnInitDialog() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    using CDialog::OnCommand;
    void OnOK() override;
    void OnCancel() override;

    // The check box's value for the next opening while the program runs (checked at start).
    static bool s_saveChanges;
    // The line between the chosen rows of the two lists (owned by the dialog's window).
    CListBoxPairLine* GetPairLine() const { return m_pairLine; }

private:
    void FillInstruments();
    // Selects the one instrument of all chosen rows in the list, or nothing.
    void ShowSelectionInstrument();
    void OnInstrumentChosen();
    void OnDefine();
    void Remember();

    int m_port;
    int m_channel;
    std::filesystem::path m_mapFile;
    CListBoxPairLine* m_pairLine = nullptr;
};

// Runs the dialog modally for the name manager's map file.
void RunAssignInstrumentsDialog(int port, int channel, const std::filesystem::path& mapFile);
