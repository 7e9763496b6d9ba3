/*
 * Draws a scrolling table of tracks and their voices and turns clicks and keys in it into changes
 * to the document's tracks. BuildRows flattens the tracks into m_rows, and drawing, hit testing
 * and editing all work from that list together with one column layout shared by all views. A click
 * records the track, voice, row and column in members, then toggles a flag, runs a popup or opens
 * an in-cell field. CommitEdit later uses the recorded column to decide which property a field's
 * value belongs to. Rows must be rebuilt whenever tracks, voice counts or expansion change.
 */
#include "shell/TrackView.h"

#include "InstrMgr/PatchNames.h"
#include "foundation/Input.h"
#include "foundation/Strings.h"
#include "model/Devices.h"
#include "model/PatchNames.h"
#include "model/Score.h"
#include "model/TrackHost.h"
#include "model/Track.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/ui/MouseState.h"
#include "resources/CommandIds.h"
#include "shell/BarBitmaps.h"
#include "shell/PatchNumeric.h"
#include "shell/TVLabels.h"
#include "shell/TVNumeric.h"
#include "shell/TrackWnd.h"
#include "editing/Preferences.h"
#include "shell/controls/StdDlg.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kTrackListStrip = 116; // expand marks, stem settings, mute and solo marks
constexpr int kImageCollapsed = 0;
constexpr int kImageExpanded = 1;
// The first of three consecutive pictures, in the same order as the stem settings 0, 1 and 2, so
// that a setting can be added to this index.
constexpr int kImageFirstStem = 2;
constexpr int kImageMute = 5;
constexpr int kImageSolo = 6;
constexpr int kStrVoice = 6014;
constexpr int kGridWidth = 2000; // pixels the horizontal lines run
constexpr int kDragWidth = 1000; // pixels of a dragged row's outline
constexpr int kWaitTicks = 8;    // 1/60 s before a held press becomes a popup
constexpr int kTextBaseline = 3; // pixels above a cell's bottom
constexpr int kTextInset = 2;    // pixels
constexpr int kVoiceIndent = 8;  // pixels
constexpr int kStemInset = 8;    // pixels
constexpr int kTransparent = 13; // CArtist::SetBackgroundMode

// The order here is the default order on screen. The first two entries must stay the number and
// expand columns, because MoveColumn and the click code treat positions 0 and 1 as fixed.
constexpr CTrackView::TColumn kInitialColumns[CTrackView::kColumns] = {
    {CTrackView::kNumber, 16, -1, 0}, {CTrackView::kExpand, 14, -1, 0},
    {CTrackView::kName, 100, 1, 0},   {CTrackView::kMute, 16, 2, 0},
    {CTrackView::kSolo, 16, 3, 0},    {CTrackView::kVolume, 30, 4, 0},
    {CTrackView::kPan, 30, 5, 0},     {CTrackView::kTranspose, 32, 6, 0},
    {CTrackView::kDevice, 130, 9, 0}, {CTrackView::kChannel, 40, 10, 0},
    {CTrackView::kBank, 80, 11, 0},   {CTrackView::kPatch, 120, 8, 0},
    {CTrackView::kVoices, 44, 12, 0}, {CTrackView::kStem, 38, 13, 0},
};

// The live layout, indexed by screen position rather than by kind. It is one global, so moving a
// column changes it for all track views; a view that is already showing has to be redrawn
// separately.
CTrackView::TColumn gTrackColumns[CTrackView::kColumns] = {
    kInitialColumns[0],  kInitialColumns[1], kInitialColumns[2],  kInitialColumns[3],
    kInitialColumns[4],  kInitialColumns[5], kInitialColumns[6],  kInitialColumns[7],
    kInitialColumns[8],  kInitialColumns[9], kInitialColumns[10], kInitialColumns[11],
    kInitialColumns[12], kInitialColumns[13]};

bool IsValueKind(int kind)
{
    // The range test relies on the kinds from kVolume to kPatch being consecutive in the enum, so
    // a kind inserted between them becomes a value column too. Such columns stay blank and ignore
    // clicks on an expanded track's own row.
    return (kind >= CTrackView::kVolume && kind <= CTrackView::kPatch) || kind == CTrackView::kStem;
}

// The track list's small pictures: an arrow pointing right (voice rows hidden) or down (shown),
// the three stem settings (automatic, up, down), the mute and the solo marks.
void PaintTrackListImage(QPainter& p, int image)
{
    // The arrows and note heads are filled shapes, so they need a brush; it is taken off again at
    // the end so that it does not carry over into later drawing.
    p.setBrush(Qt::black);
    switch (image) {
    case kImageCollapsed:
        p.drawPolygon(QPolygon({QPoint(5, 4), QPoint(10, 8), QPoint(5, 12)}));
        break;
    case kImageExpanded:
        p.drawPolygon(QPolygon({QPoint(4, 5), QPoint(12, 5), QPoint(8, 10)}));
        break;
    case kImageFirstStem: // automatic: stems both ways
        p.drawEllipse(QRect(3, 7, 4, 3));
        p.drawLine(7, 8, 7, 2);
        p.drawEllipse(QRect(9, 7, 4, 3));
        p.drawLine(9, 8, 9, 14);
        break;
    case kImageFirstStem + 1: // up
        p.drawEllipse(QRect(5, 10, 5, 4));
        p.drawLine(10, 11, 10, 2);
        break;
    case kImageFirstStem + 2: // down
        p.drawEllipse(QRect(5, 2, 5, 4));
        p.drawLine(5, 4, 5, 13);
        break;
    case kImageMute:
    case kImageSolo: {
        const QColor colour = image == kImageMute ? QColor(200, 0, 0) : QColor(0, 140, 0);
        p.setPen(colour);
        p.setBrush(colour);
        p.drawRect(QRect(3, 3, 9, 9));
        p.setPen(Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(9);
        font.setBold(true);
        font.setStyleStrategy(QFont::NoAntialias);
        p.setFont(font);
        p.drawText(QRect(3, 3, 10, 10), Qt::AlignCenter, image == kImageMute ? "M" : "S");
        break;
    }
    default:
        break;
    }
    p.setBrush(Qt::NoBrush);
}

void RegisterTrackListImages()
{
    // The strip is registered once under its id, so creating further views finds it present and
    // skips the painting. The count of 7 must cover the highest image index, kImageSolo.
    if (!HasBitmapResource(kTrackListStrip))
        RegisterStrip(kTrackListStrip, 7, 16, 16, PaintTrackListImage);
}

void TrackListImage(int x, int y, int image)
{
    if (gCurrentArtist)
        gCurrentArtist->DrawToolImage(x, y, kTrackListStrip, image, kTransparent);
}

} // namespace

