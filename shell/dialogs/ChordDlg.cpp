/*
 * Edits the chord suffix library through a working copy. CopyEntry loads an entry into m_buffer,
 * the palette, preview, keyboard and played chords change that copy, and InsertSuffix or
 * ReplaceSuffix hands it to the library. m_current is the entry being edited; a value equal to the
 * library's count means the blank cell after the last entry. Entry 0 is fixed: it is neither moved
 * nor deleted. m_notes, m_lowest and m_upperRoot describe the sounding chord and must be kept in
 * step with the copy's intervals and root offset.
 */
#include "shell/dialogs/ChordDlg.h"

#include "foundation/Input.h"
#include "foundation/Messages.h"
#include "libraries/ChordLib.h"
#include "libraries/Libraries.h"
#include "libraries/Suffix.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/PitchSpeller.h"
#include "platform/MessageBox.h"
#include "platform/ui/MouseState.h"
#include "sequencer/Queue.h"
#include "shell/controls/MenuBox.h"
#include "shell/controls/StdDlg.h"
#include "shell/dialogs/SymbolDlg.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kChordDlgDuplicate = 10001; // "A suffix with these pitches already exists!"
constexpr int kChordDlgPaletteColumns = 11;
constexpr int kChordDlgPaletteCell = 26;   // pixels
constexpr int kChordDlgPreviewHeight = 78; // pixels
constexpr int kChordDlgKeyboardLow = 36;   // the picture's lowest note
constexpr int kChordDlgKeyboardHigh = 83;  // and highest
constexpr int kChordDlgOctave = 70;        // pixels of an octave of the picture
constexpr int kChordDlgBlackDepth = 40;    // pixels of the black keys
// Where each key of an octave begins (C to B).
constexpr int kChordDlgKeyStart[12] = {0, 7, 10, 19, 20, 30, 37, 40, 48, 50, 59, 60};
// Read together with the start table above by both KeyAt and DrawKeyboard, so hit-testing and
// drawing agree.
constexpr bool kChordDlgBlack[12] = {false, true,  false, true,  false, false,
                                     true,  false, true,  false, true,  false};
constexpr int16_t kChordDlgKeyBackspace = 8;
constexpr int16_t kChordDlgKeyCopy = 3;
constexpr int16_t kChordDlgKeyLeft = 28;
constexpr int16_t kChordDlgKeyRight = 29;
constexpr int16_t kChordDlgKeyUp = 30;
constexpr int16_t kChordDlgKeyDown = 31;
// Gaps and rises are in twentieths of a pixel, so a key press moves a part one pixel.
constexpr int kChordDlgStep = 20; // twentieths a key moves a part
constexpr int kChordDlgTransparent = 13;

// Kept across openings of the dialog.
TFontSpec gChordDlgTextFont{-1, 12, 0, 0};
TFontSpec gChordDlgSymbolFont{-1, 12, 0, 0};
int16_t gChordDlgSymbol = 'M';
bool gChordDlgShowAxis = true;

// Converts to a RECT whose right and bottom lie one past the last pixel. Left 10 and width 26 give
// 36, where QRect::right() would give 35.
RECT ChordDlgRect(const QRect& rect)
{
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// The pitch class spelled in C, with its accidental apart (0 none, 1 sharp, 2 flat).
std::string ChordDlgPitchName(int pitchClass, int& accidental)
{
    int16_t letter = 0, spelled = 0;
    // The double remainder keeps negative pitch classes in range: -1 becomes 11, spelled from note
    // 71.
    CPitchSpeller::SpellPitch(int16_t(60 + (pitchClass % 12 + 12) % 12), 0, letter, spelled);
    char name[CPitchSpeller::kNameMax] = "";
    char sign[CPitchSpeller::kNameMax] = "";
    CPitchSpeller::FormatName(letter, 0, 0, name, sign);
    // The speller's 3 is folded into 0, since callers tell apart just none, sharp and flat.
    accidental = spelled == 3 ? 0 : spelled;
    return name;
}

} // namespace

CChordDlg::CChordDlg()
{
    // The buffer must hold a valid suffix from the start, because GetSuffix casts its bytes
    // without a check.
    m_buffer.resize(CSuffix::kMinLength);
    CChordLib::NewSuffix(m_buffer.data());
}

bool CChordDlg::Edit()
{
    CLibraries* libraries = CLibraries::Get();
    if (!libraries)
        return false;
    CChordDlg dialog;
    const bool ok = RunLibraryDialog(dialog, libraries->Chord(), kTemplateId,
                                     libraries->GetFile(CLibraries::kChord));
    // The library may supply a callback to lay its palette out again; it runs after OK, when the
    // entries or fonts may have changed.
    if (ok && libraries->Chord().m_paletteRelayout)
        libraries->Chord().m_paletteRelayout();
    return ok;
}

CChordLib* CChordDlg::Library() const
{
    return static_cast<CChordLib*>(m_library);
}

// Views the buffer as a suffix. A reference from here dies when m_buffer is reassigned or grows,
// so call it again after CopyEntry, SetEmptySuffix or MakeRoom.
CSuffix& CChordDlg::GetSuffix()
{
    return *reinterpret_cast<CSuffix*>(m_buffer.data());
}

// Starts a blank suffix with no notes and no selected part. m_lowest and m_upperRoot stay as they
// are; callers that want middle C set them afterwards.
void CChordDlg::SetEmptySuffix()
{
    m_buffer.assign(CSuffix::kMinLength, 0);
    CChordLib::NewSuffix(m_buffer.data());
    m_notes.clear();
    m_selectedPart = -1;
}

