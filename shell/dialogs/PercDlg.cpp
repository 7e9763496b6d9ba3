/*
 * Lets the user edit the drum slots of an instrument copy in a grid, and supplies the note naming
 * and note chooser as static functions that need no open dialog. A click reaches OnControl, which
 * finds the cell under the cursor and hands it to ClickCell; that changes m_entry and redraws the
 * panel, and DrawGridRow paints the cells from m_entry again. Names come from the loaded
 * instrument definitions, the percussion name strings or the drum map library.
 */
#include "shell/dialogs/PercDlg.h"

#include "InstrMgr/NameMgr.h"
#include "foundation/Input.h"
#include "foundation/Strings.h"
#include "libraries/DrumLib.h"
#include "libraries/Libraries.h"
#include "model/Devices.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/PitchSpeller.h"
#include "platform/ui/MouseState.h"
#include "shell/controls/MenuBox.h"
#include "shell/controls/Popup.h"
#include "editing/Preferences.h"
#include "shell/dialogs/DrumDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int16_t kPercRows = TInstrument::kDrumNotes;
constexpr int16_t kPercRowHeight = 20;    // pixels
constexpr int16_t kPercHeaderHeight = 18; // pixels
constexpr int16_t kPercWidths[CPercDlg::kColumns] = {18, 38, 140, 34, 32, 38};
constexpr int16_t kPercFirstTitle = 3800; // "Pitch", "Name", "Head", "Pos", "Voice"
constexpr int32_t kPercHandleStrip = 107; // image 10: the handle column's title
constexpr int16_t kPercHandleImage = 10;
constexpr int32_t kPercHeadPictures = 1400;
constexpr int16_t kPercHeads = 16;
constexpr int16_t kPercBaseline = 14;
constexpr int kPercTransparent = 13;
constexpr int kPercStrPercussionNames = 5200; // + note, for the notes 35-81
constexpr int kPercFirstNamed = 35;
constexpr int kPercLastNamed = 81;

// Null when there are no libraries, so callers test the row before using it.
const TDrumRow* PercMapRow(int note)
{
    CLibraries* libraries = CLibraries::Get();
    return libraries ? libraries->Drum().GetRow(note) : nullptr;
}

std::string PercMapName(int note)
{
    const TDrumRow* row = PercMapRow(note);
    // The length is bounded by the array, so a name that fills it without a terminator is still
    // read correctly.
    return row ? std::string(row->name, strnlen(row->name, sizeof row->name)) : std::string();
}

// The instrument definitions' name of the note, when they give one that is no spelled pitch.
bool PercDefinedName(int16_t port, int16_t channel, int32_t patch, int note, std::string& name)
{
    CNameMgr* names = CNameMgr::Get();
    const int16_t position = GetOutputPorts().FindIndex(uint16_t(port));
    if (!names || !names->IsLoaded() || position >= GetOutputPorts().GetCount() ||
        names->IsDiatonicNoteList(position, channel, patch))
        return false;
    char buffer[64] = "";
    if (!names->GetNoteName(position, channel, patch, note, buffer, sizeof buffer))
        return false;
    name = buffer;
    return true;
}

// Also true when no definitions are loaded or the port's index is outside the port list, so
// GetNoteName then uses the percussion name strings.
bool PercIsDiatonic(int16_t port, int16_t channel, int32_t patch)
{
    CNameMgr* names = CNameMgr::Get();
    const int16_t position = GetOutputPorts().FindIndex(uint16_t(port));
    return !names || !names->IsLoaded() || position >= GetOutputPorts().GetCount() ||
           names->IsDiatonicNoteList(position, channel, patch);
}

} // namespace

std::string CPercDlg::GetNoteName(int16_t port, int16_t channel, int32_t patch, int note)
{
    // In this branch the drum map is not asked: note 38 gives string 5238, while note 34 gives an
    // empty name.
    if (PercIsDiatonic(port, channel, patch))
        return note >= kPercFirstNamed && note <= kPercLastNamed
                   ? GetResString(kPercStrPercussionNames + note)
                   : std::string();
    std::string name;
    return PercDefinedName(port, channel, patch, note, name) ? name : PercMapName(note);
}

