/*
 * Keeps a text editor's selection and the bar's controls in step, in both directions. At idle time
 * OnUpdateCmdUI refreshes the buttons through OnUpdateStyleCommands and then the two lists through
 * UpdateLists. In the other direction a list's notification reaches OnListNotify, which applies
 * the chosen face or size to the selection and gives the focus back to the editor when the list
 * closes. The editor is a plain pointer that the bar does not own, so it must be cleared with
 * SetEditor(nullptr) before the editor goes.
 */
#include "shell/panes/StyleBar.h"

#include "foundation/Messages.h"
#include "foundation/Strings.h"
#include "notation/FontChoices.h"
#include "notation/FontList.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FrameWnd.h"
#include "editing/CmdUIFilter.h"
#include "resources/CommandIds.h"
#include "shell/TextEdit.h"

#include <QAction>

#include <cstdlib>
#include <string>

namespace {

CStyleBar* gStyleBar = nullptr;

// Child, not visible, at the top with a bottom border, tips, prompts on the status line.
constexpr DWORD kStyleBarStyle = 0x40002830;
const QPoint kFloatPoint(0, 70);

// Widths of the lists in average characters, and heights of their open lists in lines.
constexpr int kTypefaceChars = 40;
constexpr int kTypefaceLines = 18;
constexpr int kSizeChars = 10;
constexpr int kSizeLines = 19;

const int kPointSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 32, 36, 48, 72};

} // namespace

CStyleBar::CStyleBar()
{
    // One handler serves the whole range of text style commands, so a command added inside the
    // range also needs its check mark set there.
    AddUpdateRange(kCmdTextStyleFirst, kCmdTextStyleLast,
                   [this](CCmdUI* cmdUI) { OnUpdateStyleCommands(cmdUI); });
}

CStyleBar::~CStyleBar()
{
    if (gStyleBar == this)
        gStyleBar = nullptr;
    // The lists' windows go with the bar's.
    m_typefaces.reset();
    m_sizes.reset();
}

CStyleBar* CStyleBar::Get()
{
    return gStyleBar;
}

bool CStyleBar::Create(CFrameWnd* frame, const RECT&, UINT resourceId)
{
    m_editor = nullptr;
    // The bar is registered only once the window and its buttons exist. CreateControls reports no
    // failure, so Create still returns true when a list could not be made.
    if (!CToolBar::Create(frame, kStyleBarStyle, UINT(NextSerial())) || !LoadToolBar(resourceId))
        return false;
    gStyleBar = this;
    SetBarBorders(3, 3, 2, 2);
    SetUpButtons(int16_t(resourceId), 0, int16_t(GetCount()));
    SetWindowText(GetResString(kStrTitle).c_str());
    CreateControls();
    EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    frame->FloatControlBar(this, kFloatPoint);
    frame->ShowControlBar(this, false, false);
    return true;
}

void CStyleBar::CreateControls()
{
    // Zeroed so that the face name is an empty string when there is no font list.
    char face[64] = {};
    if (gFontList)
        gFontList->GetFaceName(gUIFont.font, face);
    m_fontFace = face;
    m_fontPoints = int(gGridFontSize);
    // The list sizes follow from the font: a character 7 wide and 16 high gives a typeface list 40
    // * 7 = 280 wide and 18 * 16 = 288 high when open.
    const SIZE character = CComboBox::MeasureFont(m_fontFace, m_fontPoints);
    auto notify = [this](UINT id, unsigned code) { OnListNotify(id, code); };

    // The item is widened before its rectangle is read, and the size item comes after it, so the
    // order of these steps decides where both lists stand.
    SetButtonInfo(kItemTypeface, kTypefaceList, TBBS_SEPARATOR, kTypefaceChars * character.cx);
    RECT rect = GetItemRect(kItemTypeface);
    rect.bottom = rect.top + kTypefaceLines * character.cy;
    m_typefaces = std::make_unique<CComboBox>();
    if (!m_typefaces->Create(CBS_SORT, rect, this, kTypefaceList)) {
        m_typefaces.reset();
        return;
    }
    m_typefaces->SetFont(m_fontFace, m_fontPoints);
    m_typefaces->SetNotify(notify);

    SetButtonInfo(kItemSize, kSizeList, TBBS_SEPARATOR, kSizeChars * character.cx);
    rect = GetItemRect(kItemSize);
    rect.bottom = rect.top + kSizeLines * character.cy;
    m_sizes = std::make_unique<CComboBox>();
    // Not sorted, unlike the typefaces: sorting as text would put "10" before "8", while
    // kPointSizes is already in rising order.
    if (!m_sizes->Create(0, rect, this, kSizeList)) {
        m_sizes.reset();
        return;
    }
    m_sizes->SetFont(m_fontFace, m_fontPoints);
    m_sizes->SetNotify(notify);

    if (gFontList)
        for (int index = 0; index < gFontList->GetCount(); ++index) {
            gFontList->GetFaceName(index, face);
            m_typefaces->AddString(face);
        }
    for (int size : kPointSizes)
        m_sizes->AddString(std::to_string(size).c_str());
}

