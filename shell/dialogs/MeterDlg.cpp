/*
 * Edits a time signature through the shared gWorkingMeter, which is both what the fields are
 * filled from and where edits land. Check boxes and the standard cells change it at once, while
 * typed numbers stay in their fields until Validate reads them on OK. Picking a cell goes through
 * SelectCell, which loads the meter and has FillFields show it. m_inChange is raised around the
 * code's own writes to number fields so that they are not taken for typing. When Validate refuses
 * nothing, Calculate runs and Run copies the meter to its caller.
 */
#include "shell/dialogs/MeterDlg.h"

#include "foundation/Messages.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/ui/MouseState.h"
#include "shell/BarBitmaps.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int16_t kShowMain = 4;
constexpr int16_t kMainParens = 5;
constexpr int16_t kNumerator = 6;
constexpr int16_t kDenominator = 7;
constexpr int16_t kPulses = 8;
constexpr int16_t kShowComposite = 9;
constexpr int16_t kCompositeParens = 10;
// OnControl tests the composite numerators, composite denominators and primary groups as one range
// of ids, 11 to 20, so these three blocks must stay adjacent and in this order.
constexpr int16_t kCompositeNumerator = 11;   // 11-13
constexpr int16_t kCompositeDenominator = 14; // 14-16
constexpr int16_t kPrimaryGroup = 17;         // 17-20
constexpr int16_t kSecondaryOn = 21;
constexpr int16_t kSecondaryGroup = 22;
constexpr int16_t kThirtySecondOn = 23;
constexpr int16_t kThirtySecondGroup = 24;
constexpr int16_t kCourtesy = 25;
constexpr int16_t kPickup = 26;
constexpr int16_t kAltFont = 27;
constexpr int16_t kMeterKeyLeft = 28;
constexpr int16_t kMeterKeyRight = 29;
constexpr int kStripImages = 108;
constexpr int kPlainNumber = 0;
constexpr int kLongestBar = 32767; // ticks a bar's length can hold

// The check boxes and the display bit each stands for.
struct TFlagBox
{
    int16_t id;
    uint8_t bit;
};
// FillFields reads this table to set the boxes and OnControl reads it to store a click, so one
// entry serves both directions. The kAltFont box is handled apart because its bit lies in
// symbolFlags, not displayFlags.
constexpr TFlagBox kDisplayBoxes[] = {
    {kShowMain, kMeterShowMain},           {kMainParens, kMeterMainParens},
    {kShowComposite, kMeterShowComposite}, {kCompositeParens, kMeterCompositeParens},
    {kSecondaryOn, kMeterSecondaryGiven},  {kThirtySecondOn, kMeterThirtySecondGiven},
    {kCourtesy, kMeterCourtesy},
};

bool IsPowerOfTwoUpTo64(int value, bool zeroAllowed, bool oneAllowed)
{
    if (value == 0)
        return zeroAllowed;
    if (value == 1)
        return oneAllowed;
    // A power of two has a single bit set, so removing its lowest bit leaves nothing: 8 & 7 is 0,
    // while 6 & 5 is 4. The test for value > 0 turns negative input away.
    return value > 0 && value <= 64 && (value & (value - 1)) == 0;
}

// The eleven standard meters as small pictures: common time, cut time, then the numbers.
void RegisterMeterImages()
{
    // InitControls calls this for each dialog, and the flag lets only the first call register the
    // strip.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterStrip(kStripImages, TMeter::kStandardCount, 16, 16, [](QPainter& p, int image) {
        // The order is the cell numbering: FindStandard returns these indexes and SelectCell hands
        // them to SetStandard, so a label moved here would show the wrong meter in its cell.
        static const char* const kLabels[] = {"C",   "C|",  "2/4", "3/4", "4/4", "5/4",
                                              "6/4", "3/8", "6/8", "9/8", "12/8"};
        QFont font = p.font();
        font.setPixelSize(image < 2 ? 11 : 6);
        font.setBold(true);
        p.setFont(font);
        if (image < 2) {
            p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "C");
            if (image == 1)
                p.drawLine(8, 2, 8, 13);
            return;
        }
        // The two symbols have returned by now, since their labels hold no slash to split at. For
        // 12/8 the slash is 2 characters in, so "12" is drawn in the upper half and "8" in the
        // lower.
        const char* label = kLabels[image];
        const char* slash = std::strchr(label, '/');
        p.drawText(QRect(0, 1, 16, 7), Qt::AlignCenter, QString::fromLatin1(label, slash - label));
        p.drawText(QRect(0, 8, 16, 7), Qt::AlignCenter, QString::fromLatin1(slash + 1));
    });
}

} // namespace

