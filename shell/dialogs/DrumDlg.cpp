/*
 * Lets the user edit 128 drum notes in a grid and writes changes straight into the library's rows.
 * Clicks reach ClickCell through OnControl, which alters a row, marks the library modified and
 * redraws; names take a longer path, from OpenName through the edit box to CommitName. m_editNote
 * and m_editBox hold the name being typed, and OpenName commits that name before it reuses them.
 * DrawGridRow reads the same rows, plus m_trackedRow and m_trackedPosition while a staff position
 * is dragged.
 */
#include "shell/dialogs/DrumDlg.h"

#include "foundation/Input.h"
#include "libraries/DrumLib.h"
#include "libraries/Libraries.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/PitchSpeller.h"
#include "platform/ui/MouseState.h"
#include "shell/controls/Popup.h"
#include "editing/Preferences.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int16_t kDrumNotes = 128;
constexpr int16_t kDrumFirstTitle = 3800; // "Pitch", "Name", "Head", "Pos", "Voice"
constexpr int16_t kDrumWidths[CDrumDlg::kColumns] = {38, 140, 34, 28, 38};
constexpr int16_t kDrumBaseline = 14;   // pixels below a row's top
constexpr int32_t kDrumMarkStrip = 107; // image 3: the in-use mark
constexpr int16_t kDrumMarkImage = 3;
constexpr int32_t kDrumHeadPictures = 1400; // the 16 note heads
constexpr int16_t kDrumHeads = 16;
constexpr int kDrumTransparent = 13; // text and pictures drawn without their background
constexpr int16_t kDrumKeyTab = 9;
constexpr int16_t kDrumPickerWidthLeft = 28; // pixels of the position picker around the press
constexpr int16_t kDrumPickerWidth = 48;
constexpr int16_t kDrumPickerHeight = 51;
constexpr int16_t kDrumPickerMiddle = 26;
constexpr int8_t kDrumLowestPosition = -10;
constexpr int8_t kDrumHighestPosition = 10;

int16_t gDrumTopRow = 0; // kept for the whole run

// Grid rows run from note 127 at row 0 down to note 0 at row 127. The mapping is its own inverse,
// so the same function also turns a note into its row: 127 - 36 = 91 and 127 - 91 = 36.
int16_t NoteOfRow(int16_t row)
{
    return int16_t(kDrumNotes - 1 - row);
}

} // namespace

int16_t CDrumDlg::GetTopRow()
{
    return gDrumTopRow;
}

bool CDrumDlg::Edit()
{
    CLibraries* libraries = CLibraries::Get();
    if (!libraries || !libraries->Drum().GetMap())
        return false;
    CDrumDlg dialog;
    return RunLibraryDialog(dialog, libraries->Drum(), kTemplateId,
                            libraries->GetFile(CLibraries::kDrum));
}

bool CDrumDlg::ChooseNoteHead(int x, int y, uint8_t& head)
{
    CPopup popup;
    if (!popup.Create(kDrumHeads / 2, kDrumHeads, 20, 20, kDrumHeadPictures, 16))
        return false;
    int16_t cell = int16_t(head < kDrumHeads ? head : 0);
    if (!popup.Track(x, y, cell) || cell < 0 || cell >= kDrumHeads)
        return false;
    head = uint8_t(cell);
    return true;
}

TDrumRow* CDrumDlg::Row(int note) const
{
    auto* library = dynamic_cast<CDrumLib*>(m_library);
    return library ? library->GetRow(note) : nullptr;
}

CDrumDlg::~CDrumDlg()
{
    // A box still open at this point is closed without its text being stored, because that is
    // CommitName's job. The box is ended through Close and not deleted here.
    if (m_editBox)
        m_editBox->Close();
}

