/*
 * Defines the program-wide scratch pointer, already null before any dynamic initializer runs.
 */
#include "model/SortBlock.h"

unsigned char* gSortBlock = nullptr;
