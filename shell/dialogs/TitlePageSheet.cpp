/*
 * Puts the focus in the shown page's first text line when the sheet opens.
 */
#include "shell/dialogs/TitlePageSheet.h"

#include "shell/dialogs/TitlePage.h"

bool CTitlePageSheet::OnInitDialog()
{
    if (!CPropertySheet::OnInitDialog())
        return false;
    auto* page = dynamic_cast<CTitlePage*>(GetPage(GetActiveIndex()));
    if (!page)
        return true;
    page->FocusFirstLine();
    return false;
}
