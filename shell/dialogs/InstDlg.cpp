/*
 * Edits the instrument library in a grid of one row per entry, writing changes straight into the
 * library's own records and marking the library modified. A click goes from OnControl through
 * ClickCell to EditCell, which opens a menu, a number field or a text box for the cell, or starts
 * a row drag. For the number field and the text box, m_editRow and m_editColumn say where the
 * result belongs, and OnNumberChanged and StoreEditText put it there. An open editor therefore has
 * to be closed before those two members change or rows are inserted, deleted or cleared.
 */
#include "shell/dialogs/InstDlg.h"

#include "InstrMgr/PatchNames.h"
#include "foundation/Input.h"
#include "foundation/Strings.h"
#include "foundation/Ticks.h"
#include "libraries/InstLib.h"
#include "libraries/Libraries.h"
#include "model/Devices.h"
#include "model/PatchNames.h"
#include "model/Track.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/PitchSpeller.h"
#include "platform/ui/MouseState.h"
#include "shell/controls/MenuBox.h"
#include "shell/controls/Popup.h"
#include "editing/Preferences.h"
#include "shell/dialogs/PNumeric.h"
#include "shell/dialogs/PercDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int16_t kInstRowHeight = 28;    // pixels
constexpr int16_t kInstHeaderHeight = 32; // pixels: group titles over column titles
constexpr int16_t kInstWidths[CInstDlg::kColumns] = {19, 132, 22, 30, 17, 24, 160,
                                                     30, 28,  28, 34, 30, 34};
constexpr int16_t kInstFirstTitle = 6305; // "Name/Abbr" ... "Steps" for columns 1-12
constexpr int16_t kInstFirstGroup = 6300; // "Instrument", "Drum", "Output", "Range", "Transpose"
// The columns each group title spans.
constexpr int16_t kInstGroupFirst[] = {1, 4, 6, 8, 11};
// Both ends are inclusive, so a group's right edge is the left edge of the column after its last
// one.
constexpr int16_t kInstGroupLast[] = {3, 5, 7, 10, 12};
constexpr int32_t kInstHandleStrip = 107; // image 10: the row handle title
constexpr int16_t kInstHandleImage = 10;
constexpr int kInstTransparent = 13;
constexpr int16_t kInstKeyTab = 9;
constexpr int16_t kInstPatchWait = 6; // ticks a press on the patch line waits for a hold
constexpr uint8_t kInstClefSize = 12; // points of the music font for the clef cells
constexpr int kInstStaffSpacing = 3;  // pixels between the clef cells' staff lines
constexpr int kInstStaffLines = 1984;
constexpr int kInstTabLines = 2016;
constexpr int16_t kInstTablatureClef = 13;

// Copies text into a fixed field, cut to max characters.
void InstStoreText(char* field, std::size_t size, const std::string& text, std::size_t max)
{
    // Clearing the whole field first leaves no rest of a longer old text, and the limit of size -
    // 1 keeps a terminating zero. A text of 12 characters for a field of 8 with max 10 is cut to
    // 7.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min({text.size(), max, size - 1}));
}

std::string InstFieldText(const char* field, std::size_t size)
{
    // strnlen stops at the field's end, so a field filled to its last byte with no terminator is
    // read correctly too.
    return std::string(field, strnlen(field, size));
}

// The patch word an entry plays: its patch number as a plain program, else the bank bytes.
int32_t InstPatchWord(const TInstrument& entry)
{
    // The number sits in the low byte under three bytes of ones: patch 5 gives 0xFFFFFF05. The
    // value -1 in entry.patch.patch means that no plain program is stored, and the word comes from
    // the record's bank bytes.
    if (entry.patch.patch != -1)
        return int32_t(0xFFFFFF00u | uint8_t(entry.patch.patch));
    return CPatchNames::ReadBankWord(entry.port, entry.channel, entry.patch.data);
}

// The General MIDI program chooser with a "None" entry first: true with the program (-1 none).
bool InstChooseProgram(int x, int y, int16_t& program)
{
    CMenuBox box;
    // One item for "None" and 128 for the programs. Item n carries program n - 1 as its data, so
    // the number in a label is the program counted from 1.
    if (!box.SetItemCount(129))
        return false;
    for (int16_t item = 0; item < 129; ++item) {
        TMenuBoxItem* record = box.GetItem(item);
        record->enabled = 1;
        record->data = item - 1;
        char name[64] = "";
        if (item == 0)
            std::snprintf(name, sizeof name, "%s", GetResString(3830).c_str()); // "None"
        else
            CPatchNames::GetGMPatchName(item - 1, name, sizeof name);
        box.SetItemText(item, CMenuBox::FormatNumberedLabel(name, item, 160).c_str());
    }
    // The item to preselect is one above the program: -1 selects item 0 ("None"), program 0
    // selects item 1. The clamp keeps a stored value out of range from selecting an item that does
    // not exist.
    int16_t chosen = int16_t(std::clamp<int>(program + 1, 0, 128));
    if (!box.Run(x, y, chosen) || chosen < 0)
        return false;
    program = int16_t(box.GetItem(chosen)->data);
    return true;
}

