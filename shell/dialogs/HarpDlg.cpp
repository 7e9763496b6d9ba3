/*
 * Edits a harp pedal record in place through a drawn diagram, a set of radios and a set of checks.
 * InitControls loads the record into the controls; after that OnControl writes each change
 * straight into it, so a cancelled dialog still leaves its edits in the copy it was given. PedalX
 * and CentreY hold the diagram's geometry, and clicks, drawing and PedalPoint all go through them,
 * so the bars drawn and the bars hit agree.
 */
#include "shell/dialogs/HarpDlg.h"

#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/HarpPed.h"
#include "foundation/Messages.h"
#include "platform/ui/MouseState.h"

#include <algorithm>

namespace {

// The panel's diagram (pixels): the pedals stand 12 apart from 10 in, with a gap of one more
// after the third where the divider stands; a pedal is a bar 12 long above (flat), across
// (natural) or below (sharp) the centre line, which the divider crosses by 18 each way.
constexpr int kHarpInset = 10;
constexpr int kPedalSpacing = 12;
constexpr int kHalfStep = 6;
constexpr int kPedalReach = 18;
constexpr int kPedalsBeforeDivider = 3;
constexpr int kThinLine = 20;  // the artist's usual line width
constexpr int kPedalLine = 80; // four times as wide

} // namespace

bool CHarpDlg::Run(CHarpPed& copy)
{
    CHarpDlg dlg(copy);
    return dlg.RunModal(kTemplateId);
}

void CHarpDlg::InitControls()
{
    AddPanel(kPanel, 1);
    THarpPedRec& rec = m_copy->Rec();
    // The clamp keeps the radio's id within 5 to 8 whatever the record holds; the record itself is
    // not changed.
    SetCheck(int16_t(kFirstDisplay + std::clamp<int>(rec.display, 0, 3)), 1);
    for (int pedal = 0; pedal < CHarpPed::kPedals; ++pedal)
        SetCheck(int16_t(kFirstPedal + pedal), (rec.marked >> pedal) & 1);
}

int CHarpDlg::PedalX(int pedal) const
{
    const QRect panel = GetItemRect(kPanel);
    // Pedal 2 stands 10 + 6 + 24 = 40 from the panel's left edge; pedal 3 skips one place for the
    // divider and stands at 10 + 6 + 36 + 12 = 64.
    const int i = std::clamp(pedal, 0, CHarpPed::kPedals - 1);
    return panel.left() + kHarpInset + kHalfStep + kPedalSpacing * i +
           (i >= kPedalsBeforeDivider ? kPedalSpacing : 0);
}

int CHarpDlg::CentreY() const
{
    const QRect panel = GetItemRect(kPanel);
    return panel.top() + panel.height() / 2;
}

QPoint CHarpDlg::PedalPoint(int pedal, int setting) const
{
    return QPoint(PedalX(pedal), CentreY() + std::clamp(setting, -1, 1) * kPedalSpacing);
}

void CHarpDlg::ClickPanel(QPoint point)
{
    if (!GetItemRect(kPanel).contains(point))
        return;
    // The first pedal whose bar reaches the click from the left, else the last.
    int pedal = CHarpPed::kPedals - 1;
    // A bar reaches 6 to the right of its x, so the gap after the third pedal belongs to the
    // fourth: measured from the left edge, 46 still gives pedal 2 and 47 gives pedal 3.
    for (int i = 0; i < CHarpPed::kPedals; ++i)
        if (PedalX(i) + kHalfStep >= point.x()) {
            pedal = i;
            break;
        }
    const int centre = CentreY();
    // The limits are the ends of the bars in DrawPanel: flat fills -18 to -6 around the centre,
    // natural -6 to 6, sharp 6 to 18.
    const int setting = point.y() < centre - kHalfStep    ? -1
                        : point.y() >= centre + kHalfStep ? 1
                                                          : 0;
    m_copy->Rec().states[pedal] = int8_t(setting);
    RedrawPanel(kPanel);
}

void CHarpDlg::OnControl(int16_t id)
{
    THarpPedRec& rec = m_copy->Rec();
    if (id == kPanel) {
        ClickPanel(ScreenToClient(CMouseState::GetCursorPos()));
    } else if (id >= kFirstDisplay && id <= kLastDisplay) {
        rec.display = uint8_t(id - kFirstDisplay);
    } else if (id >= kFirstPedal && id <= kLastPedal) {
        // XOR turns over one bit: id 11 is pedal 2, so bit 2 (value 4) changes. Unmarking a pedal
        // selects the marked-letters display too.
        rec.marked = uint8_t(rec.marked ^ (1 << (id - kFirstPedal)));
        SetCheck(id, (rec.marked >> (id - kFirstPedal)) & 1);
        rec.display = kHarpMarkedLetters;
        for (int16_t radio = kFirstDisplay; radio <= kLastDisplay; ++radio)
            SetCheck(radio, radio == kFirstDisplay + kHarpMarkedLetters ? 1 : 0);
    } else if (id == IDOK && rec.display == kHarpMarkedLetters && (rec.marked & 0x7F) == 0) {
        Beep();
        CStdDlg::OnControl(kPanel); // the dialog stays open
        return;
    }
    CStdDlg::OnControl(id);
}

void CHarpDlg::DrawPanel(int16_t id)
{
    CStdDlg::DrawPanel(id);
    CArtist* artist = gCurrentArtist;
    if (id != kPanel || !artist)
        return;
    const int x0 = GetItemRect(kPanel).left() + kHarpInset;
    const int centre = CentreY();
    artist->SetLineWidth(kThinLine);
    artist->DrawLine(x0, centre, x0 + 8 * kPedalSpacing + kHalfStep / 2, centre);
    const int dividerX = x0 + kPedalsBeforeDivider * kPedalSpacing + kPedalSpacing - kHalfStep / 2;
    artist->DrawLine(dividerX, centre - kPedalReach, dividerX, centre + kPedalReach);
    artist->SetLineWidth(kPedalLine);
    for (int pedal = 0; pedal < CHarpPed::kPedals; ++pedal) {
        const int x = PedalX(pedal);
        const int setting = std::clamp<int>(m_copy->Rec().states[pedal], -1, 1);
        const int top = centre - kHalfStep + setting * kPedalSpacing;
        artist->DrawLine(x, top, x, top + kPedalSpacing);
    }
    // Whatever this artist draws next starts from the usual width again.
    artist->SetLineWidth(kThinLine);
}
