/*
 * Turns presses on a palette of picture buttons into the program's current tool. A press runs from
 * OnLButtonDown through OnButtonPress and SelectCommand to SelectButton, and a cell chosen in the
 * popup joins that path at SelectCommand. SelectButton then asks the main tool bar to switch
 * tools, or calls ActivateTool itself when there is no such bar. ActivateTool derives gToolButton
 * and gEntryMode from m_currentIndex, so the index has to be set before the tool is published.
 */
#include "shell/panes/ToolBox.h"

#include "editing/ToolState.h"
#include "foundation/Input.h"
#include "platform/ResourceStrings.h"
#include "platform/ui/FrameWnd.h"
#include "shell/controls/Numeric.h"
#include "shell/controls/StdDlg.h"
#include "shell/panes/MainToolBar.h"
#include "shell/panes/ToolBtn.h"
#include "shell/panes/ToolPopup.h"

#include <QAction>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace {

// The press on a palette: the keys held, and any number field being typed into is closed.
void ToolBoxPressStarts()
{
    ReadModifierKeys();
    if (ActiveNumeric)
        ActiveNumeric->Close();
}

// Line `line` of a string (0 the prompt, 1 the tip); a string of one line is both.
std::string ToolBoxStringLine(UINT id, int line)
{
    // An id without a string gives an empty text, which HandleWidgetEvent shows as no tip.
    const char* whole = FindResourceString(id);
    if (!whole)
        return {};
    const std::string text(whole);
    const std::size_t newline = text.find('\n');
    if (newline == std::string::npos)
        return text;
    return line == 0 ? text.substr(0, newline) : text.substr(newline + 1);
}

// Popup geometry of the palettes' 16-pixel pictures (pixels).
constexpr int16_t kPopupCellWidth = 23;
constexpr int16_t kPopupCellHeight = 25;
constexpr int16_t kPopupPictureWidth = 16;
// Where the palettes of the Guitar palette's codes begin, and their codes.
constexpr int16_t kGuitarGroupStarts[] = {0, 8, 16, 24, 26};
// The four groups get the codes 230 to 233. The last start, 26, opens no group and only closes the
// fourth one.
constexpr int16_t kGuitarFirstCode = 230;

} // namespace

CToolBox::CToolBox() = default;
CToolBox::~CToolBox() = default;

bool CToolBox::Create(CFrameWnd* frame, QPoint point, UINT resource, int16_t toolId, int16_t perRow)
{
    // Set before the base class builds the bar, so ButtonsTakeClicks and ButtonStatesFromFrame
    // already answer for a palette if creation asks them.
    m_palette = true;
    const std::string title = ToolBoxStringLine(UINT(toolId), 1);
    if (!CZinToolBar::Create(frame, resource, title.c_str()))
        return false;
    // The resource id doubles as the first command. This has to follow the loading above, because
    // the button count is taken from the loaded items.
    SetUpButtons(int16_t(resource), toolId, perRow);
    // Without a main tool bar m_toolButton stays null, and SelectButton then skips the picture.
    if (CMainToolBar* bar = CMainToolBar::Get())
        m_toolButton = bar->GetToolButton(toolId);
    SetBarBorders(3, 3, 2, 2);
    EnableDocking(CBRS_ALIGN_ANY);
    // The division drops the remainder, so 5 buttons at 8 per row give 0, which is raised to one
    // row.
    SetRows(std::max(1, m_buttonCount / m_perRow));
    // Hiding before and after the float leaves the bar hidden at the end, even if floating it
    // shows it.
    frame->ShowControlBar(this, false, false);
    frame->FloatControlBar(this, point);
    frame->ShowControlBar(this, false, false);
    return true;
}

void CToolBox::SetBarBorders(int left, int top, int right, int bottom)
{
    SetBorders(left, top, right, bottom);
}