// The port-and-channel chooser: one item for each channel of each output port.
bool InstChoosePortChannel(int x, int y, int16_t& port, int16_t& channel)
{
    IDevices& ports = GetOutputPorts();
    // The pairs stand in the same order as the menu's items, so the chosen item's index finds its
    // port and channel again.
    std::vector<std::pair<uint16_t, int16_t>> choices;
    for (int16_t index = 0; index < ports.GetCount(); ++index) {
        const uint16_t id = ports.GetIdAt(index);
        for (int16_t c = 0; c < 16; ++c)
            if (ports.HasChannel(id, c))
                choices.emplace_back(id, c);
    }
    CMenuBox box;
    if (choices.empty() || !box.SetItemCount(int16_t(choices.size())))
        return false;
    // Stays -1, with nothing preselected, when the entry's port and channel are not among the
    // choices.
    int16_t chosen = -1;
    for (std::size_t n = 0; n < choices.size(); ++n) {
        TMenuBoxItem* record = box.GetItem(int16_t(n));
        record->enabled = 1;
        char name[64];
        ports.GetNameAndChannel(choices[n].first, choices[n].second, name);
        box.SetItemText(int16_t(n), name);
        if (choices[n].first == uint16_t(port) && choices[n].second == channel)
            chosen = int16_t(n);
    }
    if (!box.Run(x, y, chosen) || chosen < 0 || chosen >= int16_t(choices.size()))
        return false;
    // The caller's port and channel are written only here, so a cancelled menu leaves them alone.
    port = int16_t(choices[std::size_t(chosen)].first);
    channel = choices[std::size_t(chosen)].second;
    return true;
}

// A clef on a short staff centred in the cell (six lines for tablature).
void InstDrawClef(int16_t clef, const QRect& cell)
{
    CArtist* artist = gCurrentArtist;
    const int middle = cell.top() + cell.height() / 2;
    artist->PushFont();
    TFontSpec font = gMusicFont;
    font.size = kInstClefSize;
    artist->SetFontSpec(font);
    artist->DrawStaffLines(cell.left() + 2, middle, cell.right() - 1,
                           clef == kInstTablatureClef ? kInstTabLines : kInstStaffLines,
                           kInstStaffSpacing, 10);
    // A clef outside 0 to 13 leaves a bare staff. The spacing of 3 halved in integers is 1, so the
    // glyph moves up one pixel for each step.
    if (clef >= 0 && clef <= kInstTablatureClef)
        artist->DrawGlyph(cell.left() + 4,
                          middle - (kInstStaffSpacing / 2) * CPitchSpeller::GetClefGlyphStep(clef),
                          CPitchSpeller::GetClefGlyph(clef));
    artist->PopFont();
}

} // namespace

bool CInstDlg::Edit()
{
    CLibraries* libraries = CLibraries::Get();
    if (!libraries)
        return false;
    CInstDlg dialog;
    return RunLibraryDialog(dialog, libraries->Inst(), kTemplateId,
                            libraries->GetFile(CLibraries::kInst));
}

TInstrument* CInstDlg::Entry(int16_t row) const
{
    // Gives null without a library or for a row outside it, which callers use as their range
    // check. The pointer leads to the library's own record, so writing through it edits the
    // library.
    if (!m_library || row < 0 || row >= m_library->GetCount())
        return nullptr;
    return static_cast<TInstrument*>(m_library->GetEntry(row));
}

int16_t CInstDlg::Count() const
{
    return m_library ? int16_t(m_library->GetCount()) : 0;
}

void CInstDlg::SetupGrid()
{
    // The top 32 pixels of the item are taken for the two lines of titles; the rows get the rest.
    const QRect frame = GetItemRect(kGrid);
    SetItemRect(kGrid, QRect(frame.left(), frame.top() + kInstHeaderHeight, frame.width(),
                             frame.height() - kInstHeaderHeight));
    m_grid.Create(this, kGrid, kScroll, kColumns, Count(), 20, kInstRowHeight, 1,
                  kInstHeaderHeight);
    m_grid.SetColumnTitle(kHandle, 1, kInstHandleImage, kInstHandleStrip);
    for (int16_t column = 1; column < kColumns; ++column)
        m_grid.SetColumnTitle(column, column == kNameColumn || column == kOutput ? -1 : 0,
                              int16_t(kInstFirstTitle + column - 1), 0);
    m_grid.SetColumnWidths(kInstWidths);
    AttachGrid(m_grid, 0);
}

