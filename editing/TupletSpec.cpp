#include "editing/TupletSpec.h"

// Starts from the member initialisers: three notes replacing two.
TTupletSpec gTupletSpec;
