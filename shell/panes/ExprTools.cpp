/*
 * Maps a fixed set of buttons onto a longer list, the expression library, through one scroll
 * offset. Presses, selection of a scroll button and the popup move the offset through
 * SetScrollOffset, which clamps it, lets the current button follow its entry and has ShowNames
 * refresh the texts and the scroll buttons. The idle update calls ShowNames too, so changes made
 * to the library elsewhere appear without a notification. The library is looked up at each use,
 * and a missing one counts as empty.
 */
#include "shell/panes/ExprTools.h"

#include "foundation/Input.h"
#include "foundation/Ticks.h"
#include "libraries/ExprLib.h"
#include "libraries/Libraries.h"
#include "notation/ExpressionRecord.h"
#include "notation/ItemDialogs.h"
#include "platform/Text1252.h"
#include "shell/controls/StdDlg.h"
#include "shell/panes/ExpMenu.h"

#include <algorithm>
#include <cstring>

namespace {

// The Expressions popup: 48 x 20 pictures in cells of 55 x 21 pixels.
constexpr int16_t kExprCellWidth = 55;
constexpr int16_t kExprCellHeight = 21;
constexpr int16_t kExprPictureWidth = 48;
// The names on the buttons: the size of the interface font (pixels).
constexpr int kExprNamePixels = 11;

} // namespace

int CExprTools::GetEntryCount()
{
    CLibraries* libraries = CLibraries::Get();
    return libraries ? libraries->Expr().GetCount() : 0;
}

std::string CExprTools::GetEntryName(int entry)
{
    CLibraries* libraries = CLibraries::Get();
    if (!libraries || entry < 0 || entry >= libraries->Expr().GetCount())
        return {};
    const auto* record = static_cast<const TExpression*>(libraries->Expr().GetEntry(entry));
    if (!record)
        return {};
    // The text may fill its array without a terminating null, so the length is bounded by the
    // array's size.
    return std::string(record->text, strnlen(record->text, sizeof record->text));
}

void CExprTools::CheckButton(int index, bool on)
{
    // Only checking is refused; a request to clear a scroll button still goes through to the base
    // class.
    if (on && (index == 0 || index == m_buttonCount - 1))
        return;
    CToolBox::CheckButton(index, on);
}

void CExprTools::SelectButton(int index)
{
    if (index < 0 || index >= m_buttonCount)
        return;
    if (index == 0 || index == m_buttonCount - 1) {
        // A scroll button: as a press inside it.
        const RECT r = GetItemRect(index);
        // The global click state is borrowed: it reads as a single click during the call and gets
        // its old value back afterwards.
        const int16_t click = gClickState;
        gClickState = 1;
        // The point must lie inside the button for HitButton to find it. With the mouse button up,
        // the loop in OnButtonPress runs once, so this scrolls a single page.
        OnButtonPress(r.left + 16, r.top + 8, 0);
        gClickState = click;
        return;
    }
    CToolBox::SelectButton(index);
}

void CExprTools::OnButtonPress(int x, int y, UINT flags)
{
    const int index = HitButton(x, y);
    // The test index > 0 keeps a negative index from passing as the last button when m_buttonCount
    // is 0.
    if (index == 0 || (index == m_buttonCount - 1 && index > 0)) {
        // Page after page while the button stays down.
        const bool down = index != 0;
        int16_t before;
        // The page moves before the mouse is read, so even a very short press scrolls once. An
        // unchanged offset means the end is reached, which ends the loop even while the button is
        // held.
        do {
            before = m_scrollOffset;
            ScrollPage(down);
            if (m_scrollOffset != before)
                WaitTicks(kScrollTicks);
        } while (m_scrollOffset != before && IsMouseButtonDown());
        return;
    }
    // The base class handles the press first; the double click then counts only if the pressed
    // button is the current one.
    CToolBox::OnButtonPress(x, y, flags);
    if (gClickState == 2 && index > 0 && index == m_currentIndex) {
        // A double click edits the library entry of the button.
        CLibraries* libraries = CLibraries::Get();
        const int entry = m_scrollOffset + index - 1;
        if (!libraries || entry >= libraries->Expr().GetCount())
            return;
        // The dialog edits a copy, which is written back only when it returns true, so a cancelled
        // edit leaves the library as it was.
        TExpression record;
        if (!libraries->Expr().CopyEntry(entry, &record))
            return;
        if (GetItemDialogs().EditExpression(record, 0, 0, -1, false)) {
            libraries->Expr().SetEntry(entry, &record);
            ShowNames();
        }
    }
}