CInstDlg::~CInstDlg()
{
    // Close alone drops what was typed; CloseText is the way that stores it.
    if (m_editBox)
        m_editBox->Close();
}

void CInstDlg::InitControls()
{
    m_selected = m_editRow = m_editColumn = -1;
    if (m_editBox)
        m_editBox->Close();
    m_editBox = nullptr;
    SetupGrid();
    // The refresh command fills in the name line, and its ResetRows fits the scroll range to the
    // library.
    OnControl(kRefresh);
}

void CInstDlg::ResetRows()
{
    // The last top row is the one that still fills the view: 30 entries with 12 visible give 18,
    // and fewer entries than fit give 0. If the grid stands below that, as it can after a
    // deletion, it is pulled back.
    m_grid.m_rows = Count();
    const int16_t last = int16_t(std::max(0, m_grid.m_rows - m_grid.m_visibleRows));
    SetScrollRange(kScroll, 0, last);
    if (m_grid.m_topRow > last) {
        CLibDlg::SetScrollPos(kScroll, last);
        m_grid.ScrollTo(last);
    }
    RedrawGrid();
}

void CInstDlg::Select(int16_t row)
{
    m_selected = row >= 0 && row < Count() ? row : int16_t(-1);
    RedrawGrid();
}

void CInstDlg::OnControl(int16_t id)
{
    switch (id) {
    case kGrid: {
        const QPoint p = ScreenToClient(CMouseState::GetCursorPos());
        int16_t row = 0, column = 0;
        QRect cell;
        m_grid.HitTest(p.x(), p.y(), row, column, cell);
        // The last argument tells the two lines of a cell apart: rows are 28 high, so a click 14
        // or more below the row's top is on the lower line.
        if (row >= 0 && row < Count() && column < m_grid.m_columns)
            ClickCell(row, column, p.y() >= RowTop(row) + m_grid.m_rowHeight / 2);
        break;
    }
    case kInsert:
    case kDelete:
        // The text is stored while m_editRow still names its entry; after the insertion or
        // deletion the same index could mean another one.
        CloseText();
        InsertOrDeleteEntry(id == kInsert);
        ResetRows();
        m_library->SetModified(true);
        break;
    case kClear:
        CloseText();
        m_library->RemoveAllEntries();
        m_selected = -1;
        SetText(kName, "Name:");
        ResetRows();
        m_library->SetModified(true);
        break;
    case kRefresh: {
        const std::string text = std::string("Name: ") + GetShownName();
        SetText(kName, text.c_str());
        ResetRows();
        break;
    }
    case kScroll:
        break;
    default:
        // Using any other control drops the row selection, while scrolling keeps it.
        m_selected = -1;
        break;
    }
    CLibDlg::OnControl(id);
}

void CInstDlg::ClickCell(int16_t row, int16_t column, bool lowerHalf)
{
    m_lowerHalf = lowerHalf;
    // Set by a click in the name column only, so moving from row to row with Tab stays on the line
    // being edited, name or abbreviation.
    if (column == kNameColumn)
        m_nameHalf = !lowerHalf;
    EditCell(row, column);
}