CTrackView::CTrackView() = default;

CTrackView::~CTrackView()
{
    // ActiveNumeric is a plain pointer to a field that m_editor owns, so it has to be cleared
    // before the field is destroyed. It is left alone when it points to another view's field.
    if (m_editor && ActiveNumeric == m_editor.get())
        ActiveNumeric = nullptr;
    if (m_header)
        m_header->DestroyWindow();
}

CTrackView::TColumn* CTrackView::Columns()
{
    return gTrackColumns;
}

void CTrackView::ResetColumns()
{
    std::copy(std::begin(kInitialColumns), std::end(kInitialColumns), gTrackColumns);
}

int CTrackView::PositionOf(int kind)
{
    // Turns a column kind into its present screen position. The search is needed because columns
    // can be moved; callers pass a result of -1 on to InvalidateCell, which ignores it.
    for (int position = 0; position < kColumns; ++position)
        if (gTrackColumns[position].kind == kind)
            return position;
    return -1;
}

void CTrackView::MoveColumn(int from, int to)
{
    // The number and expand columns can neither be moved nor displaced: a source below 2 is
    // refused, while a target outside the movable range is pulled to its nearest end.
    if (from < 2 || from >= kColumns)
        return;
    to = std::clamp(to, 2, kColumns - 1);
    // The entry is saved first because the shift overwrites its slot. Moving 2 to 5 slides entries
    // 3 to 5 down to 2 to 4 and then fills 5; moving 5 to 2 slides 2 to 4 up to 3 to 5 and fills
    // 2.
    const TColumn moved = gTrackColumns[from];
    if (to > from)
        std::copy(gTrackColumns + from + 1, gTrackColumns + to + 1, gTrackColumns + from);
    else if (to < from)
        std::copy_backward(gTrackColumns + to, gTrackColumns + from, gTrackColumns + from + 1);
    gTrackColumns[to] = moved;
}

bool CTrackView::CreateIn(CTrackWnd* window)
{
    // The pictures must exist before the first paint asks for them by strip id.
    RegisterTrackListImages();
    m_doc = nullptr;
    if (!CreateAt(window, 0, kHeaderHeight, 0, 0))
        return false;
    SetScrollSteps(kRowHeight, kRowHeight);
    // With m_doc still null this yields no rows, but it gives the view a valid content size one
    // row high.
    BuildRows();
    m_header = std::make_unique<CTVLabels>();
    if (!m_header->Create(window, QRect(0, 0, 10000, kHeaderHeight)))
        return false;
    m_header->SetView(this);
    return true;
}

void CTrackView::SetDocument(CZinDoc* document)
{
    // The open field is closed while m_doc still points to the old document, so that nothing done
    // on closing can land in the new one.
    if (m_editor && m_editor->IsOpen() && ActiveNumeric == m_editor.get())
        m_editor->Close();
    m_doc = document;
    m_hasTracks = document && document->GetScore().GetTrackCount() > 0;
    BuildRows();
}

CTrack* CTrackView::TrackAt(int index) const
{
    // Indexes outside the score give null instead of reaching GetTrack, so callers can pass
    // unchecked numbers as long as they test the result.
    if (!m_doc || index < 0 || index >= m_doc->GetScore().GetTrackCount())
        return nullptr;
    return m_doc->GetScore().GetTrack(int16_t(index));
}

int CTrackView::TrackCount() const
{
    return m_doc ? m_doc->GetScore().GetTrackCount() : 0;
}

void CTrackView::BuildRows()
{
    // Rebuilds the row list from the score. A track gives one row, followed by one row per voice
    // if it is expanded: three tracks of which the second is open with two voices give five rows,
    // namely track 0, track 1, its voices 0 and 1, and track 2. References into m_rows do not
    // survive this call.
    m_rows.clear();
    m_hasTracks = TrackCount() > 0;
    const int count = TrackCount();
    // The list stops at kMaxRows, even in the middle of a track's voices, so later tracks may have
    // no row at all.
    for (int t = 0; t < count && int(m_rows.size()) < kMaxRows; ++t) {
        CTrack* track = TrackAt(t);
        const int voices = track->GetVoiceCount();
        // A track with a single voice has nothing to unfold, so its flag is cleared; otherwise it
        // would spring open by itself once it gained a second voice.
        if (voices <= 1)
            track->SetExpanded(false);
        const bool expanded = track->IsExpanded() && voices > 1;
        // Track and voice are stored in bytes, so the row limit also has to keep track indexes
        // below 256.
        m_rows.push_back(TRow{0, uint8_t(t), uint8_t(expanded ? 1 : 0), 1});
        if (expanded)
            for (int v = 0; v < voices && int(m_rows.size()) < kMaxRows; ++v)
                m_rows.push_back(TRow{uint8_t(v), uint8_t(t), 0, 0});
    }
    int width = 0;
    for (const TColumn& column : gTrackColumns)
        width += column.width;
    // An empty list still counts as one row, which keeps the scrollable area from having no
    // height.
    const int rows = std::max<int>(1, int(m_rows.size()));
    SetContentRect(RECT{0, 0, width, rows * kRowHeight});
    InvalidateContent(nullptr);
}

