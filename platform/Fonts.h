#pragma once
// The machine's fonts as the font list sees them, and the private registration of the music
// font: the font file built beside the program is added for this process only, nothing is
// installed in the system.
#include <string>
#include <vector>

// Font-type bits of an enumerated face (the platform's values).
constexpr short kRasterFontType = 1;
constexpr short kDeviceFontType = 2;
constexpr short kTrueTypeFontType = 4;

// The type of a face not looked up yet (GetFontFaceType tells it).
constexpr short kUnknownFontType = -1;

struct TSystemFace
{
    std::string face; // family name as the platform spells it
    short type = 0;   // kRasterFontType, kDeviceFontType and kTrueTypeFontType bits
};

// Every font family of the machine and of this process's registered fonts, in the platform's
// order; each family once. Their types are kUnknownFontType: telling a type opens the family's
// face, which for every family of a machine costs more than the rest of starting the program.
std::vector<TSystemFace> EnumerateFontFaces();
// The faces named `face` exactly (case-sensitive), with their types: none or one.
std::vector<TSystemFace> EnumerateFontFaces(const std::string& face);
// The type bits of the family named `face` (0 for a family the machine lacks).
short GetFontFaceType(const std::string& face);

// The family this machine draws for a face it lacks, by the system's own font matching (a
// metric-compatible family for the usual Windows faces); "" when the face is there itself, when
// nothing stands in for it or when there is no application yet.
std::string FindStandInFace(const std::string& face);

// The music font's file name in the program folder.
constexpr const char* kMusicFontFileName = "BrevaltNew.ttf";
// Registers the music font file of the program folder for this process. False when the file is
// missing or is no usable font; registering twice is harmless.
bool RegisterMusicFont();
// Registers any font file for this process; false when it cannot be loaded.
bool RegisterFontFile(const std::string& path);
// The full path of the music font file beside the program.
std::string GetMusicFontPath();