void CInstDlg::EditCell(int16_t row, int16_t column)
{
    TInstrument* entry = Entry(row);
    if (!entry)
        return;
    // One cell editor at a time: the open one keeps what it holds.
    CloseText();
    CLibDlg::CloseField();
    // Set only after both closing calls, because these still store the old editor's value by the
    // old row and column.
    m_editRow = row;
    m_editColumn = column;
    // The selection belongs to the handle column; editing any other cell gives it up.
    if (column != kHandle)
        m_selected = -1;
    QRect cell;
    m_grid.GetCellRect(row, column, cell);
    const QPoint corner = ClientToScreen(QPoint(cell.left(), cell.bottom()));
    bool changed = false;
    switch (column) {
    case kHandle:
        // A single row has nowhere to be dragged, so it is just selected.
        if (Count() == 1)
            Select(row);
        else
            DragRow(row);
        return;
    case kNameColumn:
        OpenText(m_nameHalf ? InstFieldText(entry->name, sizeof entry->name)
                            : InstFieldText(entry->abbreviation, sizeof entry->abbreviation));
        return;
    case kProgram: {
        int16_t program = entry->program;
        // Choosing the program already set counts as no change, so the library is not marked
        // modified.
        if (InstChooseProgram(corner.x(), corner.y(), program) && program != entry->program) {
            entry->program = program;
            changed = true;
        }
        break;
    }
    case kClef:
    case kTransposedClef: {
        int16_t clef = column == kClef ? entry->clef : entry->transposedClef;
        const QPoint at = ClientToScreen(cell.topLeft());
        if (RunClefMenu(at.x(), at.y(), clef, true))
            ApplyClef(row, column, clef);
        return;
    }
    case kPercussion:
        // The mark toggles between percussion and kind 0. A tablature entry becomes percussion at
        // the first click and does not return to tablature at the second.
        if (entry->kind == kTrackPercussion) {
            entry->kind = 0;
        } else {
            entry->kind = uint8_t(kTrackPercussion);
            static_cast<CInstLib*>(m_library)->FillDrumNotes(row);
        }
        changed = true;
        break;
    case kDrumNotes:
        static_cast<CInstLib*>(m_library)->FillDrumNotes(row);
        // The entry is looked up again here instead of through the pointer taken before
        // FillDrumNotes. Leaving the drum dialog with OK makes the entry percussion even if its
        // mark was off.
        if (CPercDlg::Run(*Entry(row))) {
            Entry(row)->kind = uint8_t(kTrackPercussion);
            changed = true;
        }
        break;
    case kOutput:
        if (!m_lowerHalf) {
            int16_t port = entry->port, channel = entry->channel;
            const QPoint at = ClientToScreen(QPoint(cell.left(), cell.center().y()));
            if (InstChoosePortChannel(at.x(), at.y(), port, channel)) {
                // Alt is read after the menu has closed, so it must be down at the moment of
                // choosing. SetPortChannel marks the library and redraws by itself, hence the
                // return.
                SetPortChannel(row, port, channel, IsAltDown());
                return;
            }
            break;
        }
        // A press held on the patch line opens the patch list; a short click a number field.
        WaitTicks(kInstPatchWait);
        // Still down after the wait means a hold. If the patch list is closed without a choice,
        // control falls through to the number field below.
        if (IsMouseButtonDown()) {
            int32_t patch = InstPatchWord(*entry);
            if (GetOutputPorts().ChoosePatch(corner.x(), corner.y(), entry->port, entry->channel,
                                             patch, 1, false)) {
                GetPatchNames().SetPatchRecord(entry->port, entry->channel, patch, entry->patch);
                changed = true;
                break;
            }
        }
        // With one patch or none there is nothing to step through, and no field opens.
        if (CPatchNames::GetPatchCount(entry->port, entry->channel) > 1) {
            const QRect lower(cell.left(), cell.top() + cell.height() / 2, cell.width(),
                              cell.height() - cell.height() / 2);
            // The low byte is read as signed, so a word ending in 0xFF opens the field at -1. The
            // value is kept so that OnNumberChanged can tell an untouched field from an edited
            // one.
            m_patchOpened = int16_t(int8_t(InstPatchWord(*entry) & 0xFF));
            auto* field = new CPNumeric;
            field->m_port = entry->port;
            field->m_channel = entry->channel;
            field->Create(m_patchOpened, -1, 128, lower, nullptr);
            field->m_alignment = 0;
            field->SetSurface(this);
            field->Attach(this, kGrid);
            field->TrackDrag();
        }
        return;
    case kTranspose:
        OpenNumber(cell, entry->playTranspose, -36, 36, false);
        return;
    case kLow:
        // The limits of the two range cells keep the low note under the high one: with a range of
        // 40 to 80, low may go from 0 to 79 and high from 41 to 127.
        OpenNumber(cell, entry->low, 0, int16_t(std::max(0, entry->high - 1)), true);
        return;
    case kHigh:
        OpenNumber(cell, entry->high, int16_t(std::min(127, entry->low + 1)), 127, true);
        return;
    case kVoices:
        OpenNumber(cell, entry->voices, 1, 8, false);
        return;
    case kSteps:
        OpenNumber(cell, entry->steps, -36, 36, false);
        return;
    default:
        return;
    }
    // Reached by the cases that break. Those that return have opened an editor or called a method
    // that marks and redraws for itself.
    if (changed)
        m_library->SetModified(true);
    RedrawGrid();
}

