#pragma once
// Conversion between the program's single-byte Windows-1252 texts and Qt's strings, at the edge
// of the user interface. Bytes without a character in Windows-1252 (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the control characters of the same number and back, so every byte round-trips.
#include <QString>

#include <string>

QString FromWin1252(const char* text);
QString FromWin1252(const char* text, int length);
QString FromWin1252(const std::string& text);
// Characters outside Windows-1252 become "?".
std::string ToWin1252(const QString& text);
