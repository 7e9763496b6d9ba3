#pragma once
// The working meter: the meter the "Set Time Signature" dialog edits and the task applies.
#include "model/Meter.h"

extern TMeter gWorkingMeter;