// The four references are written only after a choice; on false they are as the caller passed
// them.
bool CPercDlg::ChooseNote(int x, int y, int16_t port, int16_t channel, int32_t patch, uint8_t& head,
                          uint8_t& note, int8_t& position, uint8_t& voice)
{
    CMenuBox box;
    // Room for every note is made first; the count is cut to the rows really filled before the box
    // runs.
    if (!box.SetItemCount(128))
        return false;
    const bool namedOnly = IsAltDown();
    const int width = gPreferences.noteNames == 2 ? 6 : 4;
    int16_t count = 0;
    int16_t chosen = -1;
    for (int n = 0; n < 128; ++n) {
        const std::string name = GetNoteName(port, channel, patch, n);
        if (namedOnly && name.empty())
            continue;
        char pitch[16] = "";
        CPitchSpeller::GetNoteName(int16_t(n), 0, gPreferences.noteNames, pitch);
        char text[64];
        // A pitch name is a few characters; the patch's note name is cut to what the row shows.
        std::snprintf(text, sizeof text, "%*.8s: %.50s", width, pitch, name.c_str());
        // Rows are filled by count, not by n, so skipped notes leave no gaps; data keeps the note
        // number that a chosen row stands for.
        TMenuBoxItem* item = box.GetItem(count);
        item->enabled = 1;
        item->data = n;
        box.SetItemText(count, text);
        // Marks the current note's row for the box to start on; it stays -1 when that note was
        // left out of the list.
        if (n == note)
            chosen = count;
        ++count;
    }
    if (count == 0 || !box.SetItemCount(count) || !box.Run(x, y, chosen) || chosen < 0 ||
        chosen >= count)
        return false;
    note = uint8_t(box.GetItem(chosen)->data);
    // Without a drum map row only the note changes, and head, position and voice keep the caller's
    // values.
    if (const TDrumRow* row = PercMapRow(note)) {
        head = row->head;
        position = row->position;
        voice = row->voice;
    }
    return true;
}

bool CPercDlg::Run(TInstrument& entry)
{
    CPercDlg dialog;
    dialog.m_entry = entry;
    if (!dialog.RunModal(kTemplateId))
        return false;
    entry = dialog.m_entry;
    return true;
}

void CPercDlg::InitControls()
{
    char text[64];
    std::snprintf(text, sizeof text, "Instrument: %.*s", int(sizeof m_entry.name), m_entry.name);
    SetText(kInstrument, text);
    const QRect frame = GetItemRect(kGrid);
    // The column titles take the top 18 pixels of the control's area; its bottom edge stays where
    // it was.
    SetItemRect(kGrid, QRect(frame.left(), frame.top() + kPercHeaderHeight, frame.width(),
                             frame.height() - kPercHeaderHeight));
    m_grid.Create(this, kGrid, kScroll, kColumns, kPercRows, 20, kPercRowHeight, 1,
                  kPercHeaderHeight);
    m_grid.SetColumnTitle(0, 1, kPercHandleImage, kPercHandleStrip);
    // Column 1 takes string 3800 and column 5 string 3804; column 0 has its image instead.
    for (int16_t column = 1; column < kColumns; ++column)
        m_grid.SetColumnTitle(column, -1, int16_t(kPercFirstTitle + column - 1), 0);
    m_grid.SetColumnWidths(kPercWidths);
    AttachGrid(m_grid, 0);
}

void CPercDlg::OnControl(int16_t id)
{
    if (id == kGrid) {
        const QPoint p = ScreenToClient(CMouseState::GetCursorPos());
        int16_t row = 0, column = 0;
        QRect cell;
        m_grid.HitTest(p.x(), p.y(), row, column, cell);
        if (row >= 0 && row < kPercRows && column < kColumns)
            ClickCell(row, column);
    }
    CStdDlg::OnControl(id);
}

void CPercDlg::ClickCell(int16_t row, int16_t column)
{
    if (row < 0 || row >= kPercRows)
        return;
    TDrumNote& slot = m_entry.drums[row];
    QRect cell;
    m_grid.GetCellRect(row, column, cell);
    const QPoint below = ClientToScreen(QPoint(cell.left(), cell.bottom()));
    // Set for every valid row, before the column is looked at.
    m_editRow = row;
    switch (column) {
    case 0:
        // MoveSlot itself ignores a drop outside the rows or on the same row, so the drag's result
        // needs no check here.
        MoveSlot(row, m_grid.TrackRowDrag(row));
        break;
    case 1:
    case 2: {
        // The chooser works on locals, so a cancelled choice leaves the slot untouched. The patch
        // is passed as 0, as in DrawGridRow.
        uint8_t head = slot.head, note = slot.note, voice = slot.voice;
        int8_t position = slot.position;
        if (ChooseNote(below.x(), below.y(), m_entry.port, m_entry.channel, 0, head, note, position,
                       voice)) {
            slot.note = note;
            slot.head = head;
            slot.position = position;
            slot.voice = voice;
        }
        break;
    }
    case 3: {
        uint8_t head = slot.head;
        if (CDrumDlg::ChooseNoteHead(below.x(), below.y(), head))
            slot.head = head;
        break;
    }
    case 4: {
        int8_t position = slot.position;
        // While m_trackedRow names this row, DrawGridRow shows m_trackedPosition in place of the
        // slot's position, so each callback redraw follows the choice without changing the entry.
        m_trackedRow = row;
        m_trackedPosition = position;
        const bool chosen = CDrumDlg::ChooseStaffPosition(position, [this](int8_t now) {
            m_trackedPosition = now;
            RedrawPanel(kGrid);
        });
        // Cleared before the final redraw, which must show the slot's own position, whether
        // changed or kept.
        m_trackedRow = -1;
        if (chosen)
            slot.position = position;
        break;
    }
    case 5: {
        int16_t index = int16_t(slot.voice);
        // The slot stores 0-7 and the grid shows 1-8, so a stored 2 is drawn as 3; an index
        // outside 0-7 is dropped.
        if (PickNumber(below.x(), below.y(), 1, 8, index, false) && index >= 0 && index < 8)
            slot.voice = uint8_t(index);
        break;
    }
    default:
        return;
    }
    RedrawPanel(kGrid);
}

