/*
 * Works on its own copy of the rest's record: the buttons change bits of its style, dragging in
 * the preview changes its inset and number offset, and GetRecord gives the caller the result. The
 * count goes another way, through a reference that is written when OK is accepted. After a button
 * or the count changes, the check marks and the preview are brought in line with the new state.
 * Geometry turns the record into pixels for drawing and for dragging alike, so the mouse grabs
 * what is seen.
 */
#include "shell/dialogs/MultiBarDlg.h"

#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/ui/MouseState.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int16_t kCount = 3;
constexpr int16_t kPreview = 4;
constexpr int16_t kShowRange = 5;
constexpr int16_t kBelow = 6;
constexpr int16_t kNormal = 7;
constexpr int16_t kJazz = 8;
constexpr int16_t kThin = 9; // 9-11: strokes 0-2
constexpr int16_t kNoStrokes = 11;
constexpr int16_t kCombine = 12;
constexpr int16_t kBarsIntoARest = 13;
constexpr int kStrokeMask = 3 << kMultiRestStrokeShift;
// Preview geometry, pixels.
constexpr int kSideMargin = 10;
constexpr int kBarlineInset = 30;
constexpr int kLineGap = 8;
constexpr int kRestThickness = 6;
constexpr int kSlant = 8;
constexpr int kStrokeHeight = 16;
constexpr int kNumberRise = 24;
constexpr int kCentreGap = 8;
constexpr int kPickDistance = 6;
constexpr int kUnitsPerPixel = 20;

int StrokeStyle(const TMultiRestRec& record)
{
    // The two stroke bits can hold 0 to 3, but there are three buttons. A stored 3 is read as 1,
    // so that one button is checked for each possible record.
    const int strokes = (record.style & kStrokeMask) >> kMultiRestStrokeShift;
    return strokes == 3 ? 1 : strokes;
}

} // namespace

// The count is kept as a reference, so the caller's variable must outlive the dialog. A largest
// count below 1 is raised to 1, which keeps the field's range from being empty.
CMultiBarDlg::CMultiBarDlg(const TMultiRestRec& record, int16_t& count, int16_t largest,
                           bool editing, int16_t firstBar)
    : m_record(record), m_count(count), m_shown(count), m_largest(std::max<int16_t>(largest, 1)),
      m_editing(editing), m_firstBar(firstBar)
{
}

std::string CMultiBarDlg::NumberText(const TMultiRestRec& record, int count, int firstBar)
{
    if (!(record.style & kMultiRestShowRange))
        return std::to_string(count);
    // The index counts from 0 and bar numbers from 1: index 4 with a count of 3 gives "5 - 7".
    return std::to_string(firstBar + 1) + " - " + std::to_string(firstBar + count);
}

void CMultiBarDlg::InitControls()
{
    AddPanel(kPreview, 1);
    SetNumber(kCount, 0, m_shown, 1, m_largest, 0);
    if (m_editing) {
        HideItem(kCount);
        HideItem(kCombine);
        HideItem(kBarsIntoARest);
    }
    CheckButtons();
}

void CMultiBarDlg::CheckButtons()
{
    SetCheck(kShowRange, (m_record.style & kMultiRestShowRange) != 0);
    SetCheck(kBelow, (m_record.style & kMultiRestNumberBelow) != 0);
    SetCheck(kNormal, (m_record.style & kMultiRestSlanted) == 0);
    SetCheck(kJazz, (m_record.style & kMultiRestSlanted) != 0);
    for (int16_t button = kThin; button <= kNoStrokes; ++button)
        SetCheck(button, button - kThin == StrokeStyle(m_record));
}

void CMultiBarDlg::OnControl(int16_t id)
{
    switch (id) {
    case kShowRange:
        m_record.style ^= kMultiRestShowRange;
        break;
    case kBelow:
        m_record.style ^= kMultiRestNumberBelow;
        break;
    case kNormal:
    case kJazz:
        m_record.style = uint8_t(id == kJazz ? m_record.style | kMultiRestSlanted
                                             : m_record.style & ~kMultiRestSlanted);
        break;
    case kCount: {
        bool ok = false;
        const int typed = GetInt(kCount, &ok, false);
        // An empty or zero entry leaves the last good count in the preview while the user is still
        // typing.
        if (ok && typed >= 1)
            m_shown = int16_t(std::min(typed, int(m_largest)));
        break;
    }
    case kPreview:
        DragPreview();
        break;
    case IDOK:
        if (!m_editing) {
            bool ok = false;
            const int typed = GetInt(kCount, &ok, false);
            // A count outside 1 to 999 is refused, and the return keeps OK from reaching the base
            // class. A count within those limits but above the largest is accepted and cut: with a
            // largest of 12, a typed 40 becomes 12.
            if (!ok || typed < 1 || typed > kMaxCount) {
                GotoItem(kCount);
                m_currentControl = kCount; // the dialog stays open
                return;
            }
            m_count = int16_t(std::min(typed, int(m_largest)));
        }
        break;
    default:
        // The old stroke bits are cleared before the new ones go in; button 10 gives stroke style
        // 1.
        if (id >= kThin && id <= kNoStrokes)
            m_record.style =
                uint8_t((m_record.style & ~kStrokeMask) | ((id - kThin) << kMultiRestStrokeShift));
        break;
    }
    // The preview is left out because DragPreview redraws it at every step of the drag.
    if (id != kPreview && id != IDOK && id != IDCANCEL) {
        CheckButtons();
        RedrawPanel(kPreview);
    }
    CStdDlg::OnControl(id);
}

