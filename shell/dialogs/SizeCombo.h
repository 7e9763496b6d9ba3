#pragma once
// The point sizes a text style's size box offers, and the style box's four styles.
#include <cstdint>

class CStdDlg;

// Fills the size box with the usual point sizes and selects size; a size not among them is
// listed in its place.
void FillSizeCombo(CStdDlg& dlg, int16_t id, int16_t size);
// Fills the style box with "Regular", "Bold", "Italic" and "Bold Italic" and selects the style
// byte's bold and italic bits.
void FillStyleCombo(CStdDlg& dlg, int16_t id, uint8_t style);
