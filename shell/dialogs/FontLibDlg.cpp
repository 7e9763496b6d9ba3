/*
 * Edits the font-map library, whose entries replace characters of the music font by glyphs of
 * other fonts. EditMap loads a map into the library, runs the dialog and hands the library's map
 * back on OK. In between, the controls, keys and mouse loops change library entries in place
 * through Entry(). The selected index and the first column are file-level variables, so the static
 * accessors and later dialogs see the same values. An edit marks the library modified and then
 * asks for a redraw of the strip or the preview, which read the entries afresh.
 */
#include "shell/dialogs/FontLibDlg.h"

#include "foundation/Input.h"
#include "libraries/FontLib.h"
#include "libraries/Libraries.h"
#include "model/ChunkStream.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/FontMapEntry.h"
#include "platform/ui/MouseState.h"
#include "editing/Preferences.h"
#include "shell/dialogs/SymbolDlg.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int16_t kFontMapFirstCode = 32;
constexpr int16_t kFontMapStripPoints = 24;
constexpr int16_t kFontMapPreviewPoints = 72;
constexpr int16_t kFontMapChooserPoints = 36;
constexpr int16_t kFontMapKeyBackspace = 8;
constexpr int16_t kFontMapKeyDelete = 127;
constexpr int kFontMapTransparent = 13; // text drawn without its background

// Kept for the whole run, as the user left them.
int16_t gFontMapSelected = -1;
int16_t gFontMapFirstColumn = 0;

// Here x is the glyph's centre: a glyph 21 pixels wide at x 100 starts at 90. The width is that of
// the current font, so SetFontSpec has to come before this call.
void FontMapDrawCentred(CArtist& artist, int x, int baseline, int16_t code)
{
    artist.DrawGlyph(x - artist.GetCharWidth(code) / 2, baseline, code);
}

} // namespace

int16_t CFontLibDlg::GetSelected()
{
    return gFontMapSelected;
}

// An index outside 0-223 becomes -1, so the stored selection is either a valid strip index or
// none. Nothing is redrawn here; OnControl does that itself.
void CFontLibDlg::SetSelected(int16_t index)
{
    gFontMapSelected = index >= 0 && index < kCodes ? index : int16_t(-1);
}

int16_t CFontLibDlg::GetFirstColumn()
{
    return gFontMapFirstColumn;
}

// The dialog works on the library and not on the map, so the caller's map is written only after
// OK.
bool CFontLibDlg::EditMap(TFontMap* map, bool autoSave)
{
    CLibraries* libraries = CLibraries::Get();
    if (!libraries)
        return false;
    CFontLib& library = libraries->Font();
    library.TakeMap(map);
    // The preference is global, so it is put back after the dialog whatever the result; otherwise
    // one call without autoSave would switch it off for the rest of the program.
    const uint8_t savedAutoSave = gPreferences.autoSaveLibraries;
    if (!autoSave)
        gPreferences.autoSaveLibraries = 0;
    CFontLibDlg dialog;
    const bool ok =
        RunLibraryDialog(dialog, library, kTemplateId, libraries->GetFile(CLibraries::kFont));
    gPreferences.autoSaveLibraries = savedAutoSave;
    if (ok && map)
        library.GiveMap(*map);
    return ok;
}

// Library entries are numbered by character code, strip indexes from 0: index 33 is entry 65, the
// letter A. The result is null without a library or for the selection -1, which is how callers
// notice that no character is selected.
TFontMapEntry* CFontLibDlg::Entry(int16_t index) const
{
    if (!m_library || index < 0 || index >= kCodes)
        return nullptr;
    return static_cast<TFontMapEntry*>(m_library->GetEntry(index + kFontMapFirstCode));
}

void CFontLibDlg::InitControls()
{
    const QRect strip = GetItemRect(kStrip);
    // A strip 500 pixels wide holds 9 columns of 54 and is then narrowed to 486, so no partial
    // column is left at its right edge.
    m_columns = int16_t(std::max(1, strip.width() / kColumnWidth));
    SetItemRect(kStrip, QRect(strip.left(), strip.top(), m_columns * kColumnWidth, strip.height()));
    AddPanel(kStrip, 1);
    AddPanel(kPreview, 1);
    AttachScrollBar(kStrip, kScroll, 0);
    // With 9 columns the last first column is 215, which shows the indexes 215-223. The remembered
    // column is clamped because it may come from a dialog with another number of columns.
    const int16_t lastFirst = int16_t(kCodes - m_columns);
    gFontMapFirstColumn = std::clamp<int16_t>(gFontMapFirstColumn, 0, lastFirst);
    SetScrollRange(kScroll, 0, lastFirst);
    CStdDlg::SetScrollPos(kScroll, gFontMapFirstColumn);
    ShowOffsets();
}

