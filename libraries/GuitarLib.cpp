/*
 * Keeps a library of guitar chord frames together with the tunings, name font and chord-quality
 * spellings they depend on, and can save, load, search, rename and generate them. The header
 * (font, spellings, tunings) and the frames go through separate chunk streams on the same file,
 * header first. A frame stores small codes for root, suffix, bass and tuning, and those codes are
 * positions in the tables below. Its pitch mask is derived from its frets and its tuning, so it is
 * computed again after a load and whenever a standard frame is built. The standard frames come
 * from an exhaustive fingering search over the first tuning, whose best result is turned into a
 * frame record.
 */
#include "libraries/GuitarLib.h"

#include "foundation/Errors.h"
#include "model/ChunkStream.h"
#include "model/GuitarFrameArray.h"
#include "model/KindRegistry.h"
#include "notation/ChordLib.h"
#include "notation/FontArray.h"
#include "notation/FontChoices.h"
#include "notation/GuitarFrame.h"
#include "platform/File.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kFramesTag = ChunkTag("ARRY");

struct TBuiltInTuning
{
    const char* name;
    std::vector<uint8_t> pitches; // highest string first
};
// Frames refer to a tuning by its position, so the order of the rows matters. Row 0 fills slot 0,
// the tuning BuildStandardFrames works on.
const TBuiltInTuning kTuningTable[CGuitarLib::kBuiltInTunings] = {
    {"Guitar", {76, 71, 67, 62, 57, 52}},
    {"Guitar Drop D", {76, 71, 67, 62, 57, 50}},
    {"Guitar Open G", {74, 71, 67, 62, 55, 52}},
    {"Guitar Open D", {74, 69, 66, 62, 57, 50}},
    {"Bass Guitar", {55, 50, 45, 40}},
    {"Bass Guitar 5 String", {55, 50, 45, 40, 35}},
    {"Bass Guitar 6 String", {59, 55, 50, 45, 40, 35}},
    {"Banjo", {74, 71, 67, 62}},
    {"Banjo G Modal Tuning", {74, 72, 67, 62}},
    {"Banjo Double C Tuning", {74, 72, 67, 60}},
    {"Lute", {76, 71, 66, 62, 57, 52}},
    {"Dobro", {74, 71, 67, 62, 59, 55}},
    {"Mandolin", {76, 69, 62, 55}},
};

// Indexed by root code. Sharps and flats have codes of their own: C# is 1 and Db is 2, though both
// sound the same pitch class, so a search for one does not find frames of the other.
const char* const kRootNames[CGuitarFrame::kRootCodeCount] = {
    "C", "C#", "Db", "D", "D#", "Eb", "E", "F", "F#", "Gb", "G", "G#", "Ab", "A", "A#", "Bb", "B"};
// The position is the suffix type stored in a frame. kSuffixIntervals, UsesSpelling and the cases
// of MakeFrameName rely on the same numbering, so a change of order here has to be made in all of
// them.
const char* const kSuffixNames[CGuitarLib::kSuffixTypes] = {
    "major",   "minor",   "sus 2", "sus 4", "6",   "minor 6", "7",
    "minor 7", "major 7", "9",     "add 9", "aug", "dim"};
// The pitch classes of each suffix type over the root.
const std::vector<int> kSuffixIntervals[CGuitarLib::kSuffixTypes] = {
    {0, 4, 7},    {0, 3, 7},     {0, 2, 7},     {0, 5, 7},     {0, 4, 7, 9},
    {0, 3, 7, 9}, {0, 4, 7, 10}, {0, 3, 7, 10}, {0, 4, 7, 11}, {0, 2, 4, 7, 10},
    {0, 2, 4, 7}, {0, 4, 8},     {0, 3, 6}};
// The spelling lists of the frame dialog's combo boxes: major, minor, diminished, augmented.
const std::vector<const char*> kSpellings[4] = {
    {"MAJ", "Maj", "maj", "MA", "ma", "M", ""},
    {"min", "mi", "m", "-"},
    {"Dim", "dim", "o"},
    {"Aug", "aug", "+"},
};
constexpr int kLetterPitch[7] = {0, 2, 4, 5, 7, 9, 11};

