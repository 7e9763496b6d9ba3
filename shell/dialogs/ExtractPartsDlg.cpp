/*
 * Lets the user choose how a score is split into parts and then has the part files written. The
 * track rows live in CExtracter: clicks change them there and the grid is redrawn from them, so
 * the dialog keeps no second copy. Number and check box values are pushed to the extracter on each
 * control event, which also decides whether OK is enabled. OK asks for a base name first, and the
 * dialog closes only when one was obtained; Run then starts the extraction with it.
 */
#include "shell/dialogs/ExtractPartsDlg.h"

#include "foundation/FileLocator.h"
#include "foundation/FileSpec.h"
#include "foundation/Strings.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/KeyState.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/UiDefs.h"
#include "shell/Extracter.h"
#include "shell/controls/DlgNumeric.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

constexpr int16_t kMultiRests = 5;
constexpr int16_t kMinimum = 6;
constexpr int16_t kMaximum = 7;
constexpr int16_t kColumnWidths[CExtractPartsDlg::kColumnCount] = {18, 36, 130, 32};
constexpr int16_t kTitleTrack = 3840; // "Track", "Name", "Split" follow
constexpr int32_t kHandlePicture = 107;
constexpr int16_t kRowHeight = 16;
constexpr int16_t kHeaderHeight = 18;
constexpr int kTextCreateNames = 3847;
constexpr int kTextPartSuffix = 3848;
constexpr int kTextScoreFilter = 3402;
constexpr int kTextScoreExtension = 3401;
constexpr int kCheckBoxSize = 9; // pixels

// Cuts a text that is too long and always ends it with a zero, which strncpy leaves out when the
// text fills the space: 10 characters into a size of 8 give 7 and the zero. The size must be at
// least 1.
void CopySpecText(char* to, std::size_t size, const std::string& text)
{
    std::strncpy(to, text.c_str(), size - 1);
    to[size - 1] = '\0';
}

// The text less the suffix at its end (unchanged without it).
std::string WithoutSuffix(std::string text, const std::string& suffix)
{
    // The length is compared first because the unsigned subtraction would wrap for a text shorter
    // than the suffix. One occurrence is cut: "Song-part" gives "Song", but "Song-part-part" gives
    // "Song-part".
    if (!suffix.empty() && text.size() >= suffix.size() &&
        text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
        text.resize(text.size() - suffix.size());
    return text;
}

} // namespace

// The rows must exist before the dialog runs, as InitControls takes the grid's row count from
// them. The dialog holds a reference to the extracter, which is declared first and so outlives it.
// Besides a cancelled dialog, a choice without selected tracks or a base name also ends in false
// before anything is extracted.
bool CExtractPartsDlg::Run(CZinDoc& document)
{
    CExtracter extracter(document);
    extracter.InitRows();
    CExtractPartsDlg dialog(document, extracter);
    if (!dialog.RunModal(kTemplateId))
        return false;
    if (extracter.CountSelected() == 0 || dialog.GetBase().empty())
        return false;
    document.UpdateAllViews(nullptr);
    extracter.ShowProgress(true);
    return extracter.ExtractParts(dialog.GetBase());
}

void CExtractPartsDlg::InitControls()
{
    m_grid.Create(this, kGrid, kGridScroll, kColumnCount, int16_t(m_extracter.Rows().size()), 40,
                  kRowHeight, 1, kHeaderHeight);
    m_grid.SetColumnWidths(kColumnWidths);
    m_grid.SetColumnTitle(kColumnHandle, 1, 0, kHandlePicture);
    // The handle column has a picture, so the title strings start at the next one: column 1 takes
    // 3840 and column 3 takes 3842.
    for (int16_t c = kColumnTrack; c < kColumnCount; ++c)
        m_grid.SetColumnTitle(c, c == kColumnName ? -1 : 0, int16_t(kTitleTrack + c - 1), 0);
    AttachGrid(m_grid, 0);
    SetCheck(kMultiRests, m_extracter.GetMultiRests() ? 1 : 0);
    SetNumber(kMinimum, 0, int16_t(m_extracter.GetMinimum()), 1, 99, 0);
    SetNumber(kMaximum, 0, int16_t(m_extracter.GetMaximum()), 2, 999, 0);
    // A document without a name for its parts yet offers its own: its file's, or its title.
    TFileSpec spec = m_document.GetFileSpec();
    // The name is written back to the document because ChooseBaseName reads the file spec from
    // there again. This happens on opening, so the document keeps it even if the dialog is
    // cancelled.
    if (spec.title[0] == '\0') {
        const std::string& path = m_document.GetPathName();
        if (!path.empty()) {
            CopySpecText(spec.path, sizeof spec.path, path);
            CopySpecText(spec.title, sizeof spec.title,
                         std::filesystem::path(path).stem().string());
        } else {
            CopySpecText(spec.title, sizeof spec.title, m_document.GetPlainTitle());
        }
        m_document.SetFileSpec(spec);
    }
    // Comes last, since it reads back the check box and both numbers to set the state of OK.
    ReadLimits();
}