bool CMeterDlg::Run(TMeter& meter, int16_t* pickup)
{
    // The copy has to come before RunModal, because InitControls takes the cell and the fields
    // from the working meter.
    gWorkingMeter = meter;
    CMeterDlg dialog;
    dialog.m_pickup = pickup;
    if (!dialog.RunModal(kTemplateId))
        return false;
    meter = gWorkingMeter;
    return true;
}

int16_t CMeterDlg::FindStandard(const TMeter& meter)
{
    // The symbols are tested before the numbers, so a 4/4 meter written as common time gives cell
    // 0 and not cell 4.
    if (meter.symbolFlags & kMeterCommonTime)
        return 0;
    if (meter.symbolFlags & kMeterCutTime)
        return 1;
    // In quarters the numerator is itself the cell number: 2/4 is cell 2 and 6/4 is cell 6.
    if (meter.denominator == 4 && meter.numerator >= 2 && meter.numerator <= 6)
        return meter.numerator;
    if (meter.denominator == 8)
        switch (meter.numerator) {
        case 3:
            return 7;
        case 6:
            return 8;
        case 9:
            return 9;
        case 12:
            return 10;
        default:
            break;
        }
    return -1;
}

void CMeterDlg::InitControls()
{
    RegisterMeterImages();
    AddPanel(kStrip, 1);
    const QRect strip = GetItemRect(kStrip);
    // The panel is resized to fit the cells exactly, 11 * 22 = 242 pixels wide and 22 high, so
    // that drawing and clicking can both work from its left edge.
    SetItemRect(kStrip, QRect(strip.left(), strip.top(), kCells * kCellWidth, kCellWidth));
    SetCheck(kPickup, m_pickup && *m_pickup ? 1 : 0);
    SetCheck(kAltFont, (gWorkingMeter.symbolFlags & kMeterAltFont) ? 1 : 0);
    m_standard = FindStandard(gWorkingMeter);
    FillFields();
    GotoItem(kNumerator);
}

void CMeterDlg::FillFields()
{
    // The earlier value is put back at the end instead of false, so a caller that already raised
    // the flag keeps it raised.
    const bool inChange = m_inChange;
    m_inChange = true; // the fields are set, not typed
    const TMeter& meter = gWorkingMeter;
    for (const TFlagBox& box : kDisplayBoxes)
        SetCheck(box.id, (meter.displayFlags & box.bit) ? 1 : 0);
    SetCheck(kAltFont, (meter.symbolFlags & kMeterAltFont) ? 1 : 0);
    SetNumber(kNumerator, kPlainNumber, meter.numerator, 1, 99, 0);
    SetNumber(kDenominator, kPlainNumber, meter.denominator, 1, 64, 0);
    // The upper bound for the pulses never drops below their lower bound of 1, even for a
    // numerator of 0.
    const int16_t numerator = std::max<int16_t>(1, meter.numerator);
    SetNumber(kPulses, kPlainNumber, meter.pulses, 1, numerator, 0);
    for (int16_t n = 0; n < 3; ++n) {
        SetNumber(int16_t(kCompositeNumerator + n), kPlainNumber, meter.compositeNumerators[n], 0,
                  99, 1);
        SetNumber(int16_t(kCompositeDenominator + n), kPlainNumber, meter.compositeDenominators[n],
                  0, 64, 1);
    }
    SetNumber(kPrimaryGroup, kPlainNumber, meter.primaryGroups[0], 1, 32, 0);
    for (int16_t n = 1; n < 4; ++n)
        SetNumber(int16_t(kPrimaryGroup + n), kPlainNumber, meter.primaryGroups[n], 0, 32, 1);
    SetNumber(kSecondaryGroup, kPlainNumber, std::max<int16_t>(1, meter.secondaryGroup), 1, 64, 0);
    SetNumber(kThirtySecondGroup, kPlainNumber, std::max<int16_t>(1, meter.thirtySecondGroup), 1,
              64, 0);
    m_inChange = inChange;
}

