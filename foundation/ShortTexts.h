#pragma once
// Separators and words that names and labels are built from (device, patch and file names):
// "-", ":", ".", "(", ")", "?", " ", "#", "+" and "None", in this order. Set at start-up.
constexpr int kShortTextCount = 10;
constexpr int kShortTextSize = 8; // bytes of each text, the ending zero included

extern char gShortTexts[kShortTextCount][kShortTextSize];

// Copies the ten texts into gShortTexts.
void InitShortTexts();
