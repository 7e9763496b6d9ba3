/*
 * Lets the user adjust the staves an import will make, working on m_table, a copy that Run hands
 * back only after OK. Clicks on the grid go from OnControl through HitTest to ClickCell, which
 * changes the table and then the state of OK; the redraw that follows comes back through
 * DrawGridRow, which asks CellText for every cell. The grid holds no texts of its own, so a change
 * to the table shows once the panel is redrawn, but a new row count needs BuildGrid.
 */
#include "shell/dialogs/ImportDlg.h"

#include "foundation/Strings.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/PitchSpeller.h"
#include "editing/Preferences.h"
#include "platform/KeyState.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/UiDefs.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr int16_t kColumnWidths[CImportDlg::kColumnCount] = {38, 160, 35, 44, 40, 56, 66};
constexpr int16_t kTitleBase = 3220;
constexpr int16_t kRowHeight = 20;
constexpr int16_t kHeaderHeight = 18;
constexpr int16_t kSplitKey = 60;
constexpr int kClefCount = 5;
// Indexed by a row's quantize value: 3 is a quarter, 7 a sixty-fourth.
const char* const kQuantizeNames[] = {"1/0", "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64"};

} // namespace

CImportDlg::CImportDlg(const TImportTable& table) : m_table(table) {}

bool CImportDlg::Run(TImportTable& table)
{
    auto dialog = std::make_unique<CImportDlg>(table);
    if (!dialog->RunModal(kTemplateId))
        return false;
    // Only OK gets here, so after a cancel the caller's table is as it was.
    table = dialog->m_table;
    return true;
}

void CImportDlg::InitControls()
{
    SetText(kFileName, m_table.fileName.c_str());
    SetCheck(kMapChannels, m_table.mapChannels ? 1 : 0);
    SetCheck(kOptimize, m_table.optimize ? 1 : 0);
    // Taken before the first BuildGrid, because attaching the grid changes the item's rectangle.
    m_tableRect = GetItemRect(kTable);
    BuildGrid();
}

void CImportDlg::BuildGrid()
{
    // The grid is laid over the frame where the template puts it: attaching it widened the frame
    // over the header band, which a grid built again would otherwise climb by.
    SetItemRect(kTable, m_tableRect);
    m_grid.Create(this, kTable, kTableScroll, kColumnCount, m_table.rowCount, 40, kRowHeight, 1,
                  kHeaderHeight);
    m_grid.SetColumnWidths(kColumnWidths);
    for (int16_t c = 0; c < kColumnCount; ++c)
        m_grid.SetColumnTitle(c, c == kColumnName ? -1 : 0, int16_t(kTitleBase + c), 0);
    AttachGrid(m_grid, 0);
    UpdateOk();
    RedrawPanel(kTable);
}

void CImportDlg::UpdateOk()
{
    EnableItem(IDOK, m_table.CountIncluded() > 0);
}

void CImportDlg::ClickCell(int16_t row, int16_t column, bool toRest)
{
    if (row < 0 || row >= m_table.rowCount)
        return;
    TImportRow& clicked = m_table.rows[row];
    switch (column) {
    case kColumnTrack:
        clicked.include = clicked.include ? 0 : 1;
        break;
    case kColumnClef:
        clicked.clef = uint8_t((clicked.clef + 1) % kClefCount);
        break;
    case kColumnVoices:
        clicked.voices = clicked.voices ? 0 : 1;
        break;
    case kColumnSplit:
        // A negative key means no split. A split at any key turns to none, and none turns to key
        // 60.
        clicked.splitKey = clicked.splitKey < 0 ? kSplitKey : int16_t(-1);
        break;
    case kColumnQuantize:
        // From 7 the value wraps to 2, so 1/0 and 1/1 do not come up again once the cycle has
        // passed them. The dots go, since the values stepped through are plain ones.
        clicked.quantize = int16_t(clicked.quantize >= 7 ? 2 : clicked.quantize + 1);
        clicked.quantizeDots = 0;
        break;
    case kColumnTranscribe:
        clicked.transcribe = clicked.transcribe ? 0 : 1;
        break;
    default:
        return;
    }
    // The rows below take the clicked row's new value instead of toggling their own, so they end
    // up alike: include marks 1, 0, 1 with the first one clicked become 0, 0, 0.
    if (toRest) {
        for (int16_t r = int16_t(row + 1); r < m_table.rowCount; ++r) {
            TImportRow& other = m_table.rows[r];
            switch (column) {
            case kColumnTrack:
                other.include = clicked.include;
                break;
            case kColumnClef:
                other.clef = clicked.clef;
                break;
            case kColumnVoices:
                other.voices = clicked.voices;
                break;
            case kColumnSplit:
                other.splitKey = clicked.splitKey;
                break;
            case kColumnQuantize:
                other.quantize = clicked.quantize;
                other.quantizeDots = 0;
                break;
            // Only the transcription column is left here: the first switch has already returned
            // for the name column and for anything unknown.
            default:
                other.transcribe = clicked.transcribe;
                break;
            }
        }
    }
    UpdateOk();
}

