/*
 * Edits a bar-numbering record in place. InitControls spreads the record's packed style bits over
 * the controls, and OnControl writes most clicks straight back, while the first number, prefix and
 * start letter are read at OK. The class keeps no copy of the record for Cancel. The marker in the
 * staff picture has its own path: Anchors gives three reference points, MarkerCentre turns the
 * record into pixels, and DropMarker turns a dropped position back into an anchor and an offset.
 */
#include "shell/dialogs/BarNumDlg.h"

#include "notation/Artist.h"
#include "notation/BarNumber.h"
#include "notation/DrawingState.h"
#include "platform/ui/MouseState.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kFirstNumber = 3;
constexpr int16_t kEnclosure = 4;
constexpr int16_t kPage = 5; // 5-8: the interval kinds 0-3
constexpr int16_t kEvery = 7;
constexpr int16_t kNone = 8;
constexpr int16_t kInterval = 9;
constexpr int16_t kPicture = 11;
constexpr int16_t kPrefix = 12;
constexpr int16_t kLeft = 13; // 13-15: the justifications 0-2
constexpr int16_t kRight = 15;
constexpr int16_t kStartWith = 16;
constexpr int16_t kStartCharacter = 17;
constexpr int16_t kRepeated = 18;
constexpr int16_t kCounting = 19;
constexpr int16_t kFont = 20;
constexpr int16_t kSectionStart = 21;
constexpr uint8_t kNotAtSectionStart = 0x10; // of the item flags
constexpr int kUnitsPerPixel = 20;
constexpr int kMarkerDrop = 14; // pixels below the picture's top for offset 0
constexpr int kAnchorInset = 16;
constexpr int kRightInset = 32;
constexpr int kMarkerHeight = 12;
constexpr int kBitmapStaff = 101;
constexpr int kBitmapMarker = 100;

} // namespace

void CBarNumDlg::Anchors(int& left, int& centre, int& right) const
{
    const QRect picture = GetItemRect(kPicture);
    left = picture.left() + kAnchorInset;
    centre = picture.left() + picture.width() / 2;
    right = picture.left() + picture.width() - kRightInset;
}

int CBarNumDlg::MarkerCentre(const TBarNumberRec& record, int left, int centre, int right)
{
    // Anchor and justification are two-bit fields of style. An anchor of 2 or 3 is measured
    // leftwards from the right point, so its offset is subtracted.
    const int anchor = (record.style >> kBarNumberAnchorShift) & 3;
    const int justification = (record.style >> kBarNumberJustifyShift) & 3;
    int x = anchor == 0   ? left + record.x / kUnitsPerPixel
            : anchor == 1 ? centre + record.x / kUnitsPerPixel
                          : right - record.x / kUnitsPerPixel + kAnchorInset;
    x -= justification == 1 ? 2 : justification == 2 ? 7 : 0;
    return x;
}

// Picks the anchor from where the marker lands: outside the left or right point it is tied to that
// side, otherwise to the centre. With right at 150 and the marker at 160, anchor 2 gets (150 - 160
// + 16) * 20 = 120, which MarkerCentre reads back as 150 - 6 + 16 = 160.
void CBarNumDlg::DropMarker(TBarNumberRec& record, int markerCentre, int left, int centre,
                            int right)
{
    int anchor = 1;
    int offset = (markerCentre - centre) * kUnitsPerPixel;
    if (markerCentre > right) {
        anchor = 2;
        offset = (right - markerCentre + kAnchorInset) * kUnitsPerPixel;
    } else if (markerCentre < left) {
        anchor = 0;
        offset = (markerCentre - left) * kUnitsPerPixel;
    }
    record.style =
        uint8_t((record.style & ~(3 << kBarNumberAnchorShift)) | (anchor << kBarNumberAnchorShift));
    // The field holds 16 bits and a pixel is 20 units, so 1639 pixels (32780) would already wrap
    // without the clamp.
    record.x = int16_t(std::clamp(offset, -32768, 32767));
}

QRect CBarNumDlg::MarkerRect(int centre) const
{
    const QRect picture = GetItemRect(kPicture);
    const int top = picture.top() + m_record.y / kUnitsPerPixel + kMarkerDrop;
    return QRect(centre - kMarkerWidth / 2, top, kMarkerWidth, kMarkerHeight);
}

void CBarNumDlg::InitControls()
{
    AddPanel(kPicture, 1);
    // The running number counts from 0, hence the 1. Running number 3 with an offset of 1 shows 5,
    // and OK reverses it: 5 - 3 - 1 = 1.
    SetNumber(kFirstNumber, 0, int16_t(m_record.numberOffset + m_runningNumber + 1), 1, 999, 0);
    SetCheck(kEnclosure, (m_record.style & kBarNumberFramed) != 0);
    SetCheck(kSectionStart, (m_record.item.flags & kNotAtSectionStart) == 0);
    SetNumber(kInterval, 0, int16_t(std::max<int>(m_record.interval, 1)), 1, 99, 0);
    // Modes above 3 have no button and are shown, and stored, as 3.
    SetKind(std::min<int>(m_record.mode, 3));
    char prefix[3] = {m_record.prefix[0], m_record.prefix[1], 0};
    SetText(kPrefix, prefix);
    // The two-bit field can hold 3, but there are just three buttons, so 3 becomes 2.
    SetJustification(std::min((m_record.style >> kBarNumberJustifyShift) & 3, 2));
    SetCheck(kStartWith, (m_record.style & kBarNumberLetters) != 0);
    // A record without a first letter shows A.
    const char start[2] = {char(m_record.firstLetter ? m_record.firstLetter : 'A'), 0};
    SetText(kStartCharacter, start);
    SetCheck(kRepeated, (m_record.style & kBarNumberRepeatedLetters) != 0);
    SetCheck(kCounting, (m_record.style & kBarNumberRepeatedLetters) == 0);
    EnableLetters();
    GotoItem(kFirstNumber);
}

