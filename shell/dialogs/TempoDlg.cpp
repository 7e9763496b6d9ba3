/*
 * Edits a tempo mark in place through a reference to its record. The show flags, parentheses and
 * fonts change in the record as soon as they are clicked, while the two note rows, the tempo
 * number and the text wait in members and controls until OK. InitControls unpacks the flag bytes
 * into the row members, ClickRow changes them, DrawPanel shows them, and StoreCells packs them
 * again. OK also remembers the show choices in two globals.
 */
#include "shell/dialogs/TempoDlg.h"

#include "foundation/Input.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/Tempo.h"
#include "platform/ui/MouseState.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kBeatRow = 3;
constexpr int16_t kTempoField = 4;
constexpr int16_t kShowMarking = 5;
constexpr int16_t kParentheses = 6;
constexpr int16_t kEqualsNumber = 7;
constexpr int16_t kEqualsNote = 8;
constexpr int16_t kSecondRow = 9;
constexpr int16_t kShowText = 10;
constexpr int16_t kTextField = 11;
constexpr int16_t kTextFont = 12;
constexpr int16_t kMarkingFont = 13;
constexpr int16_t kNumberLabel = 20;
constexpr int kNoteStrip = 112; // tool images 0-5 the note values, 6 the dot
constexpr int kNoteValueMask = 0xF0;

// A flag byte's high four bits hold cell + 1; 0 (none) and values past the row read as -1.
int16_t CellOf(uint8_t flags)
{
    const int stored = flags >> kTempoValueShift;
    // A byte of 0x30 holds 3 and gives cell 2. The dot's own cell is never a stored note value, so
    // 6 is the largest valid number.
    return stored >= 1 && stored <= CTempoDlg::kDotCell ? int16_t(stored - 1) : int16_t(-1);
}

void SetBit(uint8_t& flags, uint8_t bit, bool on)
{
    flags = uint8_t(on ? flags | bit : flags & ~bit);
}

} // namespace

// The record is a reference into the mark, so the mark must outlive the dialog.
CTempoDlg::CTempoDlg(CTempo& mark) : m_mark(mark), m_record(mark.Rec()) {}

bool CTempoDlg::Run(CTempo& mark)
{
    CTempoDlg dlg(mark);
    return dlg.RunModal(kTemplateId);
}

void CTempoDlg::StoreCells(TTempoRec& record, int beatCell, bool beatDotted, int secondCell,
                           bool secondDotted, bool noteEqualsNote)
{
    // Clears only the note value, so the show and parentheses bits survive. A cell of -1 then
    // leaves the value at 0, which CellOf reads back as no choice.
    uint8_t mark = uint8_t(record.mark & ~kNoteValueMask);
    if (beatCell >= 0)
        mark = uint8_t(mark | ((beatCell + 1) << kTempoValueShift));
    SetBit(mark, kTempoDotted, beatDotted);
    record.mark = mark;
    uint8_t modulation = uint8_t(record.modulation & ~kNoteValueMask);
    if (secondCell >= 0)
        modulation = uint8_t(modulation | ((secondCell + 1) << kTempoValueShift));
    SetBit(modulation, kTempoSecondDotted, secondDotted);
    // The dots and the note = note choice are written both ways, set or cleared, so nothing stale
    // remains from the old byte.
    SetBit(modulation, kTempoSecondNote, noteEqualsNote);
    record.modulation = modulation;
}

void CTempoDlg::InitControls()
{
    // Read before the panels are added, because DrawPanel takes its highlights from these members.
    m_beatCell = CellOf(m_record.mark);
    m_beatDotted = (m_record.mark & kTempoDotted) != 0;
    m_secondCell = CellOf(m_record.modulation);
    m_secondDotted = (m_record.modulation & kTempoSecondDotted) != 0;
    m_noteEqualsNote = (m_record.modulation & kTempoSecondNote) != 0;

    AddPanel(kBeatRow, 1);
    AddPanel(kSecondRow, 1);
    const bool marking = (m_record.mark & kTempoMarkShown) != 0;
    const bool text = (m_record.mark & kTempoTextShown) != 0;
    SetCheck(kShowMarking, marking);
    SetCheck(kParentheses, (m_record.mark & kTempoParentheses) != 0);
    SetCheck(kShowText, text);
    SetCheck(kEqualsNumber, !m_noteEqualsNote);
    SetCheck(kEqualsNote, m_noteEqualsNote);
    EnableMarking(marking);
    // One byte longer than the record's text and zeroed, because a text that fills the record has
    // no terminator of its own.
    char shown[CTempo::kTextSize + 1] = {};
    std::memcpy(shown, m_record.text, CTempo::kTextSize);
    SetText(kTextField, shown);
    EnableItem(kTextField, text);
    SetNumber(kTempoField, 0, m_record.tempo, CTempo::kMinTempo, CTempo::kMaxTempo, 0);
    SetInt(kNumberLabel, m_record.tempo);
    GotoItem(kTempoField);
}

