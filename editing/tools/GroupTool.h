#pragma once
// The groups palette's tool for the lines and signs placed where no note is selected: an ottava
// up or down (buttons 8 and 9, over the rest of the bar pressed), a pedal or half pedal line (10,
// 11) and parentheses, a brace or a bracket (12, 14, 15), each a quarter of the bar long. Nothing
// follows the pointer: the item goes in exactly as it was built at the press, however far the
// pointer went before the release.
#include "editing/tools/EditTool.h"

class CGroupTool : public CEditTool
{
public:
    void CreateItem() override;
    // The item built at the press, copied into the track-bar pressed as it stands.
    CBarItem* CommitItem() override;

private:
    void BuildOttava();
    void BuildCurve();

    CBarItem* m_created = nullptr; // the item in the scratch buffer, then the inserted copy
};
