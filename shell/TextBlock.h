#pragma once
// The text block: the form in which the in-place text editor hands a styled text to the text
// items. In memory order (native byte order):
//   string size  int16   text length + 1 rounded up to even; 0 for an empty text, and then
//                        nothing follows
//   text         the characters (Windows-1252), a zero byte, and one more zero when needed to
//                make the size even
//   run count    int16
//   runs         run count x 8 bytes: first character (int16) and its TFontSpec
//
// What holds: a block is never written for a text whose string size does not fit in int16
// (kMaxTextLength characters at most); the runs' first characters rise from 0.
#include "notation/Text.h"

#include <cstdint>
#include <string>
#include <vector>

// The longest text a block holds: its string size (length + 1, rounded up to even) stays
// within int16.
constexpr int kMaxTextLength = 32765;

// Writes the block of text and runs into block (replacing its contents) and returns the bytes
// written; a text longer than kMaxTextLength is cut there.
int WriteTextBlock(const std::string& text, const std::vector<TTextRun>& runs,
                   std::vector<uint8_t>& block);
// Reads a block back; false (text and runs emptied) when its sizes do not fit in its bytes.
bool ReadTextBlock(const std::vector<uint8_t>& block, std::string& text,
                   std::vector<TTextRun>& runs);
