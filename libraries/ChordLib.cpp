/*
 * Holds chord suffixes, uses them to name a set of notes, and draws chord symbols from them.
 * MakeMask turns notes into a mask of intervals above a root, the lookups compare it with each
 * suffix's chord type, and DrawSymbol finds its suffix by the same kind of mask. Element texts,
 * and with them glyph tests, rises and fonts, depend on the current style choices, so a changed
 * choice has to be carried into the stored parts. Measuring and drawing go through gCurrentArtist,
 * whose selected font is shared state that the helpers change as they run.
 */
#include "libraries/ChordLib.h"

#include "foundation/ByteOrder.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "libraries/Suffix.h"
#include "model/ChunkStream.h"
#include "model/ItemArray.h"
#include "model/KindRegistry.h"
#include "model/StdArray.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontArray.h"
#include "notation/FontChoices.h"
#include "notation/FontMetrics.h"
#include "platform/File.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kStrFirstElement = 12000; // + code, for the codes 4-31
constexpr int kStrNoteLetters = 3000;   // "C" .. "B"
constexpr int kStrSolfege = 3007;       // "do" .. "si"
constexpr int16_t kRootFontSize = 14;
constexpr int16_t kAccidentalFontSize = 16;
constexpr int kSharpGlyph = 33;
constexpr int kFlatGlyph = 34;
constexpr int kNaturalGlyph = 35;
constexpr int kMinusGlyph = 200;
constexpr int kDegreeGlyph = 237;
constexpr int kHalfDiminishedGlyph = 238;
constexpr int kTriangleGlyph = 239;

// Root pitch classes spelled as in C major: letter and accidental (1 sharp, 2 flat).
constexpr int kSpelling[12][2] = {{0, 0}, {0, 1}, {1, 0}, {2, 2}, {2, 0}, {3, 0},
                                  {3, 1}, {4, 0}, {4, 1}, {5, 0}, {6, 2}, {6, 0}};

// The character mappings applied to every element text.
int MapChar(unsigned char c)
{
    switch (c) {
    case '-':
        return kMinusGlyph;
    case 0xB0:
        return kDegreeGlyph;
    case 0xF8:
    case '~':
        return kHalfDiminishedGlyph;
    case '^':
        return kTriangleGlyph;
    default:
        return c;
    }
}

int FirstChar(const std::string& text)
{
    // The cast matters: glyph codes such as 200 and 239 lie above 127 and would come out negative
    // where char is signed, so that no comparison with the glyph constants would match.
    return text.empty() ? 0 : static_cast<unsigned char>(text[0]);
}

bool IsAccidentalChar(int c)
{
    return c == kSharpGlyph || c == kFlatGlyph || c == kNaturalGlyph;
}

} // namespace

// A new library is never empty: it starts with a major triad (60, 64, 67 over root 60) that has no
// name parts. The glyph and text fonts are taken from the global fonts, so those must be set up
// before a library is made.
CChordLib::CChordLib()
    : m_rootFont{-1, kRootFontSize, 0, 0}, m_accidentalFont{-1, kAccidentalFontSize, 0, 0}
{
    SetTag(ChunkTag("ZCSL"));
    SetEntries(std::make_unique<CItemArray>());
    CreateFontTable();
    m_rootFont.font = gTextFont.font;
    m_accidentalFont.font = gMusicFont.font;
    unsigned char record[CSuffix::kHeadLength];
    NewSuffix(record);
    const uint8_t triad[3] = {60, 64, 67};
    reinterpret_cast<CSuffix*>(record)->SetNotes(60, 3, triad);
    AppendEntry(record);
}

std::unique_ptr<CLibrary> CChordLib::NewEmpty() const
{
    return std::make_unique<CChordLib>();
}

// The cast is unchecked, so the other library must be a CChordLib, as the one from NewEmpty is. A
// field added to the class has to be added here too, or the copy keeps its starting value.
void CChordLib::CopyFieldsTo(CLibrary& other) const
{
    CLibrary::CopyFieldsTo(other);
    auto& target = static_cast<CChordLib&>(other);
    target.m_rootFont = m_rootFont;
    target.m_accidentalFont = m_accidentalFont;
    target.m_option1 = m_option1;
    target.m_option2 = m_option2;
    std::memcpy(target.m_styles, m_styles, sizeof m_styles);
    std::memcpy(target.m_reserved, m_reserved, sizeof m_reserved);
    target.m_noteNameStyle = m_noteNameStyle;
    target.m_openWithNotes = m_openWithNotes;
    target.m_paletteRelayout = m_paletteRelayout;
}