// Takes the letter and accidental of a root code from the chord library and gives a pitch class
// from 0 to 11. Accidental 1 raises by a semitone and 2 lowers by one. The added 12 keeps the
// remainder from going negative: letter 0 lowered gives (0 - 1 + 12) % 12 = 11.
int RootPitchClass(int code)
{
    int letter = 0;
    int accidental = 0;
    GetChordLib().GetPaneChoice(code, letter, accidental);
    const int shift = accidental == 1 ? 1 : accidental == 2 ? -1 : 0;
    return (kLetterPitch[std::clamp(letter, 0, 6)] + shift + 12) % 12;
}

} // namespace

CGuitarLib::CGuitarLib() : m_frameFont{gTextFont.font, kNameFontSize, 0, 0}
{
    SetTag(ChunkTag("ZNGU"));
    m_version = kVersion;
    // The frame array has to be in place before AppendEntry below, since the frames are read and
    // written as a chunk of this array.
    SetEntries(std::make_unique<CGuitarFrameArray>());
    CreateFontTable();
    unsigned char record[CGuitarFrame::kLength] = {};
    // GetFrame refuses records shorter than kLength, so the length is filled in before the item is
    // constructed over the zeroed bytes.
    reinterpret_cast<TScoreItemRec*>(record)->length = CGuitarFrame::kLength;
    ConstructItemOfKind(CGuitarFrame::kKind, record)->Clear();
    AppendEntry(record);
    AddBuiltInTunings();
}

// Overwrites the first 13 slots and sets the count to 13. The remaining slots keep their contents
// but are out of reach of GetTuning.
void CGuitarLib::AddBuiltInTunings()
{
    m_tuningCount = kBuiltInTunings;
    for (int n = 0; n < kBuiltInTunings; ++n) {
        TTuning& tuning = m_tunings[n];
        // Clearing the slot first leaves zeros in the pitches beyond the string count and in the
        // reserved byte, both of which are written to the file.
        tuning = TTuning{};
        tuning.stringCount = uint8_t(kTuningTable[n].pitches.size());
        std::copy(kTuningTable[n].pitches.begin(), kTuningTable[n].pitches.end(), tuning.pitches);
        std::snprintf(tuning.name, sizeof tuning.name, "%s", kTuningTable[n].name);
    }
}

// The new library is not bare: its constructor has already put in one cleared frame and the
// built-in tunings.
std::unique_ptr<CLibrary> CGuitarLib::NewEmpty() const
{
    return std::make_unique<CGuitarLib>();
}

// The cast is unchecked, so other must be a CGuitarLib, such as one from NewEmpty. A field added
// to the class has to be added here too, or copies keep the constructor's value.
void CGuitarLib::CopyFieldsTo(CLibrary& other) const
{
    CLibrary::CopyFieldsTo(other);
    auto& target = static_cast<CGuitarLib&>(other);
    target.m_frameFont = m_frameFont;
    target.m_format = m_format;
    std::memcpy(target.m_spellings, m_spellings, sizeof m_spellings);
    target.m_reserved = m_reserved;
    target.m_tuningCount = m_tuningCount;
    std::memcpy(target.m_tunings, m_tunings, sizeof m_tunings);
}

// ---- the file ----------------------------------------------------------------------------------

void CGuitarLib::ReadHeader(CFile& file)
{
    // The reads must follow the order of WriteHeader exactly. Everything after the tag and version
    // goes into locals first and reaches the members only at the end, so a header refused halfway
    // leaves the font, spellings and tunings as they were.
    CChunkStream stream;
    stream.SetFile(&file);
    m_tag = stream.ReadTag();
    m_version = stream.ReadShort();
    if (m_tag != ChunkTag("ZNGU"))
        return; // the caller refuses another kind
    TFontSpec font;
    stream.ReadFontSpec(&font);
    // A format above 256 is refused; a lower one is accepted and kept, so it is written back
    // unchanged.
    const int16_t format = stream.ReadShort();
    if (format > kFormat)
        RaiseError(kErrCancelled);
    uint8_t spellings[4];
    stream.ReadBytes(spellings, 4);
    const int16_t reserved = stream.ReadShort();
    const int16_t count = stream.ReadShort();
    // Checked before the loop, because the count decides how many of the 16 local slots are
    // filled.
    if (count < 0 || count > kMaxTunings)
        RaiseError(kErrBadFormat);
    TTuning tunings[kMaxTunings] = {};
    for (int n = 0; n < count; ++n) {
        TTuning& tuning = tunings[n];
        tuning.stringCount = stream.ReadByte();
        tuning.reserved = stream.ReadByte();
        stream.ReadBytes(tuning.pitches, TTuning::kMaxStrings);
        stream.ReadBytes(tuning.name, sizeof tuning.name);
        // The name comes from the file as 32 raw bytes and may lack a terminator, so the last byte
        // is forced to zero.
        tuning.name[sizeof tuning.name - 1] = '\0';
        if (tuning.stringCount < 1 || tuning.stringCount > TTuning::kMaxStrings)
            RaiseError(kErrBadFormat);
    }
    // MakeFrameName uses these values as indexes without a check of its own. The lists have 7, 4,
    // 3 and 3 spellings, so a minor spelling of 4 is refused here.
    for (int type = 0; type < 4; ++type)
        if (spellings[type] >= kSpellings[type].size())
            RaiseError(kErrBadFormat);
    m_frameFont = font;
    m_format = format;
    std::memcpy(m_spellings, spellings, sizeof m_spellings);
    m_reserved = reserved;
    m_tuningCount = count;
    std::memcpy(m_tunings, tunings, sizeof m_tunings);
}