// Digits at the start count and the rest is ignored, so "12x" reads as 12.
int CMeterDlg::ReadField(int16_t id) const
{
    char text[33] = "";
    GetText(id, text, sizeof text);
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text)
        return 0;
    // The clamp comes before the narrowing to int, so a huge entry stays a large number that the
    // range checks in Validate refuse.
    return int(std::clamp(value, -100000L, 100000L));
}

void CMeterDlg::SelectCell(int16_t cell)
{
    // Choosing the current cell again does nothing, which also makes an arrow key at either end of
    // the row harmless.
    if (cell < 0 || cell >= kCells || cell == m_standard)
        return;
    m_standard = cell;
    RedrawPanel(kStrip);
    gWorkingMeter.SetStandard(cell);
    FillFields();
}

void CMeterDlg::DrawPanel(int16_t id)
{
    CArtist* artist = gCurrentArtist;
    if (id != kStrip || !artist)
        return;
    const QRect strip = GetItemRect(kStrip);
    for (int n = 0; n < kCells; ++n) {
        const RECT cell{strip.left() + n * kCellWidth, strip.top(),
                        strip.left() + (n + 1) * kCellWidth, strip.top() + kCellWidth};
        artist->DrawRectOutline(cell);
        // A 16 pixel image with a margin of 3 on both sides fills the 22 pixel cell.
        artist->DrawToolImage(int(cell.left) + 3, int(cell.top) + 3, kStripImages, n, 0);
        if (n == m_standard)
            artist->InvertRect(RECT{cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2});
    }
}

bool CMeterDlg::OnKey(int16_t code, int16_t flags)
{
    if (code != kMeterKeyLeft && code != kMeterKeyRight)
        return CStdDlg::OnKey(code, flags);
    const int step = code == kMeterKeyLeft ? -1 : 1;
    // With no standard cell, m_standard is -1 and either arrow leads to cell 0: left gives -2,
    // which is clamped, and right gives 0.
    SelectCell(int16_t(std::clamp(m_standard + step, 0, kCells - 1)));
    return true;
}

void CMeterDlg::OnControl(int16_t id)
{
    TMeter& meter = gWorkingMeter;
    switch (id) {
    case kStrip: {
        const QPoint pointer = ScreenToClient(CMouseState::GetCursorPos());
        // A negative x must be dropped before the division, because -5 / 22 truncates to 0 and
        // would pick the first cell. An x of 50 gives cell 2, and one past the last cell is
        // refused by SelectCell.
        const int x = pointer.x() - GetItemRect(kStrip).left();
        if (x >= 0)
            SelectCell(int16_t(x / kCellWidth));
        break;
    }
    // Without a pickup flag from the caller the box starts unchecked and a click on it stores
    // nothing.
    case kPickup:
        if (m_pickup)
            *m_pickup = IsChecked(kPickup) ? 1 : 0;
        break;
    case kAltFont:
        meter.symbolFlags = uint8_t((meter.symbolFlags & ~kMeterAltFont) |
                                    (IsChecked(kAltFont) ? kMeterAltFont : 0));
        break;
    case kNumerator: {
        // The pulses follow the numerator, then as for a new denominator.
        const int numerator = ReadField(kNumerator);
        // Typing 6 sets the pulses to 6 with a range of 1 to 6. A blank field counts as 1 and 150
        // as 99.
        const int16_t top = int16_t(numerator > 0 ? std::min(numerator, 99) : 1);
        m_inChange = true;
        SetNumber(kPulses, kPlainNumber, top, 1, top, 0);
        m_inChange = false;
        [[fallthrough]];
    }
    case kDenominator:
        // A typed number replaces the symbol, so both symbol bits go and the main meter is shown.
        // The bit and its box are set together to stay in step.
        meter.symbolFlags &= uint8_t(~(kMeterCommonTime | kMeterCutTime));
        meter.displayFlags |= kMeterShowMain;
        SetCheck(kShowMain, 1);
        break;
    case kSecondaryGroup:
    case kThirtySecondGroup:
        // These two groups have no blank state, so an empty or zero entry turns into 1.
        if (ReadField(id) <= 0) {
            m_inChange = true;
            SetInt(id, 1);
            m_inChange = false;
        }
        break;
    case IDOK:
        if (const int16_t refused = Validate()) {
            Beep();
            // The refused field is written to m_currentControl after the base handler has run, so
            // that it, and not IDOK, is the control left there and the dialog stays open.
            CStdDlg::OnControl(id);
            SelectItemText(refused);
            m_currentControl = refused;
            return;
        }
        meter.Calculate();
        break;
    default:
        for (const TFlagBox& box : kDisplayBoxes)
            if (box.id == id)
                meter.displayFlags =
                    uint8_t((meter.displayFlags & ~box.bit) | (IsChecked(id) ? box.bit : 0));
        // Zero means unused in these fields and is shown as blank, which ReadField reads back as
        // 0.
        if (id >= kCompositeNumerator && id <= kPrimaryGroup + 3 && ReadField(id) == 0) {
            m_inChange = true;
            SetText(id, "");
            m_inChange = false;
        }
        break;
    }
    CStdDlg::OnControl(id);
}

