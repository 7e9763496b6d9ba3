#pragma once
// The Title Page Text sheet: OK and Cancel without Apply over the six title-page pages
// (CTitlePage), opening with the focus in the first text line of the page it shows.
#include "platform/ui/PropertySheet.h"

class CTitlePageSheet : public CPropertySheet
{
public:
    using CPropertySheet::CPropertySheet;

    // Returns false once the focus is placed, so that the dialog leaves it there.
    bool OnInitDialog() override;
};
