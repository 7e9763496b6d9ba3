#pragma once
// The assignments file INSTRMAP.INI: comment lines begin with ";", an assignment line is
// key=name with key = output port position x 256 + channel and the exact name of a definition.
#include <filesystem>
#include <string>

// Assigns what the file names (names compared exactly; unknown ones ignored); entries it does
// not name keep their instrument. False when the file cannot be opened.
bool ReadInstrMap(const std::filesystem::path& path);
// The two comment lines and every assignment in key order; false (the old file kept) when it
// cannot be written.
bool WriteInstrMap(const std::filesystem::path& path);
// The file's text as WriteInstrMap writes it.
std::string WriteInstrMapText();