// The buffer must have room for at least kHeadLength bytes. Length and kind are filled in before
// the item is constructed in place, and the length is set again afterwards so that it holds
// whatever the construction leaves there.
void CChordLib::NewSuffix(void* buffer)
{
    std::memset(buffer, 0, CSuffix::kHeadLength);
    auto* rec = static_cast<TScoreItemRec*>(buffer);
    rec->length = CSuffix::kHeadLength;
    rec->kind = CSuffix::kKind;
    ConstructItemOfKind(CSuffix::kKind, buffer);
    rec->length = CSuffix::kHeadLength;
}

CSuffix* CChordLib::GetSuffix(int index) const
{
    return static_cast<CSuffix*>(GetEntry(index));
}

// ---- the file ----------------------------------------------------------------------------------

void CChordLib::ReadHeader(CFile& file)
{
    CLibrary::ReadHeader(file);
    unsigned char header[kHeaderSize];
    CStdArray::ReadFileBytes(file, header, kHeaderSize);
    const auto font = [](const unsigned char* p) {
        return TFontSpec{int16_t(ReadLittleU16(p)), int16_t(ReadLittleU16(p + 2)), p[4], p[5]};
    };
    m_rootFont = font(header);
    m_accidentalFont = font(header + 6);
    m_option1 = header[12];
    m_option2 = header[13];
    std::memcpy(m_styles, header + 14, kStyleTypes);
    std::memcpy(m_reserved, header + 18, sizeof m_reserved);
}

// Must mirror ReadHeader byte for byte. The 16-bit fields are split by hand, low byte first, so
// that the file depends neither on the machine's byte order nor on how TFontSpec is laid out in
// memory.
void CChordLib::WriteHeader(CFile& file)
{
    CLibrary::WriteHeader(file);
    unsigned char header[kHeaderSize];
    const auto font = [](unsigned char* p, const TFontSpec& spec) {
        p[0] = uint8_t(uint16_t(spec.font) & 0xFF);
        p[1] = uint8_t(uint16_t(spec.font) >> 8);
        p[2] = uint8_t(uint16_t(spec.size) & 0xFF);
        p[3] = uint8_t(uint16_t(spec.size) >> 8);
        p[4] = spec.style;
        p[5] = spec.pad;
    };
    font(header, m_rootFont);
    font(header + 6, m_accidentalFont);
    header[12] = m_option1;
    header[13] = m_option2;
    std::memcpy(header + 14, m_styles, kStyleTypes);
    std::memcpy(header + 18, m_reserved, sizeof m_reserved);
    file.Write(header, kHeaderSize);
}

void CChordLib::CheckEntries()
{
    // Every suffix's parts must lie inside its record, its intervals inside their table, and its
    // style choices inside their menus.
    for (int n = 0; n < GetCount(); ++n) {
        const CSuffix* suffix = GetSuffix(n);
        if (!suffix || suffix->Header().kind != CSuffix::kKind || !suffix->HasSoundParts())
            RaiseError(kErrBadFormat);
    }
    // A choice is an index into its list, so it must be below the list's size: the first list has
    // seven texts and accepts 0 to 6. SetStyleChoice keeps the same limit.
    for (int type = 0; type < kStyleTypes; ++type)
        if (m_styles[type] >= GetStyleTexts(type).size())
            RaiseError(kErrBadFormat);
}