void CDrumDlg::InitControls()
{
    const QRect frame = GetItemRect(kGrid);
    SetItemRect(kGrid, QRect(frame.left(), frame.top() + kHeaderHeight, frame.width(),
                             frame.height() - kHeaderHeight));
    m_grid.Create(this, kGrid, kScroll, kColumns, kDrumNotes, 38, kRowHeight, 1, kHeaderHeight);
    for (int16_t column = 0; column < kColumns; ++column)
        m_grid.SetColumnTitle(column, -1, int16_t(kDrumFirstTitle + column), 0);
    m_grid.SetColumnWidths(kDrumWidths);
    // The stored row may come from an earlier dialog, so it is brought into range for the rows
    // visible now. With 10 visible rows the last possible top row is 118; a grid that shows more
    // than 128 rows gets 0.
    gDrumTopRow = std::clamp<int16_t>(gDrumTopRow, 0,
                                      int16_t(std::max(0, kDrumNotes - m_grid.m_visibleRows)));
    m_grid.m_topRow = gDrumTopRow;
    AttachGrid(m_grid, 0);
    m_editNote = -1;
    OnControl(kRefresh);
}

void CDrumDlg::OnControl(int16_t id)
{
    if (id == kGrid) {
        const QPoint p = ScreenToClient(CMouseState::GetCursorPos());
        int16_t row = 0, column = 0;
        QRect cell;
        m_grid.HitTest(p.x(), p.y(), row, column, cell);
        if (row >= 0 && row < kDrumNotes && column < kColumns)
            ClickCell(row, column);
    } else if (id == kRefresh) {
        std::string text = std::string("Name: ") + GetShownName();
        SetText(kName, text.c_str());
        RedrawPanel(kGrid);
    }
    gDrumTopRow = m_grid.m_topRow;
    CLibDlg::OnControl(id);
}

// Applies a press to the drum row itself, with no working copy in between. Cells that change a
// value at once end at the shared SetModified and RedrawRow calls; the name column returns early,
// since CommitName does both once typing is over.
void CDrumDlg::ClickCell(int16_t row, int16_t column)
{
    const int16_t note = NoteOfRow(row);
    TDrumRow* drum = Row(note);
    auto* library = dynamic_cast<CDrumLib*>(m_library);
    if (!drum || !library)
        return;
    QRect cell;
    m_grid.GetCellRect(row, column, cell);
    const QPoint below = ClientToScreen(QPoint(cell.left(), cell.bottom()));
    bool changed = false;
    switch (column) {
    case 0:
        // A note joins the map only while fewer than 16 are in use.
        if (drum->inUse) {
            drum->inUse = 0;
            changed = true;
        } else if (library->CountRowsInUse() < TDrumMap::kMaxInUse) {
            drum->inUse = 1;
            changed = true;
        }
        break;
    case 1:
        OpenName(note, ScreenToClient(CMouseState::GetCursorPos()).x());
        return;
    case 2: {
        uint8_t head = drum->head;
        if (ChooseNoteHead(below.x(), below.y(), head) && head != drum->head) {
            drum->head = head;
            changed = true;
        }
        break;
    }
    case 3: {
        int8_t position = drum->position;
        // The cell shows the position while the button is held.
        m_trackedRow = row;
        m_trackedPosition = position;
        // While the button is held, the moving value lives in m_trackedPosition and the row keeps
        // its old position. A release outside the picker therefore needs no undo.
        const bool chosen = ChooseStaffPosition(position, [this, row](int8_t now) {
            m_trackedPosition = now;
            RedrawRow(row);
        });
        m_trackedRow = -1;
        RedrawRow(row);
        if (chosen && position != drum->position) {
            drum->position = position;
            changed = true;
        }
        break;
    }
    case 4: {
        int16_t index = int16_t(drum->voice);
        // Voices are stored from 0 to 7 but offered and shown as 1 to 8, so a stored 2 appears as
        // 3.
        if (PickNumber(below.x(), below.y(), 1, 8, index, false) && index >= 0 && index < 8 &&
            index != drum->voice) {
            drum->voice = uint8_t(index);
            changed = true;
        }
        break;
    }
    default:
        return;
    }
    if (changed)
        m_library->SetModified(true);
    RedrawRow(row);
}