void CInstDlg::ApplyClef(int16_t row, int16_t column, int16_t clef)
{
    TInstrument* entry = Entry(row);
    if (!entry)
        return;
    int16_t& field = column == kClef ? entry->clef : entry->transposedClef;
    // Choosing the same clef again neither marks the library modified nor touches the kind.
    if (clef == field)
        return;
    field = clef;
    // Only this column affects the kind; a change of the transposed clef leaves it alone, and so
    // does any clef other than the three tested here.
    if (column == kClef) {
        // The percussion clefs make a percussion staff, tablature a tablature staff.
        if (clef == 11 || clef == 12) {
            entry->kind = uint8_t(kTrackPercussion);
            entry->transposedClef = clef;
        } else if (clef == kInstTablatureClef) {
            entry->kind = uint8_t(kTrackTablature);
        }
    }
    m_library->SetModified(true);
    RedrawGrid();
}

void CInstDlg::SetPortChannel(int16_t row, int16_t port, int16_t channel, bool spread)
{
    TInstrument* entry = Entry(row);
    if (!entry)
        return;
    // Kept before the entry is overwritten, because the loop below looks for rows that still have
    // the old pair.
    const int16_t oldPort = entry->port, oldChannel = entry->channel;
    entry->port = port;
    entry->channel = channel;
    // Only later rows with exactly the old port and channel follow. If four rows on one port have
    // channels 3, 3, 4, 3 and the first is set to 7, they become 7, 7, 4, 7.
    if (spread)
        for (int16_t next = int16_t(row + 1); next < Count(); ++next)
            if (TInstrument* other = Entry(next);
                other->port == oldPort && other->channel == oldChannel) {
                other->port = port;
                other->channel = channel;
            }
    m_library->SetModified(true);
    RedrawGrid();
}

void CInstDlg::OpenNumber(const QRect& cell, int16_t value, int16_t min, int16_t max,
                          bool noteNames)
{
    // The field knows only its value and limits; m_editRow and m_editColumn, set by EditCell, lead
    // OnNumberChanged to the member it edits.
    auto* field = new CDlgNumeric;
    field->m_noteNames = noteNames;
    field->Create(value, min, max, cell, nullptr);
    field->SetSurface(this);
    field->Attach(this, kGrid);
    field->TrackDrag();
}

void CInstDlg::OnNumberChanged(int16_t value)
{
    TInstrument* entry = Entry(m_editRow);
    if (!entry)
        return;
    int16_t* field = nullptr;
    switch (m_editColumn) {
    case kOutput: {
        // The field reports its value even if the user did not change it. Storing it then would
        // replace a patch chosen by bank with a plain program.
        if (value == m_patchOpened)
            return;
        // A number that ValidatePatch turns down with a negative result is stored as the word -1;
        // otherwise the program goes into the low byte as in InstPatchWord, so 5 becomes
        // 0xFFFFFF05.
        const int16_t program = CPatchNames::ValidatePatch(entry->port, entry->channel, value);
        const int32_t patch = program < 0 ? -1 : int32_t(0xFFFFFF00u | uint8_t(program));
        GetPatchNames().SetPatchRecord(entry->port, entry->channel, patch, entry->patch);
        // A second report of the same value is then ignored.
        m_patchOpened = value;
        m_library->SetModified(true);
        RedrawGrid();
        return;
    }
    case kTranspose:
        field = &entry->playTranspose;
        break;
    case kLow:
        field = &entry->low;
        break;
    case kHigh:
        field = &entry->high;
        break;
    case kVoices:
        field = &entry->voices;
        break;
    case kSteps:
        field = &entry->steps;
        break;
    default:
        return;
    }
    // Only a real change marks the library modified; the redraw happens either way.
    if (*field != value) {
        *field = value;
        m_library->SetModified(true);
    }
    RedrawGrid();
}

void CInstDlg::DragRow(int16_t row)
{
    Select(row);
    const int16_t drop = m_grid.TrackRowDrag(row);
    // A drop on the row itself or outside the entries moves nothing, but the row stays selected.
    if (drop == row || drop < 0 || drop >= Count())
        return;
    std::vector<uint8_t> copy(std::size_t(m_library->GetEntrySize()));
    m_library->CopyEntry(row, copy.data());
    // The copy goes in before the old entry comes out, so one index shifts. With A B C D E, moving
    // row 1 to 3 inserts B at 4 (A B C D B E) and deletes row 1, giving A C D B E. Moving row 3 to
    // 1 inserts D at 1 (A D B C D E) and deletes row 4, giving A D B C E. Both times the entry
    // ends at the drop row.
    if (drop > row) {
        m_library->InsertEntry(int16_t(drop + 1), copy.data());
        m_library->DeleteEntry(row);
    } else {
        m_library->InsertEntry(drop, copy.data());
        m_library->DeleteEntry(int16_t(row + 1));
    }
    m_library->SetModified(true);
    Select(drop);
}

