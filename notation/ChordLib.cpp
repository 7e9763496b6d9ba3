/*
 * Provides the chord library used when none is installed, and the switch between the two. The
 * default holds no chord records, so the lookups return null or 0, while drawing, masks and
 * palette roots are worked out from the arguments alone. GetChordLib reads the installed pointer
 * at each call, so a reference fetched earlier does not follow a later SetChordLib. The pointer is
 * stored and not owned: the library must outlive its installation.
 */
#include "notation/ChordLib.h"

#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/FontMetrics.h"
#include "notation/PitchSpeller.h"

#include <algorithm>
#include <string>

namespace {

IChordLib gBuiltInChordLib;
IChordLib* gChordLib = nullptr;

// The letter and accidental of each root code of the chord palette.
struct TRootCode
{
    int letter;
    int accidental;
};
constexpr TRootCode kRootCodes[17] = {
    {0, 0}, {0, 1}, {1, 2}, {1, 0}, {1, 1}, {2, 2}, {2, 0}, {3, 0}, {3, 1},
    {4, 2}, {4, 0}, {4, 1}, {5, 2}, {5, 0}, {5, 1}, {6, 2}, {6, 0},
};

std::string NoteName(int letter, int accidental)
{
    char name[CPitchSpeller::kNameMax];
    CPitchSpeller::FormatName(static_cast<int16_t>(letter), static_cast<int16_t>(accidental),
                              CPitchSpeller::kLetterNames, name);
    return name;
}

} // namespace

const CSuffix* IChordLib::FindChord(uint16_t) const
{
    return nullptr;
}

int IChordLib::GetIntervals(const CSuffix&, uint8_t*) const
{
    // With a count of 0 the buffer stays unwritten, so a caller must go by the count.
    return 0;
}

int IChordLib::GetSuffixWidth(const CSuffix&) const
{
    return 0;
}

TFontSpec IChordLib::GetChordFont() const
{
    return gTextFont;
}

// Without chords every symbol is its root, a question mark and its bass.
void IChordLib::DrawSymbol(int x, int y, const TChordSymbol& symbol) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    artist->SetFontSpecZoomed(GetChordFont());
    std::string text = NoteName(symbol.root, symbol.rootAccidental) + "?";
    const std::string bass = NoteName(symbol.bass, symbol.bassAccidental);
    // A slash bass joins the one text, as in "C?/G"; a bass under a line is drawn separately
    // below.
    if (symbol.hasBass && !symbol.bassUnderLine)
        text += "/" + bass;
    artist->DrawText(x, y, text.c_str());
    if (!symbol.hasBass || !symbol.bassUnderLine)
        return;
    TFontMetrics metrics;
    artist->GetFontMetrics(metrics);
    const int width =
        std::max(artist->GetTextExtent(text.c_str()).cx, artist->GetTextExtent(bass.c_str()).cx);
    // With y 100, descent 4 and ascent 12 the rule lies at 104 and the bass baseline at 117, so
    // neither text touches the rule.
    const int rule = y + metrics.descent;
    artist->DrawLine(x, rule, x + width, rule);
    artist->DrawText(x, rule + metrics.ascent + 1, bass.c_str());
}

uint16_t IChordLib::MakePitchMask(int rootPitch, const uint8_t* notes, int count) const
{
    if (!notes || count <= 0)
        return 0;
    unsigned mask = 0;
    // Adding 12 before the second remainder keeps notes below the root in range: root 60 and note
    // 55 give -5, then bit 7. Notes 60, 64, 67, 72 over 60 set bits 0, 4, 7 and 12.
    for (int i = 0; i < count; ++i)
        mask |= 1u << (((notes[i] - rootPitch) % 12 + 12) % 12);
    if (count > 1 && notes[0] % 12 == notes[count - 1] % 12)
        mask |= 1u << 12;
    return static_cast<uint16_t>(mask);
}

void IChordLib::OpenWithNotes(int, const uint8_t*, bool) {}

void IChordLib::GetPaneChoice(int code, int& letter, int& accidental) const
{
    const TRootCode& root = kRootCodes[code >= 0 && code < 17 ? code : 0];
    letter = root.letter;
    accidental = root.accidental;
}

IChordLib& GetChordLib()
{
    return gChordLib ? *gChordLib : gBuiltInChordLib;
}

void SetChordLib(IChordLib* library)
{
    gChordLib = library;
}
