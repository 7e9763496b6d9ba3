#include "shell/panes/ToolBox.h"

#include "foundation/Input.h"
#include "shell/controls/Numeric.h"
#include "shell/controls/StdDlg.h"

#include <QAction>

namespace {

// The press on a palette: the keys held, and any number field being typed into is closed.
void ToolBoxPressStarts()
{
    ReadModifierKeys();
    if (ActiveNumeric)
        ActiveNumeric->Close();
}

} // namespace

CToolBox::CToolBox() = default;
CToolBox::~CToolBox() = default;

void CToolBox::SetBarBorders(int left, int top, int right, int bottom)
{
    SetBorders(left, top, right, bottom);
}

void CToolBox::SetUpButtons(int16_t firstCommand, int16_t toolId, int16_t perRow)
{
    m_firstCommand = firstCommand;
    m_toolId = toolId;
    m_perRow = perRow > 0 ? perRow : 1;
    m_currentIndex = 0;
    m_buttonCount = int16_t(GetCount());
}

void CToolBox::CheckButton(int index, bool on)
{
    if (index < 0 || index >= m_buttonCount)
        return;
    if (QAction* action = GetItemAction(index)) {
        action->setCheckable(true);
        action->setChecked(on);
    }
}

bool CToolBox::IsButtonChecked(int index) const
{
    if (index < 0 || index >= m_buttonCount)
        return false;
    QAction* action = GetItemAction(index);
    return action && action->isChecked();
}

bool CToolBox::IsButtonEnabled(int index) const
{
    if (index < 0 || index >= m_buttonCount)
        return false;
    QAction* action = GetItemAction(index);
    return action && action->isEnabled();
}

void CToolBox::EnableButton(int index, bool on)
{
    if (index < 0 || index >= m_buttonCount)
        return;
    if (QAction* action = GetItemAction(index))
        action->setEnabled(on);
}

int CToolBox::HitButton(int x, int y) const
{
    for (int index = 0; index < m_buttonCount; ++index) {
        const RECT r = GetItemRect(index);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return index;
    }
    return -1;
}

void CToolBox::OnLButtonDown(UINT, QPoint)
{
    ToolBoxPressStarts();
    gClickState = 1;
}

void CToolBox::OnLButtonDblClk(UINT, QPoint)
{
    gClickState = 2;
}

void CToolBox::OnRButtonDown(UINT, QPoint)
{
    ToolBoxPressStarts();
    gClickState = 1;
}
