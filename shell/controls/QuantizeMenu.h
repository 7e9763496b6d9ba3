#pragma once
// CQuantizeMenu: the quantize-value picker: six note pictures, 64th to half note, left to right.
#include "shell/controls/Popup.h"

class CQuantizeMenu : public CPopup
{
public:
    int16_t GetImageIndex(int16_t cell) override { return int16_t(7 - cell); }
};