void CInstDlg::InsertOrDeleteEntry(bool insert)
{
    const int16_t row = m_selected >= 0 ? m_selected : int16_t(0);
    auto* library = static_cast<CInstLib*>(m_library);
    if (insert) {
        TInstrument entry;
        if (Count() == 0) {
            library->MakeEntry(entry, -1);
            m_selected = 0;
        } else {
            // The new entry takes everything but the names from the selected one. It is inserted
            // at that row, so it stands above its model and the unchanged m_selected now means the
            // new entry.
            entry = *Entry(row);
            std::memset(entry.name, 0, sizeof entry.name);
            std::memset(entry.abbreviation, 0, sizeof entry.abbreviation);
        }
        library->InsertEntry(row, &entry);
        return;
    }
    if (row >= Count())
        return;
    library->DeleteEntry(row);
    // The selection moves to the row above, so deleting row 4 selects row 3. Row 0 stays selected
    // while entries remain.
    if (Count() == 0)
        m_selected = -1;
    else if (m_selected > 0)
        --m_selected;
}

QRect CInstDlg::EditBoxRect() const
{
    QRect cell;
    m_grid.GetCellRect(m_editRow, m_editColumn, cell);
    // An odd height gives its extra pixel to the upper half: 27 splits into 14 and 13.
    const int half = (cell.height() + 1) / 2;
    if (m_editColumn == kNameColumn)
        cell = m_nameHalf ? QRect(cell.left(), cell.top(), cell.width(), half)
                          : QRect(cell.left(), cell.top() + half, cell.width(), cell.height() - half);
    // The left edge moves in by 3 pixels.
    return cell.adjusted(3, 0, 0, 0);
}

void CInstDlg::OpenText(const std::string& text)
{
    // The row is scrolled into view first, because EditBoxRect takes its position from the grid's
    // present scroll.
    ShowRow(m_editRow);
    RedrawGrid();
    m_editBox = CEditBox::Open(*this, EditBoxRect(), m_grid.m_rect);
    if (!m_editBox)
        return;
    m_editBox->SetText(text.c_str());
    m_editBox->SelectAll();
}

std::string CInstDlg::GetEditText() const
{
    if (!m_editBox)
        return std::string();
    char text[CEditBox::kTextSize];
    m_editBox->GetText(text);
    return text;
}

void CInstDlg::StoreEditText()
{
    TInstrument* entry = Entry(m_editRow);
    if (!entry)
        return;
    // Writes to the record without marking the library; the mark for typed text comes from OnKey.
    if (m_nameHalf)
        InstStoreText(entry->name, sizeof entry->name, GetEditText(), kNameMax);
    else
        InstStoreText(entry->abbreviation, sizeof entry->abbreviation, GetEditText(),
                      kAbbreviationMax);
}

void CInstDlg::CloseText()
{
    if (!m_editBox)
        return;
    // The text has to be read before the box closes. Clearing the pointer afterwards tells the
    // other methods that no text is being edited, and the redraw shows the stored text in the
    // cell.
    StoreEditText();
    m_editBox->Close();
    m_editBox = nullptr;
    RedrawGrid();
}

void CInstDlg::CloseField()
{
    // Noted before the base call, which closes the number field, so that afterwards it is still
    // known which kind of editor was open.
    const bool numberOpen = m_fieldEditor != nullptr;
    CLibDlg::CloseField(); // a number field reports through OnNumberChanged and closes
    // Scrolling keeps the text being typed open.
    if (!numberOpen && m_currentControl != kScroll)
        CloseText();
}

bool CInstDlg::OnKey(int16_t code, int16_t flags)
{
    if (!m_editBox)
        return CLibDlg::OnKey(code, flags);
    // Both codes end the edit and store the text.
    if (code == 3 || code == 13) {
        CloseText();
    } else if (code == kInstKeyTab) {
        const int16_t count = Count();
        if (count <= 0)
            return true;
        const int16_t step = IsShiftDown() ? -1 : 1;
        // Adding count keeps the sum from going negative, and the remainder wraps at both ends:
        // with 5 entries, Tab from row 4 gives 10 % 5 = 0, and Shift+Tab from row 0 gives 4 % 5 =
        // 4.
        const int16_t row = int16_t((m_editRow + step + count) % count);
        // EditCell stores the present text before it opens the same column in the new row.
        EditCell(row, m_editColumn);
    } else {
        m_editBox->SendChar(UINT(uint16_t(code)), UINT(uint16_t(flags)));
    }
    // Any key taken while the text box is open counts as a change, even one that only ends the
    // edit.
    m_library->SetModified(true);
    return true;
}

