#pragma once
// The choosers' pop-ups on the screen: the list box, the number picker and the "Track Bank
// Select" dialog.
#include "sequencer/ChooserPopups.h"

class CScreenChooserPopups : public IChooserPopups
{
public:
    bool RunMenu(int x, int y, CChooserMenu& menu, int16_t& item) override;
    bool PickNumber(int x, int y, int16_t first, int16_t last, int16_t& index,
                    bool withNone) override;
    bool RunBankDialog(int16_t port, int16_t channel, int32_t patch) override;
};