bool CTrackView::CountsOtherTracks() const
{
    int listed = 0;
    for (const TRow& row : m_rows)
        listed += row.isTrackRow;
    // Tells whether the rows are out of step with the score by comparing listed tracks with actual
    // ones. A list that reached kMaxRows may have been cut short, so there a difference proves
    // nothing and the answer is false.
    return int(m_rows.size()) < kMaxRows && listed != TrackCount();
}

int CTrackView::ColumnAt(int x) const
{
    if (x < 0)
        return -1;
    int right = 0;
    for (int position = 0; position < kColumns; ++position) {
        // Each column owns the pixels from its left edge up to, but not including, the next one's.
        // With the default widths of 16 and 14, x = 29 is position 1 and x = 30 is position 2;
        // anything past the last column gives -1.
        right += gTrackColumns[position].width;
        if (x < right)
            return position;
    }
    return -1;
}

RECT CTrackView::GetCellRect(int row, int position) const
{
    int left = 0;
    for (int p = 0; p < position && p < kColumns; ++p)
        left += gTrackColumns[p].width;
    const int width = position >= 0 && position < kColumns ? gTrackColumns[position].width : 0;
    const int top = row * kRowHeight;
    // The cell is inset by one pixel on each side to leave room for the grid lines. With the
    // default layout, position 2 spans 30 to 130 and its cell runs from 31 to 129. Code that needs
    // the full area adds the pixel back.
    return RECT{left + 1, top + 1, left + width - 1, top + kRowHeight - 1};
}

void CTrackView::RowToTrackVoice(int row, int16_t& track, int16_t& voice) const
{
    // Rows outside the list yield kNoTrack and voice 0, so the outputs are set on every path.
    if (row < 0 || row >= kMaxRows || row >= int(m_rows.size())) {
        track = kNoTrack;
        voice = 0;
        return;
    }
    track = m_rows[size_t(row)].track;
    voice = m_rows[size_t(row)].voice;
}

bool CTrackView::IsValueRow(const TRow& row) const
{
    // Values appear on voice rows and on collapsed track rows. An expanded track's own row has
    // none, since its voices show their own below it.
    return !row.isTrackRow || !row.hasVoiceRows;
}

bool CTrackView::IsEditableRow(int row, int kind) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return false;
    const TRow& r = m_rows[size_t(row)];
    // Used when the arrow keys look for the next cell to edit. Four kinds can be edited on any row
    // that shows values; the others are accepted on track rows only.
    switch (kind) {
    case kVolume:
    case kPan:
    case kTranspose:
    case kPatch:
        return IsValueRow(r);
    default:
        return r.isTrackRow != 0;
    }
}

CTVNumeric* CTrackView::GetEditor() const
{
    // A closed field stays in m_editor until it is replaced, so holding one is not enough; callers
    // get a pointer only while it is open.
    return m_editor && m_editor->IsOpen() ? m_editor.get() : nullptr;
}

// ---- drawing -----------------------------------------------------------------------------------

void CTrackView::OnPaint(QPainter& painter)
{
    // The flag is raised exactly for the duration of the base class's paint, so it tells whether a
    // paint is in progress.
    m_painting = true;
    CStdView::OnPaint(painter);
    m_painting = false;
}

void CTrackView::DrawCells(const RECT& clip)
{
    if (!gCurrentArtist)
        return;
    CArtist& artist = *gCurrentArtist;
    // The font is pushed here and popped at the end, so every exit after this point has to keep
    // the pair balanced.
    artist.PushFont();
    artist.SetFontSpec(gUIFont);
    artist.SetBackgroundMode(kTransparent);
    DrawGrid(clip);
    const int last = int(m_rows.size()) - 1;
    // One extra row is taken above and below the clip, and the rectangle test in the loop discards
    // what lies outside. With no rows, last is -1 and the loop does not run.
    const int first = std::max(0, clip.top / kRowHeight - 1);
    const int end = std::min(last, clip.bottom / kRowHeight + 1);
    for (int row = first; row <= end; ++row)
        for (int position = 0; position < kColumns; ++position) {
            const RECT cell = GetCellRect(row, position);
            if (cell.right + 1 < clip.left || cell.left - 1 > clip.right ||
                cell.bottom + 1 < clip.top || cell.top - 1 > clip.bottom)
                continue;
            DrawCell(row, position);
        }
    // The open field is drawn after the cells because it lies on top of one of them.
    if (CTVNumeric* editor = GetEditor())
        editor->Draw();
    artist.PopFont();
}

void CTrackView::DrawGrid(const RECT& clip)
{
    CArtist& artist = *gCurrentArtist;
    artist.SetColor(kColorGrey);
    for (size_t row = 0; row < m_rows.size(); ++row) {
        // A horizontal line is drawn only where the next row belongs to another track, or at the
        // end of the list, so a track and its voice rows read as one block.
        const bool lastOfTrack =
            row + 1 == m_rows.size() || m_rows[row + 1].track != m_rows[row].track;
        if (!lastOfTrack)
            continue;
        const int y = int(row + 1) * kRowHeight - 1;
        artist.DrawLine(0, y, kGridWidth, y);
    }
    const int bottom = int(m_rows.size()) * kRowHeight;
    int x = 0;
    for (int position = 0; position < kColumns - 1; ++position) {
        x += gTrackColumns[position].width;
        // There is no line between the number and expand columns, nor after the last column. With
        // the default widths the first line falls at x = 29, the last pixel of the expand column.
        if (position >= 1 && bottom > clip.top)
            artist.DrawLine(x - 1, clip.top, x - 1, bottom);
    }
    artist.SetColor(kColorBlack);
}

