/*
 * Keeps the choice of pages by parity in two global flags: the constructor clears them, OnCommand
 * toggles them and the static IsPageIncluded reads them, so the choice outlives the dialog object.
 */
#include "notation/MyPrintDialog.h"

#include "notation/DrawingState.h"

CMyPrintDialog::CMyPrintDialog(bool printSetupOnly, uint32_t flags, void* parent)
    : m_printSetupOnly(printSetupOnly), m_flags(flags), m_parent(parent)
{
    gPrintOddPages = 0;
    gPrintEvenPages = 0;
}

bool CMyPrintDialog::OnCommand(int id)
{
    if (id == kIdOddPages) {
        gPrintOddPages = gPrintOddPages ? 0 : 1;
        return true;
    }
    if (id == kIdEvenPages) {
        gPrintEvenPages = gPrintEvenPages ? 0 : 1;
        return true;
    }
    return false;
}

bool CMyPrintDialog::IsPageIncluded(int pageNumber)
{
    bool odd = (pageNumber % 2) != 0;
    // With both flags set neither test applies, so pages 3 and 4 are both included.
    if (gPrintOddPages && !gPrintEvenPages)
        return odd;
    if (gPrintEvenPages && !gPrintOddPages)
        return !odd;
    return true;
}
