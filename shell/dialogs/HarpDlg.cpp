#include "shell/dialogs/HarpDlg.h"

#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/HarpPed.h"
#include "foundation/Messages.h"
#include "platform/ui/MouseState.h"

#include <algorithm>

namespace {

// The panel is cut into seven columns (a gap after the third, where the divider stands) and
// three rows: above the centre line flat, on it natural, below it sharp.
constexpr int kHarpColumns = 8;
constexpr int kHarpDivider = 3;

int HarpColumnOf(int pedal)
{
    return pedal < kHarpDivider ? pedal : pedal + 1;
}

} // namespace

bool CHarpDlg::Run(CHarpPed& copy)
{
    CHarpDlg dlg;
    dlg.m_copy = &copy;
    return dlg.RunModal(kTemplateId);
}

void CHarpDlg::InitControls()
{
    AddPanel(kPanel, 1);
    THarpPedRec& rec = m_copy->Rec();
    SetCheck(int16_t(kFirstDisplay + std::clamp<int>(rec.display, 0, 3)), 1);
    for (int pedal = 0; pedal < CHarpPed::kPedals; ++pedal)
        SetCheck(int16_t(kFirstPedal + pedal), (rec.marked >> pedal) & 1);
}

QPoint CHarpDlg::PedalPoint(int pedal, int setting) const
{
    const QRect panel = GetItemRect(kPanel);
    const int column = HarpColumnOf(std::clamp(pedal, 0, CHarpPed::kPedals - 1));
    const int x = panel.left() + (2 * column + 1) * panel.width() / (2 * kHarpColumns);
    const int row = std::clamp(setting, -1, 1) + 1; // 0 above, 1 on, 2 below
    const int y = panel.top() + (2 * row + 1) * panel.height() / 6;
    return QPoint(x, y);
}

void CHarpDlg::ClickPanel(QPoint point)
{
    const QRect panel = GetItemRect(kPanel);
    if (!panel.contains(point) || panel.width() <= 0 || panel.height() <= 0)
        return;
    const int column = (point.x() - panel.left()) * kHarpColumns / panel.width();
    if (column == kHarpDivider)
        return;
    const int pedal = column < kHarpDivider ? column : column - 1;
    if (pedal < 0 || pedal >= CHarpPed::kPedals)
        return;
    const int row = std::clamp((point.y() - panel.top()) * 3 / panel.height(), 0, 2);
    m_copy->Rec().states[pedal] = int8_t(row - 1);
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
    const QRect panel = GetItemRect(kPanel);
    const int middle = panel.top() + panel.height() / 2;
    artist->DrawLine(panel.left() + 2, middle, panel.right() - 2, middle);
    const int dividerX = panel.left() + (2 * kHarpDivider + 1) * panel.width() / (2 * kHarpColumns);
    artist->DrawLine(dividerX, panel.top() + 2, dividerX, panel.bottom() - 2);
    const int half = std::max(2, panel.width() / (4 * kHarpColumns));
    for (int pedal = 0; pedal < CHarpPed::kPedals; ++pedal) {
        const QPoint at = PedalPoint(pedal, m_copy->Rec().states[pedal]);
        artist->DrawLine(at.x(), at.y() - half, at.x(), at.y() + half);
    }
}