void CTrackView::DrawCell(int row, int position)
{
    if (row < 0 || row >= int(m_rows.size()) || !gCurrentArtist)
        return;
    const TRow& r = m_rows[size_t(row)];
    CTrack* track = TrackAt(r.track);
    if (!track)
        return;
    CArtist& artist = *gCurrentArtist;
    const RECT cell = GetCellRect(row, position);
    const int kind = gTrackColumns[position].kind;
    // The cell's bottom is one pixel inside the row, so adding it back puts the baseline
    // kTextBaseline pixels above the row's lower edge.
    const int baseline = cell.bottom + 1 - kTextBaseline;
    const int centre = (cell.left + cell.right) / 2;
    const int width = cell.right - cell.left - 2 * kTextInset;
    if (IsValueKind(kind) && !IsValueRow(r))
        return;
    // Track rows show the values of voice 0, which stands for the whole track while it is
    // collapsed.
    const int voice = r.isTrackRow ? 0 : r.voice;
    char text[128] = {};
    bool italic = false;
    // Draws whatever the case has put into text, fitted to the cell's width, and resets the font
    // style afterwards so that italics do not spread to the next cell.
    auto drawFitted = [&](bool centred) {
        std::string shown = text;
        artist.SetFontStyle(italic ? kFontStyleItalic : 0);
        FitTextWidth(shown, width, true);
        if (centred)
            artist.DrawTextCentered(centre, baseline, shown.c_str());
        else
            artist.DrawText(cell.left + kTextInset, baseline, shown.c_str());
        artist.SetFontStyle(0);
    };
    switch (kind) {
    case kNumber:
        if (r.isTrackRow)
            artist.DrawTextRight(cell.right - kTextInset, baseline,
                                 std::to_string(r.track + 1).c_str());
        break;
    case kExpand:
        if (r.isTrackRow && track->GetVoiceCount() > 1)
            TrackListImage(cell.left - 1, cell.top - 1,
                           r.hasVoiceRows ? kImageExpanded : kImageCollapsed);
        break;
    case kName:
        if (r.isTrackRow) {
            char name[64] = {};
            track->GetName(name, false);
            std::string shown = name;
            FitTextWidth(shown, width, true);
            artist.DrawText(cell.left + kTextInset, baseline, shown.c_str());
        } else {
            const std::string shown = GetResString(kStrVoice) + std::to_string(r.voice + 1);
            artist.DrawText(cell.left + kTextInset + kVoiceIndent, baseline, shown.c_str());
        }
        break;
    case kMute:
        if (r.isTrackRow ? (track->Rec().trackFlags & kTrackMuted) != 0
                         : track->IsVoiceMuted(r.voice))
            TrackListImage(cell.left - 1, cell.top - 1, kImageMute);
        break;
    case kSolo:
        if (r.isTrackRow && (track->Rec().trackFlags & kTrackSolo))
            TrackListImage(cell.left - 1, cell.top - 1, kImageSolo);
        break;
    case kVolume:
        track->FormatVolume(voice, text);
        drawFitted(true);
        break;
    case kPan:
        track->FormatPan(voice, text);
        drawFitted(true);
        break;
    case kTranspose:
        track->FormatTranspose(voice, text);
        drawFitted(true);
        break;
    case kDevice:
        // The combined port and channel text is tried first, then the port alone; only if that
        // fails as well is the text set in italics.
        if (!track->FormatPortChannel(voice, text, sizeof text))
            italic = !track->FormatPort(voice, text);
        drawFitted(false);
        break;
    case kChannel:
        std::snprintf(text, sizeof text, "%d", track->GetChannel(voice) + 1);
        drawFitted(true);
        break;
    case kBank:
        italic = !track->FormatBank(voice, text, sizeof text);
        drawFitted(true);
        break;
    case kPatch: {
        char bank[80] = {};
        char name[80] = {};
        // Italics mark a patch whose bank cannot be formatted, or one that is set but has no name
        // for this port and channel. A patch of -1 means none and does not count as unnamed. The
        // name fetched here only serves the test; the text shown comes from FormatPatchName.
        italic =
            !track->FormatBank(voice, bank, sizeof bank) ||
            (track->GetPatch(voice) != -1 &&
             !GetPatchNames().GetPatchName(track->GetPort(voice), int16_t(track->GetChannel(voice)),
                                           track->GetPatch(voice), name));
        track->FormatPatchName(voice, text);
        drawFitted(true);
        break;
    }
    case kVoices:
        if (r.isTrackRow)
            artist.DrawTextCentered(centre, baseline,
                                    std::to_string(track->GetVoiceCount()).c_str());
        break;
    case kStem:
        // The setting is clamped so that an unexpected value cannot select a picture outside the
        // three stem images; setting 1, for example, gives image 3, the upward stem.
        TrackListImage(cell.left - 1 + kStemInset, cell.top - 1,
                       kImageFirstStem + std::clamp(track->GetStemDirection(voice), 0, 2));
        break;
    default:
        break;
    }
}

void CTrackView::InvalidateCell(int row, int position)
{
    // PositionOf gives -1 for a kind it cannot find, so its result can be passed in directly.
    if (position < 0)
        return;
    RECT cell = GetCellRect(row, position);
    // Undoes the inset of GetCellRect so that pictures, which are drawn from the full cell's
    // corner, are repainted completely.
    cell.left -= 1;
    cell.top -= 1;
    cell.right += 1;
    cell.bottom += 1;
    InvalidateContent(&cell);
}