bool CDrumDlg::ChooseStaffPosition(int8_t& position, const std::function<void(int8_t)>& follow)
{
    // The picker lies around the press.
    const QPoint press = CMouseState::GetCursorPos();
    // The rectangle is shifted by two pixels per step of the starting position, so it spans the
    // same range of positions wherever the drag begins. From position 4 its top edge is 18 pixels
    // above the press, giving 4 + 9 = 13, clamped to 10; its bottom row is 32 below, giving 4 - 16
    // = -12, clamped to -10.
    const QRect picker(press.x() - kDrumPickerWidthLeft,
                       press.y() - kDrumPickerMiddle + 2 * position, kDrumPickerWidth,
                       kDrumPickerHeight);
    const int8_t start = position;
    int8_t value = start;
    while (CMouseState::IsMouseButtonDown()) {
        const QPoint p = CMouseState::GetCursorPos();
        if (picker.contains(p)) {
            const int moved = start - (p.y() - press.y()) / 2;
            const int8_t now =
                int8_t(std::clamp<int>(moved, kDrumLowestPosition, kDrumHighestPosition));
            if (now != value && follow)
                follow(now);
            value = now;
        }
        CMouseState::PumpFor(10);
    }
    const bool inside = picker.contains(CMouseState::GetCursorPos());
    if (inside)
        position = value;
    return inside;
}

void CDrumDlg::OpenName(int16_t note, int clickX)
{
    CommitName();
    const TDrumRow* drum = Row(note);
    if (!drum)
        return;
    m_editNote = note;
    std::string text(drum->name, strnlen(drum->name, sizeof drum->name));
    if (text.size() > std::size_t(kNameMax))
        text.resize(kNameMax);
    // Scrolling comes before GetCellRect, because the cell's rectangle depends on the top row and
    // the box would otherwise open at the old place.
    ShowRow(NoteOfRow(note));
    RedrawRow(NoteOfRow(note));
    QRect cell;
    m_grid.GetCellRect(NoteOfRow(note), 1, cell);
    m_editBox = CEditBox::Open(*this, cell.adjusted(3, 2, 0, 0), m_grid.m_rect);
    if (m_editBox) {
        m_editBox->SetText(text.c_str());
        m_editBox->SetCaretAt(clickX);
    }
}

std::string CDrumDlg::GetEditText() const
{
    if (!m_editBox)
        return std::string();
    char text[CEditBox::kTextSize];
    m_editBox->GetText(text);
    return text;
}

void CDrumDlg::CommitName()
{
    if (m_editNote < 0)
        return;
    const int16_t note = m_editNote;
    // m_editNote is cleared before the box is read and closed, so a nested call to CommitName
    // returns at once, and DrawGridRow goes back to drawing the stored name.
    m_editNote = -1;
    const std::string text = GetEditText();
    if (m_editBox)
        m_editBox->Close();
    m_editBox = nullptr;
    TDrumRow* drum = Row(note);
    if (!drum)
        return;
    // The new name is built in a zero-filled buffer as large as the field, so comparison and copy
    // cover the whole field and no remains of a longer old name are left behind.
    char name[sizeof drum->name] = {};
    std::memcpy(name, text.data(), std::min<std::size_t>(text.size(), kNameMax));
    if (std::memcmp(name, drum->name, sizeof name) != 0) {
        std::memcpy(drum->name, name, sizeof name);
        m_library->SetModified(true);
    }
    RedrawRow(NoteOfRow(note));
}

void CDrumDlg::CloseField()
{
    CLibDlg::CloseField();
    // Scrolling keeps the name being typed open.
    if (m_currentControl != kScroll)
        CommitName();
}

// While a name is open, keys stop here: none is passed to the base class, so Return (13) stores
// the name instead of reaching the dialog.
bool CDrumDlg::OnKey(int16_t code, int16_t flags)
{
    if (m_editNote < 0)
        return CLibDlg::OnKey(code, flags);
    if (code == 3 || code == 13) {
        CommitName();
    } else if (code == kDrumKeyTab) {
        const int16_t note = m_editNote;
        const int step = IsShiftDown() ? 1 : -1; // Tab goes to the row below, the lower note
        // Adding 128 keeps the left operand of % from going negative: Tab on note 0 gives (0 - 1 +
        // 128) % 128 = 127, and Shift+Tab on note 127 gives 256 % 128 = 0.
        OpenName(int16_t((note + step + kDrumNotes) % kDrumNotes));
    } else if (m_editBox) {
        m_editBox->SendChar(UINT(uint16_t(code)), UINT(uint16_t(flags)));
        m_library->SetModified(true);
    }
    return true;
}

