#pragma once
// CChordLib: the chord suffix library ("ZCSL"): CSuffix records that both define chords (their
// intervals and root) and say how their suffixes are drawn, a font table, and the fonts and
// spellings of the chord symbols. Chords are identified by their pitch mask: bit j for a note j
// semitones above the root, bit 12 when the lowest note is doubled on top. The library names the
// chords the user plays and draws the chord symbols of the scores (it is the program's IChordLib).
//
// The file's extra header (26 bytes after tag and version): root font, accidental font (font
// number, size, style, pad each), two option bytes, the major, minor, diminished and augmented
// style choices and 8 reserved bytes, kept as read.
#include "libraries/Library.h"
#include "notation/ChordLib.h"
#include "notation/FontSpec.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSuffix;
struct TSuffixPart;

class CChordLib : public CLibrary, public IChordLib
{
public:
    static constexpr int kHeaderSize = 26;
    static constexpr int kStyleTypes = 4;
    // Element codes of the style-dependent texts and of some parts.
    static constexpr int kElementMajor = 0;
    static constexpr int kElementMinor = 1;
    static constexpr int kElementDiminished = 2;
    static constexpr int kElementAugmented = 3;

    // One entry: the plain major triad over C, no parts.
    CChordLib();

    // Opens the named library, then lets the chord palette lay itself out again.
    void LoadInitial(TLibraryFile& file, const char* name) override;
    void RemapFonts(bool rebuild) override;
    void ReadHeader(CFile& file) override;
    void WriteHeader(CFile& file) override;

    // Chord identity and lookup.
    static uint16_t MakeMask(int root, const uint8_t* notes, int count);
    int FindChordIndex(uint16_t mask) const;
    const CSuffix* FindChord(uint16_t mask) const override;
    int FindChordForRoot(int root, const uint8_t* notes, int count) const;
    int FindChordForNotes(const uint8_t* notes, int count) const;
    // The first note is the bass. The entry's index, or -1; root and bass as pitch classes.
    int RecognizeChord(const uint8_t* notes, int count, int& root, int& bass,
                       uint16_t& chordType) const;
    CSuffix* GetSuffix(int index) const;

    // Element texts, rises and kinds.
    std::string GetSuffixElementText(int code) const;
    int GetElementRise(int code) const;
    bool IsGlyphElement(int code) const;
    bool IsAccidentalElement(int code) const;
    static bool IsGlyphElementText(int firstChar);
    int GetStyleChoice(int type) const;
    void SetStyleChoice(int type, int choice);
    // The texts of the style menus (139-142).
    static const std::vector<std::string>& GetStyleTexts(int type);

    // A new empty suffix (48 bytes) in a buffer of at least 48 bytes.
    static void NewSuffix(void* buffer);
    // Appends a chord built from its parts (parts get the default rise of their element).
    bool AppendChord(const std::vector<uint8_t>& intervals, const std::vector<uint8_t>& elements,
                     const TFontSpec& partFont);

    // Fonts.
    const TFontSpec& GetRootFont() const { return m_rootFont; }
    void SetRootFont(const TFontSpec& font) { m_rootFont = font; }
    const TFontSpec& GetAccidentalFont() const { return m_accidentalFont; }
    void SetAccidentalFont(const TFontSpec& font) { m_accidentalFont = font; }
    // The note-name style of root and bass names: 0 standard, 1 B = H, 2 solfege.
    void SetNoteNameStyle(int style) { m_noteNameStyle = style; }

    // Drawing through the current artist.
    int DrawRootName(int x, int y, int letter, int accidental) const;
    int DrawSuffix(const CSuffix& suffix, int x, int y) const;
    int MeasureSuffix(const CSuffix& suffix) const;
    // The box of a part at 100 percent, relative to the suffix's origin on its baseline.
    RECT GetPartBounds(const CSuffix& suffix, int index) const;
    // The cell label of the chord palette (lowest pitch -1: the suffix alone) and the dialog.
    void DrawChordInRect(int lowestPitch, const CSuffix& suffix, const RECT& rect) const;

    // IChordLib.
    int GetIntervals(const CSuffix& chord, uint8_t* buffer) const override;
    int GetSuffixWidth(const CSuffix& chord) const override;
    TFontSpec GetChordFont() const override { return m_rootFont; }
    void DrawSymbol(int x, int y, const TChordSymbol& symbol) const override;
    uint16_t MakePitchMask(int rootPitch, const uint8_t* notes, int count) const override;
    void OpenWithNotes(int count, const uint8_t* pitches, bool ask) override;

    // What opening the chord dialog with notes does (the application sets it); and what the
    // chord palette does after a load at start-up.
    std::function<void(int count, const uint8_t* pitches, bool ask)> m_openWithNotes;
    std::function<void()> m_paletteRelayout;

protected:
    std::unique_ptr<CLibrary> NewEmpty() const override;
    void CopyFieldsTo(CLibrary& other) const override;
    void CheckEntries() override;

private:
    int RiseOfText(int code, const std::string& text) const;
    std::string MappedText(int code) const;
    int PartWidth(const TSuffixPart& part, bool zoomed) const;

    TFontSpec m_rootFont;
    TFontSpec m_accidentalFont;
    uint8_t m_option1 = 0;
    uint8_t m_option2 = 16;
    uint8_t m_styles[kStyleTypes] = {};
    uint8_t m_reserved[8] = {};
    int m_noteNameStyle = 0;
};