void CTempoDlg::EnableMarking(bool on)
{
    EnableItem(kParentheses, on);
    EnableItem(kEqualsNumber, on);
    EnableItem(kEqualsNote, on);
}

void CTempoDlg::CheckNoteEqualsNote(bool on)
{
    m_noteEqualsNote = on;
    SetCheck(kEqualsNumber, !on);
    SetCheck(kEqualsNote, on);
}

void CTempoDlg::ClickRow(int16_t row)
{
    const QRect panel = GetItemRect(row);
    const QPoint p = ScreenToClient(CMouseState::GetCursorPos());
    // Cells are 22 wide, so a click 45 from the panel's left edge falls in cell 2.
    const int cell = (p.x() - panel.left()) / kCellWidth;
    if (cell < 0 || cell >= kCells)
        return;
    int16_t& note = row == kBeatRow ? m_beatCell : m_secondCell;
    int16_t& dotted = row == kBeatRow ? m_beatDotted : m_secondDotted;
    // The last cell toggles the dot and leaves the note value alone; the others replace the note
    // and leave the dot.
    if (cell == kDotCell)
        dotted = dotted ? 0 : 1;
    else
        note = int16_t(cell);
    // Choosing a note in the second row implies note = note, so the radio buttons follow.
    if (row == kSecondRow)
        CheckNoteEqualsNote(true);
    RedrawPanel(row);
}

void CTempoDlg::OnControl(int16_t id)
{
    switch (id) {
    case kBeatRow:
    case kSecondRow:
        ClickRow(id);
        break;
    case kTempoField:
        SetInt(kNumberLabel, GetNumber(kTempoField));
        break;
    case kShowMarking:
        // The flag is flipped in the record itself, and the dependent controls are enabled from
        // the new state.
        m_record.mark ^= kTempoMarkShown;
        EnableMarking((m_record.mark & kTempoMarkShown) != 0);
        break;
    case kParentheses:
        m_record.mark ^= kTempoParentheses;
        break;
    case kShowText:
        m_record.mark ^= kTempoTextShown;
        EnableItem(kTextField, (m_record.mark & kTempoTextShown) != 0);
        if (m_record.mark & kTempoTextShown)
            GotoItem(kTextField);
        break;
    case kEqualsNumber:
    case kEqualsNote:
        CheckNoteEqualsNote(id == kEqualsNote);
        break;
    case kTextFont:
        ChooseTextFont(m_record.textFont);
        break;
    case kMarkingFont:
        // The marking size follows the font at 1.6 times its points and is kept within a byte: 12
        // points give 19, and 160 give 256, cut to 255.
        if (ChooseTextFont(m_record.markFont))
            m_record.markSize = uint8_t(std::clamp(m_record.markFont.size * 16 / 10, 1, 255));
        break;
    case IDOK: {
        gTempoShowText = (m_record.mark & kTempoTextShown) ? 1 : 0;
        gTempoShowMetronome = (m_record.mark & kTempoMarkShown) ? 1 : 0;
        // The rows reach the record only here, so clicks in them are dropped when the dialog ends
        // without OK.
        StoreCells(m_record, m_beatCell, m_beatDotted != 0, m_secondCell, m_secondDotted != 0,
                   m_noteEqualsNote);
        m_mark.SetValue(GetNumber(kTempoField));
        char text[CTempo::kTextSize + 1] = {};
        GetText(kTextField, text, sizeof text);
        // Zeroing first removes the tail of a longer old text. At most kTextSize characters are
        // copied, so a full-length text is stored without a terminator.
        std::memset(m_record.text, 0, sizeof m_record.text);
        std::memcpy(m_record.text, text,
                    std::min<std::size_t>(std::strlen(text), CTempo::kTextSize));
        break;
    }
    default:
        break;
    }
    CStdDlg::OnControl(id);
}

void CTempoDlg::DrawPanel(int16_t id)
{
    CArtist* artist = gCurrentArtist;
    if (!artist || (id != kBeatRow && id != kSecondRow))
        return;
    const QRect panel = GetItemRect(id);
    const int16_t note = id == kBeatRow ? m_beatCell : m_secondCell;
    const bool dotted = (id == kBeatRow ? m_beatDotted : m_secondDotted) != 0;
    for (int cell = 0; cell < kCells; ++cell) {
        // Each frame reaches one pixel into the next cell, so neighbours share a border line
        // instead of drawing a double one.
        const RECT frame{panel.left() + cell * kCellWidth, panel.top(),
                         panel.left() + (cell + 1) * kCellWidth + 1, panel.top() + kCellWidth + 1};
        artist->DrawRectOutline(frame);
        artist->DrawToolImage(frame.left + 3, frame.top + 3, kNoteStrip, cell, 0);
        // The chosen note and the dot are highlighted independently, so two cells may be inverted
        // at once; a note of -1 inverts none.
        if (cell == note || (cell == kDotCell && dotted))
            artist->InvertRect(
                RECT{frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2});
    }
}