void CTrackView::InvalidateRowsFrom(int row)
{
    // The area reaches one row beyond the list, so five rows are invalidated down to the height of
    // six.
    const RECT rest{0, row * kRowHeight, kGridWidth,
                    std::max(1, int(m_rows.size()) + 1) * kRowHeight};
    InvalidateContent(&rest);
}

void CTrackView::RedrawTrackRows(int16_t track, int hint)
{
    const int kinds[] = {kDevice, kChannel, kPatch, kBank};
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].track != track)
            continue;
        // The hint selects the columns: kCmdTracksChanged refreshes mute and solo, and any other
        // value refreshes device, channel, patch and bank. All rows of the track are covered,
        // including its voices.
        if (hint == kCmdTracksChanged) {
            InvalidateCell(int(row), PositionOf(kMute));
            InvalidateCell(int(row), PositionOf(kSolo));
        } else {
            for (int kind : kinds)
                InvalidateCell(int(row), PositionOf(kind));
        }
    }
}

void CTrackView::ScrollContents(int dx, int dy)
{
    ScrollWindow(dx, dy);
    // The header is a separate window and does not move with the content. It gets the absolute
    // scroll position instead of the step and is updated at once to stay in line with the columns.
    if (dx != 0 && m_header) {
        m_header->SetOffset(GetScrollPosition().x);
        m_header->UpdateWindow();
    }
}

// ---- clicks ------------------------------------------------------------------------------------

void CTrackView::MarkModified()
{
    if (m_doc)
        m_doc->MarkModified(true);
}

bool CTrackView::HeldAfterWait()
{
    // Waits 8 * 1000 / 60 = 133 ms while events are handled, so that a release can arrive, then
    // reports whether the button is still down. Callers take true as a request for the popup and
    // false as one for the in-cell field.
    CMouseState::PumpFor(kWaitTicks * 1000 / 60);
    return CMouseState::IsMouseButtonDown();
}

int CTrackView::RowUnderPointer() const
{
    QWidget* widget = GetWidget();
    if (!widget)
        return -1;
    const QPoint client = widget->mapFromGlobal(CMouseState::GetCursorPos());
    // The scroll offset turns the window coordinate into a content coordinate. The result is -1
    // above the content but has no upper limit, so callers must check it against the row count.
    const int y = client.y() + GetScrollPosition().y;
    return y < 0 ? -1 : y / kRowHeight;
}

void CTrackView::OpenEditor(std::unique_ptr<CTVNumeric> editor, int16_t value, int16_t min,
                            int16_t max, const char* minText)
{
    // The field is placed over the cell recorded by the last click, so m_clickedRow and
    // m_clickedColumn must be set first. This only creates the field and takes ownership;
    // OnCellClick opens it afterwards.
    const RECT cell = GetCellRect(m_clickedRow, m_clickedColumn);
    editor->Create(value, min, max,
                   QRect(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top),
                   minText);
    m_editor = std::move(editor);
}

