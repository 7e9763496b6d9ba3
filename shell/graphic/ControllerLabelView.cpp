#include "shell/graphic/ControllerLabelView.h"
