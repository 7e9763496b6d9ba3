/*
 * Defines the one shared click state, which starts as none.
 */
#include "editing/ClickState.h"

int16_t gClickState = 0;