void CFontLibDlg::ShowOffsets()
{
    const TFontMapEntry* entry = Entry(gFontMapSelected);
    const bool mapped = entry && entry->enabled;
    SetNumber(kXOffset, 0, mapped ? entry->dx : 0, -kMaxOffset, kMaxOffset, 0);
    SetNumber(kYOffset, 0, mapped ? entry->dy : 0, -kMaxOffset, kMaxOffset, 0);
}

// The number is limited to 288 either way, so 300 is stored as 288. The modified flag is set only
// when the stored offset really changes.
void CFontLibDlg::ApplyField(int16_t id)
{
    TFontMapEntry* entry = Entry(gFontMapSelected);
    if (!entry)
        return;
    const int16_t value = std::clamp<int16_t>(GetNumber(id), -kMaxOffset, kMaxOffset);
    int16_t& offset = id == kXOffset ? entry->dx : entry->dy;
    if (offset != value) {
        offset = value;
        m_library->SetModified(true);
    }
    RedrawPanel(kPreview);
}

// Typing changes nothing yet: a field is taken over when it loses the focus, or on OK.
void CFontLibDlg::OnEditChange(int) {}

void CFontLibDlg::OnEditKillFocus(int id)
{
    if (id == kXOffset || id == kYOffset)
        RunControl(int16_t(id));
}

void CFontLibDlg::OnControl(int16_t id)
{
    switch (id) {
    // A field may still have the focus when OK comes, so both are stored before the base class
    // handles the button below.
    case IDOK:
        ApplyField(kXOffset);
        ApplyField(kYOffset);
        break;
    case kXOffset:
    case kYOffset:
        ApplyField(id);
        break;
    case kStrip: {
        const QPoint p = ScreenToClient(CMouseState::GetCursorPos());
        const QRect strip = GetItemRect(kStrip);
        // With the strip's left edge at 10, a click at x 130 gives 120 / 54 = column 2, to which
        // the first visible column is added.
        const int column = (p.x() - strip.left()) / kColumnWidth;
        if (column < 0 || column >= m_columns)
            break;
        const int16_t previous = gFontMapSelected;
        SetSelected(int16_t(gFontMapFirstColumn + column));
        ShowOffsets();
        RedrawPanel(kStrip);
        RedrawPanel(kPreview);
        if (gClickState == 2) {
            ChooseGlyph();
            if (gFontMapSelected < 0)
                SetSelected(previous);
        } else if (p.y() > strip.top() + strip.height() / 2) {
            // While the button is held the preview shows the music font's own character.
            m_showingOwnCharacter = true;
            RedrawPanel(kPreview);
            // This loop keeps control until the button is released, so the flag is cleared again
            // before the base class gets the click.
            while (CMouseState::IsMouseButtonDown())
                CMouseState::PumpFor(10);
            m_showingOwnCharacter = false;
            RedrawPanel(kPreview);
        }
        break;
    }
    case kPreview:
        DragPreview();
        break;
    case kClearAll:
        if (m_library) {
            // The loop covers the library's whole count, not just the codes in the strip, and
            // resets fonts and offsets too, unlike Backspace or Delete.
            for (int n = 0; n < m_library->GetCount(); ++n)
                *static_cast<TFontMapEntry*>(m_library->GetEntry(n)) = TFontMapEntry{};
            m_library->SetModified(true);
        }
        ShowOffsets();
        RedrawPanel(kStrip);
        RedrawPanel(kPreview);
        break;
    case kLoad:
        if (m_library) {
            m_library->SetTag(ChunkTag("FMAP"));
            LoadLibraryFile();
        }
        break;
    case kRefresh:
        ShowOffsets();
        RedrawPanel(kStrip);
        RedrawPanel(kPreview);
        break;
    default:
        break;
    }
    // Each case breaks out to this call, so the base class also sees the controls handled above.
    CLibDlg::OnControl(id);
}