// Mirrors ReadHeader. Only the tunings in use are written, each as 50 bytes: 1 for the string
// count, 1 reserved, 16 pitches and 32 for the name.
void CGuitarLib::WriteHeader(CFile& file)
{
    CChunkStream stream;
    stream.SetFile(&file);
    stream.WriteTag(m_tag);
    stream.WriteShort(m_version);
    stream.WriteFontSpec(&m_frameFont);
    stream.WriteShort(m_format);
    stream.WriteBytes(m_spellings, 4);
    stream.WriteShort(m_reserved);
    stream.WriteShort(m_tuningCount);
    for (int n = 0; n < m_tuningCount; ++n) {
        const TTuning& tuning = m_tunings[n];
        stream.WriteByte(tuning.stringCount);
        stream.WriteByte(tuning.reserved);
        stream.WriteBytes(tuning.pitches, TTuning::kMaxStrings);
        stream.WriteBytes(tuning.name, sizeof tuning.name);
    }
    // WriteEntries opens a stream of its own on the same file, so the header has to be written out
    // before that begins.
    stream.Flush();
}

void CGuitarLib::ReadEntries(CFile& file)
{
    CChunkStream stream;
    stream.SetFile(&file);
    // The tag must be the one WriteEntries passes, or the chunk cannot be matched.
    m_entries->ReadChunk(stream, kFramesTag);
}

void CGuitarLib::WriteEntries(CFile& file)
{
    CChunkStream stream;
    stream.SetFile(&file);
    m_entries->WriteChunk(stream, kFramesTag);
    stream.Flush();
}

// One missing or short record is enough to refuse the whole set of frames.
void CGuitarLib::CheckEntries()
{
    for (int n = 0; n < GetCount(); ++n) {
        const CGuitarFrame* frame = GetFrame(n);
        if (!frame || frame->Header().length < CGuitarFrame::kLength)
            RaiseError(kErrBadFormat);
    }
}

bool CGuitarLib::LoadFile(TLibraryFile& file)
{
    if (!CLibrary::LoadFile(file))
        return false;
    // This has to follow the base load, since a mask needs both the frets and the tunings just
    // read. A frame whose tuning number is not in the library keeps the mask it had in the file.
    for (int n = 0; n < GetCount(); ++n) {
        CGuitarFrame& frame = *GetFrame(n);
        frame.Rec().nameOnly = 0;
        frame.Rec().hideName = 0;
        ComputeFrameMask(frame);
    }
    return true;
}

void CGuitarLib::RemapFonts(bool rebuild)
{
    // The global flag is seen by the font mapping below, so it is set just for this call and put
    // back afterwards. On a rebuild the table is emptied first and then filled from the frame
    // font.
    const bool saved = gFontsForSaving;
    gFontsForSaving = rebuild;
    if (rebuild)
        m_fonts->RemoveAll();
    m_fonts->MapToSystemFont(m_frameFont.font);
    gFontsForSaving = saved;
}

// ---- frames ------------------------------------------------------------------------------------

CGuitarFrame* CGuitarLib::GetFrame(int index) const
{
    auto* item = static_cast<CScoreItem*>(GetEntry(index));
    // The length is tested before the cast, so callers get null instead of a frame whose fields
    // would run past its record.
    if (!item || item->Header().length < CGuitarFrame::kLength)
        return nullptr;
    return &item->As<CGuitarFrame>();
}