// Loads a library entry into the working copy, so edits leave the library alone until Insert or
// Replace. An index without an entry, such as the blank cell's, gives an empty suffix.
void CChordDlg::CopyEntry(int index)
{
    CChordLib* library = Library();
    const CSuffix* entry = library ? library->GetSuffix(index) : nullptr;
    if (!entry) {
        SetEmptySuffix();
        return;
    }
    const int length = entry->Header().length;
    // The header's length says how many bytes to copy. The buffer is never smaller than
    // kMinLength, and bytes beyond the entry are zero.
    m_buffer.assign(std::size_t(std::max<int>(length, CSuffix::kMinLength)), 0);
    std::memcpy(m_buffer.data(), entry, std::size_t(length));
    m_selectedPart = -1;
    // The notes over the lowest note, middle C.
    m_notes.clear();
    uint8_t intervals[CSuffix::kMaxIntervals];
    const int count = GetSuffix().GetIntervals(intervals);
    for (int i = 0; i < count; ++i)
        m_notes.push_back(uint8_t(std::min(127, 60 + intervals[i])));
    m_lowest = 60;
    // The library stores intervals and not pitches, so the chord is placed on middle C: an
    // interval of 7 becomes note 67 and a root offset of 5 puts the upper root at 65.
    m_upperRoot = 60 + GetSuffix().GetRootOffset();
}

// Grows the buffer for one more part before AddPart writes it. Parts take 14 bytes, so a suffix
// with two parts needs the head plus 42. The buffer may move, which invalidates earlier
// references.
void CChordDlg::MakeRoom()
{
    const std::size_t needed =
        std::size_t(CSuffix::kHeadLength + (GetSuffix().GetPartCount() + 1) * 14);
    if (m_buffer.size() < needed)
        m_buffer.resize(needed, 0);
}

void CChordDlg::InitControls()
{
    // A negative font means none has been chosen yet. The first opening takes the program's text
    // font, later ones keep the last choice.
    if (gChordDlgTextFont.font < 0)
        gChordDlgTextFont.font = gTextFont.font;
    if (gChordDlgSymbolFont.font < 0)
        gChordDlgSymbolFont.font = gTextFont.font;
    m_element = 0;
    m_selectedPart = -1;
    m_scroll = 0;
    SetEmptySuffix();
    m_current = 1;
    CopyEntry(1);
    // With just the fixed entry 0 in the library, entry 1 is the blank cell, so editing starts
    // from an empty suffix on middle C.
    if (!Library() || Library()->GetCount() <= 1) {
        SetEmptySuffix();
        m_lowest = m_upperRoot = 60;
    }
    // The panels are resized to whole cells and octaves, because the hit tests divide by the same
    // sizes. The palette becomes 11 * 26 = 286 pixels wide and the keyboard 4 * 70 = 280.
    const QRect preview = GetItemRect(kPreview);
    SetItemRect(kPreview,
                QRect(preview.left(), preview.top(), preview.width(), kChordDlgPreviewHeight));
    const QRect palette = GetItemRect(kPalette);
    SetItemRect(kPalette,
                QRect(palette.left(), palette.top(), kChordDlgPaletteColumns * kChordDlgPaletteCell,
                      3 * kChordDlgPaletteCell));
    const QRect strip = GetItemRect(kStrip);
    SetItemRect(kStrip,
                QRect(strip.left(), strip.top(), kStripCells * kStripCellWidth, strip.height()));
    const QRect keyboard = GetItemRect(kKeyboard);
    SetItemRect(kKeyboard, QRect(keyboard.left(), keyboard.top(), 4 * kChordDlgOctave,
                                 std::max(keyboard.height(), 56)));
    for (int16_t id : {kPreview, kPalette, kKeyboard, kUpperRoot, kBin})
        AddPanel(id, 1);
    AddPanel(kStrip, 0);
    AttachScrollBar(kStrip, kStripScroll, 0);
    ResetScroll();
    SetCheck(kShowAxis, gChordDlgShowAxis);
    // Runs the refresh branch once to fill in the name, the scroll range and the panels.
    OnControl(kRefresh);
}

void CChordDlg::ResetScroll()
{
    const int count = Library() ? Library()->GetCount() : 0;
    // The strip has one cell more than the library has entries, the blank one for a new suffix.
    // With count equal to kStripCells the range therefore ends at 1, enough to bring that cell
    // into view.
    SetScrollRange(kStripScroll, 0, int16_t(count < kStripCells ? 0 : count - kStripCells + 1));
    SetScrollPos(kStripScroll, int16_t(m_scroll));
    EnableItem(kStripScroll, count >= kStripCells);
}

// Scrolls by the least amount that makes the cell visible. It does not redraw the strip; callers
// do that.
void CChordDlg::ShowEntry(int index)
{
    if (index < m_scroll)
        m_scroll = index;
    else if (index >= m_scroll + kStripCells)
        m_scroll = index - kStripCells + 1;
    ResetScroll();
}

void CChordDlg::RedrawAll()
{
    for (int16_t id : {kPreview, kPalette, kStrip, kKeyboard, kUpperRoot})
        RedrawPanel(id);
}

void CChordDlg::SetNotesFromList()
{
    std::sort(m_notes.begin(), m_notes.end());
    // There is no lowest note to measure from, so the interval fields are cleared directly.
    if (m_notes.empty()) {
        TSuffixRec& rec = GetSuffix().Rec();
        rec.intervalCount = 0;
        rec.mask = 0;
        rec.rootOffset = 0;
        return;
    }
    GetSuffix().SetNotes(m_notes.front(), int(m_notes.size()), m_notes.data());
}

// Adds the note, or removes it when it is already in the chord. The entry being edited and the
// suffix's parts stay as they are.
void CChordDlg::ToggleNote(int note)
{
    auto at = std::find(m_notes.begin(), m_notes.end(), uint8_t(note));
    if (at != m_notes.end())
        m_notes.erase(at);
    else if (int(m_notes.size()) < kMaxNotes)
        m_notes.push_back(uint8_t(note));
    else
        return; // a seventeenth note is ignored
    std::sort(m_notes.begin(), m_notes.end());
    // Removing the last note keeps the old lowest note, so the root name still has a pitch to
    // show. When the lowest note changes, the upper root follows it: taking 60 out of 60, 64, 67
    // makes both 64.
    const int lowest = m_notes.empty() ? m_lowest : m_notes.front();
    if (lowest != m_lowest)
        m_lowest = m_upperRoot = lowest;
    SetNotesFromList();
    RedrawPanel(kKeyboard);
    RedrawPanel(kPreview);
    RedrawPanel(kUpperRoot);
}

