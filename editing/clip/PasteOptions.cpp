/*
 * Defines the one shared array of switches that CPasteTask reads while pasting.
 */
#include "editing/clip/PasteOptions.h"

uint8_t gPasteOptions[kPasteOptionBytes] = {};