// Gives the first match in library order, so a later duplicate is not found. The bass must match
// as well: the standard frames store the root as their bass, and a plain chord is looked up with
// the same code for both.
const CGuitarFrame* CGuitarLib::FindFrame(uint8_t root, uint8_t suffix, uint8_t bass,
                                          uint8_t tuning) const
{
    for (int n = 0; n < GetCount(); ++n) {
        const CGuitarFrame* frame = GetFrame(n);
        if (frame && frame->Rec().root == root && frame->Rec().suffix == suffix &&
            frame->Rec().bass == bass && frame->Rec().tuning == tuning)
            return frame;
    }
    return nullptr;
}

// A value of -1 matches everything in its field. With root 0, bass -1, suffix -1 and tuning 0 it
// counts all the C frames on the first tuning.
int CGuitarLib::CountFrames(int root, int bass, int suffix, int tuning) const
{
    int count = 0;
    for (int n = 0; n < GetCount(); ++n) {
        const CGuitarFrame* frame = GetFrame(n);
        if (frame && (root == -1 || frame->Rec().root == root) &&
            (bass == -1 || frame->Rec().bass == bass) &&
            (suffix == -1 || frame->Rec().suffix == suffix) &&
            (tuning == -1 || frame->Rec().tuning == tuning))
            ++count;
    }
    return count;
}

int CGuitarLib::GetSpelling(int type) const
{
    return type >= 0 && type < 4 ? m_spellings[type] : 0;
}

// Values out of range are ignored, which keeps each stored spelling a valid index into its list.
void CGuitarLib::SetSpelling(int type, int index)
{
    if (type >= 0 && type < 4 && index >= 0 && index < int(kSpellings[type].size()))
        m_spellings[type] = uint8_t(index);
}

const std::vector<const char*>& CGuitarLib::GetSpellingTexts(int type)
{
    // Clamping means there is a list to refer to for any type: -1 gets the major list and 9 the
    // augmented one.
    return kSpellings[std::clamp(type, 0, 3)];
}

// The numbers are positions in kSuffixNames: 1, 5 and 7 are minor, minor 6 and minor 7, 11 is aug
// and 12 is dim. Plain major is left out because its name is the root alone.
bool CGuitarLib::UsesSpelling(int suffix, int type)
{
    switch (type) {
    case 0:
        return suffix == 8; // major 7
    case 1:
        return suffix == 1 || suffix == 5 || suffix == 7;
    case 2:
        return suffix == 12;
    case 3:
        return suffix == 11;
    default:
        return false;
    }
}

// Cuts out the old spelling and puts the chosen one in its place, keeping the text on both sides.
// For "Cm7", type 1 and index 0, the search starts at 1, finds "m" there, and the result is "C" +
// "min" + "7". A name without any known spelling comes back unchanged.
std::string CGuitarLib::RespellName(const std::string& name, int type, int index)
{
    const std::vector<const char*>& texts = GetSpellingTexts(type);
    if (index < 0 || index >= int(texts.size()))
        return name;
    // The root's letter and accidental come first; the quality follows them.
    std::size_t start = name.empty() ? 0 : 1;
    // Skips the accidental, so that the "b" of "Bb" counts as part of the root.
    if (start < name.size() && (name[start] == '#' || name[start] == 'b'))
        ++start;
    std::size_t found = std::string::npos, length = 0;
    for (const char* text : texts) {
        const std::size_t size = std::strlen(text);
        // Only a longer spelling can replace one already found. In "Cmin" the match is "min" and
        // not "m", which would leave a stray "in" behind the new spelling.
        if (size <= length)
            continue; // an empty spelling is found everywhere and names nothing
        const std::size_t at = name.find(text, start);
        if (at != std::string::npos) {
            found = at;
            length = size;
        }
    }
    if (found == std::string::npos)
        return name;
    return name.substr(0, found) + texts[std::size_t(index)] + name.substr(found + length);
}

void CGuitarLib::Respell(int type, int index)
{
    // SetSpelling ignores bad values silently, so they are tested here too; otherwise the library
    // would be marked modified for nothing.
    if (type < 0 || type >= 4 || index < 0 || index >= int(kSpellings[type].size()))
        return;
    SetSpelling(type, index);
    for (int n = 0; n < GetCount(); ++n)
        if (CGuitarFrame* frame = GetFrame(n); frame && UsesSpelling(frame->Rec().suffix, type))
            frame->SetSuffix(RespellName(frame->GetSuffix(), type, index).c_str());
    SetModified(true);
}