void CExprTools::ScrollPage(bool down)
{
    const int page = m_buttonCount - 2;
    // The highest offset that still fills the page. With 40 entries and a page of 16 it is 24, so
    // a page down from 20 stops at 24 instead of 36.
    const int last = std::max(0, GetEntryCount() - page);
    const int next =
        down ? std::min(m_scrollOffset + page, last) : std::max(0, m_scrollOffset - page);
    SetScrollOffset(next);
}

void CExprTools::SetScrollOffset(int offset)
{
    const int page = m_buttonCount - 2;
    offset = std::clamp(offset, 0, std::max(0, GetEntryCount() - page));
    if (offset == m_scrollOffset)
        return;
    // The entry under the current button has to be worked out before the offset changes. With
    // offset 4 and button 3 current it is entry 6: at offset 5 the mark moves to button 2, while
    // at offset 7 the index is 0 and no button is checked.
    const bool showsEntry = m_currentIndex > 0 && m_currentIndex < m_buttonCount - 1;
    const int entry = m_scrollOffset + m_currentIndex - 1;
    CToolBox::CheckButton(m_currentIndex, false);
    m_scrollOffset = int16_t(offset);
    const int index = entry - offset + 1;
    if (showsEntry && index > 0 && index <= page) {
        m_currentIndex = int16_t(index);
        CheckButton(index, true);
    }
    ShowNames();
}

void CExprTools::ShowNames()
{
    const int page = std::max(0, m_buttonCount - 2);
    m_shownNames.resize(std::size_t(page));
    for (int button = 1; button <= page; ++button) {
        const std::string name = GetEntryName(m_scrollOffset + button - 1);
        std::string& shown = m_shownNames[std::size_t(button - 1)];
        // This runs at each idle update, so only names that differ from the last ones shown reach
        // SetButtonText. The comparison uses the library's own bytes, before their conversion from
        // Windows-1252.
        if (name == shown)
            continue;
        shown = name;
        SetButtonText(button, FromWin1252(name), kExprNamePixels);
    }
    // The scroll buttons work while there is something to scroll to.
    EnableButton(0, m_scrollOffset > 0);
    // When the library fits on one page the difference is zero or less, so at offset 0 both scroll
    // buttons are disabled.
    EnableButton(m_buttonCount - 1, m_scrollOffset < GetEntryCount() - page);
}

void CExprTools::OnUpdateCmdUI(CFrameWnd*, bool)
{
    ShowNames();
}

bool CExprTools::OnToolTipText(int index, std::string& tip, std::string& prompt) const
{
    if (index > 0 && index < m_buttonCount - 1) {
        // The tip comes from the library, as the button's text does; an entry without a name gives
        // no tip at all instead of the base class's.
        const std::string name = GetEntryName(m_scrollOffset + index - 1);
        if (name.empty())
            return false;
        tip = prompt = name;
        return true;
    }
    return CToolBox::OnToolTipText(index, tip, prompt);
}

std::unique_ptr<CToolPopup> CExprTools::MakePopup(int16_t& cell)
{
    // A palette laid out in one row still opens a popup of two rows; other row counts are kept.
    int16_t rows = int16_t(GetRows());
    if (rows == 1)
        rows = 2;
    auto popup = std::make_unique<CExpMenu>();
    if (!popup->Create(rows, m_buttonCount, kExprCellWidth, kExprCellHeight, m_firstCommand,
                       kExprPictureWidth))
        return nullptr;
    popup->SetUpForPalette(this);
    // A scroll button is no choice, so the popup then starts with no cell (-1).
    const bool scroll = m_currentIndex == 0 || m_currentIndex == m_buttonCount - 1;
    cell = scroll ? int16_t(-1) : m_currentIndex;
    return popup;
}
