/*
 * Edits the caller's count through a reference, which is written only when OK arrives with a
 * number in range.
 */
#include "shell/dialogs/RepeatDlg.h"

#include <algorithm>

namespace {

constexpr int16_t kRepeatCountItem = 3;

} // namespace

void CRepeatDlg::InitControls()
{
    SetInt(kRepeatCountItem, int16_t(std::clamp<int>(m_count, kMinCount, kMaxCount)));
    GotoItem(kRepeatCountItem);
}

void CRepeatDlg::OnControl(int16_t id)
{
    bool ok = false;
    // Read again on each control event: 100 disables OK, 99 enables it.
    const int typed = GetInt(kRepeatCountItem, &ok, false);
    const bool inRange = ok && typed >= kMinCount && typed <= kMaxCount;
    EnableItem(IDOK, inRange);
    if (id == IDOK && inRange)
        m_count = uint8_t(std::clamp(typed, kMinCount, kMaxCount));
    CStdDlg::OnControl(id);
}