void CExtractPartsDlg::ReadLimits()
{
    m_extracter.SetMultiRests(IsChecked(kMultiRests), GetNumber(kMinimum), GetNumber(kMaximum));
    EnableItem(IDOK, m_extracter.CanExtract());
}

void CExtractPartsDlg::OnControl(int16_t id)
{
    // Read before the id is looked at, so that the test for OK below uses the values now in the
    // fields.
    ReadLimits();
    if (id == kGrid) {
        ClickGrid();
        CStdDlg::OnControl(id);
        return;
    }
    // The file dialog appears only if the limits allow an extraction, as the second test is
    // skipped otherwise. On failure the base class is given the check box's id in place of IDOK.
    if (id == IDOK && (!m_extracter.CanExtract() || !ChooseBaseName())) {
        // The dialog stays open.
        CStdDlg::OnControl(kMultiRests);
        return;
    }
    CStdDlg::OnControl(id);
}

void CExtractPartsDlg::ClickGrid()
{
    // OnControl brings just a control id, so the place of the click is taken from the pointer.
    const QPoint p = ScreenToClient(CMouseState::GetCursorPos());
    if (!m_grid.m_rect.contains(p))
        return;
    int16_t row = 0;
    int16_t column = 0;
    QRect cell;
    m_grid.HitTest(p.x(), p.y(), row, column, cell);
    const int count = int(m_extracter.Rows().size());
    // Rejects places without a track; the methods called below index the rows without a test of
    // their own.
    if (row < 0 || row >= count)
        return;
    const bool alt = GetKeyState(VK_MENU) < 0;
    switch (column) {
    case kColumnHandle:
        if (alt)
            m_extracter.TogglePartBreak(row);
        else
            m_extracter.MoveRow(row, m_grid.TrackRowDrag(row));
        break;
    case kColumnTrack:
        TrackSelection(row, alt);
        break;
    case kColumnSplit:
        EditSplit(row, alt);
        break;
    default:
        break;
    }
    RedrawPanel(kGrid);
}

void CExtractPartsDlg::TrackSelection(int16_t row, bool toRest)
{
    // The state is noted before the toggle and tells which rows may follow. If row 2 was clicked
    // while unselected, passing over the selected row 3 leaves it alone and the unselected row 4
    // becomes selected. A row that followed no longer matches, so resting on it or coming back
    // does not flip it again.
    const bool former = m_extracter.Rows()[std::size_t(row)].selected;
    m_extracter.ToggleSelected(row, toRest);
    RedrawPanel(kGrid);
    if (toRest)
        return;
    // The rows the pointer passes that are as the clicked one was follow it.
    while (CMouseState::IsMouseButtonDown()) {
        const QPoint p = ScreenToClient(CMouseState::GetCursorPos());
        // Stays -1 while the pointer is outside the grid, so that no row follows.
        int16_t over = -1;
        int16_t column = 0;
        QRect cell;
        if (m_grid.m_rect.contains(p))
            m_grid.HitTest(p.x(), p.y(), over, column, cell);
        if (over >= 0 && over < int(m_extracter.Rows().size()) &&
            m_extracter.Rows()[std::size_t(over)].selected == former) {
            m_extracter.ToggleSelected(over, false);
            RedrawPanel(kGrid);
        }
        CMouseState::PumpFor(15);
    }
}

void CExtractPartsDlg::EditSplit(int16_t row, bool toRest)
{
    // Closed before m_editRow changes, since OnNumberChanged writes to the row named there and a
    // late value of the old field would reach the wrong track.
    CloseField();
    m_editRow = row;
    // The Alt state is kept from the click, because the value arrives later, when the key may be
    // up again.
    m_editToRest = toRest;
    QRect cell;
    m_grid.GetCellRect(row, kColumnSplit, cell);
    auto* field = new CDlgNumeric;
    field->Create(int16_t(m_extracter.Rows()[std::size_t(row)].split), 0,
                  int16_t(CExtracter::kMaxSplit), cell, "-");
    field->SetSurface(this);
    field->Attach(this, kGrid);
    field->TrackDrag();
}

void CExtractPartsDlg::OnNumberChanged(int16_t value)
{
    // Also covers the initial -1, when no split was opened yet.
    if (m_editRow < 0 || m_editRow >= int(m_extracter.Rows().size()))
        return;
    m_extracter.SetSplit(m_editRow, value, m_editToRest);
    RedrawPanel(kGrid);
}

void CExtractPartsDlg::DrawPanel(int16_t id)
{
    if (id == kGrid)
        m_grid.Draw(true);
    else
        CStdDlg::DrawPanel(id);
}