// Checking stops at the first refusal, so the working meter may then hold new values for the
// earlier fields and old ones for the rest.
int16_t CMeterDlg::Validate()
{
    TMeter& meter = gWorkingMeter;
    const int numerator = ReadField(kNumerator);
    if (numerator < 1 || numerator > 99)
        return kNumerator;
    const int denominator = ReadField(kDenominator);
    // This check must precede the length test, which divides by the denominator. The accepted
    // values, 1 to 64, all divide 1920 evenly. With a denominator of 1, a numerator of 17 gives
    // 32640 ticks and passes, while 18 gives 34560 and is refused.
    if (!IsPowerOfTwoUpTo64(denominator, false, true))
        return kDenominator;
    // The bar's length in ticks must fit its 16-bit field.
    if (1920 / denominator * numerator > kLongestBar)
        return kNumerator;
    meter.numerator = uint8_t(numerator);
    meter.denominator = uint8_t(denominator);
    for (int16_t n = 0; n < 3; ++n) {
        const int top = ReadField(int16_t(kCompositeNumerator + n));
        if (top < 0 || top > 99)
            return int16_t(kCompositeNumerator + n);
        const int bottom = ReadField(int16_t(kCompositeDenominator + n));
        // A composite denominator may be 0 for an unused part but, unlike the main one, not 1.
        if (!IsPowerOfTwoUpTo64(bottom, true, false))
            return int16_t(kCompositeDenominator + n);
        meter.compositeNumerators[n] = uint8_t(top);
        meter.compositeDenominators[n] = uint8_t(bottom);
    }
    const int pulses = ReadField(kPulses);
    // The pulses must split the numerator evenly: for 6 they may be 1, 2, 3 or 6, but 4 is
    // refused. The test for pulses <= 0 comes first and so guards the remainder.
    if (pulses <= 0 || pulses > numerator || numerator % pulses != 0)
        return kPulses;
    meter.pulses = uint8_t(pulses);
    for (int16_t n = 0; n < 4; ++n) {
        const int group = ReadField(int16_t(kPrimaryGroup + n));
        if (group < 0 || group > 32)
            return int16_t(kPrimaryGroup + n);
        meter.primaryGroups[n] = uint8_t(group);
    }
    const int secondary = ReadField(kSecondaryGroup);
    if (secondary < 1 || secondary > 64)
        return kSecondaryGroup;
    const int thirtySecond = ReadField(kThirtySecondGroup);
    if (thirtySecond < 1 || thirtySecond > 64)
        return kThirtySecondGroup;
    meter.secondaryGroup = uint8_t(secondary);
    meter.thirtySecondGroup = uint8_t(thirtySecond);
    return 0;
}