void CMultiBarDlg::Geometry(int& middle, int& left, int& right, int& numberY) const
{
    const QRect panel = GetItemRect(kPreview);
    middle = panel.top() + panel.height() / 2;
    // The record holds 20 units to a pixel. An inset of 100 moves both ends 5 pixels inward from
    // the preview's barlines. A number offset of 60 puts the number 3 + 24 = 27 pixels above the
    // middle line, or 27 + 16 = 43 pixels below it.
    const int inset = m_record.inset / kUnitsPerPixel;
    left = panel.left() + kBarlineInset + inset;
    right = panel.right() - kBarlineInset - inset;
    const int distance = m_record.numberOffset / kUnitsPerPixel + kNumberRise;
    numberY = (m_record.style & kMultiRestNumberBelow) ? middle + distance + 2 * kLineGap
                                                       : middle - distance;
}

void CMultiBarDlg::DragPreview()
{
    int middle = 0, left = 0, right = 0, numberY = 0;
    Geometry(middle, left, right, numberY);
    const QRect panel = GetItemRect(kPreview);
    QPoint last = ScreenToClient(CMouseState::GetCursorPos());
    const int centre = panel.left() + panel.width() / 2;
    enum
    {
        kNothing,
        kLeftEnd,
        kRightEnd,
        kNumber
    } part = kNothing;
    // The ends are tested first and by x alone, so they can be grabbed at any height of the panel.
    // Elsewhere a press within 12 pixels of the number's height takes the number, whatever its x.
    if (std::abs(last.x() - left) <= kPickDistance)
        part = kLeftEnd;
    else if (std::abs(last.x() - right) <= kPickDistance)
        part = kRightEnd;
    else if (std::abs(last.y() - numberY) <= 2 * kPickDistance)
        part = kNumber;
    if (part == kNothing)
        return;
    while (CMouseState::IsMouseButtonDown()) {
        QPoint p = ScreenToClient(CMouseState::GetCursorPos());
        p.setX(std::clamp(p.x(), panel.left() + kBarlineInset, panel.right() - kBarlineInset));
        if (part == kLeftEnd || part == kRightEnd) {
            // Each end stops 8 pixels short of the centre. Both ends share one inset, so dragging
            // one moves the other as its mirror image; an end 5 pixels from its barline stores
            // 100.
            const int x = part == kLeftEnd ? std::min(p.x(), centre - kCentreGap)
                                           : std::max(p.x(), centre + kCentreGap);
            const int inset = part == kLeftEnd ? x - (panel.left() + kBarlineInset)
                                               : (panel.right() - kBarlineInset) - x;
            m_record.inset = int16_t(std::max(0, inset) * kUnitsPerPixel);
        } else {
            const int dy = p.y() - last.y();
            // The offset grows away from the staff: moving up by 3 pixels adds 60 to a number
            // above the staff and takes 60 from one below it.
            const int away = (m_record.style & kMultiRestNumberBelow) ? dy : -dy;
            m_record.numberOffset = int16_t(m_record.numberOffset + away * kUnitsPerPixel);
        }
        // The number's offset is added up step by step, so each pass must measure from the
        // previous position and not from where the drag began.
        last = p;
        RedrawPanel(kPreview);
        CMouseState::PumpFor(10);
    }
}

void CMultiBarDlg::DrawPanel(int16_t id)
{
    CArtist* artist = gCurrentArtist;
    if (!artist || id != kPreview)
        return;
    const QRect panel = GetItemRect(kPreview);
    int middle = 0, left = 0, right = 0, numberY = 0;
    Geometry(middle, left, right, numberY);
    for (int line = -2; line <= 2; ++line)
        artist->DrawLine(panel.left() + kSideMargin, middle + line * kLineGap,
                         panel.right() - kSideMargin, middle + line * kLineGap);
    for (int x : {panel.left() + kBarlineInset, panel.right() - kBarlineInset})
        artist->DrawLine(x, middle - 2 * kLineGap, x, middle + 2 * kLineGap);
    const bool slanted = (m_record.style & kMultiRestSlanted) != 0;
    // In the slanted style the left end lies 8 pixels below the middle line and the right end 8
    // pixels above it.
    artist->DrawLineWidth(left, slanted ? middle + kSlant : middle, right,
                          slanted ? middle - kSlant : middle, kRestThickness);
    const int strokes = StrokeStyle(m_record);
    // Style 1 draws end strokes 80 / 20 = 4 pixels wide, style 0 draws them 1 pixel wide.
    if (strokes != kMultiRestNoStrokes)
        for (int x : {left, right})
            artist->DrawLineWidth(x, middle - kStrokeHeight / 2, x, middle + kStrokeHeight / 2,
                                  strokes == 1 ? 80 / kUnitsPerPixel : 1);
    artist->PushFont();
    artist->SetUIFont();
    artist->DrawTextCentered(panel.left() + panel.width() / 2, numberY,
                             NumberText(m_record, m_shown, m_firstBar).c_str());
    artist->PopFont();
}