void CTrackView::OnCellClick(int x, int y, UINT)
{
    // An open field is closed before anything is looked up, because committing a new voice count
    // can rebuild m_rows and shift the row under the pointer.
    if (ActiveNumeric)
        ActiveNumeric->Close();
    if (!m_doc || m_rows.empty() || !m_hasTracks)
        return;
    const int position = ColumnAt(x);
    const int row = y < 0 ? -1 : y / kRowHeight;
    if (position < 0 || row < 0 || row >= int(m_rows.size()))
        return;
    // A copy, not a reference, since several of the cases below can rebuild m_rows while the row
    // is still in use.
    const TRow r = m_rows[size_t(row)];
    // The number and expand columns do not react on the rows of a second or later voice.
    if (position <= 1 && r.voice != 0)
        return;
    CTrack* track = TrackAt(r.track);
    if (!track)
        return;
    // These members outlive the click: OpenEditor, SpreadChoice, CommitEdit and the arrow keys all
    // work from them.
    m_track = r.track;
    m_voice = r.voice;
    m_clickedRow = row;
    m_clickedColumn = position;
    const int kind = gTrackColumns[position].kind;
    RECT cell = GetCellRect(row, position);
    cell.left += 1;
    cell.top += 1;
    cell.right -= 1;
    cell.bottom -= 1;
    const POINT origin = GetScrollPosition();
    // The popup's corner lies a quarter of the way across the cell at its bottom. Content
    // coordinates less the scroll offset give window coordinates, which are then converted to
    // screen ones.
    const QPoint local(cell.left + (cell.right - cell.left) / 4 - origin.x, cell.bottom - origin.y);
    m_popupPoint = ClientToScreen(local);
    const int px = m_popupPoint.x();
    const int py = m_popupPoint.y();
    const bool valueRow = IsValueRow(r);
    // The voice the value columns edit: -1 all eight on a collapsed track's row.
    const int16_t voice = r.isTrackRow ? int16_t(r.hasVoiceRows ? r.voice : -1) : int16_t(r.voice);
    // Setters take -1 for all voices, but a getter needs one real voice, so a collapsed track is
    // read through voice 0.
    const int readVoice = voice < 0 ? 0 : voice;
    const bool alt = gAltDown;
    bool chosen = false;
    bool opened = false;
    if (IsValueKind(kind) && !valueRow)
        return;

    switch (kind) {
    case kNumber:
        if (gClickState == kDoubleClick) {
            // The setup command is run with the clicked track as the current one, and the earlier
            // current track is restored afterwards so that the click does not move the cursor.
            const int16_t current = m_doc->GetCursor().trackIndex;
            m_doc->SetCurrentTrack(m_track);
            m_doc->DoCommand(kCmdSetupTrack);
            m_doc->SetCurrentTrack(current);
        } else {
            DragTrack(row);
        }
        return;
    case kExpand:
        if (r.isTrackRow && track->GetVoiceCount() > 1) {
            track->SetExpanded(!track->IsExpanded());
            BuildRows();
            InvalidateRowsFrom(0);
        }
        return;
    case kMute:
        // A voice's mark is toggled on its own; only the marks on track rows can be swept across
        // several rows by dragging.
        if (!r.isTrackRow) {
            track->SetVoiceMuted(r.voice, !track->IsVoiceMuted(r.voice));
            m_doc->DoCommand(kCmdTracksChanged);
            InvalidateCell(row, position);
            return;
        }
        StrokeFlag(row, kTrackMuted);
        return;
    case kSolo:
        if (r.isTrackRow)
            StrokeFlag(row, kTrackSolo);
        return;
    case kVolume:
        if (HeldAfterWait())
            chosen = track->ChooseVolume(px, py, voice);
        else {
            OpenEditor(std::make_unique<CTVNumeric>(), int16_t(track->GetVolume(readVoice)), -1,
                       127, "-");
            opened = true;
        }
        break;
    case kPan:
        if (HeldAfterWait())
            chosen = track->ChoosePan(px, py, voice);
        else {
            OpenEditor(std::make_unique<CTVNumeric>(), int16_t(track->GetPan(readVoice)), -64, 63,
                       nullptr);
            opened = true;
        }
        break;
    case kTranspose:
        // Transpose has no popup, so the field opens without the wait used for volume and pan.
        OpenEditor(std::make_unique<CTVNumeric>(), int16_t(track->GetTranspose(readVoice)), -36, 36,
                   nullptr);
        opened = true;
        MarkModified();
        break;
    case kDevice:
        // With Ctrl held the popup chooses an instrument for the whole track, which also requires
        // the pages to be redrawn; otherwise it chooses the port for the clicked voice or voices.
        if (gCtrlDown) {
            chosen = m_doc->GetScore().ChooseTrackInstrument(px, py, m_track);
            if (chosen) {
                const RECT line{0, row * kRowHeight, kGridWidth, (row + 1) * kRowHeight};
                InvalidateContent(&line);
                m_doc->RedrawPages();
            }
        } else {
            chosen = track->ChoosePort(px, py, voice);
        }
        RedrawTrackRows(m_track, kCmdTrackOutputChanged);
        if (gPreferences.thruFollowsTracks)
            m_doc->DoCommand(kCmdThruFollowsTrack);
        break;
    case kChannel:
        chosen = track->ChooseChannel(px, py, voice);
        if (chosen) {
            MarkModified();
            RedrawTrackRows(m_track, kCmdTrackOutputChanged);
            if (gPreferences.thruFollowsTracks)
                m_doc->DoCommand(kCmdThruFollowsTrack);
            InvalidateCell(row, position);
            UpdateWindow();
        }
        break;
    case kBank:
        chosen = track->ChooseBank(px, py, voice);
        // A choice made with Alt goes through SpreadChoice below, which invalidates the whole
        // view, so a separate refresh of this track would be redundant.
        if (!(chosen && alt))
            RedrawTrackRows(m_track, kCmdTrackOutputChanged);
        if (gPreferences.thruFollowsTracks)
            m_doc->DoCommand(kCmdThruFollowsTrack);
        break;
    case kPatch: {
        const int16_t port = track->GetPort(readVoice);
        const int16_t channel = int16_t(track->GetChannel(readVoice));
        const int count = CPatchNames::GetPatchCount(port, channel);
        // With fewer than two patches there is nothing to step through in a field, so even a short
        // press brings up the popup.
        if (HeldAfterWait() || count < 2) {
            chosen = track->ChoosePatch(px, py, voice);
        } else {
            char name[80] = {};
            track->FormatPatchName(readVoice, name);
            auto editor = std::make_unique<CPatchNumeric>();
            editor->SetNaming(port, channel, name);
            const int16_t index =
                CPatchNames::PatchToIndex(port, channel, track->GetPatch(readVoice));
            // The field counts patches from 1 and keeps 0 for None, so index 4 appears as 5.
            // CommitEdit subtracts the 1 again.
            OpenEditor(std::move(editor), int16_t(index + 1), 0, int16_t(count), "None");
            opened = true;
        }
        RedrawTrackRows(m_track, kCmdTrackOutputChanged);
        if (gPreferences.thruFollowsTracks)
            m_doc->DoCommand(kCmdThruFollowsTrack);
        break;
    }
    case kVoices:
        if (!r.isTrackRow)
            return;
        OpenEditor(std::make_unique<CTVNumeric>(), int16_t(track->GetVoiceCount()), 1, 8, nullptr);
        opened = true;
        break;
    case kStem: {
        // Each click moves to the next setting and wraps: 0, 1, 2, then 0 again. On a collapsed
        // track voice 0 is read, and the result is set for all voices.
        int setting = track->GetStemDirection(readVoice) + 1;
        if (setting > 2)
            setting = 0;
        track->SetStemDirection(voice, setting);
        InvalidateCell(row, position);
        MarkModified();
        return;
    }
    default:
        return;
    }

    if (chosen) {
        // Alt copies the choice to the tracks below as well. Channels are excluded, since
        // spreading one would put all those tracks on the same channel.
        if (alt && kind != kChannel)
            SpreadChoice(kind);
        InvalidateCell(row, position);
        SyncSharedVoices(m_track, voice);
        MarkModified();
    }
    if (opened && m_editor) {
        CTVNumeric* editor = m_editor.get();
        // The field is opened with the track and voice it edits and made the active one before
        // TrackDrag follows the mouse, so that it is fully set up by the time dragging can change
        // it.
        editor->Open(this, m_track, voice);
        ActiveNumeric = editor;
        MarkModified();
        editor->TrackDrag();
    }
}