// Takes a chord played on the keyboard. One note toggles like a click; several replace the chord
// and either select the matching library entry or start a new suffix. At most kMaxNotes are used,
// cut before sorting.
void CChordDlg::TakeChord(const uint8_t* notes, int count)
{
    CChordLib* library = Library();
    if (!library || count <= 0)
        return;
    if (count == 1) {
        ToggleNote(notes[0]);
        return;
    }
    std::vector<uint8_t> sorted(notes, notes + std::min(count, kMaxNotes));
    std::sort(sorted.begin(), sorted.end());
    m_notes = sorted;
    m_lowest = sorted.front();
    int index = library->FindChordForNotes(sorted.data(), int(sorted.size()));
    if (index >= 0) {
        CopyEntry(index);
        // CopyEntry has just rebuilt the notes on middle C, so the pitches really played are put
        // back.
        m_notes = sorted;
        m_lowest = sorted.front();
    } else {
        // A chord the library lacks: its root is the second note when the outer notes are
        // octaves, else the lowest.
        const bool doubled = sorted.front() % 12 == sorted.back() % 12;
        const int root = doubled ? sorted[1] : sorted.front();
        // Parts already composed in the blank cell are kept, so a name can be built before the
        // chord is played. Parts taken from a library entry belong to another chord and are
        // cleared.
        const bool wasNew = m_current == library->GetCount();
        GetSuffix().SetNotes(root, int(sorted.size()), sorted.data());
        if (!wasNew)
            GetSuffix().ClearParts();
        m_selectedPart = -1;
        // An unknown chord moves the dialog to the blank cell, where Insert will append it.
        index = library->GetCount();
    }
    m_upperRoot = m_lowest + GetSuffix().GetRootOffset();
    if (index != m_current) {
        m_current = index;
        ShowEntry(index);
    }
    RedrawAll();
}

void CChordDlg::SetUpperRoot(int pitchClass)
{
    if (m_notes.size() <= 1)
        return;
    // Finds the pitch class within the octave above the lowest note. The 144 keeps the sum
    // positive for notes up to 127: with lowest 64 and pitch class 0, 80 % 12 = 8 gives 72, a C.
    m_upperRoot = (pitchClass - m_lowest + 144) % 12 + m_lowest;
    GetSuffix().SetRootOffset(m_upperRoot - m_lowest);
    RedrawPanel(kPreview);
    RedrawPanel(kUpperRoot);
}

// Appends a palette element to the suffix and selects it. The last cell stands for a freely chosen
// symbol, taken from the remembered symbol font and character; other cells use their code as the
// element.
void CChordDlg::AddElement(int code)
{
    CChordLib* library = Library();
    if (!library || code < 0 || code >= kElements)
        return;
    TSuffixPart part{};
    if (code == kElements - 1) {
        part.font = gChordDlgSymbolFont;
        part.element = uint8_t(gChordDlgSymbol);
    } else {
        part.font = gChordDlgTextFont;
        part.element = uint8_t(code);
    }
    // A gap of 20 is one pixel. After a glyph the gap is made one unit wider.
    part.gap = 20;
    part.rise = int16_t(library->GetElementRise(part.element));
    // Accidentals take the library's accidental font whole, while other glyphs change just the
    // font itself and keep the chosen size and style.
    if (library->IsAccidentalElement(part.element))
        part.font = library->GetAccidentalFont();
    else if (library->IsGlyphElement(part.element))
        part.font.font = gMusicFont.font;
    CSuffix& suffix = GetSuffix();
    if (suffix.GetPartCount() > 0 &&
        library->IsGlyphElement(suffix.GetPart(suffix.GetPartCount() - 1)->element))
        part.gap = int16_t(part.gap + 1);
    MakeRoom();
    // MakeRoom may have moved the buffer, so the suffix is fetched again instead of using the
    // reference above.
    GetSuffix().AddPart(part);
    m_selectedPart = GetSuffix().GetPartCount() - 1;
    RedrawPanel(kPreview);
}

// Removes a part and pulls back into view those that followed it. An index of -1, meaning nothing
// selected, is ignored, so Backspace needs no check of its own. Measuring needs a current artist,
// and the guard ends the loop after 10000 units, or 500 pixels, for each part.
void CChordDlg::DeletePart(int index)
{
    CSuffix& suffix = GetSuffix();
    if (index < 0 || index >= suffix.GetPartCount())
        return;
    suffix.RemovePart(index);
    // The selection stays within the remaining parts; after the only part is removed this gives
    // -1, nothing selected.
    m_selectedPart = std::min(m_selectedPart, suffix.GetPartCount() - 1);
    // A part that now begins left of the origin moves right until it does not.
    if (CChordLib* library = Library(); library && gCurrentArtist)
        for (int i = index; i < suffix.GetPartCount(); ++i)
            for (int guard = 0; guard < 10000 && library->GetPartBounds(suffix, i).left < 0;
                 ++guard)
                ++suffix.GetPart(i)->gap;
    RedrawPanel(kPreview);
}

// Moves the selected part, or with all set that part and those after it. Rises are separate for
// each part, so dy is added to every one moved, unlike dx.
void CChordDlg::MovePart(int dx, int dy, bool all)
{
    CSuffix& suffix = GetSuffix();
    if (m_selectedPart < 0 || m_selectedPart >= suffix.GetPartCount())
        return;
    const int last = all ? suffix.GetPartCount() - 1 : m_selectedPart;
    for (int i = m_selectedPart; i <= last; ++i) {
        TSuffixPart& part = *suffix.GetPart(i);
        // Only the first part's gap moves the rest along.
        if (i == m_selectedPart)
            part.gap = int16_t(part.gap + dx);
        part.rise = int16_t(part.rise + dy);
    }
    RedrawPanel(kPreview);
}

