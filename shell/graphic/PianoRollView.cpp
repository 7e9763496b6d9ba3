#include "shell/graphic/PianoRollView.h"
