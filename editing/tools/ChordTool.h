#pragma once
// The chord tool: places the chord palette's choice (TChordEntry, which the chord window keeps at
// the click). A chord symbol is built at the press, shows nothing while the button is held and
// goes in where it was pressed; with "Guitar Frames" checked a chord frame from the guitar
// library follows the pointer instead, snapped to the nearest note or rest (an empty frame of six
// strings and five frets when the library has none). Without a choice nothing is placed.
#include "editing/tools/EditTool.h"

class CChordTool : public CEditTool
{
public:
    void CreateItem() override;
    CBarItem* CommitItem() override;

private:
    CBarItem* m_created = nullptr; // the chord or frame built in the scratch buffer
};