// Glyphs below 32 are refused, so a mapping made here never has glyph 0, which the drawing methods
// take as unmapped. The offsets stay as they were.
void CFontLibDlg::MapSelected(int16_t glyph, int16_t font)
{
    TFontMapEntry* entry = Entry(gFontMapSelected);
    if (!entry || glyph < kFontMapFirstCode)
        return;
    entry->enabled = 1;
    entry->glyph = glyph;
    entry->font = font;
    // The font also becomes the library's default, which ChooseGlyph offers for the next unmapped
    // character.
    if (auto* library = dynamic_cast<CFontLib*>(m_library))
        library->SetDefaultFont(font);
    if (gFontMapSelected == 0) {
        // The space's font is every mapping's.
        for (int16_t n = 0; n < kCodes; ++n)
            Entry(n)->font = font;
    }
    m_library->SetModified(true);
    ShowOffsets();
    RedrawPanel(kStrip);
    RedrawPanel(kPreview);
}

// A positive dy moves the glyph up, as DrawPreview subtracts it from the baseline. The sum is
// clamped, so 287 plus 5 stays at 288.
void CFontLibDlg::MoveSelected(int16_t dx, int16_t dy)
{
    TFontMapEntry* entry = Entry(gFontMapSelected);
    if (!entry || (dx == 0 && dy == 0))
        return;
    entry->dx = std::clamp<int16_t>(int16_t(entry->dx + dx), -kMaxOffset, kMaxOffset);
    entry->dy = std::clamp<int16_t>(int16_t(entry->dy + dy), -kMaxOffset, kMaxOffset);
    m_library->SetModified(true);
    ShowOffsets();
    RedrawPanel(kPreview);
}

// The chooser opens on the present mapping, or on the character's own code in the default font, or
// in the music font with Ctrl held. It hands its choice back through spec and character; if it is
// cancelled, the entry is not touched.
void CFontLibDlg::ChooseGlyph()
{
    TFontMapEntry* entry = Entry(gFontMapSelected);
    auto* library = dynamic_cast<CFontLib*>(m_library);
    if (!entry || !library)
        return;
    const int16_t code = int16_t(gFontMapSelected + kFontMapFirstCode);
    TFontSpec spec{library->GetDefaultFont(), kFontMapChooserPoints, 0, 0};
    int16_t character = code;
    if (entry->enabled) {
        spec.font = entry->font;
        character = entry->glyph;
    } else if (IsCtrlDown()) {
        spec.font = gMusicFont.font;
    }
    if (CSymbolDlg::Choose(spec, character, true))
        MapSelected(character, spec.font);
}

void CFontLibDlg::DragPreview()
{
    if (!Entry(gFontMapSelected))
        return;
    ForceHideCursor();
    QPoint last = CMouseState::GetCursorPos();
    const QPoint start = last;
    int movedX = 0, movedY = 0;
    while (CMouseState::IsMouseButtonDown()) {
        const QPoint p = CMouseState::GetCursorPos();
        // Only the direction counts: a poll that finds the pointer moved by 1 or by 20 pixels adds
        // one unit per axis. The y test is reversed because screen y grows downwards.
        const int dx = p.x() > last.x() ? 1 : p.x() < last.x() ? -1 : 0;
        const int dy = p.y() < last.y() ? 1 : p.y() > last.y() ? -1 : 0;
        if (dx || dy) {
            MoveSelected(int16_t(dx), int16_t(dy));
            movedX += dx;
            movedY += dy;
            last = p;
        }
        CMouseState::PumpFor(10);
    }
    ForceShowCursor();
    // The pointer is put where the glyph went, at the preview's scale of 3/4 pixel a unit: 8 units
    // right and 8 up end 6 pixels right of and 6 above the start.
    CMouseState::SetCursorPos(start + QPoint(movedX * 3 / 4, -movedY * 3 / 4));
}

// Both keys are consumed even when no character is selected.
bool CFontLibDlg::OnKey(int16_t code, int16_t flags)
{
    if (code != kFontMapKeyBackspace && code != kFontMapKeyDelete)
        return CLibDlg::OnKey(code, flags);
    TFontMapEntry* entry = Entry(gFontMapSelected);
    if (entry) {
        entry->enabled = 0;
        entry->glyph = 0;
        m_library->SetModified(true);
        ShowOffsets();
        RedrawPanel(kStrip);
        RedrawPanel(kPreview);
    }
    return true;
}

// A page is one column short of the view, so one column stays visible as a landmark: 9 columns
// scroll by 8.
int16_t CFontLibDlg::GetScrollPage(int16_t id)
{
    return id == kScroll ? int16_t(std::max(1, m_columns - 1)) : CLibDlg::GetScrollPage(id);
}