// Works in two passes. The first sends the font of the root, the accidentals and each part through
// the font table, which is emptied beforehand when rebuilding. The second puts the music font on
// the accidentals and on the parts that show a glyph; it has to come last, or the mapping would
// have the final word on those fonts.
void CChordLib::RemapFonts(bool rebuild)
{
    const bool saved = gFontsForSaving;
    gFontsForSaving = rebuild;
    if (rebuild)
        m_fonts->RemoveAll();
    m_fonts->MapToSystemFont(m_rootFont.font);
    m_fonts->MapToSystemFont(m_accidentalFont.font);
    for (int n = 0; n < GetCount(); ++n) {
        CSuffix& suffix = *GetSuffix(n);
        for (int i = 0; i < suffix.GetPartCount(); ++i)
            m_fonts->MapToSystemFont(suffix.GetPart(i)->font.font);
    }
    // The flag is global, so the caller's value is put back as soon as the mapping is done.
    gFontsForSaving = saved;
    m_accidentalFont.font = gMusicFont.font;
    for (int n = 0; n < GetCount(); ++n) {
        CSuffix& suffix = *GetSuffix(n);
        for (int i = 0; i < suffix.GetPartCount(); ++i) {
            // Whether an element is a glyph follows from the style choices: element 0 is one while
            // its text is "^" but not while it is "MAJ".
            TSuffixPart& part = *suffix.GetPart(i);
            if (IsGlyphElement(part.element))
                part.font.font = gMusicFont.font;
        }
    }
}

void CChordLib::LoadInitial(TLibraryFile& file, const char* name)
{
    OpenByName(file, name);
    if (m_paletteRelayout)
        m_paletteRelayout();
}

// ---- identity and lookup -----------------------------------------------------------------------

uint16_t CChordLib::MakeMask(int root, const uint8_t* notes, int count)
{
    const int n = std::min(count, 12);
    if (n <= 0 || !notes)
        return 0;
    // Brings a negative root into 0 to 11 as well: -1 becomes 11. The 144 added below, a multiple
    // of 12, then keeps the left side of the remainder positive, since a note minus the root is at
    // least -11.
    root = ((root % 12) + 12) % 12;
    unsigned mask = 0;
    for (int i = 0; i < n; ++i)
        mask |= 1u << ((notes[i] - root + 144) % 12);
    if (notes[0] % 12 == notes[n - 1] % 12)
        mask |= 0x1000;
    return uint16_t(mask);
}

uint16_t CChordLib::MakePitchMask(int rootPitch, const uint8_t* notes, int count) const
{
    return MakeMask(rootPitch, notes, count);
}

// The first match wins, so when two suffixes have the same chord type, their order in the library
// decides which is found.
int CChordLib::FindChordIndex(uint16_t mask) const
{
    for (int n = 0; n < GetCount(); ++n)
        if (GetSuffix(n)->GetChordType() == mask)
            return n;
    return -1;
}

const CSuffix* CChordLib::FindChord(uint16_t mask) const
{
    const int index = FindChordIndex(mask);
    return index < 0 ? nullptr : GetSuffix(index);
}

int CChordLib::FindChordForRoot(int root, const uint8_t* notes, int count) const
{
    return FindChordIndex(MakeMask(root, notes, count));
}

int CChordLib::FindChordForNotes(const uint8_t* notes, int count) const
{
    return count > 0 ? FindChordForRoot(notes[0], notes, count) : -1;
}

// Tries three readings in turn: the first note as root, then each of the notes as root, then the
// first note taken as a foreign bass and left out. The notes must be ordered with the bass first.
// On success, root and bass are pitch classes from 0 to 11; on -1 the three outputs are left
// untouched.
int CChordLib::RecognizeChord(const uint8_t* notes, int count, int& root, int& bass,
                              uint16_t& chordType) const
{
    if (!notes || count <= 0)
        return -1;
    int found = FindChordForNotes(notes, count);
    int triedRoot = notes[0];
    // Example: 64, 67, 72 matches a suffix of type 0x0091 only with 72 as root. If that suffix has
    // root offset 0, the result is root 0 and bass 4. For a root other than the first note,
    // inverted suffixes are refused.
    for (int i = 0; found < 0 && i < count; ++i) {
        const int index = FindChordForRoot(notes[i], notes, count);
        if (index >= 0 && (i == 0 || !GetSuffix(index)->IsInverted())) {
            found = index;
            triedRoot = notes[i];
        }
    }
    // The bass is left out of the mask here: 50, 60, 64, 67 has the mask 0x0095 over root 60, but
    // without the 50 it is 0x0091. The bass is still reported from the 50, as 2.
    for (int j = 1; found < 0 && j < count; ++j) {
        const int index = FindChordForRoot(notes[j], notes + 1, count - 1);
        if (index >= 0 && !GetSuffix(index)->IsInverted()) {
            found = index;
            triedRoot = notes[j];
        }
    }
    if (found < 0)
        return -1;
    const CSuffix& suffix = *GetSuffix(found);
    bass = notes[0] % 12;
    root = (triedRoot + suffix.GetRootOffset()) % 12;
    chordType = suffix.GetChordType();
    return found;
}

