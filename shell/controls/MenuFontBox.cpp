/*
 * Sets the item count from the font list before the base class runs the box, and fetches each face
 * name on request.
 */
#include "shell/controls/MenuFontBox.h"

#include "notation/FontList.h"

bool CMenuFontBox::Run(int x, int y, int16_t& item)
{
    if (!gFontList || !SetItemCount(gFontList->GetCount()))
        return false;
    return CMenuBox::Run(x, y, item);
}

void CMenuFontBox::GetItemText(int16_t item, std::string& text)
{
    text.clear();
    if (!gFontList)
        return;
    char face[LF_FACESIZE] = {};
    gFontList->GetFaceName(item, face);
    text = face;
}
