#pragma once
// The facts of the main frame's bars for a test script's report, one a line:
//   status view="LABEL" track="LABEL" voice="LABEL" bar=N page=N prev=0|1 next=0|1 midi=0|1
//   dock NAME top|bottom|left|right|float     every tool bar and tool window, shown or not
//   tool ID quantize=N button=N mode=N value=N dots=N tuplet=N:N grace=0|1 cautionary=0|1
//       the current tool, the quantize button's value, the current button's code (gToolButton),
//       the entry mode, the Notes palette's value button, dots, tuplet and flags
// Nothing without a main frame.
#include <string>

std::string CollectBarFacts();
