/*
 * Writes the user's choice straight into the caller's three fields while the dialog runs.
 * InitControls resets the count and AutoHide, loads the shown flags from the system the cursor is
 * on and builds the grid. Presses on the grid reach OnControl, which hands those in the Show
 * column to TrackShowColumn; that changes the flags and asks for a redraw, which DrawPanel and
 * DrawGridRow carry out from the same flags. Since nothing is buffered, the fields are overwritten
 * even when Run returns false, and a caller should use them only after true.
 */
#include "shell/dialogs/OptimizeDlg.h"

#include "foundation/Messages.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/ui/MouseState.h"

#include <algorithm>
#include <string>

namespace {

constexpr int16_t kOptimizeWidths[COptimizeDlg::kColumns] = {20, 156, 40}; // pixels
constexpr int16_t kOptimizeTrackTitle = 3860;                              // "Track"
constexpr int16_t kOptimizeShowTitle = 3861;                               // "Show"
constexpr int32_t kOptimizeMarkStrip = 107; // image 9: the check mark
constexpr int16_t kOptimizeMarkImage = 9;
constexpr int kOptimizeTransparent = 13; // text and pictures drawn without their background
constexpr int kOptimizeBaseline = 13;    // pixels below a row's top

} // namespace

// The three pointers are borrowed and must outlive the dialog. shown needs room for
// CScore::kMaxTracks flags, because InitControls fills that many whatever the score's track count.
COptimizeDlg::COptimizeDlg(CZinDoc& document, int16_t* count, int16_t* autoHide, uint8_t* shown)
    : m_document(document), m_count(count), m_autoHide(autoHide), m_shown(shown)
{
}

bool COptimizeDlg::Run(CZinDoc& document, int16_t* count, int16_t* autoHide, uint8_t* shown)
{
    COptimizeDlg dialog(document, count, autoHide, shown);
    return dialog.RunModal(kTemplateId);
}

int16_t COptimizeDlg::GetSystemsLeft() const
{
    const CScore& score = m_document.GetScore();
    const int line =
        std::clamp<int>(m_document.GetCursor().lineIndex, 0, std::max(0, score.GetLineCount() - 1));
    // With 5 systems and the cursor on index 3 this gives 2, the cursor's own system included. An
    // empty score gives 1, so the count field's range of 1 to this value is never upside down.
    return int16_t(std::max(1, score.GetLineCount() - line));
}

void COptimizeDlg::InitControls()
{
    CScore& score = m_document.GetScore();
    m_trackCount = std::min<int16_t>(score.GetTrackCount(), CScore::kMaxTracks);
    *m_count = 0;
    *m_autoHide = 0;
    const int16_t lineIndex = int16_t(std::clamp<int>(m_document.GetCursor().lineIndex, 0,
                                                      std::max(0, score.GetLineCount() - 1)));
    const CLine* line = score.GetLine(lineIndex);
    for (int16_t t = 0; t < CScore::kMaxTracks; ++t) {
        // A track for which this system has no staff, or a score without a system, counts as
        // shown.
        const CStaff* staff = line && t < line->GetStaffCount() ? line->GetStaff(t) : nullptr;
        m_shown[t] = !staff || staff->IsVisible() ? 1 : 0;
    }
    // The panel gives up its top 18 pixels to the column titles, so the grid's control covers the
    // rows alone.
    const QRect frame = GetItemRect(kGrid);
    SetItemRect(kGrid, QRect(frame.left(), frame.top() + kHeaderHeight, frame.width(),
                             frame.height() - kHeaderHeight));
    m_grid.Create(this, kGrid, kScroll, kColumns, m_trackCount, kOptimizeWidths[0], kRowHeight, 1,
                  kHeaderHeight);
    m_grid.SetColumnTitle(1, -1, kOptimizeTrackTitle, 0);
    m_grid.SetColumnTitle(kShowColumn, 0, kOptimizeShowTitle, 0);
    m_grid.SetColumnWidths(kOptimizeWidths);
    AttachGrid(m_grid, 0);
    SetCheck(kAutoHide, 0);
    SetNumber(kCount, 0, 1, 1, GetSystemsLeft(), 0);
    GotoItem(kCount);
}

