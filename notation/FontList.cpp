/*
 * Gathers the machine's faces into one sorted list, and creates, selects and lets the user choose
 * fonts by their index in it. Build has to run first: it takes the faces the string table names,
 * then the rest, passes them through AddFace and sorts, after which an entry's position is the
 * index a TFontSpec carries. CreateFont copies an entry's template and fills in size and style.
 * SelectFont does this for one shared drawing font, while the caller keeps the font it replaced in
 * originalFont between calls.
 */
#include "notation/FontList.h"

#include "foundation/Strings.h"
#include "notation/FontChoices.h"
#include "platform/FontDialog.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"

#include <algorithm>
#include <cstring>

CFontList* gFontList = nullptr;

namespace {

constexpr uint8_t kOutputTrueTypeOnly = 7; // OUT_TT_ONLY_PRECIS

} // namespace

CFontList::~CFontList()
{
    m_entries.clear();
    delete m_drawingFont;
}

const TFontLog* CFontList::GetEntry(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return nullptr;
    TFontLog& entry = m_entries[static_cast<size_t>(index)];
    // The looked-up type is stored in the entry so that later calls can reuse it, which is why a
    // const method may write to the list.
    if (entry.type == kUnknownFontType)
        entry.type = GetFontFaceType(entry.face);
    return &entry;
}

void CFontList::AddFace(const TSystemFace& face, bool musicPass, const std::string& musicFace)
{
    if (face.face.empty())
        return;
    // The music face is taken only as a TrueType face: its type is known before it is listed.
    const short type =
        musicPass && face.type == kUnknownFontType ? GetFontFaceType(face.face) : face.type;
    if (musicPass && (face.face != musicFace || (type & kTrueTypeFontType) == 0))
        return;
    TFontLog entry{};
    std::strncpy(entry.face, face.face.c_str(), LF_FACESIZE - 1);
    entry.face[LF_FACESIZE - 1] = '\0';
    // Names are compared after the cut to 31 characters, so faces that differ only beyond that
    // share one entry, and the first one added keeps its type.
    for (const TFontLog& existing : m_entries) {
        if (std::strcmp(existing.face, entry.face) == 0)
            return;
    }
    entry.type = type;
    std::memcpy(entry.logFont.lfFaceName, entry.face, LF_FACESIZE);
    entry.logFont.lfWeight = 400;
    entry.logFont.lfCharSet = 1; // DEFAULT_CHARSET: all character sets
    // CreateFont leaves this field alone, so a font made from the music entry still asks for
    // TrueType fonts only.
    if (musicPass)
        entry.logFont.lfOutPrecision = kOutputTrueTypeOnly;
    m_entries.push_back(entry);
}

void CFontList::Build(const TFaceEnumerator& enumerate, const TStandInFinder& standIn)
{
    TFaceEnumerator faces = enumerate;
    TStandInFinder findStandIn = standIn;
    if (!faces) {
        faces = [](const std::string& face) {
            return face.empty() ? EnumerateFontFaces() : EnumerateFontFaces(face);
        };
        if (!findStandIn)
            findStandIn = FindStandInFace;
    }
    const std::string musicFace = GetResString(kStrMusicFace);
    const int named[] = {kStrUIFace, kStrTextFace, kStrUIFace2, kStrMusicFace, kStrFallbackFace};
    for (int id : named) {
        std::string face = GetResString(id);
        if (face.empty())
            continue;
        bool listed = false;
        for (const TSystemFace& found : faces(face)) {
            if (found.face == face) { // the enumeration is by exact name
                AddFace(found, id == kStrMusicFace, musicFace);
                listed = true;
            }
        }
        if (listed || id == kStrMusicFace || !findStandIn)
            continue;
        // The machine lacks the face: list it under its own name with the type of the family
        // the machine draws for it.
        const std::string standInFace = findStandIn(face);
        if (standInFace.empty() || standInFace == musicFace)
            continue;
        for (const TSystemFace& found : faces(standInFace)) {
            if (found.face == standInFace) {
                // Listed under the missing face's name, so its type is told now, by the family
                // that stands in.
                const short type = found.type == kUnknownFontType
                                       ? GetFontFaceType(standInFace)
                                       : found.type;
                AddFace({face, type}, false, musicFace);
                break;
            }
        }
    }
    for (const TSystemFace& found : faces(std::string())) {
        // The music face is only ever taken by its own pass, so a raster or device face of
        // that name never stands in for the TrueType one.
        if (found.face == musicFace)
            continue;
        AddFace(found, false, musicFace);
    }
    // Sorting comes last because it moves entries: an index taken before it could name another
    // face afterwards.
    std::sort(m_entries.begin(), m_entries.end(), [](const TFontLog& a, const TFontLog& b) {
        return std::strcmp(a.face, b.face) < 0;
    });
}

