#pragma once
// The texts a command's string carries: "prompt\ntip". The prompt goes to the status bar while
// the pointer rests on the command's button, the tip beside the button.
#include "platform/WinTypes.h"

#include <QString>

// Line `line` (0 the prompt, 1 the tip) of the command's string; a string of one line is both,
// and an id without a string gives an empty text.
QString CommandText(UINT id, int line);
