/*
 * Converts pitch numbers to note names and back. Both directions take their letter names from
 * GetLetterName, so names replaced by resource strings are written and read alike. An octave is
 * twelve pitches counted up from C; the octave offset added when a name is written is taken off
 * again when one is read.
 */
#include "shell/controls/NoteNameText.h"

#include "platform/ResourceStrings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kLetterSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
// Pitch class to letter and sharp, spelled in C.
constexpr int kClassLetter[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr bool kClassSharp[12] = {false, true,  false, true,  false, false,
                                  true,  false, true,  false, true,  false};
const char* const kStandardNames[7] = {"C", "D", "E", "F", "G", "A", "B"};
const char* const kSolfegeNames[7] = {"Do", "Re", "Mi", "Fa", "Sol", "La", "Si"};

int FloorDiv(int a, int b)
{
    // C++ division truncates toward zero, so a negative pitch needs one less: -1 / 12 is 0, but
    // pitch -1 lies in octave step -1.
    int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

const char* GetLetterName(int letter, int nameType)
{
    if (letter < 0 || letter > 6)
        return "";
    // Each naming has seven consecutive string ids; the built-in tables serve when a string is not
    // found.
    unsigned id = (nameType == 2 ? 3007u : 3000u) + unsigned(letter);
    if (const char* text = FindResourceString(id))
        return text;
    return nameType == 2 ? kSolfegeNames[letter] : kStandardNames[letter];
}

char* FormatNoteName(int16_t pitch, int nameType, int octaveOffset, char* buffer)
{
    int p = pitch;
    int pitchClass = ((p % 12) + 12) % 12;
    int letter = kClassLetter[pitchClass];
    const char* name = GetLetterName(letter, nameType);
    // German naming writes B natural as H.
    bool germanB = nameType == 1 && letter == 6 && !kClassSharp[pitchClass] && *name;
    int octave = FloorDiv(p, 12) - 2 + octaveOffset;
    // For a German B natural the first character gives way to H: pitch 71 with offset 1 becomes
    // "H4".
    std::snprintf(buffer, 16, "%s%.8s%s%d", germanB ? "H" : "", germanB ? name + 1 : name,
                  kClassSharp[pitchClass] ? "#" : "", octave);
    return buffer;
}

int16_t ParseNoteName(const char* text, int nameType, int octaveOffset)
{
    char upper[64];
    size_t n = 0;
    // A null text leaves an empty string, which ends up as pitch 0.
    for (; text && text[n] && n < sizeof(upper) - 1; ++n)
        upper[n] = char(std::toupper(static_cast<unsigned char>(text[n])));
    upper[n] = 0;

    int letter = -1;
    size_t pos = 0;
    bool germanFlat = false;
    for (int i = 0; i < 7 && letter < 0; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "%s", GetLetterName(i, nameType));
        for (char* c = name; *c; ++c)
            *c = char(std::toupper(static_cast<unsigned char>(*c)));
        size_t length = std::strlen(name);
        if (nameType == 1 && i == 6) {
            // German naming: "B" followed by an octave is B flat; "H" is B natural.
            if (length && std::strncmp(upper, name, length) == 0) {
                char next = upper[length];
                if (next != 'B' && next != '#' && next != 0) {
                    letter = 6;
                    germanFlat = true;
                    pos = length;
                    break;
                }
            }
            std::strcpy(name, "H");
            length = 1;
        }
        // An empty name would match any text, hence the length test.
        if (length && std::strncmp(upper, name, length) == 0) {
            letter = i;
            pos = length;
        }
    }
    if (letter < 0)
        return int16_t(std::clamp(std::strtol(upper, nullptr, 10), -32768L, 32767L));
    int pitch = kLetterSemitones[letter] - (germanFlat ? 1 : 0);
    if (!germanFlat && upper[pos] == '#') {
        ++pitch;
        ++pos;
    } else if (!germanFlat && upper[pos] == 'B') {
        --pitch;
        ++pos;
    }
    if (upper[pos]) {
        // "F#4" with offset 1: 5 + 1 = 6, plus 12 * (4 - 1 + 2), gives 66. Limiting the octave
        // keeps the product small.
        int octave = int(std::clamp(std::strtol(upper + pos, nullptr, 10), -100L, 100L));
        pitch += 12 * (octave - octaveOffset + 2);
    }
    return int16_t(pitch);
}
