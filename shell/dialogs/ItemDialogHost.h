#pragma once
// The shell's answer to the items' dialog requests (IItemDialogs): each request runs its dialog
// modally. InstallItemDialogs makes it the program's at start-up.
#include "notation/ItemDialogs.h"

class CItemDialogHost : public IItemDialogs
{
public:
    bool RunEngraver(TEngraverSettings& settings) override;
    bool RunTrill(int& interval, int& rate, bool& auxiliaryFirst) override;
    bool ChooseSymbol(TFontSpec& spec, int16_t& character, bool musicFontOnly) override;
    bool EditExpression(TExpression& record, int16_t port, int16_t channel, int32_t patch,
                        bool lineOptions) override;
    bool EditAllotTable(TAllotTable& table) override;
    bool EditFontMap(TFontMap& map) override;
};

// Installs the shell's item dialogs for the rest of the run (SetItemDialogs).
void InstallItemDialogs();
