/*
 * Paints the strip above the chord cells: labels first, then a white rectangle holding the chosen
 * chord. The choice is kept by the palette, which is asked to store it at the start of each paint
 * and is then read back. Depending on the palette's mode the rectangle shows a guitar frame or a
 * chord symbol, both drawn through the shared current artist.
 */
#include "shell/ChordHeader.h"

#include "foundation/Strings.h"
#include "libraries/ChordLib.h"
#include "libraries/GuitarLib.h"
#include "libraries/Libraries.h"
#include "libraries/Suffix.h"
#include "notation/Artist.h"
#include "notation/ChordLib.h"
#include "notation/DrawingState.h"
#include "notation/GuitarFrame.h"
#include "shell/ChordWnd.h"

#include <algorithm>

namespace {

// First of four consecutive string ids; Draw adds 1 to 3 to reach the others.
constexpr int kChordHeaderLabels = 6051; // "Root:", "Bass:", "Suffix:", "Tuning:"
constexpr int kChordHeaderTransparent = 13;
constexpr int kChordSymbolZoom = 90; // percent
constexpr int kChordFrameDrop = 43;  // pixels from the rectangle's top to the frame's point

// Right and bottom come from width and height because QRect::right() is the last pixel inside:
// left 10 and width 50 give 60 here, not 59.
RECT ChordHeaderRect(const QRect& rect)
{
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

bool CChordHeader::Create(CChordWnd* palette, const QRect& rect)
{
    m_palette = palette;
    return CPane::Create(palette, palette, rect, kAlignStart, kAlignStart);
}

void CChordHeader::Draw(const RECT&)
{
    CArtist* artist = gCurrentArtist;
    if (!artist || !m_palette)
        return;
    // Must run before GetChoice is read below, so that the picture shows the choice as just
    // stored.
    m_palette->StoreChordChoice();
    const bool frames = CChordWnd::IsGuitarFrames();
    artist->FillRectIndex(GetLocalRect(), kColorButtonFace);
    artist->PushFont();
    artist->SetUIFont();
    artist->SetFontStyle(kFontStyleBold);
    artist->SetBackgroundMode(kChordHeaderTransparent);
    artist->DrawTextRight(36, 14, GetResString(kChordHeaderLabels).c_str());
    artist->DrawTextRight(36, 37, GetResString(kChordHeaderLabels + 1).c_str());
    if (frames) {
        artist->DrawTextRight(156, 14, GetResString(kChordHeaderLabels + 2).c_str());
        artist->DrawTextRight(156, 37, GetResString(kChordHeaderLabels + 3).c_str());
    }
    artist->PopFont();

    const QRect area = m_palette->GetChordRect();
    const RECT rect = ChordHeaderRect(area);
    artist->FillRectIndex(rect, kColorWhite);
    artist->DrawRectOutline(rect);
    const TChordChoice& choice = m_palette->GetChoice();
    CLibraries* libraries = CLibraries::Get();
    // The labels and the empty rectangle stay on screen; the zoom has not been changed yet, so
    // nothing needs restoring.
    if (!libraries)
        return;
    const int saved = artist->GetZoom();
    if (frames) {
        if (CGuitarFrame* frame = libraries->Guitar().GetFrame(choice.frame)) {
            artist->SetZoom(100);
            TGuitarFrameRec& rec = frame->Rec();
            const uint8_t bassUnderLine = rec.bassUnderLine;
            // Rec() gives access to the library's own record, so the flag is only borrowed for
            // this drawing and put back afterwards. Without that the palette's choice would stay
            // in the library's frame.
            rec.bassUnderLine = choice.bassOnBottom ? 1 : 0;
            frame->DrawDiagram(area.center().x(), area.top() + kChordFrameDrop, 100, 0, true);
            rec.bassUnderLine = bassUnderLine;
        }
    } else {
        artist->SetZoom(kChordSymbolZoom);
        TChordSymbol symbol;
        symbol.root = choice.rootLetter;
        symbol.rootAccidental = choice.rootAccidental;
        symbol.hasBass = choice.hasBass;
        // A negative letter or accidental in the choice becomes 0; hasBass is what tells whether
        // there is a bass.
        symbol.bass = std::max(0, choice.bassLetter);
        symbol.bassAccidental = std::max(0, choice.bassAccidental);
        symbol.bassUnderLine = choice.bassOnBottom;
        symbol.mask = choice.chordType;
        int width = 0;
        if (const CSuffix* suffix = libraries->Chord().FindChord(choice.chordType))
            width = libraries->Chord().MeasureSuffix(*suffix);
        // Moves the start left by half the suffix width and a fixed offset, larger when a bass is
        // not on the bottom. With the centre at 100 and a suffix 20 wide, x is 78 in that case and
        // 86 otherwise. An unknown chord type counts as width 0.
        const int x =
            area.center().x() - (choice.hasBass && !choice.bassOnBottom ? 12 : 4) - width / 2;
        libraries->Chord().DrawSymbol(x, area.top() + 30, symbol);
    }
    artist->SetZoom(saved);
}