// Makes an entry current, discarding unsaved changes in the working copy. The index may equal the
// count, which selects the blank cell on middle C.
void CChordDlg::SelectEntry(int index)
{
    CChordLib* library = Library();
    if (!library)
        return;
    const int count = library->GetCount();
    m_current = std::clamp(index, 0, count);
    if (m_current == count) {
        SetEmptySuffix();
        m_lowest = m_upperRoot = 60;
    } else {
        CopyEntry(m_current);
    }
    RedrawAll();
}

void CChordDlg::MoveEntry(int index, int cell)
{
    CChordLib* library = Library();
    if (!library || index <= 0 || index >= library->GetCount())
        return;
    const int count = library->GetCount();
    // Position 0 belongs to the fixed entry, so the earliest target is 1; the count means the end.
    const int target = std::clamp(cell, 1, count);
    // The target is the entry to insert before, so both the entry's own place and the one after it
    // mean no move.
    if (target != index && target != index + 1) {
        // The bytes are copied out first, so the insertion does not read from storage it is
        // shifting.
        std::vector<unsigned char> copy(std::size_t(library->GetSuffix(index)->Header().length));
        std::memcpy(copy.data(), library->GetSuffix(index), copy.size());
        library->InsertEntry(target, copy.data());
        // Inserting before the old place pushes the original up by one. Moving 4 to 2 deletes 5
        // and ends at 2; moving 2 to 5 deletes 2, which shifts the new copy down to 4.
        const int old = target < index ? index + 1 : index;
        library->DeleteEntry(old);
        m_current = target < index ? target : target - 1;
    } else {
        m_current = index;
    }
    library->SetModified(true);
    m_current = std::clamp(m_current, 0, library->GetCount() - 1);
    CopyEntry(m_current);
    RedrawAll();
}

void CChordDlg::DeleteEntry(int index)
{
    CChordLib* library = Library();
    if (!library || index <= 0 || index >= library->GetCount())
        return;
    library->DeleteEntry(index);
    library->SetModified(true);
    ResetScroll();
    // The entry that followed takes over the deleted one's index; after deleting the last entry
    // the new last one becomes current.
    m_current = std::clamp(m_current, 0, library->GetCount() - 1);
    CopyEntry(m_current);
    RedrawAll();
}

// Looks for another entry with the same chord type, the key the dialog keeps unique. Pass -1 for
// except to compare with the whole library.
bool CChordDlg::HasOtherEntryOfType(uint16_t type, int except) const
{
    CChordLib* library = Library();
    if (!library)
        return false;
    for (int n = 0; n < library->GetCount(); ++n)
        if (n != except && library->GetSuffix(n)->GetChordType() == type)
            return true;
    return false;
}

// Puts the working copy in front of the current entry, or at the end from the blank cell. False
// means no library, a duplicate type or a failed insertion, and the working copy is then still
// there.
bool CChordDlg::InsertSuffix()
{
    CChordLib* library = Library();
    if (!library)
        return false;
    // The current entry is compared as well, so a loaded entry cannot be inserted again with its
    // type unchanged.
    if (HasOtherEntryOfType(GetSuffix().GetChordType(), -1)) {
        ShowMessageId(kSeverityStop, kChordDlgDuplicate, MB_OK);
        return false;
    }
    const int at = std::clamp(m_current, 0, library->GetCount());
    // The header's length must cover the parts before the buffer is handed over, as it tells how
    // long the entry is. Three parts need at least the head plus 42 bytes.
    const int length = std::max<int>(GetSuffix().Header().length,
                                     CSuffix::kHeadLength + GetSuffix().GetPartCount() * 14);
    GetSuffix().Header().length = int16_t(length);
    if (!library->InsertEntry(at, m_buffer.data()))
        return false;
    // On to the entry that was current.
    m_current = at + 1;
    // From the blank cell the index now equals the new count, so a fresh empty suffix follows,
    // ready for the next one.
    if (m_current < library->GetCount())
        CopyEntry(m_current);
    else
        SetEmptySuffix();
    ShowEntry(m_current);
    RedrawAll();
    return true;
}

bool CChordDlg::ReplaceSuffix()
{
    CChordLib* library = Library();
    if (!library)
        return false;
    // The entry being replaced is left out of the comparison, since it may keep its own type.
    if (HasOtherEntryOfType(GetSuffix().GetChordType(), m_current)) {
        ShowMessageId(kSeverityStop, kChordDlgDuplicate, MB_OK);
        return false;
    }
    library->SetModified(true);
    // The blank cell has nothing to replace, so the suffix is inserted instead.
    if (m_current >= library->GetCount())
        return InsertSuffix();
    if (!library->SetEntry(m_current, m_buffer.data()))
        return false;
    m_selectedPart = -1;
    RedrawPanel(kStrip);
    RedrawPanel(kPreview);
    return true;
}

void CChordDlg::ClearAll()
{
    CChordLib* library = Library();
    if (!library)
        return;
    SetEmptySuffix();
    // Deletes entry 1 repeatedly, as the rest move down each time, until just the fixed entry 0 is
    // left. Index 1 is then the blank cell.
    while (library->GetCount() > 1)
        library->DeleteEntry(1);
    m_current = 1;
    m_scroll = 0;
    ResetScroll();
    library->SetModified(true);
    RedrawAll();
}

