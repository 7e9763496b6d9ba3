/*
 * Passes the choosers' requests on to the list box, the number picker and the bank dialog, and
 * hands back their answers.
 */
#include "shell/ScreenChooserPopups.h"

#include "shell/controls/ChooserBox.h"
#include "shell/controls/Popup.h"
#include "shell/dialogs/BankDlg.h"

bool CScreenChooserPopups::RunMenu(int x, int y, CChooserMenu& menu, int16_t& item)
{
    CChooserBox box(menu);
    // A failed Fill returns false without running the box.
    return box.Fill() && box.Run(x, y, item);
}

bool CScreenChooserPopups::PickNumber(int x, int y, int16_t first, int16_t last, int16_t& index,
                                      bool withNone)
{
    // Without the leading colons this would call itself.
    return ::PickNumber(x, y, first, last, index, withNone);
}

bool CScreenChooserPopups::RunBankDialog(int16_t port, int16_t channel, int32_t patch)
{
    return CBankDlg::Run(port, channel, patch);
}