// Slots past the count give null even when they hold old data. The pointer leads into this
// library, so its contents change when another header is read.
const TTuning* CGuitarLib::GetTuning(int index) const
{
    return index >= 0 && index < m_tuningCount ? &m_tunings[index] : nullptr;
}

// Collects the pitches of the strings that sound and has the chord library turn them into a mask
// relative to the root. Without a known tuning the frame is left untouched.
void CGuitarLib::ComputeFrameMask(CGuitarFrame& frame) const
{
    const TTuning* tuning = GetTuning(frame.Rec().tuning);
    if (!tuning)
        return;
    // The limit keeps the local pitch array from overflowing, as a tuning may have up to 16
    // strings.
    const int strings = std::min<int>(tuning->stringCount, CGuitarFrame::kMaxStrings);
    uint8_t pitches[CGuitarFrame::kMaxStrings];
    int count = 0;
    for (int p = 0; p < strings; ++p) {
        // Tunings run from the highest string down and frets from the lowest up, so the index is
        // reversed: with six strings, pitch 0 goes with fret 5. A muted string is below zero once
        // the bias is taken off.
        const int fret = frame.Rec().frets[strings - 1 - p] - CGuitarFrame::kFretBias;
        if (fret < 0)
            continue;
        // A fretted string sounds at its fret above the frame's first fret.
        const int sounding = fret == 0 ? 0 : fret + frame.Rec().firstFret;
        // An open string ignores the first fret. A string of pitch 52 held at grid fret 1 with
        // first fret 4 sounds 52 + 1 + 4 = 57. The cap of 127 is the highest MIDI note.
        pitches[count++] = uint8_t(std::min(tuning->pitches[p] + sounding, 127));
    }
    const int root = RootPitchClass(frame.Rec().root);
    frame.Rec().carried = int16_t(GetChordLib().MakePitchMask(root, pitches, count));
}

// ---- names and the standard frames -------------------------------------------------------------

const char* CGuitarLib::GetSuffixTypeName(int suffix)
{
    // A number out of range gives an empty text, not null, so the result can go straight into a
    // string, as MakeFrameName does.
    return suffix >= 0 && suffix < kSuffixTypes ? kSuffixNames[suffix] : "";
}

const char* CGuitarLib::GetRootName(int root)
{
    return root >= 0 && root < CGuitarFrame::kRootCodeCount ? kRootNames[root] : "";
}

// Types 4, 6 and 9 take the default case, since their list texts "6", "7" and "9" are already what
// a chord name needs; the others have a written form of their own. With the first minor spelling,
// root 0, suffix 7 and bass 10 give "Cmin7/G".
std::string CGuitarLib::MakeFrameName(int root, int suffix, int bass) const
{
    const std::string major = kSpellings[0][m_spellings[0]];
    const std::string minor = kSpellings[1][m_spellings[1]];
    const std::string diminished = kSpellings[2][m_spellings[2]];
    const std::string augmented = kSpellings[3][m_spellings[3]];
    std::string text;
    switch (suffix) {
    case 0:
        break;
    case 1:
        text = minor;
        break;
    case 2:
        text = "sus2";
        break;
    case 3:
        text = "sus4";
        break;
    case 5:
        text = minor + "6";
        break;
    case 7:
        text = minor + "7";
        break;
    case 8:
        text = major + "7";
        break;
    case 10:
        text = "add9";
        break;
    case 11:
        text = augmented;
        break;
    case 12:
        text = diminished;
        break;
    default:
        text = GetSuffixTypeName(suffix);
        break;
    }
    std::string name = GetRootName(root) + text;
    // Codes are compared, not pitches, so C# over Db still gets its slash.
    if (bass != root)
        name += std::string("/") + GetRootName(bass);
    return name;
}