// Root and accidental fonts belong to the library. The plain font button changes the selected
// part, or without one the font for texts added later.
void CChordDlg::ChooseFont(int16_t id)
{
    CChordLib* library = Library();
    if (!library)
        return;
    if (id == kRootFont || id == kAccidentalFont) {
        TFontSpec font = id == kRootFont ? library->GetRootFont() : library->GetAccidentalFont();
        if (!ChooseTextFont(font))
            return;
        if (id == kRootFont)
            library->SetRootFont(font);
        else
            library->SetAccidentalFont(font);
        library->SetModified(true);
    } else {
        CSuffix& suffix = GetSuffix();
        TSuffixPart* part = m_selectedPart >= 0 ? suffix.GetPart(m_selectedPart) : nullptr;
        TFontSpec font = part ? part->font : gChordDlgTextFont;
        if (!ChooseTextFont(font))
            return;
        if (part)
            part->font = font;
        else
            gChordDlgTextFont = font;
        // Ctrl is read after the font dialog has closed, so it must be down at that moment.
        if (IsCtrlDown()) {
            // Spread over the whole library: glyphs take the size, texts the whole font.
            gChordDlgTextFont = font;
            // The first four elements count as text here even if they are drawn as glyphs. Whether
            // the selected part is a glyph decides which kind of part is changed throughout the
            // library.
            const bool glyph = part && part->element > 3 && library->IsGlyphElement(part->element);
            auto spread = [&](CSuffix& chord) {
                for (int i = 0; i < chord.GetPartCount(); ++i) {
                    TSuffixPart& p = *chord.GetPart(i);
                    const bool isGlyph = p.element > 3 && library->IsGlyphElement(p.element);
                    if (glyph && isGlyph)
                        p.font.size = font.size;
                    else if (!glyph && !isGlyph)
                        p.font = font;
                }
            };
            // The working copy is separate from the library, so it is changed as well as the
            // stored entries.
            spread(suffix);
            for (int n = 0; n < library->GetCount(); ++n)
                spread(*library->GetSuffix(n));
            library->SetModified(true);
        }
    }
    RedrawAll();
}

void CChordDlg::OnControl(int16_t id)
{
    // A control message carries just an id, so the click's place is taken from the cursor.
    const QPoint point = ScreenToClient(CMouseState::GetCursorPos());
    switch (id) {
    case kKeyboard:
        if (const int note = KeyAt(point); note >= 0)
            ToggleNote(note);
        break;
    case kUpperRoot:
        // A single note leaves no choice of root, so the menu opens for two notes or more.
        if (m_notes.size() > 1) {
            CMenuBox box;
            if (box.SetItemCount(12)) {
                for (int16_t pc = 0; pc < 12; ++pc) {
                    int accidental = 0;
                    std::string name = ChordDlgPitchName(pc, accidental);
                    name += accidental == 1 ? "#" : accidental == 2 ? "b" : "";
                    box.GetItem(pc)->enabled = 1;
                    box.SetItemText(pc, name.c_str());
                }
                const QRect panel = GetItemRect(kUpperRoot);
                const QPoint below = ClientToScreen(QPoint(panel.left(), panel.bottom()));
                // Menu positions are pitch classes, so the current root can be preselected and the
                // choice passed on unchanged.
                int16_t chosen = int16_t(m_upperRoot % 12);
                if (box.Run(below.x(), below.y(), chosen) && chosen >= 0)
                    SetUpperRoot(chosen);
            }
        }
        break;
    case kPalette:
        ClickPalette(point);
        break;
    case kPreview:
        ClickPreview(point);
        break;
    case kStrip:
        ClickStrip(point);
        break;
    case kInsert:
        InsertSuffix();
        break;
    case kReplace:
        ReplaceSuffix();
        break;
    case kClearAll:
        ClearAll();
        break;
    case kFont:
    case kRootFont:
    case kAccidentalFont:
        ChooseFont(id);
        break;
    case kShowAxis:
        gChordDlgShowAxis = IsChecked(kShowAxis);
        RedrawPanel(kPreview);
        break;
    case kStripScroll:
        m_scroll = GetScrollPos(kStripScroll);
        RedrawPanel(kStrip);
        break;
    case kRefresh: {
        const std::string text = std::string("Name: ") + GetShownName();
        SetText(kName, text.c_str());
        ResetScroll();
        RedrawAll();
        break;
    }
    default:
        break;
    }
    // The base class sees every id, including those handled above, after this dialog has acted on
    // it.
    CLibDlg::OnControl(id);
}

// Collects chords played on the input device; while none arrives, it keeps the buttons in step
// with the working copy.
void CChordDlg::OnPoll()
{
    TChordNote played[kMaxChordNotes];
    const int16_t count = gInputQueue.GetChord(played);
    if (count > 0) {
        uint8_t notes[kMaxChordNotes];
        for (int i = 0; i < count; ++i)
            notes[i] = played[i].key;
        TakeChord(notes, count);
    } else {
        CChordLib* library = Library();
        const CSuffix& suffix = GetSuffix();
        // Insert and Replace need something to store: a part or an inversion, a chord type other
        // than 0, and a current entry other than the fixed first one.
        const bool enable = (suffix.GetPartCount() > 0 || suffix.IsInverted()) && m_current != 0 &&
                            suffix.GetChordType() != 0;
        EnableItem(kInsert, enable);
        EnableItem(kReplace, enable);
        (void)library;
    }
    EnableItem(kStripScroll, Library() && Library()->GetCount() >= kStripCells);
}

bool CChordDlg::OnKey(int16_t code, int16_t flags)
{
    switch (code) {
    case kChordDlgKeyBackspace:
        DeletePart(m_selectedPart);
        return true;
    case kChordDlgKeyCopy:
        InsertSuffix();
        return true;
    case kChordDlgKeyLeft:
    case kChordDlgKeyRight:
    case kChordDlgKeyUp:
    case kChordDlgKeyDown: {
        const int dx = code == kChordDlgKeyLeft    ? -kChordDlgStep
                       : code == kChordDlgKeyRight ? kChordDlgStep
                                                   : 0;
        // Up is negative because y grows downwards.
        const int dy = code == kChordDlgKeyUp     ? -kChordDlgStep
                       : code == kChordDlgKeyDown ? kChordDlgStep
                                                  : 0;
        // Ctrl moves the parts after the selected one along with it.
        MovePart(dx, dy, IsCtrlDown());
        return true;
    }
    default:
        return CLibDlg::OnKey(code, flags);
    }
}

// ---- clicks ------------------------------------------------------------------------------------

QPoint CChordDlg::Origin() const
{
    // The point that part bounds are measured from. The 24 pixels on its left leave room for the
    // root's name.
    const QRect panel = GetItemRect(kPreview);
    return QPoint(panel.left() + 24, panel.center().y() - 4);
}

// Cells run row by row: code 13 is column 2 of row 1, 52 pixels right of and 26 below the panel's
// corner.
QRect CChordDlg::PaletteCell(int code) const
{
    const QRect panel = GetItemRect(kPalette);
    return QRect(panel.left() + (code % kChordDlgPaletteColumns) * kChordDlgPaletteCell,
                 panel.top() + (code / kChordDlgPaletteColumns) * kChordDlgPaletteCell,
                 kChordDlgPaletteCell, kChordDlgPaletteCell);
}