void CChordLib::OpenWithNotes(int count, const uint8_t* pitches, bool ask)
{
    if (m_openWithNotes)
        m_openWithNotes(count, pitches, ask);
}

int CChordLib::GetIntervals(const CSuffix& chord, uint8_t* buffer) const
{
    return chord.GetIntervals(buffer);
}

// ---- elements ----------------------------------------------------------------------------------

const std::vector<std::string>& CChordLib::GetStyleTexts(int type)
{
    static const std::vector<std::string> kTexts[kStyleTypes] = {
        {"MAJ", "Maj", "maj", "MA", "Ma", "M", "^"},
        {"min", "mi", "m", "-"},
        {"Dim", "dim", "o"},
        {"Aug", "aug", "+"},
    };
    return kTexts[std::clamp(type, 0, kStyleTypes - 1)];
}

int CChordLib::GetStyleChoice(int type) const
{
    return type >= 0 && type < kStyleTypes ? m_styles[type] : 0;
}

// Codes below kStyleTypes show the chosen style text, the others below 32 a resource string, and
// codes from 32 up are the character itself. The mapping to glyph codes comes after this choice,
// so "^" becomes the triangle whether it came from a style or from its own code.
std::string CChordLib::GetSuffixElementText(int code) const
{
    std::string text;
    if (code >= 0 && code < kStyleTypes) {
        const std::vector<std::string>& texts = GetStyleTexts(code);
        // Holds the index inside the list even when the stored choice is too large, as it can be
        // between reading a header and checking it.
        text = texts[std::min<std::size_t>(m_styles[code], texts.size() - 1)];
    } else if (code < 32) {
        text = GetResString(kStrFirstElement + code);
    } else {
        text = std::string(1, char(code));
    }
    for (char& c : text)
        c = char(MapChar(static_cast<unsigned char>(c)));
    // The accidental letters become their glyphs.
    if (code >= 29 && code <= 31)
        text = std::string(1, char(kSharpGlyph + (code - 29)));
    return text;
}

std::string CChordLib::MappedText(int code) const
{
    return GetSuffixElementText(code);
}

bool CChordLib::IsGlyphElementText(int c)
{
    return IsAccidentalChar(c) || c == kMinusGlyph || c == kDegreeGlyph ||
           c == kHalfDiminishedGlyph || c == kTriangleGlyph;
}

// The first character alone decides for the whole text. PartWidth and DrawSuffix make the same
// test, so fonts, widths and drawing agree on what is a glyph.
bool CChordLib::IsGlyphElement(int code) const
{
    return IsGlyphElementText(FirstChar(GetSuffixElementText(code)));
}

bool CChordLib::IsAccidentalElement(int code) const
{
    return IsAccidentalChar(FirstChar(GetSuffixElementText(code)));
}

// The result is in twentieths of the font size's unit, negative for up, and scales with the root
// font. At size 14 the three steps are -140, -93 and -70. The character is tested before the code,
// so a glyph gets its own rise whichever code produced it.
int CChordLib::RiseOfText(int code, const std::string& text) const
{
    const int s = m_rootFont.size;
    const int c = FirstChar(text);
    if (IsAccidentalChar(c) || c == kMinusGlyph)
        return -(20 * s / 2);
    if (c == kTriangleGlyph || c == kDegreeGlyph || c == kHalfDiminishedGlyph || c == '+')
        return -(20 * s / 3);
    if ((code >= 4 && code <= 21) || code == 23 || code == 25 || code == 26)
        return -(20 * s / 4);
    return 0;
}

int CChordLib::GetElementRise(int code) const
{
    return RiseOfText(code, GetSuffixElementText(code));
}