// A cancelled list also sends CBN_CLOSEUP, so the editor gets the focus back without a change of
// style.
void CStyleBar::OnListNotify(UINT id, unsigned code)
{
    if (code == CBN_SELENDOK && id == kTypefaceList)
        OnTypefaceChosen();
    else if (code == CBN_SELENDOK && id == kSizeList)
        OnSizeChosen();
    else if (code == CBN_CLOSEUP)
        OnListClosed();
}

void CStyleBar::OnUpdateCmdUI(CFrameWnd*, bool disableIfNoHandler)
{
    // The buttons are updated before the focus test below, so they keep following the selection
    // even while a list has the focus.
    for (int index = 0; index < GetCount(); ++index) {
        QAction* action = GetItemAction(index);
        if (!action)
            continue;
        CCmdUI state;
        state.m_nID = GetItemID(index);
        state.m_pOther = action;
        state.DoUpdate(this, disableIfNoHandler);
    }
    // A choice in progress in a list is left alone.
    if ((m_typefaces && m_typefaces->HasFocus()) || (m_sizes && m_sizes->HasFocus()))
        return;
    UpdateLists();
}

void CStyleBar::UpdateLists()
{
    if (!m_editor || !m_typefaces || !m_sizes)
        return;
    // Comparing with the text on show avoids selecting the same entry again on every idle pass.
    const std::string shownFace = m_typefaces->GetWindowText().substr(0, 32);
    const TCharFormat format = m_editor->GetSelectionCharFormat();
    // A missing CFM_FACE bit means the selection mixes faces; the empty name then clears the
    // list's choice.
    const std::string face = (format.mask & CFM_FACE) ? format.face : std::string();
    if (face != shownFace) {
        if (face.empty() || m_typefaces->SelectString(-1, face.c_str()) == CB_ERR)
            m_typefaces->SetCurSel(-1);
    }
    const int shownSize = std::atoi(m_sizes->GetWindowText().c_str());
    // Mixed sizes give -1. A size such as 13, which is not in kPointSizes, finds no entry and
    // clears the list as well.
    const int size = (format.mask & CFM_SIZE) ? m_editor->SizeFromHeight(format.height) : -1;
    if (size != shownSize) {
        // The entry of exactly that size: a size the list does not offer shows none.
        const int index =
            size < 0 ? CB_ERR : m_sizes->FindStringExact(-1, std::to_string(size).c_str());
        m_sizes->SetCurSel(index == CB_ERR ? -1 : index);
    }
}

void CStyleBar::OnTypefaceChosen()
{
    if (!m_editor || !m_typefaces)
        return;
    // SetSelStyle takes a whole spec, so the current one is read first and only the font is
    // replaced.
    TFontSpec spec = m_editor->GetSelStyle();
    const std::string face = m_typefaces->GetLBText(m_typefaces->GetCurSel());
    // Without a font list, or when the face is not found, font 0 is used.
    spec.font = gFontList ? gFontList->FindFace(face.c_str(), true) : int16_t(0);
    if (spec.font < 0)
        spec.font = 0;
    m_editor->SetSelStyle(spec);
}

void CStyleBar::OnSizeChosen()
{
    if (!m_editor || !m_sizes)
        return;
    TFontSpec spec = m_editor->GetSelStyle();
    spec.size = int16_t(std::atoi(m_sizes->GetLBText(m_sizes->GetCurSel()).c_str()));
    m_editor->SetSelStyle(spec);
}

void CStyleBar::OnListClosed()
{
    // Besides letting the user type on, this takes the focus from the list, so idle updates of
    // both lists resume.
    if (m_editor)
        m_editor->SetFocus();
}

void CStyleBar::OnUpdateStyleCommands(CCmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    CCmdUIFilter filter(cmdUI, -1);
    if (!m_editor) {
        filter.DisableRange(kCmdTextStyleFirst, kCmdTextStyleLast);
        return;
    }
    filter.EnableRange(kCmdTextStyleFirst, kCmdTextStyleLast);
    const int alignment = m_editor->GetAlignment();
    filter.SetCheckIf(kCmdAlignLeft, alignment == 0);
    filter.SetCheckIf(kCmdAlignCenter, alignment == 1);
    filter.SetCheckIf(kCmdAlignRight, alignment == 2);
    // Bit 1 is bold, 2 italic and 4 underline: style 5 checks bold and underline.
    const uint8_t style = m_editor->GetSelStyle().style;
    filter.SetCheckIf(kCmdBold, (style & 1) != 0);
    filter.SetCheckIf(kCmdItalic, (style & 2) != 0);
    filter.SetCheckIf(kCmdUnderline, (style & 4) != 0);
    filter.SetCheckIf(kCmdOpaque, m_editor->IsOpaque());
}