void CDrumDlg::ShowRow(int16_t row)
{
    // Scrolls by the smallest amount that brings the row into view. With top row 40 and 10 visible
    // rows, row 52 makes the top 43, row 35 makes it 35, and row 45 changes nothing.
    int16_t top = m_grid.m_topRow;
    if (row < top)
        top = row;
    else if (row >= top + m_grid.m_visibleRows)
        top = int16_t(row - m_grid.m_visibleRows + 1);
    if (top != m_grid.m_topRow) {
        const int16_t saved = m_currentControl;
        m_currentControl = kScroll; // scrolling into view keeps the name open
        SetScrollPos(kScroll, top);
        m_currentControl = saved;
    }
}

int16_t CDrumDlg::GetScrollPage(int16_t id)
{
    return id == kScroll ? int16_t(std::max(1, m_grid.m_visibleRows - 1))
                         : CLibDlg::GetScrollPage(id);
}

void CDrumDlg::SetScrollPos(int16_t id, int16_t pos)
{
    CLibDlg::SetScrollPos(id, pos);
    if (id != kScroll || pos == m_grid.m_topRow)
        return;
    // The box is moved by the rows the grid really scrolled, old top less new top, so it stays
    // over its cell: from 40 to 43 that is minus three row heights.
    const int16_t top = m_grid.m_topRow;
    m_grid.ScrollTo(pos);
    if (m_editBox)
        m_editBox->Scroll((top - m_grid.m_topRow) * m_grid.m_rowHeight);
    gDrumTopRow = m_grid.m_topRow;
    RedrawPanel(kGrid);
}

void CDrumDlg::RedrawRow(int16_t)
{
    RedrawPanel(kGrid);
}

void CDrumDlg::DrawPanel(int16_t id)
{
    if (id == kGrid)
        m_grid.Draw(true);
}

void CDrumDlg::DrawGridRow(int16_t row, int16_t column)
{
    CArtist* artist = gCurrentArtist;
    const int16_t note = NoteOfRow(row);
    const TDrumRow* drum = Row(note);
    if (!artist || !drum)
        return;
    const int top = m_grid.m_rect.top() + (row - m_grid.m_topRow) * kRowHeight;
    const int baseline = top + kDrumBaseline;
    artist->PushFont();
    artist->SetUIFont();
    artist->SetBackgroundMode(kDrumTransparent);
    artist->SetTextColorIndex(kColorBlack);
    for (int16_t c = 0; c < kColumns; ++c) {
        if (column >= 0 && c != column)
            continue;
        QRect cell;
        const int centre = m_grid.GetCellRect(row, c, cell);
        const int left = m_grid.GetColumnX(c);
        char text[48] = "";
        switch (c) {
        case 0:
            CPitchSpeller::GetNoteName(note, 0, gPreferences.noteNames, text);
            artist->DrawText(left + 3, baseline, text);
            if (drum->inUse)
                artist->DrawToolImage(left + kDrumWidths[0] - 17, top + 2, kDrumMarkStrip,
                                      kDrumMarkImage, kDrumTransparent);
            break;
        case 1:
            // The note being typed gets an empty framed cell, as the text itself belongs to the
            // edit box on top.
            if (note == m_editNote) {
                artist->FillRectIndex(
                    RECT{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1},
                    kColorWhite);
                artist->DrawRectOutline(
                    RECT{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1});
            } else {
                std::snprintf(text, sizeof text, "%.*s", int(sizeof drum->name), drum->name);
                artist->DrawText(left + 3, baseline, text);
            }
            break;
        case 2:
            // The remainder keeps the picture within the 16 heads whatever byte is stored; 17
            // draws picture 1.
            artist->DrawToolImage(centre - 8, top + 2, kDrumHeadPictures, drum->head % kDrumHeads,
                                  kDrumTransparent);
            break;
        case 3: {
            const int position = row == m_trackedRow ? m_trackedPosition : drum->position;
            DrawSymbolColumn(position,
                             RECT{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1});
            break;
        }
        case 4:
            std::snprintf(text, sizeof text, "%d", drum->voice + 1);
            artist->DrawTextCentered(centre, baseline, text);
            break;
        default:
            break;
        }
    }
    artist->PopFont();
}
