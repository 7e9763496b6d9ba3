#pragma once
// CFontList: the system font list, one TFontLog per face of this machine, built once at start-up
// and never changed during the run. After Build it is sorted by face name (byte-wise), holds each
// face at most once, always holds the faces the string table names when the machine has them, and
// holds the music font ("Brevalt New", string 6502) only as a TrueType face of exactly that name.
#include "notation/FontLog.h"
#include "notation/FontSpec.h"
#include "platform/Fonts.h"

#include <functional>
#include <string>
#include <vector>

class CDC;
class CFont;

class CFontList
{
public:
    // Lists the faces named `face` (all faces of the machine for an empty name).
    using TFaceEnumerator = std::function<std::vector<TSystemFace>(const std::string& face)>;
    // Names the family the machine draws for a face it lacks ("" for none).
    using TStandInFinder = std::function<std::string(const std::string& face)>;

    CFontList() = default;
    ~CFontList();
    CFontList(const CFontList&) = delete;
    CFontList& operator=(const CFontList&) = delete;

    // Enumerates the faces of strings 6500, 6501, 6503, 6502 (music rule), 6504, then all faces of
    // the machine (or of `enumerate` when given), and sorts the list. A named text face the
    // machine lacks is still listed under its own name when the machine draws a family of its own
    // for it (`standIn`, by default the system's font matching when the machine's own faces are
    // enumerated): scores keep naming the face they name everywhere else, and texts are drawn in
    // the family that stands in for it instead of in whatever face sorts first.
    void Build(const TFaceEnumerator& enumerate = TFaceEnumerator(),
               const TStandInFinder& standIn = TStandInFinder());
    int16_t GetCount() const { return static_cast<int16_t>(m_entries.size()); }
    const TFontLog* GetEntry(int index) const;

    // Index of the first entry whose face equals face exactly (case-sensitive); when none does,
    // with fallback the first entry that is not the music font (0 when there is no other), else
    // -1.
    int16_t FindFace(const char* face, bool fallback) const;
    // Copies entry index's face into buffer (at least LF_FACESIZE bytes); "" for a bad index.
    void GetFaceName(int index, char* buffer) const;
    // Makes font from entry index's template: italic from style bit 1, underline from bit 2,
    // weight 700 for bit 0 else 0, height -size, width 0, the escapement in tenths of a degree.
    bool CreateFont(CFont& font, int index, int size, int style, int escapement) const;
    // The one drawing font: the original font recorded in originalFont is selected back into dc
    // (and the record cleared); with index >= 0 and a device context the drawing font is made
    // again and selected, and the font it replaces recorded. A font that cannot be made leaves
    // the device context's original font.
    void SelectFont(CDC* dc, CFont*& originalFont, int index, int size, int style,
                    int escapement);
    // Runs the font dialog for spec: when spec's index is in the list the dialog starts on that
    // face with spec's style and size. On OK spec receives the chosen size in points, the
    // chosen face's index (0 when the face is not in the list) and the style; true. Cancel
    // returns false and leaves spec as it was.
    bool ChooseFont(TFontSpec& spec) const;
    // The drawing font object (made on first use, freed with the list).
    CFont* GetDrawingFont() const { return m_drawingFont; }

private:
    void AddFace(const TSystemFace& face, bool musicPass, const std::string& musicFace);

    // A face's type is looked up when its entry is first asked for (GetEntry): the machine's
    // faces are listed without opening them.
    mutable std::vector<TFontLog> m_entries;
    CFont* m_drawingFont = nullptr;
};

// The program-wide font list (created by the application at start-up), or null.
extern CFontList* gFontList;