// Stores the mode, checks its radio button and enables the interval field for the "every n bars"
// mode alone.
void CBarNumDlg::SetKind(int kind)
{
    m_record.mode = uint8_t(kind);
    for (int16_t button = kPage; button <= kNone; ++button)
        SetCheck(button, button == kPage + kind);
    EnableItem(kInterval, kind == kBarNumbersEvery);
}

void CBarNumDlg::SetJustification(int justification)
{
    m_record.style = uint8_t((m_record.style & ~(3 << kBarNumberJustifyShift)) |
                             (justification << kBarNumberJustifyShift));
    for (int16_t button = kLeft; button <= kRight; ++button)
        SetCheck(button, button == kLeft + justification);
}

void CBarNumDlg::SetStyleBit(uint8_t bit, bool on)
{
    m_record.style = uint8_t(on ? m_record.style | bit : m_record.style & ~bit);
}

void CBarNumDlg::EnableLetters()
{
    const bool letters = (m_record.style & kBarNumberLetters) != 0;
    EnableItem(kStartCharacter, letters);
    EnableItem(kRepeated, letters);
    EnableItem(kCounting, letters);
}

void CBarNumDlg::OnControl(int16_t id)
{
    switch (id) {
    case kEnclosure:
        m_record.style ^= kBarNumberFramed;
        break;
    case kSectionStart:
        // The flag is stored inverted: set means hidden at a section start, so the box is checked
        // while the bit is clear.
        m_record.item.flags ^= kNotAtSectionStart;
        break;
    case kStartWith:
        m_record.style ^= kBarNumberLetters;
        EnableLetters();
        if (m_record.style & kBarNumberLetters)
            GotoItem(kStartCharacter);
        break;
    case kRepeated:
    case kCounting:
        // Both buttons share one bit, set for repeated letters and clear for counting.
        SetStyleBit(kBarNumberRepeatedLetters, id == kRepeated);
        break;
    case kInterval:
        // Setting the number while the dialog is being built must not count as typing, or each
        // opening would switch the mode to "every n bars". Afterwards a change of the interval
        // selects that mode.
        if (IsInitialised()) {
            m_record.interval = int16_t(std::max<int>(GetNumber(kInterval), 1));
            SetKind(kBarNumbersEvery);
        }
        break;
    case kFont:
        ChooseTextFont(m_record.font);
        break;
    case kPicture:
        DragMarker();
        break;
    case IDOK: {
        char text[8] = {};
        GetText(kStartCharacter, text, sizeof text);
        // An empty field leaves the earlier letter in place.
        if (text[0])
            m_record.firstLetter = uint8_t(text[0]);
        GetText(kPrefix, text, sizeof text);
        m_record.prefix[0] = text[0];
        // The buffer was just used for the start character, so with an empty prefix text[1] may
        // still hold an old character and is replaced by 0.
        m_record.prefix[1] = text[0] ? text[1] : 0;
        m_record.numberOffset = int16_t(GetNumber(kFirstNumber) - m_runningNumber - 1);
        m_record.interval = int16_t(std::max<int>(GetNumber(kInterval), 1));
        break;
    }
    default:
        if (id >= kPage && id <= kNone)
            SetKind(id - kPage);
        else if (id >= kLeft && id <= kRight)
            SetJustification(id - kLeft);
        break;
    }
    CStdDlg::OnControl(id);
}

// Follows the pointer until the button is released. The height goes into the record during the
// drag; the anchor and x offset are settled once, by DropMarker at the end.
void CBarNumDlg::DragMarker()
{
    // The pointer may go 30 pixels above and below the picture, so the marker can be placed off
    // the staff, but not past its sides.
    const QRect picture = GetItemRect(kPicture).adjusted(0, -kDragMargin, 0, kDragMargin);
    QPoint start = ScreenToClient(CMouseState::GetCursorPos());
    int left = 0, centre = 0, right = 0;
    Anchors(left, centre, right);
    int markerCentre = MarkerCentre(m_record, left, centre, right);
    while (CMouseState::IsMouseButtonDown()) {
        QPoint p = ScreenToClient(CMouseState::GetCursorPos());
        p.setX(std::clamp(p.x(), picture.left(), picture.right()));
        p.setY(std::clamp(p.y(), picture.top(), picture.bottom()));
        m_record.y = int16_t(m_record.y + (p.y() - start.y()) * kUnitsPerPixel);
        markerCentre += p.x() - start.x();
        start = p;
        RedrawPanel(kPicture);
        CMouseState::PumpFor(10);
    }
    DropMarker(m_record, markerCentre, left, centre, right);
    RedrawPanel(kPicture);
}

void CBarNumDlg::DrawPanel(int16_t id)
{
    CArtist* artist = gCurrentArtist;
    if (!artist || id != kPicture)
        return;
    const QRect picture = GetItemRect(kPicture);
    artist->DrawBitmapResource(picture.left(), picture.top(), kBitmapStaff, 0);
    int left = 0, centre = 0, right = 0;
    Anchors(left, centre, right);
    const QRect marker = MarkerRect(MarkerCentre(m_record, left, centre, right));
    artist->DrawBitmapResource(marker.left(), marker.top(), kBitmapMarker, 0);
    // QRect's right and bottom are the last pixels inside, while RECT's lie one beyond, hence the
    // 1.
    artist->DrawRectOutline(
        RECT{marker.left(), marker.top(), marker.right() + 1, marker.bottom() + 1});
}