void CFontLibDlg::SetScrollPos(int16_t id, int16_t pos)
{
    CLibDlg::SetScrollPos(id, pos);
    if (id == kScroll && pos != gFontMapFirstColumn) {
        gFontMapFirstColumn = std::clamp<int16_t>(pos, 0, int16_t(kCodes - m_columns));
        RedrawPanel(kStrip);
    }
}

void CFontLibDlg::DrawPanel(int16_t id)
{
    if (id == kStrip)
        DrawStrip();
    else if (id == kPreview)
        DrawPreview();
}

void CFontLibDlg::DrawStrip()
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const QRect strip = GetItemRect(kStrip);
    const int middle = strip.top() + strip.height() / 2;
    artist->PushFont();
    artist->SetBackgroundMode(kFontMapTransparent);
    artist->DrawLine(strip.left(), middle, strip.right(), middle);
    for (int16_t column = 0; column < m_columns; ++column) {
        const int16_t index = int16_t(gFontMapFirstColumn + column);
        const TFontMapEntry* entry = Entry(index);
        // Entry() is null past index 223 or without a library; break, not return, lets PopFont
        // below still match PushFont.
        if (!entry)
            break;
        const int left = strip.left() + column * kColumnWidth;
        const int centre = left + kColumnWidth / 2;
        if (column > 0)
            artist->DrawGreyLine(left, strip.top(), left, strip.bottom());
        // Only the lower half is highlighted, and before the glyph is drawn so that it lies behind
        // it. The one-pixel insets keep the dividing lines visible.
        if (index == gFontMapSelected)
            artist->FillRectIndex(RECT{left + 1, middle + 1, left + kColumnWidth, strip.bottom()},
                                  kColorHighlight);
        const int16_t code = int16_t(index + kFontMapFirstCode);
        artist->SetTextColorIndex(kColorBlack);
        // The font is set anew in each column, since the mapped glyph and the number below leave
        // another one selected.
        artist->SetFontSpec(TFontSpec{gMusicFont.font, kFontMapStripPoints, 0, 0});
        FontMapDrawCentred(*artist, centre, middle - 8, code);
        const bool mapped = entry->enabled && entry->glyph != 0;
        const int16_t glyph = mapped ? entry->glyph : code;
        artist->SetTextColorIndex(index == gFontMapSelected ? kColorHighlightText : kColorBlack);
        artist->SetFontSpec(
            TFontSpec{mapped ? entry->font : gMusicFont.font, kFontMapStripPoints, 0, 0});
        FontMapDrawCentred(*artist, centre, strip.bottom() - 8, glyph);
        if (mapped && glyph > 31) {
            char number[8];
            // Eight bytes are enough: the largest int16_t, 32767, needs five digits and the final
            // zero.
            std::snprintf(number, sizeof number, "%d", glyph);
            artist->SetUIFont();
            artist->DrawText(left + 2, strip.bottom() - 2, number);
        }
    }
    artist->PopFont();
}

void CFontLibDlg::DrawPreview()
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    const QRect preview = GetItemRect(kPreview);
    // The origin lies a third from the left and two fifths up: a preview 200 pixels high has its
    // baseline 80 above the bottom.
    const int x = preview.left() + preview.width() / 3;
    const int y = preview.bottom() - preview.height() * 2 / 5;
    artist->DrawGreyLine(x, preview.top() + 1, x, preview.bottom() - 1);
    artist->DrawGreyLine(preview.left() + 1, y, preview.right() - 1, y);
    const TFontMapEntry* entry = Entry(gFontMapSelected);
    if (!entry)
        return;
    artist->PushFont();
    artist->SetBackgroundMode(kFontMapTransparent);
    artist->SetFontSpec(TFontSpec{gMusicFont.font, kFontMapPreviewPoints, 0, 0});
    artist->SetTextColorIndex(m_showingOwnCharacter ? kColorBlack : kColorGrey);
    FontMapDrawCentred(*artist, x, y, int16_t(gFontMapSelected + kFontMapFirstCode));
    if (entry->enabled && entry->glyph != 0 && !m_showingOwnCharacter) {
        artist->SetTextColorIndex(kColorBlack);
        artist->SetFontSpec(TFontSpec{entry->font, kFontMapPreviewPoints, 0, 0});
        // An offset unit is 1/96 of the point size, so at 72 points it is 3/4 pixel and an offset
        // of 96 moves the glyph 72 pixels. The strip does not apply offsets.
        FontMapDrawCentred(*artist, x + entry->dx * 3 / 4, y - entry->dy * 3 / 4, entry->glyph);
    }
    artist->PopFont();
}
