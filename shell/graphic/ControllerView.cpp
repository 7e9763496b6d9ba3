#include "shell/graphic/ControllerView.h"