// Besides storing the choice, this brings the parts that use the element into line with it. An
// invalid or unchanged choice returns early and does not mark the library as modified.
void CChordLib::SetStyleChoice(int type, int choice)
{
    if (type < 0 || type >= kStyleTypes || choice < 0 ||
        choice >= int(GetStyleTexts(type).size()) || choice == m_styles[type])
        return;
    // The old rise has to be taken before the choice is stored, because GetElementRise reads
    // m_styles. Only the difference is added to the parts, so a rise set by hand keeps its offset:
    // with root size 14, going from "MA" to "^" changes the rise by -93, and a part at -20 moves
    // to -113.
    const int before = GetElementRise(type);
    m_styles[type] = uint8_t(choice);
    const int change = GetElementRise(type) - before;
    const bool glyph = IsGlyphElement(type);
    TFontSpec textFont = gTextFont;
    for (int n = 0; n < GetCount(); ++n) {
        CSuffix& suffix = *GetSuffix(n);
        for (int i = 0; i < suffix.GetPartCount(); ++i) {
            TSuffixPart& part = *suffix.GetPart(i);
            if (part.element != type)
                continue;
            // A text that turns into a glyph needs the music font. In the other direction only
            // parts still in the music font get the text font; a part with another font keeps it.
            // Size and style stay in both cases.
            if (glyph)
                part.font = TFontSpec{gMusicFont.font, part.font.size, part.font.style, 0};
            else if (part.font.font == gMusicFont.font)
                part.font = TFontSpec{textFont.font, part.font.size, part.font.style, 0};
            part.rise = int16_t(part.rise + change);
        }
    }
    m_modified = true;
}

// Builds the whole record in a local buffer and then appends it. The intervals are turned into
// notes above an arbitrary root of 48, so 0, 4, 7 become 48, 52, 55; SetNotes gets the same 48 as
// root.
bool CChordLib::AppendChord(const std::vector<uint8_t>& intervals,
                            const std::vector<uint8_t>& elements, const TFontSpec& partFont)
{
    const int parts = int(elements.size());
    // The buffer is sized for the head and every part up front, since AddPart is given no size and
    // NewSuffix sets the length to the head alone.
    std::vector<unsigned char> record(
        std::size_t(std::max<int>(CSuffix::kHeadLength + parts * int(sizeof(TSuffixPart)),
                                  CSuffix::kMinLength)),
        0);
    NewSuffix(record.data());
    auto& suffix = *reinterpret_cast<CSuffix*>(record.data());
    std::vector<uint8_t> notes;
    for (uint8_t interval : intervals)
        notes.push_back(uint8_t(48 + interval));
    suffix.SetNotes(48, int(notes.size()), notes.data());
    for (uint8_t element : elements) {
        TSuffixPart part{};
        part.element = element;
        part.rise = int16_t(GetElementRise(element));
        part.font =
            IsGlyphElement(element) ? TFontSpec{gMusicFont.font, partFont.size, 0, 0} : partFont;
        suffix.AddPart(part);
    }
    return AppendEntry(record.data());
}

// ---- drawing -----------------------------------------------------------------------------------

int CChordLib::DrawRootName(int x, int y, int letter, int accidental) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return x;
    letter = std::clamp(letter, 0, 6);
    artist->SetFontSpecZoomed(m_rootFont);
    TFontMetrics metrics;
    // Read while the root font is selected, because the accidental is lifted in proportion to the
    // letter and not to its own glyph.
    artist->GetFontMetrics(metrics);
    std::string name =
        GetResString((m_noteNameStyle == 2 ? kStrSolfege : kStrNoteLetters) + letter);
    // In style 1, B flat is written "B" without a sign, and the other forms of B take the name
    // "H", with their accidental if they have one.
    if (m_noteNameStyle == 1 && letter == 6) {
        if (accidental == 2)
            accidental = 0;
        else
            name = "H";
    }
    artist->DrawText(x, y, name.c_str());
    x += artist->GetTextExtent(name.c_str()).cx;
    if (accidental < 1 || accidental > 3)
        return x;
    x += 1;
    artist->SetFontSpecZoomed(
        TFontSpec{gMusicFont.font, m_accidentalFont.size, m_accidentalFont.style, 0});
    const int glyph = accidental == 1 ? kSharpGlyph : accidental == 2 ? kFlatGlyph : kNaturalGlyph;
    // A flat is lifted half as far as the others: with ascent 12 and descent 4 it goes up by 2, a
    // sharp or natural by 4.
    const int lift = (metrics.ascent - metrics.descent) / (accidental == 2 ? 4 : 2);
    artist->DrawMappedGlyph(x, y - lift, glyph);
    return x + artist->GetMappedGlyphWidth(glyph) + 1;
}

