/*
 * Passes each dialog request of the notation items to the static entry function of one shell
 * dialog and hands its result back unchanged. The class keeps no state, so a single object can
 * answer every request through the pointer that InstallItemDialogs registers.
 */
#include "shell/dialogs/ItemDialogHost.h"

#include "shell/dialogs/AllotDlg.h"
#include "shell/dialogs/EngraverDlg.h"
#include "shell/dialogs/ExprDlg.h"
#include "shell/dialogs/FontLibDlg.h"
#include "shell/dialogs/SymbolDlg.h"
#include "shell/dialogs/TrillDlg.h"

bool CItemDialogHost::RunEngraver(TEngraverSettings& settings)
{
    return CEngraverDlg::Run(settings);
}

bool CItemDialogHost::RunTrill(int& interval, int& rate, bool& auxiliaryFirst)
{
    return CTrillDlg::Run(interval, rate, auxiliaryFirst);
}

bool CItemDialogHost::ChooseSymbol(TFontSpec& spec, int16_t& character, bool musicFontOnly)
{
    return CSymbolDlg::Choose(spec, character, musicFontOnly);
}

bool CItemDialogHost::EditExpression(TExpression& record, int16_t port, int16_t channel,
                                     int32_t patch, bool lineOptions)
{
    return CExprDlg::Edit(record, port, channel, patch, lineOptions);
}

bool CItemDialogHost::EditAllotTable(TAllotTable& table)
{
    return CAllotDlg::EditTable(&table, false);
}

bool CItemDialogHost::EditFontMap(TFontMap& map)
{
    return CFontLibDlg::EditMap(&map, false);
}

void InstallItemDialogs()
{
    // Static because SetItemDialogs gets its address, which has to stay valid after this function
    // returns.
    static CItemDialogHost host;
    SetItemDialogs(&host);
}
