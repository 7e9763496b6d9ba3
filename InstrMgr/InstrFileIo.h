#pragma once
// Whole-file reading and safe writing for the definition and assignment files: a file is written
// to a temporary file beside it and renamed over it only when everything was written, so a
// failed write keeps the old file.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// False when the file cannot be opened or read.
bool ReadInstrFile(const std::filesystem::path& path, std::string& bytes);
// The file's lines, each without its line end ("\n", with the CR of "\r\n" removed).
std::vector<std::string_view> SplitInstrLines(std::string_view bytes);
// False (the old file untouched, no temporary file left) when it cannot be written.
bool WriteInstrFile(const std::filesystem::path& path, std::string_view bytes);
