/*
 * Starting pen: solid, half a point thick, transparent, without arrows.
 */
#include "editing/PenDefaults.h"

int16_t gPenStyle = 0;
int16_t gPenWidth = 10;
int16_t gPenFill = 0;
int16_t gPenArrows = 0;