// Rotates only the span between the two rows. With slots A B C D, moving row 0 to 2 gives B C A D,
// and moving row 2 to 0 gives C A B D.
void CPercDlg::MoveSlot(int16_t row, int16_t drop)
{
    if (row < 0 || row >= kPercRows || drop < 0 || drop >= kPercRows || drop == row)
        return;
    TDrumNote* notes = m_entry.drums;
    if (drop > row)
        std::rotate(notes + row, notes + row + 1, notes + drop + 1);
    else
        std::rotate(notes + drop, notes + row, notes + row + 1);
}

int16_t CPercDlg::GetScrollPage(int16_t id)
{
    // One row less than is visible, so a page step keeps one row in view: 10 visible rows give 9.
    // The step is never below 1.
    return id == kScroll ? int16_t(std::max(1, m_grid.m_visibleRows - 1))
                         : CStdDlg::GetScrollPage(id);
}

void CPercDlg::SetScrollPos(int16_t id, int16_t pos)
{
    CStdDlg::SetScrollPos(id, pos);
    // A position equal to the grid's top row needs no scrolling or redraw.
    if (id != kScroll || pos == m_grid.m_topRow)
        return;
    m_grid.ScrollTo(pos);
    RedrawPanel(kGrid);
}

void CPercDlg::DrawPanel(int16_t id)
{
    if (id == kGrid)
        m_grid.Draw(true);
}

// A negative column draws the whole row, otherwise just that column. Column 0, the handle, is not
// drawn here.
void CPercDlg::DrawGridRow(int16_t row, int16_t column)
{
    CArtist* artist = gCurrentArtist;
    if (!artist || row < 0 || row >= kPercRows)
        return;
    const TDrumNote& slot = m_entry.drums[row];
    // Rows are placed relative to the top row: with row 3 on top, row 5 starts 40 pixels below the
    // grid's top.
    const int top = m_grid.m_rect.top() + (row - m_grid.m_topRow) * kPercRowHeight;
    const int baseline = top + kPercBaseline;
    // Paired with PopFont after the loop; a return added in between would leave the font pushed.
    artist->PushFont();
    artist->SetUIFont();
    artist->SetBackgroundMode(kPercTransparent);
    artist->SetTextColorIndex(kColorBlack);
    for (int16_t c = 1; c < kColumns; ++c) {
        if (column >= 0 && c != column)
            continue;
        QRect cell;
        // One call gives both the cell's rectangle and the centre x that the head and voice
        // columns use.
        const int centre = m_grid.GetCellRect(row, c, cell);
        const int left = m_grid.GetColumnX(c);
        char text[64] = "";
        switch (c) {
        case 1:
            CPitchSpeller::GetNoteName(slot.note, 0, gPreferences.noteNames, text);
            artist->DrawText(left + 3, baseline, text);
            break;
        case 2: {
            std::string name;
            // Whenever the definitions give no name the drum map's is shown; the percussion name
            // strings of GetNoteName are not used here.
            if (!PercDefinedName(m_entry.port, m_entry.channel, 0, slot.note, name))
                name = PercMapName(slot.note);
            artist->DrawText(left + 3, baseline, name.c_str());
            break;
        }
        case 3:
            // The remainder keeps the picture index within the 16 heads, so a stored head of 17
            // draws picture 1.
            artist->DrawToolImage(centre - 8, top + 2, kPercHeadPictures, slot.head % kPercHeads,
                                  kPercTransparent);
            break;
        case 4: {
            const int position = row == m_trackedRow ? m_trackedPosition : slot.position;
            DrawSymbolColumn(position,
                             RECT{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1});
            break;
        }
        case 5:
            std::snprintf(text, sizeof text, "%d", slot.voice + 1);
            artist->DrawTextCentered(centre, baseline, text);
            break;
        default:
            break;
        }
    }
    artist->PopFont();
}