void CTrackView::SpreadChoice(int kind)
{
    CTrack* source = TrackAt(m_track);
    if (!source)
        return;
    // All values are read from the clicked voice, or from voice 0 on a track row, before anything
    // is written, because the loop below also covers the source track.
    const TRow& clicked = m_rows[size_t(m_clickedRow)];
    const int readVoice = clicked.isTrackRow ? 0 : clicked.voice;
    const int firstVoice = clicked.isTrackRow ? 0 : clicked.voice;
    const int16_t port = source->GetPort(readVoice);
    const int volume = source->GetVolume(readVoice);
    const int pan = source->GetPan(readVoice);
    const int16_t bank = source->GetBankNumber(readVoice);
    const int32_t patch = source->GetPatch(readVoice);
    auto apply = [&](CTrack& track, int voice) {
        switch (kind) {
        case kVolume:
            track.SetVolume(voice, volume, false);
            break;
        case kPan:
            track.SetPan(voice, pan, false);
            break;
        case kDevice:
            track.SetPort(voice, port);
            break;
        case kBank:
            track.SetBankNumber(voice, bank, false);
            break;
        case kPatch:
            track.SetPatch(voice, patch, false);
            break;
        default:
            break;
        }
    };
    // Runs from the clicked track to the last one; tracks above are untouched. Expanded tracks
    // receive the value from the clicked voice onwards, so a click on voice index 2 leaves voices
    // 0 and 1 alone. Collapsed tracks receive it for all voices at once.
    for (int t = m_track; t < TrackCount(); ++t) {
        CTrack* track = TrackAt(t);
        if (track->IsExpanded() && track->GetVoiceCount() > 1) {
            for (int v = firstVoice; v < kTrackVoices; ++v)
                apply(*track, v);
        } else {
            apply(*track, -1);
        }
    }
    InvalidateContent(nullptr);
}

void CTrackView::SyncSharedVoices(int16_t track, int16_t voice)
{
    CTrack* source = TrackAt(track);
    if (!source)
        return;
    // Voices on the same port and channel share one set of controls, so after a choice their bank,
    // program, volume and pan are brought in line with the edited voice. For a collapsed track
    // voice 0 supplies the values.
    const int v0 = voice < 0 ? 0 : voice;
    const int16_t port = source->GetPort(v0);
    const int channel = source->GetChannel(v0);
    const int16_t bank = source->GetBankNumber(v0);
    const int program = source->GetPatch(v0) == -1 ? -1 : source->GetProgram(v0);
    const int volume = source->GetVolume(v0);
    const int pan = source->GetPan(v0);
    for (int t = 0; t < TrackCount(); ++t) {
        CTrack* other = TrackAt(t);
        bool changed = false;
        for (int v = 0; v < kTrackVoices; ++v) {
            // Skips the source voice itself and any voice on another port or channel. Other voices
            // of the same track are still compared.
            if ((t == track && v == v0) || other->GetPort(v) != port ||
                other->GetChannel(v) != channel)
                continue;
            const int16_t oldBank = other->GetBankNumber(v);
            // For all four values -1 means not set, and a value is copied only where both sides
            // have one. With a source volume of 100, a voice at 80 becomes 100 while one at -1
            // stays unset.
            if (oldBank != -1 && bank != -1 && oldBank != bank) {
                other->SetBankNumber(v, bank, false);
                changed = true;
            }
            const int oldProgram = other->GetPatch(v) == -1 ? -1 : other->GetProgram(v);
            if (oldProgram != -1 && program != -1 && oldProgram != program) {
                other->SetProgram(v, program, false);
                changed = true;
            }
            if (other->GetVolume(v) != -1 && volume != -1 && other->GetVolume(v) != volume) {
                other->SetVolume(v, volume, false);
                changed = true;
            }
            if (other->GetPan(v) != -1 && pan != -1 && other->GetPan(v) != pan) {
                other->SetPan(v, pan, false);
                changed = true;
            }
        }
        if (changed && t != track)
            RedrawTrackRows(int16_t(t), kCmdTrackOutputChanged);
    }
}

void CTrackView::DragTrack(int row)
{
    RECT outline{0, row * kRowHeight, kDragWidth, (row + 1) * kRowHeight};
    SetFeedback(&outline);
    int target = row;
    // The loop follows the mouse until the button is released. PumpFor is essential, as it lets
    // events through; the outline is replaced only when the pointer enters another row.
    while (CMouseState::IsMouseButtonDown()) {
        const int under = RowUnderPointer();
        if (under != target) {
            target = under;
            outline = RECT{0, target * kRowHeight, kDragWidth, (target + 1) * kRowHeight};
            SetFeedback(&outline);
        }
        CMouseState::PumpFor(10);
    }
    SetFeedback(nullptr);
    // A drop on a voice row counts as a drop on its track, and one above the list as a drop on the
    // first track. Landing on the dragged track itself swaps nothing.
    if (target != row) {
        int16_t to = 0, voice = 0;
        RowToTrackVoice(target, to, voice);
        if (target < 0)
            to = 0;
        // The upper limit is valid only if there is at least one track, which OnCellClick ensures
        // before starting a drag.
        to = int16_t(std::clamp<int>(to, 0, TrackCount() - 1));
        if (to != m_track && m_doc->SwapTracks(m_track, to)) {
            BuildRows();
            InvalidateContent(nullptr);
        }
    }
    MarkModified();
}