namespace {

// A fingering search over one tuning: strings from the lowest-sounding up.
struct TFingering
{
    std::array<int, CGuitarFrame::kMaxStrings> frets{}; // -1 muted, else the absolute fret
    int sounding = 0;
    bool complete = false;
};

// The caller fills in open, chord and root, then sets a fret window and calls Search(0) for each
// window. The best fingering is kept from one window to the next, so each chord needs a fresh
// object.
struct TFingeringSearch
{
    std::vector<int> open;  // open pitch of each string, lowest-sounding first
    std::vector<int> chord; // pitch classes of the chord
    int root = 0;           // pitch class
    int low = 0;            // lowest fret of the window (0: frets 0-4 with open strings)
    int high = 0;
    TFingering best;
    bool found = false;
    // Search fills one string per level; Consider may read it only once every string has been set.
    std::array<int, CGuitarFrame::kMaxStrings> current{};

    bool InChord(int pitch) const
    {
        return std::find(chord.begin(), chord.end(), pitch % 12) != chord.end();
    }

    // Judges one full assignment and keeps it if it beats the best so far. It must have the root
    // as its lowest note, no muted string above that one, at least three strings sounding, the
    // needed chord notes and no more than four fingers.
    void Consider()
    {
        const int strings = int(open.size());
        int first = 0;
        while (first < strings && current[std::size_t(first)] < 0)
            ++first;
        if (first == strings ||
            (open[std::size_t(first)] + current[std::size_t(first)]) % 12 != root)
            return;
        for (int s = first; s < strings; ++s)
            if (current[std::size_t(s)] < 0)
                return; // the strings above the lowest sounding one all sound
        const int sounding = strings - first;
        if (sounding < 3)
            return;
        std::vector<bool> covered(12, false);
        // Stays 99 when only open strings sound, a value no fret of the search reaches, so the
        // count at the lowest fret below is then zero.
        int minFret = 99;
        for (int s = first; s < strings; ++s) {
            const int fret = current[std::size_t(s)];
            covered[std::size_t((open[std::size_t(s)] + fret) % 12)] = true;
            if (fret > 0)
                minFret = std::min(minFret, fret);
        }
        bool complete = true;
        for (int pitchClass : chord) {
            if (covered[std::size_t(pitchClass)])
                continue;
            // the fifth may be left out of a chord of four or more notes
            if (chord.size() >= 4 && (pitchClass - root + 12) % 12 == 7) {
                complete = false;
                continue;
            }
            return;
        }
        // Fingers: a barre at the lowest fret takes one finger when it covers what lies under it.
        int fretted = 0;
        int atMin = 0;
        int firstAtMin = -1;
        int lastAtMin = -1;
        for (int s = first; s < strings; ++s) {
            const int fret = current[std::size_t(s)];
            if (fret > 0)
                ++fretted;
            if (fret == minFret) {
                ++atMin;
                if (firstAtMin < 0)
                    firstAtMin = s;
                lastAtMin = s;
            }
        }
        int fingers = fretted;
        // For frets 1 3 3 2 1 1 six strings are fretted, three of them at fret 1, and nothing
        // between those lies lower: 6 - 3 + 1 = 4 fingers, which passes. An open string between
        // the ends rules out the barre.
        if (atMin >= 2) {
            bool barre = true;
            for (int s = firstAtMin; s <= lastAtMin; ++s)
                barre = barre && current[std::size_t(s)] >= minFret;
            if (barre)
                fingers = fretted - atMin + 1;
        }
        if (fingers > 4)
            return;
        // A complete chord beats one without its fifth; between equals, more sounding strings win.
        // A tie keeps the earlier find, which favours lower windows.
        const bool better = !found || (complete && !best.complete) ||
                            (complete == best.complete && sounding > best.sounding);
        if (!better)
            return;
        found = true;
        best.sounding = sounding;
        best.complete = complete;
        for (int s = 0; s < strings; ++s)
            best.frets[std::size_t(s)] = current[std::size_t(s)];
    }

    // Tries each string muted and then at every fret of the window that gives a chord note, going
    // one string deeper each time. No undo is needed, because each level overwrites its own entry
    // before going on.
    void Search(int s)
    {
        if (s == int(open.size())) {
            Consider();
            return;
        }
        current[std::size_t(s)] = -1;
        Search(s + 1);
        for (int fret = low; fret <= high; ++fret) {
            if (fret == 0 && low != 0)
                continue;
            if (!InChord(open[std::size_t(s)] + fret))
                continue;
            current[std::size_t(s)] = fret;
            Search(s + 1);
        }
    }
};

} // namespace