QRect CChordDlg::PartRect(int part) const
{
    CChordLib* library = Library();
    // Measuring needs an artist; without one the empty rectangle contains no point, so clicks miss
    // the part.
    if (!library || !gCurrentArtist)
        return QRect();
    const RECT box =
        library->GetPartBounds(*reinterpret_cast<const CSuffix*>(m_buffer.data()), part);
    const QPoint origin = Origin();
    return QRect(QPoint(origin.x() + box.left, origin.y() + box.top),
                 QPoint(origin.x() + box.right, origin.y() + box.bottom));
}

// Turns a point in the keyboard picture into a note from 36 to 83, or -1 outside it. Black keys
// are tried first in the upper 40 pixels, as they lie over the white ones: x 80 is octave 1,
// offset 10, which gives C sharp, 49, at y 10 but C, 48, at y 50.
int CChordDlg::KeyAt(QPoint point) const
{
    const QRect panel = GetItemRect(kKeyboard);
    if (!panel.contains(point))
        return -1;
    const int x = point.x() - panel.left();
    const int octave = x / kChordDlgOctave;
    const int within = x % kChordDlgOctave;
    if (point.y() - panel.top() < kChordDlgBlackDepth)
        for (int pc = 0; pc < 12; ++pc)
            if (kChordDlgBlack[pc] && within >= kChordDlgKeyStart[pc] &&
                within < kChordDlgKeyStart[pc] + 7)
                return kChordDlgKeyboardLow + 12 * octave + pc;
    for (int pc = 0; pc < 12; ++pc)
        if (!kChordDlgBlack[pc] && within >= kChordDlgKeyStart[pc] &&
            within <= kChordDlgKeyStart[pc] + 10)
            return kChordDlgKeyboardLow + 12 * octave + pc;
    return -1;
}

// The result can lie beyond the last entry, so callers limit it to the count. Points left of the
// strip give the first visible cell.
int CChordDlg::StripCellAt(QPoint point) const
{
    const QRect panel = GetItemRect(kStrip);
    return m_scroll + std::max(0, point.x() - panel.left()) / kStripCellWidth;
}

// Handles three gestures on a palette cell: Alt opens the style menu of one of the first four
// elements, a click state of 2 adds the element at once, and a drag adds it when released over the
// preview.
void CChordDlg::ClickPalette(QPoint point)
{
    int cell = -1;
    for (int code = 0; code < kElements; ++code)
        if (PaletteCell(code).contains(point))
            cell = code;
    if (cell < 0)
        return;
    m_element = cell;
    RedrawPanel(kPalette);
    CChordLib* library = Library();
    if (IsAltDown()) {
        // The style of the first four elements.
        if (cell > 3 || !library)
            return;
        const std::vector<std::string>& texts = CChordLib::GetStyleTexts(cell);
        CMenuBox box;
        if (!box.SetItemCount(int16_t(texts.size())))
            return;
        for (std::size_t n = 0; n < texts.size(); ++n) {
            box.GetItem(int16_t(n))->enabled = 1;
            box.SetItemText(int16_t(n), texts[n].c_str());
        }
        int16_t chosen = int16_t(library->GetStyleChoice(cell));
        const QPoint at = ClientToScreen(PaletteCell(cell).bottomLeft());
        if (box.Run(at.x(), at.y(), chosen) && chosen >= 0 &&
            chosen != library->GetStyleChoice(cell)) {
            // The rise is read before the style changes, so that ReplacePartFont gets the
            // difference between the two styles.
            const int before = library->GetElementRise(cell);
            library->SetStyleChoice(cell, chosen);
            GetSuffix().ReplacePartFont(cell, library->GetElementRise(cell) - before,
                                        gChordDlgTextFont, false);
            library->SetModified(true);
            RedrawAll();
        }
        return;
    }
    bool add = gClickState == 2;
    if (!add) {
        // A drag of the cell's outline into the preview adds it.
        QPoint p = point;
        const QRect outline = PaletteCell(cell);
        while (CMouseState::IsMouseButtonDown()) {
            p = ScreenToClient(CMouseState::GetCursorPos());
            ShowDragFeedback(outline.translated(p - point), kBin, false);
            CMouseState::PumpFor(15);
        }
        EndDragFeedback(kBin);
        add = GetItemRect(kPreview).contains(p);
    }
    if (!add)
        return;
    // The symbol is chosen before anything is added, and cancelling adds nothing. The choice goes
    // into the two globals because AddElement reads it from there, and it is offered again next
    // time.
    if (cell == kElements - 1) {
        TFontSpec font = gChordDlgSymbolFont;
        int16_t character = gChordDlgSymbol;
        if (!CSymbolDlg::Choose(font, character))
            return;
        gChordDlgSymbolFont = font;
        gChordDlgSymbol = character;
    }
    AddElement(cell);
}