void CTrackView::StrokeFlag(int row, uint8_t flag)
{
    const int16_t current = m_doc->GetCursor().trackIndex;
    CTrack* pressed = TrackAt(m_rows[size_t(row)].track);
    // The pressed track's state at the start governs the whole stroke: only tracks still in that
    // state are flipped. If the stroke starts on an unmuted track, unmuted tracks it crosses
    // become muted and muted ones are left alone, and passing over a row again does not flip it
    // back.
    const bool first = (pressed->Rec().trackFlags & flag) != 0;
    const int position = m_clickedColumn;
    auto toggle = [&](int r) {
        const int16_t index = m_rows[size_t(r)].track;
        CTrack* track = TrackAt(index);
        if (!track || ((track->Rec().trackFlags & flag) != 0) != first)
            return;
        track->Rec().trackFlags ^= flag;
        // The command is sent with the changed track as the current one, which is why the original
        // current track is saved at the start and restored after the loop.
        m_doc->SetCurrentTrack(index);
        m_doc->DoCommand(kCmdTracksChanged);
        MarkModified();
        InvalidateCell(r, position);
    };
    toggle(row);
    UpdateWindow();
    while (CMouseState::IsMouseButtonDown()) {
        const int under = RowUnderPointer();
        // Voice rows and places outside the list are passed over, so a stroke acts only through
        // track rows.
        if (under >= 0 && under < int(m_rows.size()) && m_rows[size_t(under)].isTrackRow) {
            toggle(under);
            UpdateWindow();
        }
        CMouseState::PumpFor(10);
    }
    m_doc->SetCurrentTrack(current);
}

// ---- the in-cell field -------------------------------------------------------------------------

void CTrackView::CommitEdit(int16_t trackIndex, int16_t voice, int16_t value)
{
    MarkModified();
    CTrack* track = TrackAt(trackIndex);
    // The recorded column decides what the value means, so the layout must not change between
    // opening a field and committing it.
    if (!track || m_clickedColumn < 0 || m_clickedColumn >= kColumns)
        return;
    const bool expanded = track->IsExpanded() && track->GetVoiceCount() > 1;
    switch (gTrackColumns[m_clickedColumn].kind) {
    case kVolume:
        // On a track without voice rows an unchanged value is dropped, so voices that differ from
        // voice 0 are not overwritten merely by opening and closing the field. With voice rows the
        // value is written to the given voice in any case.
        if (!expanded && value == track->GetVolume(0))
            break;
        track->SetVolume(voice, value, true);
        break;
    case kPan:
        if (!expanded && value == track->GetPan(0))
            break;
        track->SetPan(voice, value, true);
        break;
    case kTranspose:
        if (!expanded && value == track->GetTranspose(0))
            break;
        track->SetTranspose(voice, value);
        break;
    case kPatch: {
        if (!m_editor || value == m_editor->GetStartValue())
            break;
        const int readVoice = voice < 0 ? 0 : voice;
        const int16_t port = track->GetPort(readVoice);
        const int16_t channel = int16_t(track->GetChannel(readVoice));
        // Takes off the 1 that OnCellClick added for the display, so None (0) arrives here as -1.
        const int16_t program = CPatchNames::ValidatePatch(port, channel, int16_t(value - 1));
        // The voice's bank stays; the program replaces the low byte (none: no patch at all).
        const int32_t old = track->GetPatch(readVoice);
        // With an old patch of 0x0205 and program 9, clearing the low byte gives 0x0200 and the
        // result is 0x0209.
        const int32_t patch =
            program < 0 ? -1 : int32_t((uint32_t(old) & ~0xFFu) | uint32_t(program & 0xFF));
        track->SetPatch(voice, patch, true);
        break;
    }
    case kVoices: {
        const int count = track->GetVoiceCount();
        if (value == count)
            break;
        track->SetVoiceCount(value);
        // Finds the track's own row, which precedes its voice rows, as the place from which the
        // list has to be redrawn.
        int firstRow = 0;
        while (firstRow < int(m_rows.size()) && m_rows[size_t(firstRow)].track != trackIndex)
            ++firstRow;
        // This uses the state from before the change, when voice rows were listed: those rows no
        // longer match the new count and must be rebuilt, and dropping to one voice also collapses
        // the track. A collapsed track keeps its single row, and only its arrow may appear or
        // vanish.
        if (expanded) {
            track->SetExpanded(track->GetVoiceCount() > 1);
            BuildRows();
            InvalidateRowsFrom(firstRow);
        } else {
            InvalidateCell(firstRow, PositionOf(kExpand));
        }
        break;
    }
    default:
        break;
    }
    InvalidateContent(nullptr);
}

void CTrackView::OnKey(UINT ch, UINT flags)
{
    CTVNumeric* editor = GetEditor();
    if (!editor)
        return;
    // Keys matter only while a field is open. A space finishes the edit, the up and down keys move
    // it to another row, and everything else goes to the field.
    if (ch == ' ') {
        editor->Close();
        return;
    }
    if (ch == kCharUp || ch == kCharDown) {
        editor->Close();
        // The count is taken after the field has closed, because committing can change the number
        // of rows.
        const int count = int(m_rows.size());
        const int kind = gTrackColumns[m_clickedColumn].kind;
        const int step = ch == kCharDown ? 1 : -1;
        int row = m_clickedRow;
        for (int tried = 0; tried < count; ++tried) {
            // Adding count before the remainder keeps the result from going negative: with five
            // rows, going up from row 0 gives (0 - 1 + 5) % 5 = 4. The starting row is tried last,
            // so the field reopens there if no other row qualifies.
            row = (row + step + count) % count;
            if (!IsEditableRow(row, kind))
                continue;
            const RECT cell = GetCellRect(row, m_clickedColumn);
            // The move is carried out as a click just inside the new cell, which reuses all the
            // checks and setup of OnCellClick. The click state is set to single so that an earlier
            // double click is not taken up again.
            gClickState = kSingleClick;
            OnCellClick(cell.left + 4, cell.top + 4, 0);
            return;
        }
        return;
    }
    editor->OnKey(int16_t(ch), int16_t(flags));
}
