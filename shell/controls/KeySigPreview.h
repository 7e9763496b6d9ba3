#pragma once
// The key-signature preview of the dialogs that choose a key: the signature on a treble staff
// fitted into a panel, drawn through the current artist, and the key's name in a label
// ("E Major/C# Minor").
#include <cstdint>
#include <string>

class CStdDlg;

// key: 0 C, 1-7 one to seven flats, 8-14 one to seven sharps (other values draw an empty staff).
void DrawKeySigPreview(CStdDlg& dialog, int16_t panelId, int16_t labelId, int16_t key);
// The label's text for a key: the major key's name and "Major" (string 3014), "/", the relative
// minor's name and "Minor" (string 3015).
std::string GetKeyName(int16_t key);