void CInstDlg::OnPoll()
{
    // An insertion needs a selected row as its model, except in an empty library, where MakeEntry
    // supplies the first entry. A deletion always needs a selection.
    EnableItem(kInsert, m_selected >= 0 || Count() == 0);
    EnableItem(kDelete, m_selected >= 0 && Count() > 0);
}

void CInstDlg::ShowRow(int16_t row)
{
    // Scrolls no further than needed: with rows 0 to 9 in view, row 12 gives a top row of 12 - 10
    // + 1 = 3 and becomes the last row shown.
    int16_t top = m_grid.m_topRow;
    if (row < top)
        top = row;
    else if (row >= top + m_grid.m_visibleRows)
        top = int16_t(row - m_grid.m_visibleRows + 1);
    if (top != m_grid.m_topRow) {
        // CloseField looks at m_currentControl to decide whether to close the text, so the scroll
        // bar stands in for the real control during the call and is put back after it.
        const int16_t saved = m_currentControl;
        m_currentControl = kScroll; // scrolling into view keeps the text open
        SetScrollPos(kScroll, top);
        m_currentControl = saved;
    }
}

int16_t CInstDlg::GetScrollPage(int16_t id)
{
    // One row of the old view stays in sight after a page, and a page is never less than one row.
    return id == kScroll ? int16_t(std::max(1, m_grid.m_visibleRows - 1))
                         : CLibDlg::GetScrollPage(id);
}

void CInstDlg::SetScrollPos(int16_t id, int16_t pos)
{
    CLibDlg::SetScrollPos(id, pos);
    if (id != kScroll || pos == m_grid.m_topRow)
        return;
    // The edit box must travel with its row. Going from top row 3 to 5 moves it by (3 - 5) * 28 =
    // -56 pixels, and reading m_topRow again after ScrollTo uses the row the grid really went to.
    const int16_t top = m_grid.m_topRow;
    m_grid.ScrollTo(pos);
    if (m_editBox)
        m_editBox->Scroll((top - m_grid.m_topRow) * m_grid.m_rowHeight);
    RedrawGrid();
}

void CInstDlg::RedrawGrid()
{
    RedrawPanel(kGrid);
}

int CInstDlg::RowTop(int16_t row) const
{
    // A row scrolled off above the view gets a y above the grid, so drawing code has to check
    // visibility first, as DrawGridRow does.
    return m_grid.m_rect.top() + (row - m_grid.m_topRow) * m_grid.m_rowHeight;
}

void CInstDlg::DrawPanel(int16_t id)
{
    if (id != kGrid)
        return;
    m_grid.Draw(true);
    // The group titles over the column titles, each centred over its span with a line left.
    if (CArtist* artist = gCurrentArtist; artist && m_grid.m_headerHeight > 18) {
        artist->PushFont();
        artist->SetUIFont();
        artist->SetFontStyle(m_grid.m_headerStyle);
        artist->SetBackgroundMode(kInstTransparent);
        const int top = m_grid.m_rect.top() - m_grid.m_headerHeight;
        for (std::size_t g = 0; g < std::size(kInstGroupFirst); ++g) {
            const int left = m_grid.GetColumnX(kInstGroupFirst[g]);
            // For the last group this asks for column 13, one past the last column, to get the
            // right edge of the grid.
            const int right = m_grid.GetColumnX(int16_t(kInstGroupLast[g] + 1));
            artist->DrawLine(left, top, left, top + m_grid.m_headerHeight / 2);
            artist->DrawTextCentered((left + right) / 2, top + 13,
                                     GetResString(kInstFirstGroup + int(g)).c_str());
        }
        // The percussion column's title carries a small dot.
        const int dotX = m_grid.GetColumnX(kPercussion) + kInstWidths[kPercussion] / 2;
        artist->FillEllipse(RECT{dotX - 2, top + 16, dotX + 2, top + 20}, true);
        artist->PopFont();
    }
    // Drawn last so that the open number field lies over the cells just painted.
    if (m_fieldEditor)
        m_fieldEditor->Draw();
}

void CInstDlg::DrawGridRow(int16_t row, int16_t column)
{
    if (row < m_grid.m_topRow || row >= m_grid.m_topRow + m_grid.m_visibleRows)
        return;
    // A column of 0 or more repaints a single cell; a negative one paints the whole row, with the
    // highlight first so that the cells' texts come out on top of it.
    if (column >= 0) {
        DrawCell(row, column);
        return;
    }
    CArtist* artist = gCurrentArtist;
    if (artist && row == m_selected) {
        const int top = RowTop(row);
        artist->FillHighlight(RECT{m_grid.m_rect.left() + 1, top + 1, m_grid.m_rect.right(),
                                   top + m_grid.m_rowHeight});
    }
    for (int16_t c = 0; c < m_grid.m_columns; ++c)
        DrawCell(row, c);
}

