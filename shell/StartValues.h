#pragma once
// The program-wide values that start-up gives every run, before the fonts are looked up: the New
// Score settings, the settings key, the sort scratch block, the short texts, the line widths of
// the drawing engine, the pen and entry defaults, no font map and the default engraver settings.
// The editor's start-up and the headless program set them alike.
void SetStartValues();
