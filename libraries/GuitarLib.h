#pragma once
// CGuitarLib: the guitar frame library ("ZNGU", version 256): chord frames (guitar frame items)
// found by root, suffix, bass and tuning, the tunings (named sets of open-string pitches, the
// first the highest string), the font of the frames' chord names and the spellings of four chord
// qualities. Unlike the other kinds its header and frames are written big-endian through the
// chunk stream; its font block is the raw one of every library.
//
// What holds: at most 16 tunings of 1-16 strings; a frame's pitch mask (kept in its carried
// field) is that of the pitches it sounds over its root: frame string i sounds the tuning's pitch
// c - 1 - i (c strings), open or at its fret plus the frame's first fret.
#include "libraries/Library.h"
#include "notation/FontSpec.h"
#include "notation/GuitarLib.h"

#include <cstdint>
#include <string>
#include <vector>

class CGuitarFrame;
class IChordLib;

#pragma pack(push, 1)
struct TTuning
{
    static constexpr int kMaxStrings = 16;
    uint8_t stringCount; // 1-16
    uint8_t reserved;
    uint8_t pitches[kMaxStrings]; // MIDI, the highest string first; 0 beyond the count
    char name[32];                // zero-terminated
};
#pragma pack(pop)
static_assert(sizeof(TTuning) == 50);

class CGuitarLib : public CLibrary, public IGuitarLib
{
public:
    static constexpr int16_t kVersion = 256;
    static constexpr int16_t kFormat = 256;
    static constexpr int kMaxTunings = 16;
    static constexpr int kBuiltInTunings = 13;
    static constexpr int kSuffixTypes = 13;
    static constexpr int16_t kNameFontSize = 10;

    // One cleared frame and the 13 built-in tunings.
    CGuitarLib();

    // The base load; then every frame's text-only flags cleared and its mask computed again.
    bool LoadFile(TLibraryFile& file) override;
    void RemapFonts(bool rebuild) override;
    void ReadHeader(CFile& file) override;
    void ReadEntries(CFile& file) override;
    void WriteHeader(CFile& file) override;
    void WriteEntries(CFile& file) override;

    const CGuitarFrame* FindFrame(uint8_t root, uint8_t suffix, uint8_t bass,
                                  uint8_t tuning) const override;
    TFontSpec GetNameFont() const override { return m_frameFont; }
    int CountFrames(int root, int bass, int suffix, int tuning) const;
    CGuitarFrame* GetFrame(int index) const override;
    int GetSpelling(int type) const;
    void SetSpelling(int type, int index);
    // The spellings offered for a chord quality (0 major, 1 minor, 2 diminished, 3 augmented).
    static const std::vector<const char*>& GetSpellingTexts(int type);
    // The quality's spelling becomes the index, and the names of the frames of the suffixes
    // written with it (minor, minor 6 and minor 7; major 7; dim; aug) are respelled.
    void Respell(int type, int index);
    // The name with its spelling of the quality replaced: the longest spelling of the quality
    // found after the root's letter and accidental gives way to the chosen one.
    static std::string RespellName(const std::string& name, int type, int index);
    // Whether a suffix type's name is written with the quality's spelling.
    static bool UsesSpelling(int suffix, int type);
    // The frame's mask into its carried field (nothing when its tuning is not in the library).
    void ComputeFrameMask(CGuitarFrame& frame) const;

    int GetTuningCount() const { return m_tuningCount; }
    const TTuning* GetTuning(int index) const;
    const TFontSpec& GetFrameFont() const { return m_frameFont; }
    void SetFrameFont(const TFontSpec& font) { m_frameFont = font; }

    // The chord's name as the frame dialog makes it: root, the suffix's spelling, and "/" and the
    // bass when it differs.
    std::string MakeFrameName(int root, int suffix, int bass) const;
    // Replaces the frames by one playable frame on the first tuning for each root 0-16 and suffix
    // 0-12 over its root (false when memory ran out).
    bool BuildStandardFrames();

    // The suffix combo's texts and the chord qualities' intervals over the root, by suffix type.
    static const char* GetSuffixTypeName(int suffix);
    static const char* GetRootName(int root);

protected:
    std::unique_ptr<CLibrary> NewEmpty() const override;
    void CopyFieldsTo(CLibrary& other) const override;
    void CheckEntries() override;

private:
    void AddBuiltInTunings();

    TFontSpec m_frameFont;
    int16_t m_format = kFormat;
    uint8_t m_spellings[4] = {};
    int16_t m_reserved = 0;
    int16_t m_tuningCount = 0;
    TTuning m_tunings[kMaxTunings] = {};
};
