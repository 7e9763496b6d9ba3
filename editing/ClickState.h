#pragma once
// Which click the mouse handler being run answers: the views and dialogs set it just before they
// hand a click on, and the selection tells a double click from a single one by it.
#include <cstdint>

// 0 none, 1 single click, 2 double click; set just before a click is handled.
extern int16_t gClickState;