void CImportDlg::OnControl(int16_t id)
{
    switch (id) {
    case kMapChannels:
        // The flag has to be in the table before GuessStaves runs, and the grid is built
        // afterwards so that it takes the row count the table then has.
        m_table.mapChannels = IsChecked(kMapChannels);
        m_table.GuessStaves();
        BuildGrid();
        break;
    case kOptimize:
        m_table.optimize = IsChecked(kOptimize);
        break;
    case kTable: {
        const QPoint p = ScreenToClient(CMouseState::GetCursorPos());
        if (m_grid.m_rect.contains(p)) {
            int16_t row = 0, column = 0;
            QRect cell;
            m_grid.HitTest(p.x(), p.y(), row, column, cell);
            // GetKeyState is negative while the key is down. The row needs no check here because
            // ClickCell ignores one outside the table.
            ClickCell(row, column, GetKeyState(VK_MENU) < 0);
            RedrawPanel(kTable);
        }
        break;
    }
    case IDOK:
        // With no row included the base class gets the table's id in place of IDOK, so it does not
        // see an OK.
        if (m_table.CountIncluded() == 0)
            id = kTable;
        break;
    default:
        break;
    }
    CStdDlg::OnControl(id);
}

void CImportDlg::DrawPanel(int16_t id)
{
    if (id == kTable)
        m_grid.Draw(true);
    else
        CStdDlg::DrawPanel(id);
}

void CImportDlg::DrawGridRow(int16_t row, int16_t)
{
    // The column passed in is ignored: each call draws the whole row.
    CArtist* artist = gCurrentArtist;
    if (!artist || row < 0 || row >= m_table.rowCount)
        return;
    artist->PushFont();
    artist->SetUIFont();
    artist->SetBackgroundMode(13); // transparent
    artist->SetTextColorIndex(kColorBlack);
    for (int16_t column = 0; column < kColumnCount; ++column) {
        QRect cell;
        m_grid.GetCellRect(row, column, cell);
        const std::string text = CellText(row, column);
        const int baseline = cell.bottom() - 5;
        if (column == kColumnName)
            artist->DrawText(cell.left() + 4, baseline, text.c_str());
        else
            artist->DrawTextCentered((cell.left() + cell.right()) / 2, baseline, text.c_str());
    }
    artist->PopFont();
}

std::string CImportDlg::CellText(int16_t row, int16_t column) const
{
    if (row < 0 || row >= m_table.rowCount)
        return {};
    const TImportRow& r = m_table.rows[row];
    std::string text;
    switch (column) {
    case kColumnTrack:
        text = (r.include ? "x " : "  ") + std::to_string(row + 1);
        break;
    case kColumnName:
        text = r.name;
        break;
    case kColumnClef:
        text = GetResString(kTextImportClefBase + std::min<int>(r.clef, 4));
        break;
    case kColumnVoices:
        text = GetResString(kTextImportSingle + (r.voices ? 1 : 0));
        break;
    case kColumnSplit:
        if (r.splitKey < 0) {
            text = "None";
        } else {
            char name[CPitchSpeller::kNameMax] = "";
            // MIDI keys run from 0 to 127; the clamp affects the text only, not the stored key.
            CPitchSpeller::GetNoteName(int16_t(std::clamp<int>(r.splitKey, 0, 127)), 0,
                                       gPreferences.noteNames, name);
            text = name;
        }
        break;
    case kColumnQuantize:
        text = kQuantizeNames[std::clamp<int>(r.quantize, 0, 7)];
        break;
    default:
        text = GetResString(kTextImportAuto + (r.transcribe ? 0 : 1));
        break;
    }
    return text;
}

void CImportDlg::SetScrollPos(int16_t id, int16_t pos)
{
    CStdDlg::SetScrollPos(id, pos);
    // The position is read back from the base class, so the grid follows what the base kept and
    // not what was asked for.
    if (id == kTableScroll)
        m_grid.ScrollTo(GetScrollPos(kTableScroll));
}

int16_t CImportDlg::GetScrollPage(int16_t id)
{
    // A page keeps one row of the old view in sight: 13 visible rows scroll by 12. It is at least
    // 1, so paging still moves a very low grid.
    if (id == kTableScroll)
        return int16_t(std::max(1, m_grid.m_visibleRows - 1));
    return CStdDlg::GetScrollPage(id);
}