void CToolBox::SetUpButtons(int16_t firstCommand, int16_t toolId, int16_t perRow)
{
    m_firstCommand = firstCommand;
    m_toolId = toolId;
    // Create divides by this value, so zero and negative widths become 1.
    m_perRow = perRow > 0 ? perRow : 1;
    m_currentIndex = 0;
    m_buttonCount = int16_t(GetCount());
}

void CToolBox::CheckButton(int index, bool on)
{
    if (index < 0 || index >= m_buttonCount)
        return;
    if (QAction* action = GetItemAction(index)) {
        // Only a checkable QAction can be checked, so this has to come first.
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
        // Right and bottom edges are outside, so a point on the border of two touching buttons
        // belongs to just one of them.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return index;
    }
    return -1;
}

int CToolBox::IndexOfCommand(UINT command) const
{
    for (int index = 0; index < m_buttonCount; ++index)
        if (GetItemID(index) == command)
            return index;
    return -1;
}

void CToolBox::SelectCommand(UINT command)
{
    // An unknown command becomes index -1, which SelectButton ignores.
    SelectButton(IndexOfCommand(command));
}

void CToolBox::SelectButton(int index)
{
    if (index < 0 || index >= m_buttonCount)
        return;
    // The old button is unchecked while m_currentIndex still names it. Choosing the current button
    // again unchecks it and checks it once more.
    CheckButton(m_currentIndex, false);
    m_currentIndex = int16_t(index);
    CheckButton(index, true);
    // The Expressions button keeps its own picture: the palette's buttons show library names.
    if (m_toolButton && m_toolId != kToolIdExpressions)
        m_toolButton->SetImage(m_currentIndex);
    // The tool's button on the main bar leads back to this palette: CToolBtn::SetDown calls
    // ActivateTool. With no bar the palette publishes directly.
    if (CMainToolBar* bar = CMainToolBar::Get())
        bar->SetCurrentTool(m_toolId);
    else
        ActivateTool();
}

void CToolBox::ReleaseAll()
{
    // m_currentIndex is kept, so ActivateTool can check the same button when the tool comes back.
    for (int index = 0; index < m_buttonCount; ++index)
        CheckButton(index, false);
}

void CToolBox::ActivateTool()
{
    // Cleared first so that no mode from an earlier tool remains; in this method only the Guitar
    // case sets another value.
    gEntryMode = 0;
    gToolId = m_toolId;
    CheckButton(m_currentIndex, true);
    gToolButton = RemapToolIndex(m_currentIndex);
    switch (m_toolId) {
    // The third button, index 2, publishes 2 + 15 = 17.
    case 908: // articulations: the mark codes from 15
        gToolButton = int16_t(gToolButton + 15);
        break;
    case kToolIdJazz: // jazz marks: the codes from 70
        gToolButton = int16_t(gToolButton + 70);
        break;
    // Button index 3 with the palette scrolled by 20 gives 3 - 1 + 20 = 22.
    case kToolIdExpressions:
        // The library entry the button shows, wherever the palette was scrolled to.
        gToolButton = int16_t(gToolButton - 1 + m_scrollOffset);
        break;
    // Finds the group that holds the button and publishes the place within it as the mode. Index
    // 18 is below 24 but not below 16, so it is in group 2: code 232, mode 18 - 16 = 2.
    case kToolIdGuitar:
        for (int group = 0; group + 1 < int(std::size(kGuitarGroupStarts)); ++group)
            if (m_currentIndex < kGuitarGroupStarts[group + 1]) {
                gToolButton = int16_t(kGuitarFirstCode + group);
                gEntryMode = int16_t(m_currentIndex - kGuitarGroupStarts[group]);
                break;
            }
        break;
    default:
        break;
    }
}

void CToolBox::OnButtonPress(int x, int y, UINT)
{
    const int index = HitButton(x, y);
    if (index >= 0 && IsButtonEnabled(index))
        SelectCommand(GetItemID(index));
}

