/*
 * Edits working copies of the document's paper size, margins and print scale, all lengths in
 * twips. Typed fields, the two printer-paper buttons and drags in the picture each change the
 * copies; ShowFields then writes them back as text and the picture is drawn from them. OK reads
 * the fields once more and WriteToDocument stores the result. m_showing marks text set by the
 * dialog itself, and m_edited marks typed text not yet taken, so losing the focus acts only on
 * real typing. The display unit is the exception: it is a program-wide preference and changes at
 * once.
 */
#include "shell/dialogs/PageSizeDlg.h"

#include "foundation/Messages.h"
#include "foundation/Strings.h"
#include "foundation/Units.h"
#include "model/PaperSetup.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/CursorShape.h"
#include "platform/ui/MouseState.h"
#include "editing/Preferences.h"

#include <algorithm>

namespace {

// ReadFields indexes its lengths by this order: 0 width, 1 height, 2 left, 3 top, 4 right, 5
// bottom. FindInvalidField reports the first bad field in the same order.
constexpr int16_t kPageSizeFields[] = {CPageSizeDlg::kWidth, CPageSizeDlg::kHeight,
                                       CPageSizeDlg::kLeft,  CPageSizeDlg::kTop,
                                       CPageSizeDlg::kRight, CPageSizeDlg::kBottom};

// Tests a range, so the ids of the six length fields must stay together between kWidth and
// kBottom.
bool IsLengthField(int id)
{
    return id >= CPageSizeDlg::kWidth && id <= CPageSizeDlg::kBottom;
}

// The twips that a length in display units (hundredths of the unit) stands for, the one that
// shows again as the same text.
int PageSizeTwipsOf(int displayUnits)
{
    // Whole twips cannot match every display unit (a hundredth of an inch is 14.4 twips), so the
    // converted value may show as a neighbouring number. The loops step it up, then down, until it
    // shows as what was typed; otherwise a length could creep each time it is read and shown
    // again.
    int twips = DisplayUnitsToTwips(displayUnits);
    while (TwipsToDisplayUnits(twips) < displayUnits)
        ++twips;
    while (TwipsToDisplayUnits(twips) > displayUnits)
        --twips;
    return twips;
}

// RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself. A rectangle at 10 with width 100 has right() 109 but needs 110 here.
RECT PageSizeToRect(const QRect& rect)
{
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

CPageSizeDlg::CPageSizeDlg(CZinDoc& document) : m_document(document) {}

bool CPageSizeDlg::Run(CZinDoc& document)
{
    CPageSizeDlg dialog(document);
    return dialog.RunModal(kTemplateId);
}

void CPageSizeDlg::InitControls()
{
    const CPaperSetup& paper = m_document.GetScorePaper();
    const RECT sheet = paper.GetPaperRectRaw();
    m_paperWidth = sheet.right - sheet.left;
    m_paperHeight = sheet.bottom - sheet.top;
    m_margins = paper.GetMarginsRaw();
    m_paperOrigin = QPoint();
    m_reduction =
        int16_t(std::clamp<int>(m_document.GetPrintScale(), kMinReduction, kMaxReduction));
    m_useTiles = m_document.GetScore().Switches().tiledPages ? 1 : 0;
    m_preview = GetItemRect(kPicture);
    AddPanel(kPicture, 1);
    // The unit labels take clicks as panels do; they are labels, so nothing is drawn over them.
    for (int16_t id = kFirstUnit; id <= kLastUnit; ++id)
        AddPanel(id, 0);
    // Keeps OnEditChange from taking the numbers set here for typing.
    m_showing = true;
    SetNumber(kReduction, 0, m_reduction, kMinReduction, kMaxReduction, 0);
    SetCheck(kUseTiles, m_useTiles);
    m_showing = false;
    ShowFields();
    ShowUnitLabels();
    m_edited = false;
}

// Margins are limited to half of the current paper size, so opposite margins can meet but not
// cross: a sheet 12240 twips wide allows 6120 on each side. The size members must therefore be
// final before this is called.
void CPageSizeDlg::ShowFields()
{
    m_showing = true;
    SetTwipsField(kWidth, m_paperWidth, kMinLength, kMaxWidth);
    SetTwipsField(kHeight, m_paperHeight, kMinLength, kMaxHeight);
    SetTwipsField(kLeft, m_margins.left, 0, m_paperWidth / 2);
    SetTwipsField(kRight, m_margins.right, 0, m_paperWidth / 2);
    SetTwipsField(kTop, m_margins.top, 0, m_paperHeight / 2);
    SetTwipsField(kBottom, m_margins.bottom, 0, m_paperHeight / 2);
    m_showing = false;
}

void CPageSizeDlg::ShowUnitLabels()
{
    for (int16_t id = kFirstUnit; id <= kLastUnit; ++id)
        SetText(id, GetUnitLabel());
}

void CPageSizeDlg::OnEditChange(int id)
{
    if (!m_showing && (IsLengthField(id) || id == kReduction))
        m_edited = true;
}

void CPageSizeDlg::OnEditKillFocus(int id)
{
    // Without the m_edited test, merely moving through the fields would read and rewrite all of
    // them.
    if (!m_edited || !IsInitialised() || !(IsLengthField(id) || id == kReduction))
        return;
    RunControl(int16_t(id));
}

int16_t CPageSizeDlg::FindInvalidField()
{
    for (int16_t id : kPageSizeFields) {
        const int units = GetTypedUnits(id);
        // A width or height must be above zero, while a margin may be zero.
        if (id == kWidth || id == kHeight ? units <= 0 : units < 0)
            return id;
    }
    return 0;
}

// Reads the raw text so that values outside the field's range are still seen. The sign is taken
// off here and put back after parsing: "8.5" gives 850 and " -0.25" gives -25.
int CPageSizeDlg::GetTypedUnits(int16_t id) const
{
    char text[33];
    GetText(id, text, sizeof(text));
    const char* digits = text;
    while (*digits == ' ')
        ++digits;
    const bool negative = *digits == '-';
    const int units = ParseFixed(negative ? digits + 1 : digits, 2);
    return negative ? -units : units;
}

// Takes all six lengths or none: a refusal returns the field's id with the members untouched and
// m_edited still set, so leaving the field checks it again. 0 means everything was taken.
int16_t CPageSizeDlg::ReadFields()
{
    // The typed lengths, as typed: a paper the program cannot hold is refused, not clamped.
    int lengths[6] = {};
    for (int n = 0; n < 6; ++n)
        lengths[n] = PageSizeTwipsOf(GetTypedUnits(kPageSizeFields[n]));
    int16_t refused = 0;
    if (lengths[0] > kMaxWidth)
        refused = kWidth;
    else if (lengths[1] > kMaxHeight)
        refused = kHeight;
    else
        refused = FindInvalidField();
    if (refused) {
        Beep();
        SelectItemText(refused);
        return refused;
    }
    m_reduction = GetNumber(kReduction);
    m_paperOrigin = QPoint();
    // A paper that is too small is raised to the minimum instead of refused. The size is set
    // before the margins because their limit depends on it: with a width of 10000, a left margin
    // of 6000 becomes 5000.
    m_paperWidth = std::max(lengths[0], kMinLength);
    m_paperHeight = std::max(lengths[1], kMinLength);
    m_margins.left = std::min(lengths[2], m_paperWidth / 2);
    m_margins.top = std::min(lengths[3], m_paperHeight / 2);
    m_margins.right = std::min(lengths[4], m_paperWidth / 2);
    m_margins.bottom = std::min(lengths[5], m_paperHeight / 2);
    m_edited = false;
    return 0;
}

void CPageSizeDlg::TakePrinterPaper(bool scaled)
{
    // Read from the field, so that a scale typed just before the button was pressed is the one
    // used.
    m_reduction = GetNumber(kReduction);
    // Works on a copy, so scaling leaves the document's printer paper as it is.
    CPaperSetup paper = m_document.GetPrinterPaper();
    if (scaled) {
        paper.Scale(m_reduction);
        m_useTiles = 0;
        SetCheck(kUseTiles, 0);
    }
    const RECT sheet = paper.GetPaperRectRaw();
    m_paperWidth = std::clamp<int>(sheet.right - sheet.left, kMinLength, kMaxWidth);
    m_paperHeight = std::clamp<int>(sheet.bottom - sheet.top, kMinLength, kMaxHeight);
    m_margins = paper.GetMarginsRaw();
    m_paperOrigin = QPoint();
}

void CPageSizeDlg::OnControl(int16_t id)
{
    if (IsLengthField(id)) {
        // On success the fields are rewritten to show lengths that were raised or cut. After a
        // refusal the typed text stays for the user to correct.
        if (ReadFields() == 0)
            ShowFields();
        RedrawPanel(kPicture);
    } else if (id == kReduction) {
        m_reduction = GetNumber(kReduction);
        m_edited = false;
    } else if (id == kUseTiles) {
        m_useTiles = m_useTiles ? 0 : 1;
    } else if (id >= kFirstUnit && id <= kLastUnit) {
        // The fields are read before the unit changes, since their text is in the old unit: 21.00
        // typed as centimetres would otherwise be taken as inches. If a field is refused, the unit
        // stays.
        if (ReadFields() == 0) {
            gPreferences.metricUnits = gPreferences.metricUnits ? 0 : 1;
            ShowFields();
            ShowUnitLabels();
        }
    } else if (id == kNormalSize || id == kPaperSize) {
        TakePrinterPaper(id == kPaperSize);
        ShowFields();
        RedrawPanel(kPicture);
    } else if (id == kPicture) {
        TrackPicture();
    } else if (id == IDOK) {
        // A size not positive or a margin below 0 first, then a paper too large: either keeps the
        // dialog open with the focus on the field.
        int16_t refused = FindInvalidField();
        // ReadFields beeps for what it refuses itself, so this beep covers only the first check.
        if (refused)
            Beep();
        else
            refused = ReadFields();
        if (refused) {
            CStdDlg::OnControl(id);
            SelectItemText(refused);
            // Set after the base class has seen OK, so that the current control ends up as the
            // refused field and not IDOK.
            m_currentControl = refused;
            return;
        }
        WriteToDocument();
    }
    CStdDlg::OnControl(id);
}

void CPageSizeDlg::WriteToDocument()
{
    m_document.SetPrintScaleValue(m_reduction);
    CPaperSetup& paper = m_document.GetScorePaper();
    paper.SetSizeRaw(m_paperWidth, m_paperHeight);
    paper.SetMarginsRaw(m_margins.left, m_margins.top, m_margins.right, m_margins.bottom);
    CScore& score = m_document.GetScore();
    // The new size and margins are already in the document's paper when these two calls run. With
    // autoWrapSystems on, neither is made here.
    if (!gPreferences.autoWrapSystems) {
        m_document.ApplyPaperSize(false, false);
        score.FitPaperHeight(false);
    }
    score.Switches().tiledPages = m_useTiles;
}

// ---- the picture --------------------------------------------------------------------------------

QRect CPageSizeDlg::GetPaperRect() const
{
    // m_paperOrigin is where the user has dragged the sheet within the picture, in pixels. It
    // affects the drawing alone and is never stored in the document.
    const QPoint corner = m_preview.topLeft() + QPoint(kPictureLeft, kPictureTop) + m_paperOrigin;
    return QRect(corner.x(), corner.y(), m_paperWidth / kTwipsPerPixel,
                 m_paperHeight / kTwipsPerPixel);
}

QRect CPageSizeDlg::GetMarginRect() const
{
    const QRect paper = GetPaperRect();
    // QRect's two-corner form includes the second corner, hence the - 1. For a sheet at x 20, 100
    // pixels wide with margins of 10, the corners are 30 and 109, which is 80 pixels.
    return QRect(QPoint(paper.left() + m_margins.left / kTwipsPerPixel,
                        paper.top() + m_margins.top / kTwipsPerPixel),
                 QPoint(paper.left() + paper.width() - m_margins.right / kTwipsPerPixel - 1,
                        paper.top() + paper.height() - m_margins.bottom / kTwipsPerPixel - 1));
}

void CPageSizeDlg::DrawPanel(int16_t id)
{
    CArtist* artist = gCurrentArtist;
    if (id != kPicture || !artist)
        return;
    artist->PushClip();
    // The sheet can be dragged or sized beyond the picture, so drawing is kept 2 pixels inside its
    // frame.
    artist->SetClipRect(PageSizeToRect(m_preview.adjusted(2, 2, -2, -2)));
    const QRect paper = GetPaperRect();
    const QRect margin = GetMarginRect();
    artist->DrawRectOutline(PageSizeToRect(paper));
    // The paper's handle lies just outside its bottom-right corner, the margins' inside theirs.
    const QPoint end = paper.topLeft() + QPoint(paper.width(), paper.height());
    artist->FillRect(RECT{end.x(), end.y(), end.x() + kHandleSize, end.y() + kHandleSize});
    artist->DrawRectOutline(PageSizeToRect(margin));
    const RECT marginRect = PageSizeToRect(margin);
    artist->FillRect(RECT{marginRect.left, marginRect.top, marginRect.left + kHandleSize,
                          marginRect.top + kHandleSize});
    artist->FillRect(RECT{marginRect.right - kHandleSize, marginRect.bottom - kHandleSize,
                          marginRect.right, marginRect.bottom});
    artist->PopClip();
}

// Uses the same squares as DrawPanel, so the two must change together. The handles are tested
// before the sheet because the margin handles lie on it and would otherwise only move it. Where
// margin handles overlap, the top-left one wins.
CPageSizeDlg::EDrag CPageSizeDlg::HitPicture(QPoint p) const
{
    const QRect paper = GetPaperRect();
    const RECT margin = PageSizeToRect(GetMarginRect());
    const QPoint end = paper.topLeft() + QPoint(paper.width(), paper.height());
    if (QRect(end.x(), end.y(), kHandleSize, kHandleSize).contains(p))
        return EDrag::kPaperCorner;
    if (QRect(margin.left, margin.top, kHandleSize, kHandleSize).contains(p))
        return EDrag::kTopLeftMargin;
    if (QRect(margin.right - kHandleSize, margin.bottom - kHandleSize, kHandleSize, kHandleSize)
            .contains(p))
        return EDrag::kBottomRightMargin;
    if (paper.contains(p))
        return EDrag::kMovePaper;
    return EDrag::kNone;
}

void CPageSizeDlg::TrackPicture()
{
    const QPoint start = ScreenToClient(CMouseState::GetCursorPos());
    const EDrag drag = HitPicture(start);
    if (drag == EDrag::kNone)
        return;
    // Each step is worked out from these starting values and the whole pointer travel, not from
    // the previous step. Rounding does not add up, and a pointer that went past a limit has to
    // come back to it before the length changes again.
    const RECT margins = m_margins;
    const int width = m_paperWidth;
    const int height = m_paperHeight;
    const QPoint origin = m_paperOrigin;
    const bool marginDrag = drag == EDrag::kTopLeftMargin || drag == EDrag::kBottomRightMargin;
    SetCapture();
    if (marginDrag)
        ShowCursor(false);
    QPoint last = start;
    while (CMouseState::IsMouseButtonDown()) {
        const QPoint p = ScreenToClient(CMouseState::GetCursorPos());
        if (p != last) {
            last = p;
            const int dx = (p.x() - start.x()) * kDragTwipsPerPixel;
            const int dy = (p.y() - start.y()) * kDragTwipsPerPixel;
            switch (drag) {
            case EDrag::kTopLeftMargin:
                m_margins.left = std::clamp<int>(margins.left + dx, 0, m_paperWidth / 2);
                m_margins.top = std::clamp<int>(margins.top + dy, 0, m_paperHeight / 2);
                break;
            case EDrag::kBottomRightMargin:
                // Moving right or down brings the pointer nearer the paper's edge, so these two
                // margins shrink as dx and dy grow.
                m_margins.right = std::clamp<int>(margins.right - dx, 0, m_paperWidth / 2);
                m_margins.bottom = std::clamp<int>(margins.bottom - dy, 0, m_paperHeight / 2);
                break;
            case EDrag::kPaperCorner:
                m_paperWidth = std::clamp(width + dx, kMinLength, kMaxWidth);
                m_paperHeight = std::clamp(height + dy, kMinLength, kMaxHeight);
                // The margins are cut to half of the smaller sheet, keeping the limit that
                // ShowFields sets for their fields.
                m_margins.left = std::min<int>(m_margins.left, m_paperWidth / 2);
                m_margins.right = std::min<int>(m_margins.right, m_paperWidth / 2);
                m_margins.top = std::min<int>(m_margins.top, m_paperHeight / 2);
                m_margins.bottom = std::min<int>(m_margins.bottom, m_paperHeight / 2);
                break;
            case EDrag::kMovePaper:
                // The offset is in pixels, so the pointer travel is added without conversion to
                // twips.
                m_paperOrigin = origin + (p - start);
                break;
            case EDrag::kNone:
                break;
            }
            // Moving the sheet changes no length, so the fields need no update.
            if (drag != EDrag::kMovePaper)
                ShowFields();
            RedrawPanel(kPicture);
        }
        CMouseState::PumpFor(10);
    }
    // Pairs with the hiding before the loop, under the same condition, so that the cursor comes
    // back.
    if (marginDrag)
        ShowCursor(true);
    ReleaseCapture();
    m_edited = false;
}