// Selects the part under the pointer and drags it. The first part containing the point wins;
// failing that, the small handle at the selected part's lower left corner still catches it.
void CChordDlg::ClickPreview(QPoint point)
{
    CSuffix& suffix = GetSuffix();
    int hit = -1;
    for (int i = 0; i < suffix.GetPartCount() && hit < 0; ++i)
        if (PartRect(i).contains(point))
            hit = i;
    if (hit < 0 && m_selectedPart >= 0) {
        const QRect box = PartRect(m_selectedPart);
        if (QRect(QPoint(box.left() - 4, box.bottom() - 2),
                  QPoint(box.left() + 2, box.bottom() + 4))
                .contains(point))
            hit = m_selectedPart;
    }
    if (hit < 0)
        return;
    m_selectedPart = hit;
    // A full copy, so that a drag released outside both the preview and the bin can be undone.
    TSuffixPart saved = *suffix.GetPart(hit);
    // Selecting a text part makes its font the one for texts added next.
    if (!Library()->IsGlyphElement(saved.element))
        gChordDlgTextFont = saved.font;
    // The part follows the mouse; released outside the preview it goes back, or on the bin
    // it goes.
    QPoint last = point, p = point;
    int direction = 0; // with Shift: 1 across, 2 up and down
    while (CMouseState::IsMouseButtonDown()) {
        p = ScreenToClient(CMouseState::GetCursorPos());
        int dx = p.x() - last.x(), dy = p.y() - last.y();
        if (IsShiftDown()) {
            // The first movement with Shift fixes the axis for the rest of the drag: 5 across and
            // 2 down locks it to across. A tie goes to across.
            if (direction == 0 && (dx || dy))
                direction = std::abs(dx) >= std::abs(dy) ? 1 : 2;
            if (direction == 1)
                dy = 0;
            else if (direction == 2)
                dx = 0;
        }
        if (dx || dy) {
            TSuffixPart& part = *GetSuffix().GetPart(hit);
            // Mouse pixels become twentieths: 3 pixels add 60 to the gap.
            part.gap = int16_t(part.gap + 20 * dx);
            part.rise = int16_t(part.rise + 20 * dy);
            RedrawPanel(kPreview);
        }
        ShowDragFeedback(QRect(), kBin, GetItemRect(kBin).contains(p));
        last = p;
        CMouseState::PumpFor(15);
    }
    EndDragFeedback(kBin);
    if (!GetItemRect(kPreview).contains(p)) {
        if (GetItemRect(kBin).contains(p)) {
            DeletePart(hit);
            return;
        }
        *GetSuffix().GetPart(hit) = saved;
    }
    RedrawPanel(kPreview);
}

// Selects the entry clicked, then lets it be dragged to another cell or to the bin.
void CChordDlg::ClickStrip(QPoint point)
{
    CChordLib* library = Library();
    if (!library)
        return;
    const int cell = std::min(StripCellAt(point), library->GetCount());
    SelectEntry(cell);
    // The fixed first entry and the blank cell can be selected but not dragged.
    if (cell == 0 || cell >= library->GetCount())
        return;
    // The entry's outline follows the mouse.
    QPoint p = point;
    const QRect strip = GetItemRect(kStrip);
    const QRect outline(strip.left() + (cell - m_scroll) * kStripCellWidth, strip.top(),
                        kStripCellWidth + 1, strip.height() + 1);
    while (CMouseState::IsMouseButtonDown()) {
        p = ScreenToClient(CMouseState::GetCursorPos());
        ShowDragFeedback(outline.translated(p - point), kBin, false);
        CMouseState::PumpFor(15);
    }
    EndDragFeedback(kBin);
    // Dropping on a cell means in front of that cell: entry 2 released on cell 4 ends up at 3.
    if (GetItemRect(kBin).contains(p))
        DeleteEntry(cell);
    else if (GetItemRect(kStrip).contains(p) && StripCellAt(p) != cell)
        MoveEntry(cell, StripCellAt(p));
}

// ---- drawing -----------------------------------------------------------------------------------

void CChordDlg::DrawPanel(int16_t id)
{
    if (!gCurrentArtist)
        return;
    const QRect panel = GetItemRect(id);
    switch (id) {
    case kPreview:
        DrawPreview(panel);
        break;
    case kPalette:
        DrawPalette(panel);
        break;
    case kStrip:
        DrawStrip(panel);
        break;
    case kKeyboard:
        DrawKeyboard(panel);
        break;
    case kUpperRoot: {
        CArtist* artist = gCurrentArtist;
        artist->DrawRectOutline(ChordDlgRect(panel));
        int accidental = 0;
        std::string name = ChordDlgPitchName(m_upperRoot % 12, accidental);
        name += accidental == 1 ? "#" : accidental == 2 ? "b" : "";
        artist->PushFont();
        artist->SetUIFont();
        artist->SetBackgroundMode(kChordDlgTransparent);
        artist->DrawText(panel.left() + 4, panel.top() + 14, name.c_str());
        artist->PopFont();
        break;
    }
    case kBin: {
        CArtist* artist = gCurrentArtist;
        const int cx = panel.center().x(), top = panel.top() + 4;
        artist->DrawRect(RECT{cx - 8, top + 4, cx + 8, panel.bottom() - 2});
        artist->DrawLine(cx - 10, top + 2, cx + 10, top + 2);
        for (int x : {cx - 4, cx, cx + 4})
            artist->DrawLine(x, top + 7, x, panel.bottom() - 5);
        break;
    }
    default:
        CLibDlg::DrawPanel(id);
        break;
    }
    // Drawn after the panel's own contents, so the drag outline stays on top.
    DrawDragFeedback(id, kBin);
}

// Draws the chord as root, suffix and, when inverted, a slash with the bass note. With lowest note
// 64 and root offset 8 the root is 72, a C, and the bass is E.
void CChordDlg::DrawPreview(const QRect& panel)
{
    CArtist* artist = gCurrentArtist;
    CChordLib* library = Library();
    artist->DrawRectOutline(ChordDlgRect(panel));
    if (!library)
        return;
    const int saved = artist->GetZoom();
    // Positions here are screen pixels, so the zoom is set to 100 while drawing and put back at
    // the end.
    artist->SetZoom(100);
    const QPoint origin = Origin();
    if (gChordDlgShowAxis) {
        artist->DrawGreyLine(origin.x(), panel.top() + 1, origin.x(), panel.bottom() - 1);
        artist->DrawGreyLine(panel.left() + 1, origin.y(), panel.right() - 1, origin.y());
    }
    const CSuffix& suffix = GetSuffix();
    // The root's name ends just left of the origin, its accidental further left.
    int accidental = 0;
    const std::string root =
        ChordDlgPitchName((suffix.GetRootOffset() + m_lowest) % 12, accidental);
    artist->PushFont();
    artist->SetFontSpec(library->GetRootFont());
    artist->SetBackgroundMode(kChordDlgTransparent);
    const int width = artist->GetTextExtent(root.c_str()).cx;
    // The name is right-aligned by its measured width, so a wider letter does not run into the
    // suffix.
    int left = origin.x() - 1 - width;
    artist->DrawText(left, origin.y(), root.c_str());
    artist->PopFont();
    const int right = library->DrawSuffix(suffix, origin.x(), origin.y());
    if (suffix.IsInverted()) {
        int bassAccidental = 0;
        const std::string bass = ChordDlgPitchName(m_lowest % 12, bassAccidental);
        artist->PushFont();
        artist->SetFontSpec(library->GetRootFont());
        const std::string text = "/" + bass +
                                 (bassAccidental == 1   ? "#"
                                  : bassAccidental == 2 ? "b"
                                                        : "");
        // DrawSuffix returns where the suffix ends, and the bass continues from there.
        artist->DrawText(right + 1, origin.y(), text.c_str());
        artist->PopFont();
    }
    // The selected part's handle, which ClickPreview also accepts as a place to grab.
    if (m_selectedPart >= 0 && m_selectedPart < suffix.GetPartCount()) {
        const QRect box = PartRect(m_selectedPart);
        artist->FillRectIndex(
            RECT{box.left() - 3, box.bottom() - 3, box.left() + 3, box.bottom() + 3}, kColorBlack);
    }
    artist->SetZoom(saved);
}