// Leaves the part's font selected in the artist. DrawSuffix draws with it and GetPartBounds reads
// its metrics, so neither may select another font in between. There must be a current artist; the
// callers check for one first.
int CChordLib::PartWidth(const TSuffixPart& part, bool zoomed) const
{
    CArtist* artist = gCurrentArtist;
    if (zoomed)
        artist->SetFontSpecZoomed(part.font);
    else
        artist->SetFontSpec(part.font);
    const std::string text = MappedText(part.element);
    if (IsGlyphElementText(FirstChar(text)))
        return artist->GetMappedGlyphWidth(FirstChar(text));
    return artist->GetTextExtent(text.c_str()).cx;
}

// The layout is worked out at normal size first and the finished offsets are zoomed afterwards, so
// the parts keep their proportions at any zoom. Gap and rise are stored in twentieths: a gap of 40
// moves a part 2 to the right.
int CChordLib::DrawSuffix(const CSuffix& suffix, int x, int y) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return x + 1;
    struct TPlaced
    {
        int left;
        int top;
    };
    std::vector<TPlaced> placed;
    int running = 0;
    for (int i = 0; i < suffix.GetPartCount(); ++i) {
        const TSuffixPart& part = *suffix.GetPart(i);
        const int left = running + part.gap / 20;
        placed.push_back({left, part.rise / 20});
        running = left + PartWidth(part, false);
    }
    int right = x + 1;
    for (int i = 0; i < suffix.GetPartCount(); ++i) {
        const TSuffixPart& part = *suffix.GetPart(i);
        // Needed for more than the width: this call also selects the zoomed font that the drawing
        // below uses.
        const int width = PartWidth(part, true);
        const int px = x + artist->Zoom(placed[std::size_t(i)].left);
        const int py = y + artist->Zoom(placed[std::size_t(i)].top);
        const std::string text = MappedText(part.element);
        if (IsGlyphElementText(FirstChar(text)))
            artist->DrawMappedGlyph(px, py, FirstChar(text));
        else
            artist->DrawText(px, py, text.c_str());
        // The greatest right edge is kept rather than the last one, since a negative gap can set a
        // later part back over an earlier one.
        right = std::max(right, px + width);
    }
    return right;
}

// The rectangle is relative to the suffix's origin and baseline, at normal size. An index out of
// range or a missing artist gives an empty one. Earlier parts have to be measured too, because
// each part starts where the one before it ends.
RECT CChordLib::GetPartBounds(const CSuffix& suffix, int index) const
{
    CArtist* artist = gCurrentArtist;
    RECT bounds{0, 0, 0, 0};
    if (!artist || index < 0 || index >= suffix.GetPartCount())
        return bounds;
    // Measuring changes the artist's font, so it is saved here and put back by PopFont; a return
    // added in between would have to restore it as well.
    artist->PushFont();
    int running = 0;
    for (int i = 0; i <= index; ++i) {
        const TSuffixPart& part = *suffix.GetPart(i);
        const int left = running + part.gap / 20;
        const int width = PartWidth(part, false);
        if (i == index) {
            TFontMetrics metrics{0, 0, 0, 0};
            artist->GetFontMetrics(metrics);
            const int top = part.rise / 20 - metrics.ascent;
            // An accidental sits lower than its box says.
            const int lower = IsAccidentalElement(part.element) ? part.font.size / 2 : 0;
            bounds =
                RECT{left, top + lower, left + width, part.rise / 20 + metrics.descent + lower};
        }
        running = left + width;
    }
    artist->PopFont();
    return bounds;
}

int CChordLib::MeasureSuffix(const CSuffix& suffix) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return 0;
    int running = 0;
    int widest = 0;
    for (int i = 0; i < suffix.GetPartCount(); ++i) {
        const TSuffixPart& part = *suffix.GetPart(i);
        // Here the running width is built from zoomed values, as callers compare it with zoomed
        // drawing positions.
        running += artist->Zoom(part.gap / 20) + PartWidth(part, true);
        widest = std::max(widest, running);
    }
    return widest;
}

int CChordLib::GetSuffixWidth(const CSuffix& chord) const
{
    return MeasureSuffix(chord);
}

