/*
 * Edits an ending's pass numbers, text and font in a record owned by the caller. Clicking a number
 * rebuilds the text from the checked boxes, replacing what was typed. OK stores the mask and the
 * text separately, so wording typed after the last click is kept.
 */
#include "shell/dialogs/EndingDlg.h"

#include "notation/Ending.h"

namespace {

constexpr int16_t kFirstNumber = 3; // 3-10: endings 1-8
constexpr int16_t kLastNumber = 10;
constexpr int16_t kText = 11;
constexpr int16_t kFont = 12;
constexpr int kTextSize = 32;

} // namespace

std::string CEndingDlg::TextOfMask(uint8_t mask)
{
    std::string text;
    for (int n = 0; n < 8; ++n) {
        if (!(mask & (1u << n)))
            continue;
        if (!text.empty())
            text += ',';
        text += char('1' + n);
    }
    return text.empty() ? text : text + '.';
}

uint8_t CEndingDlg::CheckedMask() const
{
    uint8_t mask = 0;
    for (int16_t box = kFirstNumber; box <= kLastNumber; ++box)
        if (IsChecked(box))
            mask = uint8_t(mask | (1u << (box - kFirstNumber)));
    return mask;
}

void CEndingDlg::InitControls()
{
    for (int16_t box = kFirstNumber; box <= kLastNumber; ++box)
        SetCheck(box, (m_record.jumper.count >> (box - kFirstNumber)) & 1);
    SetText(kText, m_record.text.Get().c_str());
}

void CEndingDlg::OnControl(int16_t id)
{
    if (id >= kFirstNumber && id <= kLastNumber) {
        SetText(kText, TextOfMask(CheckedMask()).c_str());
    } else if (id == kFont) {
        ChooseTextFont(m_record.font);
    } else if (id == IDOK) {
        // The record is filled before the base class handles OK.
        m_record.jumper.count = CheckedMask();
        char text[kTextSize] = {};
        GetText(kText, text, kTextSize);
        m_record.text.Set(text);
    }
    CStdDlg::OnControl(id);
}