// A null face, or one of 32 or more characters, matches nothing and goes on to the fallback rule.
int16_t CFontList::FindFace(const char* face, bool fallback) const
{
    if (face) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (std::strncmp(m_entries[i].face, face, LF_FACESIZE) == 0 &&
                std::strlen(face) < LF_FACESIZE)
                return static_cast<int16_t>(i);
        }
    }
    if (!fallback)
        return -1;
    // The music font never stands in for a text face.
    const std::string musicFace = GetResString(kStrMusicFace);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (musicFace != m_entries[i].face)
            return static_cast<int16_t>(i);
    }
    // Also reached with an empty list, where GetEntry(0) gives null, so a fallback index is no
    // promise of an entry.
    return 0;
}

void CFontList::GetFaceName(int index, char* buffer) const
{
    if (!buffer)
        return;
    if (index < 0 || index >= static_cast<int>(m_entries.size())) {
        buffer[0] = '\0';
        return;
    }
    // Copies all LF_FACESIZE bytes however short the name is, so a buffer sized to the name would
    // be overrun.
    std::memcpy(buffer, m_entries[static_cast<size_t>(index)].face, LF_FACESIZE);
    buffer[LF_FACESIZE - 1] = '\0';
}

bool CFontList::CreateFont(CFont& font, int index, int size, int style, int escapement) const
{
    const TFontLog* entry = GetEntry(index);
    if (!entry)
        return false;
    LOGFONT logFont = entry->logFont;
    logFont.lfItalic = (style & kFontStyleItalic) ? 1 : 0;
    logFont.lfUnderline = (style & kFontStyleUnderline) ? 1 : 0;
    logFont.lfWeight = (style & kFontStyleBold) ? 700 : 0;
    // A negative height asks GDI for the character height, without the internal leading that a
    // cell height includes.
    logFont.lfHeight = -size;
    logFont.lfWidth = 0;
    logFont.lfEscapement = escapement;
    logFont.lfOrientation = escapement;
    return font.CreateFontIndirect(&logFont);
}

void CFontList::SelectFont(CDC* dc, CFont*& originalFont, int index, int size, int style,
                           int escapement)
{
    // The original font goes back before DeleteObject below, because GDI does not delete a font
    // that is still selected into a device context. A call with index -1 ends after this step and
    // so only releases the drawing font.
    if (originalFont && dc) {
        dc->SelectObject(originalFont);
        originalFont = nullptr;
    }
    if (index < 0 || !dc)
        return;
    if (m_drawingFont) {
        m_drawingFont->DeleteObject();
    } else {
        m_drawingFont = new CFont;
    }
    // On failure originalFont stays null, so the next call has nothing to put back.
    if (!CreateFont(*m_drawingFont, index, size, style, escapement))
        return;
    originalFont = dc->SelectObject(m_drawingFont);
}

bool CFontList::ChooseFont(TFontSpec& spec) const
{
    TFontDialogRequest request;
    if (GetEntry(spec.font)) {
        char face[LF_FACESIZE];
        GetFaceName(spec.font, face);
        request.face = face;
        request.pixelsPerInch = GetMainWindowPixelsPerInchY();
        // Points become pixels, negative for a character height: 12 points at 96 pixels per inch
        // give -(96 * 12) / 72 = -16.
        request.height = -(request.pixelsPerInch * spec.size) / 72;
        request.bold = spec.style & kFontStyleBold;
        request.italic = spec.style & kFontStyleItalic;
        request.underline = spec.style & kFontStyleUnderline;
    }
    std::optional<TFontDialogAnswer> answer = RunFontDialog(request);
    if (!answer)
        return false;
    // Fractions of a point are dropped: an answer of 125 tenths is kept as 12.
    spec.size = static_cast<int16_t>(answer->pointSizeTenths / 10);
    spec.font = FindFace(answer->face.c_str(), true);
    spec.style = static_cast<uint8_t>((answer->italic ? kFontStyleItalic : 0) |
                                      (answer->bold ? kFontStyleBold : 0) |
                                      (answer->underline ? kFontStyleUnderline : 0));
    return true;
}