// Draws the root name, then the suffix found by the mask, then the bass, either centred under a
// line or after a slash. A mask that no suffix matches gives a "?" after the root, and the bass is
// left out.
void CChordLib::DrawSymbol(int x, int y, const TChordSymbol& symbol) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const int left = x;
    x = DrawRootName(x, y, symbol.root, symbol.rootAccidental);
    const CSuffix* suffix = FindChord(symbol.mask);
    if (!suffix) {
        artist->SetFontSpecZoomed(m_rootFont);
        artist->DrawText(x, y, "?");
        return;
    }
    const int x2 = DrawSuffix(*suffix, x, y);
    if (!symbol.hasBass)
        return;
    // DrawSuffix leaves the font of its last part selected, so the root font is needed again
    // before the bass letter or the slash is measured or drawn.
    artist->SetFontSpecZoomed(m_rootFont);
    if (symbol.bassUnderLine) {
        y += artist->Zoom(3);
        artist->DrawLine(left, y, x2, y);
        const std::string letter = GetResString(kStrNoteLetters + std::clamp(symbol.bass, 0, 6));
        int w = artist->GetTextExtent(letter.substr(0, 1).c_str()).cx;
        if (symbol.bassAccidental >= 1 && symbol.bassAccidental <= 3) {
            artist->SetFontSpecZoomed(TFontSpec{gMusicFont.font, m_accidentalFont.size, 0, 0});
            w += artist->GetMappedGlyphWidth(kSharpGlyph + symbol.bassAccidental - 1);
        }
        // Centres the bass under the line: with left 100, x2 140 and a width of 10 it starts at
        // 115.
        const int bassX = left + (x2 - left - w) / 2;
        y += artist->Zoom(m_rootFont.size - 1);
        DrawRootName(bassX, y, symbol.bass, symbol.bassAccidental);
        return;
    }
    const int slashX = x2 + artist->Zoom(1);
    artist->DrawText(slashX, y, "/");
    const int bassX = slashX + artist->GetTextExtent("/").cx + artist->Zoom(1);
    DrawRootName(bassX, y, symbol.bass, symbol.bassAccidental);
}

// A negative lowestPitch means that there is no root to show, and only the suffix is drawn.
// Otherwise root and bass are worked out from it: for pitch 64, a root offset of 8 gives class 0
// and a first interval of 0 gives class 4, so an inverted suffix is drawn as C, suffix, "/E".
void CChordLib::DrawChordInRect(int lowestPitch, const CSuffix& suffix, const RECT& rect) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    int width = MeasureSuffix(suffix);
    const int rootClass = lowestPitch >= 0 ? (lowestPitch + suffix.GetRootOffset()) % 12 : 0;
    const int bassClass = lowestPitch >= 0 ? (lowestPitch + suffix.GetInterval(0)) % 12 : 0;
    const auto nameWidth = [&](int pitchClass) {
        artist->SetFontSpecZoomed(m_rootFont);
        int w =
            artist->GetTextExtent(GetResString(kStrNoteLetters + kSpelling[pitchClass][0]).c_str())
                .cx;
        if (kSpelling[pitchClass][1]) {
            artist->SetFontSpecZoomed(TFontSpec{gMusicFont.font, m_accidentalFont.size, 0, 0});
            // The extra 2 matches the single units of space that DrawRootName leaves before and
            // after the accidental.
            w += artist->GetMappedGlyphWidth(kSharpGlyph + kSpelling[pitchClass][1] - 1) + 2;
        }
        return w;
    };
    if (lowestPitch >= 0) {
        width += nameWidth(rootClass);
        if (suffix.IsInverted()) {
            artist->SetFontSpecZoomed(m_rootFont);
            width += artist->GetTextExtent("/").cx + nameWidth(bassClass);
        }
    }
    // The width must be complete before this point, as it sets the centred start. A chord wider
    // than the rectangle starts just inside the left edge and runs over on the right, so the root
    // stays visible.
    int x = std::max<int>((rect.left + rect.right) / 2 - width / 2, rect.left + 1);
    const int y = (rect.top + rect.bottom) / 2 + 4;
    if (lowestPitch >= 0)
        x = DrawRootName(x, y, kSpelling[rootClass][0], kSpelling[rootClass][1]);
    x = DrawSuffix(suffix, x, y);
    if (lowestPitch >= 0 && suffix.IsInverted()) {
        artist->SetFontSpecZoomed(m_rootFont);
        artist->DrawText(x, y, "/");
        x += artist->GetTextExtent("/").cx;
        DrawRootName(x, y, kSpelling[bassClass][0], kSpelling[bassClass][1]);
    }
}