bool CGuitarLib::BuildStandardFrames()
{
    const TTuning& tuning = m_tunings[0];
    const int strings = tuning.stringCount;
    // The old frames go first, so when AppendEntry fails later the library holds only the standard
    // frames made up to then.
    m_entries->RemoveAll();
    for (int root = 0; root < CGuitarFrame::kRootCodeCount; ++root) {
        const int rootClass = RootPitchClass(root);
        for (int suffix = 0; suffix < kSuffixTypes; ++suffix) {
            TFingeringSearch search;
            // Turns the tuning round, since the search and the frame's frets both run from the
            // lowest string up.
            for (int s = 0; s < strings; ++s)
                search.open.push_back(tuning.pitches[strings - 1 - s]);
            // For D minor the root class is 2 and the intervals 0, 3, 7 give the classes 2, 5 and
            // 9.
            for (int interval : kSuffixIntervals[suffix])
                search.chord.push_back((rootClass + interval) % 12);
            search.root = rootClass;
            for (int low = 0; low <= 12; ++low) {
                search.low = low;
                // The first window is frets 0 to 4 with open strings; the next ones span four
                // frets, from 1-4 up to 12-15.
                search.high = low == 0 ? 4 : low + 3;
                search.Search(0);
                // A window is searched to its end before this test. The climb stops at the first
                // one that leaves a complete chord on four or more strings; failing that, the best
                // of all windows is used.
                if (search.found && search.best.sounding >= 4 && search.best.complete)
                    break;
            }
            // A chord without a playable fingering gets no frame, so there may be fewer than 17 x
            // 13 frames.
            if (!search.found)
                continue;
            unsigned char record[CGuitarFrame::kLength] = {};
            reinterpret_cast<TScoreItemRec*>(record)->length = CGuitarFrame::kLength;
            CScoreItem* item = ConstructItemOfKind(CGuitarFrame::kKind, record);
            item->Clear();
            CGuitarFrame& frame = item->As<CGuitarFrame>();
            TGuitarFrameRec& rec = frame.Rec();
            rec.root = uint8_t(root);
            rec.suffix = uint8_t(suffix);
            rec.bass = uint8_t(root);
            rec.tuning = 0;
            rec.stringCount = uint8_t(strings);
            int minFret = 99;
            int maxFret = 0;
            for (int s = 0; s < strings; ++s) {
                const int fret = search.best.frets[std::size_t(s)];
                if (fret > 0) {
                    minFret = std::min(minFret, fret);
                    maxFret = std::max(maxFret, fret);
                }
            }
            // The grid starts at the nut while the chord fits the first four frets.
            const int firstFret = maxFret <= 4 ? 0 : minFret - 1;
            int highest = 0;
            for (int s = 0; s < strings; ++s) {
                const int fret = search.best.frets[std::size_t(s)];
                // Frets 5 7 7 6 5 5 reach beyond fret 4, so the first fret is 4 and they are shown
                // as 1 3 3 2 1 1. Muted (-1) and open (0) strings are not shifted;
                // ComputeFrameMask reverses the shift for the rest.
                const int shown = fret <= 0 ? fret : fret - firstFret;
                rec.frets[s] = uint8_t(shown + CGuitarFrame::kFretBias);
                highest = std::max(highest, shown);
            }
            rec.firstFret = uint8_t(firstFret);
            rec.fretCount = uint8_t(std::max(highest, 4));
            // A barre over the strings held at the lowest fret, when it covers them all.
            int first = -1;
            int last = -1;
            for (int s = 0; s < strings; ++s)
                if (search.best.frets[std::size_t(s)] == minFret) {
                    if (first < 0)
                        first = s;
                    last = s;
                }
            bool barre = first >= 0 && last > first;
            // A muted or open string between the two ends lies below the lowest fret and cancels
            // the barre.
            for (int s = first; barre && s <= last; ++s)
                barre = search.best.frets[std::size_t(s)] >= minFret;
            if (barre) {
                // The barre is marked at its two end strings, with the fret as counted in the
                // grid: 5 - 4 = 1 in the example above.
                rec.barres[first] = uint8_t(minFret - firstFret);
                rec.barres[last] = uint8_t(minFret - firstFret);
            }
            frame.SetSuffix(MakeFrameName(root, suffix, root).c_str());
            // The mask depends on the root, tuning, frets and first fret, so it comes after all of
            // them and before the record is appended.
            ComputeFrameMask(frame);
            if (!AppendEntry(record))
                return false;
        }
    }
    return true;
}