// Draws the track, name and split cells of a row in one call, so the column argument is not used.
void CExtractPartsDlg::DrawGridRow(int16_t row, int16_t)
{
    CArtist* artist = gCurrentArtist;
    const auto& rows = m_extracter.Rows();
    if (!artist || row < 0 || row >= int(rows.size()))
        return;
    const CExtracter::TRow& r = rows[std::size_t(row)];
    artist->PushFont();
    artist->SetUIFont();
    artist->SetBackgroundMode(13); // transparent
    artist->SetTextColorIndex(kColorBlack);
    QRect cell;
    // The track's number beside its check box.
    m_grid.GetCellRect(row, kColumnTrack, cell);
    // Centres the box in the row: for a cell from 100 to 115 the top is (215 - 9) / 2 = 103 and
    // the box ends at 112.
    const int boxTop = (cell.top() + cell.bottom() - kCheckBoxSize) / 2;
    const int boxLeft = cell.left() + 3;
    artist->MoveTo(boxLeft, boxTop);
    artist->LineTo(boxLeft + kCheckBoxSize, boxTop);
    artist->LineTo(boxLeft + kCheckBoxSize, boxTop + kCheckBoxSize);
    artist->LineTo(boxLeft, boxTop + kCheckBoxSize);
    artist->LineTo(boxLeft, boxTop);
    if (r.selected) {
        artist->DrawLine(boxLeft + 2, boxTop + 2, boxLeft + kCheckBoxSize - 2,
                         boxTop + kCheckBoxSize - 2);
        artist->DrawLine(boxLeft + kCheckBoxSize - 2, boxTop + 2, boxLeft + 2,
                         boxTop + kCheckBoxSize - 2);
    }
    const int baseline = cell.bottom() - 4;
    // Tracks count from 0 inside the program and from 1 on the screen.
    artist->DrawTextRight(cell.right() - 3, baseline, std::to_string(r.track + 1).c_str());
    m_grid.GetCellRect(row, kColumnName, cell);
    artist->DrawText(cell.left() + 4, baseline, r.name.c_str());
    m_grid.GetCellRect(row, kColumnSplit, cell);
    // A split of 0 appears as "-", the same text EditSplit gives the number field. The temporary
    // string lives until the call has ended, so its c_str() may be passed on.
    artist->DrawTextCentered((cell.left() + cell.right()) / 2, baseline,
                             r.split == 0 ? "-" : std::to_string(r.split).c_str());
    // A part break: a line under the row.
    if (r.partBreak && row + 1 < int(rows.size())) {
        QRect first;
        m_grid.GetCellRect(row, kColumnHandle, first);
        artist->DrawLineWidth(first.left(), cell.bottom(), cell.right(), cell.bottom(), 2);
    }
    artist->PopFont();
}

void CExtractPartsDlg::SetScrollPos(int16_t id, int16_t pos)
{
    CStdDlg::SetScrollPos(id, pos);
    // Uses the position the base class now holds instead of pos, so the grid and the scroll bar
    // agree.
    if (id == kGridScroll)
        m_grid.ScrollTo(GetScrollPos(kGridScroll));
}

int16_t CExtractPartsDlg::GetScrollPage(int16_t id)
{
    // A page is one row less than is visible, which keeps a row in view as a guide: 10 visible
    // rows scroll by 9. The lower limit of 1 keeps paging alive in a very small grid.
    if (id == kGridScroll)
        return int16_t(std::max(1, m_grid.m_visibleRows - 1));
    return CStdDlg::GetScrollPage(id);
}

bool CExtractPartsDlg::ChooseBaseName()
{
    TFileSpec spec = m_document.GetFileSpec();
    const std::string suffix = GetResString(kTextPartSuffix);
    const std::string extension = "." + GetResString(kTextScoreExtension);
    // The dialog opens in the folder of the record's path, offering its title with "-part".
    std::filesystem::path folder(spec.path);
    // The path may name a folder or a file in it; in the second case its parent folder is used.
    if (!std::filesystem::is_directory(folder))
        folder = folder.parent_path();
    gFileLocator.EnterFolder(folder.string().c_str(), false);
    // The strict comparison leaves room for the terminating zero. A title too long for the suffix
    // is offered without it.
    if (std::strlen(spec.title) + suffix.size() < sizeof spec.title)
        std::strcat(spec.title, suffix.c_str());
    if (!gFileLocator.AskSaveFile(spec, kTextCreateNames, kTextScoreFilter, kTextScoreExtension))
        return false;
    // The chosen name less "-part" and the extension is the base of every part file's name.
    const std::string base = WithoutSuffix(WithoutSuffix(spec.path, extension), suffix);
    const std::string title = WithoutSuffix(WithoutSuffix(spec.title, extension), suffix);
    // A name made of nothing but the suffix leaves an empty title; it is refused and the dialog
    // stays open.
    if (base.empty() || title.empty())
        return false;
    CopySpecText(spec.path, sizeof spec.path, base);
    CopySpecText(spec.title, sizeof spec.title, title);
    gFileLocator.EnterFolder(std::filesystem::path(base).parent_path().string().c_str(), false);
    m_document.SetFileSpec(spec);
    // Set only after a name was accepted, so an empty base tells Run that there is nothing to
    // write.
    m_base = base;
    return true;
}
