/*
 * Runs the font indices of a score's records through a table of index and face pairs, in a
 * direction set by gFontsForSaving. After reading, an index is looked up by its face in this
 * machine's list; while saving, an index not yet in the table is added with its face. The elements
 * must therefore be read before records are mapped, and records mapped before the elements are
 * written.
 */
#include "notation/FontArray.h"

#include "model/ChunkStream.h"
#include "notation/FontChoices.h"
#include "notation/FontList.h"

#include <cstddef>
#include <cstring>

namespace {

// The face name the music font's family carries in older scores and font maps.
constexpr const char* kMusicFamilyName = "Brevalt";

// The buffer needs room for a whole face field; it is emptied first so that it holds a valid
// string without a font list.
void ListFaceName(int index, char* buffer)
{
    buffer[0] = '\0';
    if (gFontList)
        gFontList->GetFaceName(index, buffer);
}

} // namespace

const TFontEntry* CFontArray::GetElement(int n) const
{
    if (n < 0 || n >= GetCount())
        return nullptr;
    return &m_elements[static_cast<size_t>(n)];
}

TFontEntry* CFontArray::GetElement(int n)
{
    if (n < 0 || n >= GetCount())
        return nullptr;
    return &m_elements[static_cast<size_t>(n)];
}

void CFontArray::SetCount(int count)
{
    // A negative count empties the table. Growing keeps the elements already there.
    m_elements.resize(count > 0 ? static_cast<size_t>(count) : 0, TFontEntry{});
}

void CFontArray::MapToSystemFont(int16_t& index)
{
    // A style of no font (-1) is stored as the fallback font, the face it is read back as.
    if (index < 0 && gFontsForSaving)
        index = gFallbackFont.font;
    for (TFontEntry& entry : m_elements) {
        if (entry.font != index)
            continue;
        // The face bytes come from a file: never rely on a terminating zero.
        char face[sizeof(entry.face) + 1];
        std::memcpy(face, entry.face, sizeof(entry.face));
        face[sizeof(entry.face)] = '\0';
        // The entry takes the present music face but keeps its stored index, so later records with
        // that index still match it.
        if (std::strcmp(face, kMusicFamilyName) == 0) {
            char musicFace[sizeof(entry.face)];
            ListFaceName(gMusicFont.font, musicFace);
            std::memcpy(entry.face, musicFace, sizeof(entry.face));
            index = gMusicFont.font;
            return;
        }
        index = gFontList ? gFontList->FindFace(face, false) : -1;
        // A face missing here becomes the fallback font on reading; while saving, the -1 is kept.
        if (index == -1 && !gFontsForSaving)
            index = gFallbackFont.font;
        return;
    }
    TFontEntry added{};
    int count = gFontList ? gFontList->GetCount() : 0;
    // Only while saving does an unlisted index mean a font of this machine: with 40 fonts, 12 is
    // added as 12. On reading it says nothing about the face, so the fallback is recorded and
    // returned.
    if (index >= 0 && index < count && gFontsForSaving)
        added.font = index;
    else
        added.font = index = gFallbackFont.font;
    ListFaceName(added.font, added.face);
    m_elements.push_back(added);
}

void CFontArray::ReadElement(CChunkStream& stream, int n)
{
    TFontEntry* entry = GetElement(n);
    // Returns without consuming any of the stream, so SetCount has to make the elements before
    // they are read.
    if (!entry)
        return;
    stream.ReadShortInto(reinterpret_cast<char*>(entry) + offsetof(TFontEntry, font));
    stream.ReadChars(entry->face, static_cast<int32_t>(sizeof(entry->face)));
}

void CFontArray::WriteElement(CChunkStream& stream, int n) const
{
    const TFontEntry* entry = GetElement(n);
    if (!entry)
        return;
    stream.WriteShort(entry->font);
    stream.WriteData(entry->face, static_cast<int32_t>(sizeof(entry->face)));
}