void COptimizeDlg::OnControl(int16_t id)
{
    // The event carries no position, so the pressed cell is found from the pointer. The row test
    // drops hits outside the score's tracks.
    if (id == kGrid) {
        const QPoint p = ScreenToClient(CMouseState::GetCursorPos());
        int16_t row = 0, column = 0;
        QRect cell;
        m_grid.HitTest(p.x(), p.y(), row, column, cell);
        if (column == kShowColumn && row >= 0 && row < m_trackCount)
            TrackShowColumn(row);
    } else if (id == kAutoHide) {
        *m_autoHide = *m_autoHide ? 0 : 1;
    }
    *m_count = GetNumber(kCount);
    // The count was copied first because the base class may act on the same event, as with OK.
    CStdDlg::OnControl(id);
}

int COptimizeDlg::CountShown() const
{
    return int(std::count_if(m_shown, m_shown + m_trackCount, [](uint8_t on) { return on != 0; }));
}

void COptimizeDlg::TrackShowColumn(int16_t row)
{
    // The pressed cell alone decides the state for the whole drag: a press on a shown staff hides
    // every cell reached, even ones that were already hidden.
    const uint8_t state = m_shown[row] ? 0 : 1;
    bool beeped = false;
    // Remembers the last row handled. Without it, a cell whose hiding was refused would be tried
    // again on each pass while the pointer rests there.
    int16_t last = -1;
    // The pressed cell first, then whatever Show cell the pointer reaches while the button is held.
    for (bool first = true; first || CMouseState::IsMouseButtonDown(); first = false) {
        // The first pass uses the row passed in and does not ask for the button, so a click
        // released at once still counts.
        int16_t at = row;
        if (!first) {
            const QPoint p = ScreenToClient(CMouseState::GetCursorPos());
            int16_t column = 0;
            QRect cell;
            m_grid.HitTest(p.x(), p.y(), at, column, cell);
            if (column != kShowColumn || !m_grid.m_rect.contains(p))
                at = -1;
        }
        if (at >= 0 && at < m_trackCount && at != last) {
            last = at;
            if (m_shown[at] != state) {
                m_shown[at] = state;
                // The flag is changed before counting, so a count of 0 means this was the last
                // shown staff, and it is put back.
                if (CountShown() == 0) {
                    m_shown[at] = 1;
                    if (!beeped)
                        Beep();
                    beeped = true;
                }
                RedrawPanel(kGrid);
            }
        }
        if (!first)
            CMouseState::PumpFor(10);
    }
}

void COptimizeDlg::DrawPanel(int16_t id)
{
    if (id == kGrid)
        m_grid.Draw(true);
}

void COptimizeDlg::DrawGridRow(int16_t row, int16_t column)
{
    CArtist* artist = gCurrentArtist;
    const CTrack* track = m_document.GetScore().GetTrack(row);
    if (!artist || !track || row >= m_trackCount)
        return;
    // Rows are placed relative to the first visible one: with m_topRow 4, row 6 starts 36 pixels
    // below the grid's top.
    const int top = m_grid.m_rect.top() + (row - m_grid.m_topRow) * kRowHeight;
    const int baseline = top + kOptimizeBaseline;
    artist->PushFont();
    artist->SetUIFont();
    artist->SetBackgroundMode(kOptimizeTransparent);
    artist->SetTextColorIndex(kColorBlack);
    for (int16_t c = 0; c < kColumns; ++c) {
        // A negative column draws the whole row, any other just that cell.
        if (column >= 0 && c != column)
            continue;
        QRect cell;
        const int centre = m_grid.GetCellRect(row, c, cell);
        const int left = m_grid.GetColumnX(c);
        if (c == 0) {
            artist->DrawTextRight(left + m_grid.m_widths[0] - 3, baseline,
                                  std::to_string(row + 1).c_str());
        } else if (c == 1) {
            char name[48];
            track->GetName(name, false);
            artist->DrawText(left + 4, baseline, name);
        } else if (m_shown[row]) {
            artist->DrawToolImage(centre - 8, top + 1, kOptimizeMarkStrip, kOptimizeMarkImage,
                                  kOptimizeTransparent);
        }
    }
    artist->PopFont();
}

int16_t COptimizeDlg::GetScrollPage(int16_t id)
{
    // A page is one row less than what is visible, so one row stays in view as a guide: 10 visible
    // rows move by 9. It is at least 1, so paging still moves a very small grid.
    return id == kScroll ? int16_t(std::max(1, m_grid.m_visibleRows - 1))
                         : CStdDlg::GetScrollPage(id);
}

void COptimizeDlg::SetScrollPos(int16_t id, int16_t pos)
{
    CStdDlg::SetScrollPos(id, pos);
    // An unchanged position needs no redraw.
    if (id != kScroll || pos == m_grid.m_topRow)
        return;
    m_grid.ScrollTo(pos);
    RedrawPanel(kGrid);
}
