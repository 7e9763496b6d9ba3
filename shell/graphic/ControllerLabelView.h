#pragma once
// CControllerLabelView: the value scale left of the controller lane (row 2, column 0), scrolled
// vertically together with the lane.
#include "shell/graphic/SplitterView.h"

class CControllerLabelView : public CSplitterView
{
};