void CChordDlg::DrawPalette(const QRect& panel)
{
    CArtist* artist = gCurrentArtist;
    CChordLib* library = Library();
    if (!library)
        return;
    artist->PushFont();
    artist->SetBackgroundMode(kChordDlgTransparent);
    for (int code = 0; code < kElements; ++code) {
        const QRect cell = PaletteCell(code);
        const RECT rect = ChordDlgRect(cell);
        artist->DrawRectOutline(rect);
        const std::string text = code == kElements - 1 ? "?" : library->GetSuffixElementText(code);
        // Read as unsigned, so character codes above 127 do not turn negative when used as glyph
        // numbers.
        const int first = text.empty() ? 0 : uint8_t(text[0]);
        if (code < kElements - 1 && library->IsGlyphElement(code)) {
            const bool accidental = library->IsAccidentalElement(code);
            artist->SetMusicFont(accidental ? 16 : 12);
            artist->DrawMappedGlyph(cell.center().x() - artist->GetMappedGlyphWidth(first) / 2,
                                    cell.bottom() - (accidental ? 10 : 6), first);
        } else {
            artist->SetUIFont();
            artist->DrawTextCentered(cell.center().x(), cell.bottom() - 6, text.c_str());
        }
        if (code == m_element)
            artist->InvertRect(RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1});
    }
    artist->PopFont();
    (void)panel;
}

// Draws the visible cells starting at m_scroll. The fixed entry appears as a quoted C, library
// entries as chords on middle C, and cells past the last entry stay white; the current cell is
// inverted, the blank one included.
void CChordDlg::DrawStrip(const QRect& panel)
{
    CArtist* artist = gCurrentArtist;
    CChordLib* library = Library();
    if (!library)
        return;
    const int saved = artist->GetZoom();
    artist->SetZoom(100);
    for (int n = 0; n < kStripCells; ++n) {
        const int index = m_scroll + n;
        // Each cell's right edge is the next one's left, so neighbours share a border line.
        const RECT cell{panel.left() + n * kStripCellWidth, panel.top(),
                        panel.left() + (n + 1) * kStripCellWidth, panel.bottom() + 1};
        artist->FillRectIndex(cell, kColorWhite);
        artist->DrawRectOutline(cell);
        if (index == 0) {
            artist->PushFont();
            artist->SetFontSpec(library->GetRootFont());
            artist->SetBackgroundMode(kChordDlgTransparent);
            artist->DrawTextCentered((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 + 4,
                                     "\"C\"");
            artist->PopFont();
        } else if (index < library->GetCount()) {
            library->DrawChordInRect(60, *library->GetSuffix(index), cell);
        }
        if (index == m_current)
            artist->InvertRect(RECT{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1});
    }
    artist->SetZoom(saved);
}

void CChordDlg::DrawKeyboard(const QRect& panel)
{
    CArtist* artist = gCurrentArtist;
    const int top = panel.top(), bottom = panel.bottom();
    artist->FillRectIndex(ChordDlgRect(panel), kColorWhite);
    // The white keys, then the black ones over them.
    for (int octave = 0; octave < 4; ++octave) {
        const int x0 = panel.left() + octave * kChordDlgOctave;
        for (int w = 0; w <= 7; ++w)
            artist->DrawLine(x0 + w * 10, top, x0 + w * 10, bottom);
        for (int pc = 0; pc < 12; ++pc)
            if (kChordDlgBlack[pc])
                artist->FillRectIndex(RECT{x0 + kChordDlgKeyStart[pc], top,
                                           x0 + kChordDlgKeyStart[pc] + 7,
                                           top + kChordDlgBlackDepth},
                                      kColorBlack);
    }
    artist->DrawRectOutline(ChordDlgRect(panel));
    // A dot on every key of the chord.
    for (uint8_t note : m_notes) {
        // Notes outside the picture are folded in by octaves, keeping their pitch class: 96 is
        // shown at 72, and 30 at 36 + 6 = 42.
        int n = note;
        while (n > kChordDlgKeyboardHigh)
            n -= 12;
        if (n < kChordDlgKeyboardLow)
            n = kChordDlgKeyboardLow + n % 12;
        const int pc = n % 12;
        // Note 50 lies 14 above the lowest key: one octave, 70 pixels, plus the D's start at 10
        // gives x 80.
        const int x = panel.left() + ((n - kChordDlgKeyboardLow) / 12) * kChordDlgOctave +
                      kChordDlgKeyStart[pc];
        const bool black = kChordDlgBlack[pc];
        const int dx = black ? 1 : 3;
        // White keys get their dot at 44, below the 40 pixels that black keys cover. It ends at
        // 49, within the minimum height of 56 set in InitControls.
        const int dy = black ? 24 : 44;
        artist->FillRectIndex(RECT{x + dx, top + dy, x + dx + 5, top + dy + 5},
                              black ? kColorWhite : kColorBlack);
    }
}