void CInstDlg::DrawCell(int16_t row, int16_t column)
{
    CArtist* artist = gCurrentArtist;
    const TInstrument* entry = Entry(row);
    if (!artist || !entry)
        return;
    QRect cell;
    // GetCellRect fills in the cell and returns the x that centred texts use.
    const int centre = m_grid.GetCellRect(row, column, cell);
    const int top = RowTop(row);
    const int upper = top + 12, lower = top + 25; // baselines of the two lines
    const int middle = top + 18;                  // baseline of a one-line cell
    const int left = cell.left() + 2;
    const bool selected = row == m_selected;
    artist->PushFont();
    artist->PushColor();
    artist->SetUIFont();
    artist->SetBackgroundMode(kInstTransparent);
    artist->SetTextColorIndex(selected ? kColorHighlightText : kColorBlack);
    char text[80] = "";
    const bool editingHere = m_editBox && row == m_editRow && column == m_editColumn;
    switch (column) {
    case kNameColumn: {
        std::string name = InstFieldText(entry->name, sizeof entry->name);
        std::string abbreviation = InstFieldText(entry->abbreviation, sizeof entry->abbreviation);
        // The half being edited gets a white ground and no text of its own, or the stored name
        // would show through behind the edit box. The other line is drawn in black, even in a
        // selected row.
        if (editingHere) {
            const int boxTop = m_nameHalf ? cell.top() : cell.top() + cell.height() / 2;
            artist->FillRectIndex(
                RECT{cell.left(), boxTop, cell.right() + 1, boxTop + cell.height() / 2 + 1},
                kColorWhite);
            artist->SetTextColorIndex(kColorBlack);
            (m_nameHalf ? name : abbreviation).clear(); // the edit box shows it
        }
        // Texts wider than the column are cut at the cell's edges instead of running into the next
        // column.
        artist->PushClip();
        artist->SetClipRect(RECT{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1});
        artist->DrawText(left, upper, name.c_str());
        artist->DrawText(left, lower, abbreviation.c_str());
        artist->PopClip();
        break;
    }
    case kProgram:
        // Programs are stored from 0 and shown from 1, so 0 appears as "1"; a negative value is
        // shown as "-".
        if (entry->program < 0)
            std::snprintf(text, sizeof text, "-");
        else
            std::snprintf(text, sizeof text, "%d", entry->program + 1);
        artist->DrawTextCentered(centre, middle, text);
        break;
    case kClef:
    case kTransposedClef:
        InstDrawClef(column == kClef ? entry->clef : entry->transposedClef, cell);
        break;
    case kPercussion:
        artist->FillMarkerSquare(centre, top + m_grid.m_rowHeight / 2, entry->kind != 0, selected);
        break;
    case kOutput: {
        char port[48];
        GetOutputPorts().GetNameAndChannel(uint16_t(entry->port), entry->channel, port);
        // Only the port line turns grey when the port is not open; the patch line below goes back
        // to the row's colour.
        if (!GetOutputPorts().IsOpen(uint16_t(entry->port)))
            artist->SetTextColorIndex(kColorGrey);
        artist->PushClip();
        artist->SetClipRect(RECT{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1});
        artist->DrawText(left, upper, port);
        artist->SetTextColorIndex(selected ? kColorHighlightText : kColorBlack);
        char patch[72] = "";
        // The name stored with the patch is preferred, cut to 63 characters; only an entry without
        // one has its name looked up by port, channel and patch word.
        if (entry->patch.name[0])
            std::snprintf(patch, sizeof patch, "%.63s", entry->patch.name);
        else
            GetPatchNames().GetPatchName(entry->port, entry->channel, InstPatchWord(*entry), patch);
        artist->DrawText(left, lower, patch);
        artist->PopClip();
        break;
    }
    case kTranspose:
    case kVoices:
    case kSteps: {
        const int16_t value = column == kTranspose ? entry->playTranspose
                              : column == kVoices  ? entry->voices
                                                   : entry->steps;
        std::snprintf(text, sizeof text, "%d", value);
        artist->DrawTextCentered(centre, middle, text);
        break;
    }
    case kLow:
    case kHigh:
        CPitchSpeller::GetNoteName(column == kLow ? entry->low : entry->high, 0,
                                   gPreferences.noteNames, text);
        artist->DrawTextCentered(centre, middle, text);
        break;
    default:
        break;
    }
    // The saved states come off in the reverse order of the pushes above, so the next cell starts
    // with the caller's colour and font.
    artist->PopColor();
    artist->PopFont();
}
