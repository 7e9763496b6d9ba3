#pragma once
// Tool-bar resources as data, addressed by resource number: the size of the buttons' images and
// the items from left to right, each a button with its command id or a separator (id 0). The
// images of the buttons are the bitmap of the same number, one image per button in item order.
#include <cstdint>

struct TToolBarResource
{
    uint16_t id;
    int16_t imageWidth;    // pixels
    int16_t imageHeight;   // pixels
    const uint16_t* items; // command ids; 0 is a separator
    int16_t count;
};

// The tool-bar resource with number id, or null.
const TToolBarResource* FindToolBarResource(unsigned id);
