#pragma once
// CPenPopup: a pen picker opened beside a cell of the Graphics popup while the pointer rests on
// that cell. It tracks the pointer itself (TrackBeside) so that the popup under it keeps going
// when the pointer moves back onto the cell.
#include "shell/controls/Popup.h"

class CPenPopup : public CPopup
{
public:
    // Shows the picker at the cell's right edge (screen rectangle) and follows the pointer while
    // the button is down: a cell under the pointer is highlighted; outside the picker and the
    // cell, tracking ends. `choice` becomes the highlighted cell (-1 none). True when the button
    // was released inside the picker.
    bool TrackBeside(const QRect& cell, int16_t& choice);
};
