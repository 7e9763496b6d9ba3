#include "shell/dialogs/RepeatDlg.h"

#include <algorithm>

namespace {

constexpr int16_t kCount = 3;

} // namespace

void CRepeatDlg::InitControls()
{
    SetInt(kCount, int16_t(std::clamp<int>(m_count, kMinCount, kMaxCount)));
    GotoItem(kCount);
}

void CRepeatDlg::OnControl(int16_t id)
{
    bool ok = false;
    const int typed = GetInt(kCount, &ok, false);
    const bool inRange = ok && typed >= kMinCount && typed <= kMaxCount;
    EnableItem(IDOK, inRange);
    if (id == IDOK && inRange)
        m_count = uint8_t(std::clamp(typed, kMinCount, kMaxCount));
    CStdDlg::OnControl(id);
}
