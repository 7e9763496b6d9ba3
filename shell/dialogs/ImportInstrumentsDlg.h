#pragma once
// "Import Instrument Definitions" (952): the definitions of a file, sorted; OK takes the chosen
// ones and is offered only while at least one is chosen.
#include "platform/ui/Dialog.h"

#include <string>
#include <vector>

class CImportInstrumentsDlg : public CDialog
{
public:
    // The names shown; on OK they are replaced by the chosen ones, in list order.
    explicit CImportInstrumentsDlg(std::vector<std::string>& names) : m_names(names) {}

    INT_PTR DoModal() { return CDialog::DoModal(952); }
    bool OnInitDialog() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    using CDialog::OnCommand;
    void OnOK() override;

private:
    std::vector<std::string>& m_names;
};