bool CToolBox::OnToolTipText(int index, std::string& tip, std::string& prompt) const
{
    const UINT command = GetItemID(index);
    if (command == 0)
        return false;
    tip = ToolBoxStringLine(command, 1);
    prompt = ToolBoxStringLine(command, 0);
    return true;
}

std::unique_ptr<CToolPopup> CToolBox::MakePopup(int16_t& cell)
{
    // A palette laid out in a single row pops up with two.
    int16_t rows = int16_t(GetRows());
    if (rows == 1)
        rows = 2;
    auto popup = std::make_unique<CToolPopup>();
    if (!popup->Create(rows, m_buttonCount, kPopupCellWidth, kPopupCellHeight, m_firstCommand,
                       kPopupPictureWidth))
        return nullptr;
    // Needed before Track: without a palette IsCellEnabled refuses each cell.
    popup->SetUpForPalette(this);
    cell = m_currentIndex;
    return popup;
}

void CToolBox::ShowPopup(int x, int y)
{
    // The cell goes into Track as the preselected one and comes back as the chosen one.
    int16_t cell = -1;
    std::unique_ptr<CToolPopup> popup = MakePopup(cell);
    if (!popup)
        return;
    // A tear-off is looked at only when no cell was chosen. The bar is floated to the drop point
    // before it is shown, so it does not appear at its old place first.
    if (popup->Track(x, y, cell)) {
        OnPopupChoice(*popup, cell);
    } else if (popup->WasTornOff() && m_frame) {
        m_frame->FloatControlBar(this, popup->GetTearOffPoint());
        m_frame->ShowControlBar(this, true, false);
    }
}

void CToolBox::OnPopupChoice(CToolPopup&, int16_t cell)
{
    SelectCommand(GetItemID(cell));
}

void CToolBox::OnLButtonDown(UINT flags, QPoint point)
{
    ToolBoxPressStarts();
    // Set before OnButtonPress, so an override can tell a single press from a double one.
    gClickState = 1;
    if (m_palette)
        OnButtonPress(point.x(), point.y(), flags);
}

void CToolBox::OnLButtonDblClk(UINT flags, QPoint point)
{
    // The keys are not read again here, since the first press of the pair went through
    // OnLButtonDown.
    gClickState = 2;
    if (m_palette)
        OnButtonPress(point.x(), point.y(), flags);
}

void CToolBox::OnRButtonDown(UINT, QPoint)
{
    ToolBoxPressStarts();
    gClickState = 1;
}

bool CToolBox::HandleWidgetEvent(QWidget* widget, QEvent* event)
{
    if (m_palette && widget == m_widget) {
        // The buttons leave the pointer to the palette: tips and prompts come from here.
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            std::string tip, prompt;
            const int index = HitButton(help->pos().x(), help->pos().y());
            if (index >= 0 && OnToolTipText(index, tip, prompt) && !tip.empty())
                QToolTip::showText(help->globalPos(), QString::fromLatin1(tip.c_str()), widget);
            else
                QToolTip::hideText();
            // The tip event ends here, while moves and leaves still go on to the base class.
            return true;
        }
        // Leaving the widget counts as hovering over index -1, which takes the last button's
        // prompt off the status bar.
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave) {
            int index = -1;
            if (event->type() == QEvent::MouseMove) {
                const QPoint at = static_cast<QMouseEvent*>(event)->pos();
                index = HitButton(at.x(), at.y());
            }
            // The status bar is touched only when the button under the pointer changes, not on
            // each move.
            if (index != m_hoverIndex && m_frame) {
                m_hoverIndex = index;
                std::string tip, prompt;
                if (index >= 0 && OnToolTipText(index, tip, prompt))
                    m_frame->SetMessageText(prompt);
                else
                    m_frame->OnSetMessageString(0);
            }
        }
    }
    return CZinToolBar::HandleWidgetEvent(widget, event);
}
