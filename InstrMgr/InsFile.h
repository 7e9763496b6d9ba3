#pragma once
// Instrument definition files (".ins"): the sections ".Patch Names", ".Note Names",
// ".Controller Names", ".RPN Names", ".NRPN Names" and ".Instrument Definitions" read into the
// model and written from it. Files are Windows-1252 text with "\r\n" line ends; lines are read
// whole, and a CR before the line feed is dropped.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Reads a whole file into the model; a patch list "General MIDI", a controller list "Standard"
// and an RPN list "Standard" become the defaults of their kinds. False only when the file cannot
// be opened.
bool LoadInsFile(const std::filesystem::path& path);
// The same for a file's bytes.
void LoadInsText(std::string_view bytes);
// Writes every list (generated ones left out) and every instrument but "<default>"; false, with
// any old file kept, when it cannot be written.
bool SaveInsFile(const std::filesystem::path& path);
// The model as SaveInsFile writes it.
std::string WriteInsText();
// The names of the file's definitions, duplicates included; false when it cannot be opened.
bool ListInsInstruments(const std::filesystem::path& path, std::vector<std::string>& names);
// Imports the chosen definitions (names compared exactly) and the lists they use; the defaults
// stay. False when the file cannot be opened.
bool ImportInsFile(const std::filesystem::path& path, const std::vector<std::string>& chosen);
// Writes one definition and the lists it uses that are not current defaults; false when there is
// no such instrument or the file cannot be written.
bool ExportInstrument(const std::filesystem::path& path, const char* name);
// Whether the bytes hold any of the six section lines.
bool HasInsSections(std::string_view bytes);
