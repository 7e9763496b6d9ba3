#pragma once
// CFontLib: the font-map library ("FMAP"): the 256 character mappings of one music-font map (10
// bytes each) and a font table, so that a map can be saved to and loaded from a file. It holds the
// map being edited only while the map editor runs; the scores keep their own maps. The default
// font and size travel with the map, not in the file.
#include "libraries/Library.h"

#include <cstdint>

struct TFontMap;

class CFontLib : public CLibrary
{
public:
    static constexpr int16_t kEntrySize = 10;
    static constexpr int kEntries = 256;
    static constexpr int kFirstMappable = 32;

    CFontLib();

    // Not opened at start-up.
    void LoadInitial(TLibraryFile& file, const char* name) override;
    void RemapFonts(bool rebuild) override;

    // The map into the library (null: the music font and no mapping), and back.
    void TakeMap(const TFontMap* map);
    void GiveMap(TFontMap& map) const;

    int16_t GetDefaultFont() const { return m_defaultFont; }
    int16_t GetDefaultSize() const { return m_defaultSize; }
    void SetDefaultFont(int16_t font) { m_defaultFont = font; }
    const char* GetDefaultFace() const { return m_defaultFace; }

protected:
    std::unique_ptr<CLibrary> NewEmpty() const override;
    void CopyFieldsTo(CLibrary& other) const override;
    void CheckEntries() override;

private:
    char m_defaultFace[32] = {};
    int16_t m_defaultFont;
    int16_t m_defaultSize;
};
