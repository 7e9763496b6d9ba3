/*
 * Holds a fixed-size table of font mappings with a default font and size. The constructor fills it
 * with blank entries in the music font, so CheckEntries can insist on the exact count. TakeMap and
 * GiveMap exchange the contents with a TFontMap, and RemapFonts runs the font numbers through the
 * font table.
 */
#include "libraries/FontLib.h"

#include "foundation/Errors.h"
#include "model/ChunkStream.h"
#include "model/StdArray.h"
#include "notation/FontArray.h"
#include "notation/FontChoices.h"
#include "notation/FontList.h"
#include "notation/FontMapEntry.h"

#include <cstring>

CFontLib::CFontLib() : m_defaultFont(gMusicFont.font), m_defaultSize(gMusicFont.size)
{
    SetTag(ChunkTag("FMAP"));
    SetEntrySize(kEntrySize);
    CreateFontTable();
    TFontMapEntry blank{};
    blank.font = gMusicFont.font;
    for (int n = 0; n < kEntries; ++n)
        AppendEntry(&blank);
}

std::unique_ptr<CLibrary> CFontLib::NewEmpty() const
{
    return std::make_unique<CFontLib>();
}

void CFontLib::CopyFieldsTo(CLibrary& other) const
{
    CLibrary::CopyFieldsTo(other);
    auto& target = static_cast<CFontLib&>(other);
    std::memcpy(target.m_defaultFace, m_defaultFace, sizeof m_defaultFace);
    target.m_defaultFont = m_defaultFont;
    target.m_defaultSize = m_defaultSize;
}

void CFontLib::CheckEntries()
{
    // Every character code has its mapping.
    if (GetCount() != kEntries || GetEntrySize() != kEntrySize)
        RaiseError(kErrBadFormat);
}

// Opens nothing, so the entries made by the constructor stay in force.
void CFontLib::LoadInitial(TLibraryFile&, const char*) {}

void CFontLib::RemapFonts(bool rebuild)
{
    const bool saved = gFontsForSaving;
    gFontsForSaving = rebuild;
    if (rebuild)
        m_fonts->RemoveAll();
    m_fonts->MapToSystemFont(m_defaultFont);
    // Cleared first, so that without a font list the name is empty, not left over from an earlier
    // font.
    m_defaultFace[0] = '\0';
    if (gFontList)
        gFontList->GetFaceName(m_defaultFont, m_defaultFace);
    // Entries below kFirstMappable keep their font numbers as they are.
    for (int n = kFirstMappable; n < GetCount(); ++n)
        m_fonts->MapToSystemFont(static_cast<TFontMapEntry*>(GetEntry(n))->font);
    gFontsForSaving = saved;
}

void CFontLib::TakeMap(const TFontMap* map)
{
    if (map) {
        m_defaultFont = map->defaultFont;
        m_defaultSize = map->defaultSize;
        for (int n = 0; n < kEntries && n < GetCount(); ++n)
            std::memcpy(GetEntry(n), &map->entries[n], sizeof(TFontMapEntry));
    } else {
        // A null map brings back the current music font as default and zeroes every entry, its
        // font number included.
        m_defaultFont = gMusicFont.font;
        m_defaultSize = gMusicFont.size;
        for (int n = 0; n < GetCount(); ++n)
            std::memset(GetEntry(n), 0, sizeof(TFontMapEntry));
    }
}

// The face name is not passed on, and with fewer than kEntries entries the rest of the map stays
// as the caller had it.
void CFontLib::GiveMap(TFontMap& map) const
{
    map.defaultFont = m_defaultFont;
    map.defaultSize = m_defaultSize;
    for (int n = 0; n < kEntries && n < GetCount(); ++n)
        std::memcpy(&map.entries[n], GetEntry(n), sizeof(TFontMapEntry));
}
