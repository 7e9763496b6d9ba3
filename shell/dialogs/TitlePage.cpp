/*
 * Runs one page of the title page sheet: text lines with offsets on the ordinary pages, or one
 * line with page numbering for a pair of header or footer blocks. The page keeps pointers to its
 * text blocks and edits the one in m_shownBlock. SetBlock and SetCurrentBlock must be called
 * before OnInitDialog, which picks that block and fills the controls. Typed lines and numbers are
 * stored on OK or when the pair is switched, while fonts, alignment and the flip button act on the
 * block at once.
 */
#include "shell/dialogs/TitlePage.h"

#include "model/TitleText.h"
#include "notation/FontList.h"
#include "platform/ui/PropertySheet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// In page order, so TemplateOf can index it directly.
constexpr UINT kTitlePageTemplates[CTitlePage::kPageCount] = {202, 207, 208, 204, 205, 206};

// Controls of every page.
constexpr int kFirstLine = 3;
// The font button of line n has id 100 + n, which is how OnFont finds the line.
constexpr int kFirstFontButton = 100;
// Pages 0-3.
constexpr int kXOffset = 7; // points
constexpr int kYOffset = 8;
// Header and footer pages.
constexpr int kStartingPage = 10; // counted from 1
constexpr int kPageOffset = 11;
constexpr int kFirstOfPair = 200;
constexpr int kSecondOfPair = 201;
constexpr int kFirstAlignment = 202; // left, centred, right
constexpr int kLastAlignment = 204;
constexpr int kFlip = 205;

constexpr int kTwipsPerPoint = 20;
constexpr int kFirstFooterBlock = 6; // the headers are blocks 4 and 5

// A spin control steps the number in its field within its range.
struct TTitleSpin
{
    int spin, field;
    int lower, upper;
};
// Both spin tables need the same length: the code picks one with a conditional expression and
// loops over it as an array, which does not compile for arrays of different sizes.
constexpr TTitleSpin kOffsetSpins[] = {{17, kXOffset, -72, 72}, {18, kYOffset, -72, 72}};
constexpr TTitleSpin kPairSpins[] = {{20, kStartingPage, 1, 999}, {21, kPageOffset, -999, 999}};

// A field's number as the platform reads a signed integer: blanks around an optional minus and
// digits; anything else (or a number out of range) reads as 0.
int ReadSignedField(const std::string& text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars does not skip leading blanks, so they are passed over first.
    while (first < last && *first == ' ')
        ++first;
    int value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc())
        return 0;
    while (end < last && *end == ' ')
        ++end;
    // Anything left after the trailing blanks spoils the whole field: " -5 " reads as -5, but
    // "12a" reads as 0.
    return end == last ? value : 0;
}

// A stored field holds what fits in it.
int16_t Saturated(long value)
{
    // An offset of 2000 points is 40000 twips and is stored as 32767 instead of wrapping to a
    // negative number.
    return int16_t(std::clamp<long>(value, INT16_MIN, INT16_MAX));
}

std::string LineText(const TTitleText& block, int n)
{
    const char* text = block.lines[n].text;
    // The length is bounded, so a line that fills its array without a terminator is still read
    // correctly.
    return std::string(text, strnlen(text, CTitlePage::kMaxLineChars));
}

} // namespace

CTitlePage::CTitlePage(int16_t pageIndex, UINT templateId)
    : CPropertyPage(templateId), m_pageIndex(pageIndex),
      m_lineCount(pageIndex >= kHeaderPage ? 1 : TTitleText::kLines)
{
}

UINT CTitlePage::TemplateOf(int pageIndex)
{
    return pageIndex >= 0 && pageIndex < kPageCount ? kTitlePageTemplates[pageIndex] : 0;
}

int CTitlePage::PageOfBlock(int block)
{
    if (block <= TTitleText::kCopyright)
        return std::max(block, 0);
    return block < kFirstFooterBlock ? kHeaderPage : kFooterPage;
}

int CTitlePage::FirstBlockOfPage(int pageIndex)
{
    // Up to the header page, a page and its first block have the same number. The footer page
    // skips ahead to 6 because the headers take two blocks.
    if (pageIndex >= kFooterPage)
        return kFirstFooterBlock;
    return std::max(pageIndex, 0);
}

void CTitlePage::SetBlock(TTitleText* block, int n)
{
    // Only the pointer is kept, so the block must outlive the page. A second block is ignored on
    // pages that have no pair.
    if (n == 0 || (n == 1 && IsHeaderFooter()))
        m_blocks[std::size_t(n)] = block;
}

void CTitlePage::SetCurrentBlock(int n)
{
    m_currentBlock = int16_t(IsHeaderFooter() && n == 1 ? 1 : 0);
}

void CTitlePage::FocusFirstLine()
{
    if (QWidget* line = GetDlgItem(kFirstLine))
        line->setFocus();
}

bool CTitlePage::OnInitDialog()
{
    m_shownBlock = m_blocks[std::size_t(m_currentBlock)];
    // When the requested block of the pair was not set, the page falls back to the first.
    if (!m_shownBlock) {
        m_currentBlock = 0;
        m_shownBlock = m_blocks[0];
    }
    for (int i = 0; i < m_lineCount; ++i)
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kFirstLine + i)))
            edit->setMaxLength(kMaxLineChars);
    const auto& spins = IsHeaderFooter() ? kPairSpins : kOffsetSpins;
    for (const TTitleSpin& spin : spins)
        if (auto* bar = qobject_cast<QScrollBar*>(GetDlgItem(spin.spin)))
            bar->setRange(spin.lower, spin.upper);
    // Without any block the line limits and spin ranges are still set, but the fields stay empty;
    // OnOK and OnCommand make the same check.
    if (!m_shownBlock)
        return true;
    if (IsHeaderFooter()) {
        CheckDlgButton(kFirstOfPair + m_currentBlock, 1);
        ShowPairFields();
        return true;
    }
    // Offsets are stored in twips and shown in whole points: 1440 appears as 72.
    SetDlgItemText(kXOffset, std::to_string(m_shownBlock->xOffset / kTwipsPerPoint).c_str());
    SetDlgItemText(kYOffset, std::to_string(m_shownBlock->yOffset / kTwipsPerPoint).c_str());
    for (int i = 0; i < m_lineCount; ++i)
        SetDlgItemText(kFirstLine + i, LineText(*m_shownBlock, i).c_str());
    return true;
}

void CTitlePage::ShowPairFields()
{
    const TTitleText& block = *m_shownBlock;
    CheckDlgButton(kFlip, block.alternate != 0);
    // A stored alignment outside 0-2 shows as the nearest button; the block itself is not changed
    // here.
    const int alignment = std::clamp<int>(block.alignment, 0, kLastAlignment - kFirstAlignment);
    for (int id = kFirstAlignment; id <= kLastAlignment; ++id)
        CheckDlgButton(id, id - kFirstAlignment == alignment);
    SetDlgItemText(kFirstLine, LineText(block, 0).c_str());
    // The first page is stored from 0 and shown from 1; StorePairFields takes the 1 off again.
    SetDlgItemText(kStartingPage, std::to_string(block.firstPage + 1).c_str());
    SetDlgItemText(kPageOffset, std::to_string(block.pageNumberOffset).c_str());
}

void CTitlePage::StorePairFields()
{
    TTitleText& block = *m_shownBlock;
    block.firstPage = Saturated(long(ReadSignedField(GetDlgItemText(kStartingPage))) - 1);
    block.pageNumberOffset = Saturated(ReadSignedField(GetDlgItemText(kPageOffset)));
}

void CTitlePage::StoreLines()
{
    for (int i = 0; i < m_lineCount; ++i)
        m_shownBlock->SetText(i, GetDlgItemText(kFirstLine + i).c_str());
}

void CTitlePage::OnOK()
{
    if (!m_shownBlock)
        return;
    // Only the block on show needs storing, since the other one of a pair was stored when the user
    // switched away from it.
    StoreLines();
    if (IsHeaderFooter()) {
        StorePairFields();
        return;
    }
    m_shownBlock->xOffset =
        Saturated(long(ReadSignedField(GetDlgItemText(kXOffset))) * kTwipsPerPoint);
    m_shownBlock->yOffset =
        Saturated(long(ReadSignedField(GetDlgItemText(kYOffset))) * kTwipsPerPoint);
}

bool CTitlePage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = int(LoWord(wParam));
    if (HiWord(wParam) == BN_CLICKED && m_shownBlock) {
        // The range ends with the page's own line count, so OnFont never gets an index past its
        // lines.
        if (id >= kFirstFontButton && id < kFirstFontButton + m_lineCount) {
            OnFont(id);
            return true;
        }
        // Ids 200-205 run without a gap: two block buttons, three alignments and the flip.
        if (IsHeaderFooter() && id >= kFirstOfPair && id <= kFlip) {
            OnBlockButton(id);
            return true;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CTitlePage::OnFont(int id)
{
    // The font dialog changes the line's style only when the user chose one.
    if (gFontList)
        gFontList->ChooseFont(m_shownBlock->lines[id - kFirstFontButton].style);
}

void CTitlePage::OnBlockButton(int id)
{
    switch (id) {
    case kFirstOfPair:
    case kSecondOfPair: {
        const int n = id - kFirstOfPair;
        TTitleText* block = m_blocks[std::size_t(n)];
        // Clicking the block already shown, or one that was never set, changes nothing.
        if (n == m_currentBlock || !block)
            return;
        // What was typed for the block shown so far stays with it.
        StoreLines();
        // Both store calls write through m_shownBlock, so they must run before it moves to the new
        // block.
        StorePairFields();
        m_currentBlock = int16_t(n);
        m_shownBlock = block;
        ShowPairFields();
        return;
    }
    case kFlip:
        m_shownBlock->alternate = m_shownBlock->alternate ? 0 : 1;
        return;
    default:
        // Only ids 202-204 get here, which become alignments 0-2.
        m_shownBlock->alignment = int16_t(id - kFirstAlignment);
        return;
    }
}

void CTitlePage::OnScrollBar(int id, int code, int pos)
{
    const auto& spins = IsHeaderFooter() ? kPairSpins : kOffsetSpins;
    const TTitleSpin* spin = std::find_if(std::begin(spins), std::end(spins),
                                          [id](const TTitleSpin& s) { return s.spin == id; });
    if (spin == std::end(spins)) {
        CPropertyPage::OnScrollBar(id, code, pos);
        return;
    }
    // Stepping starts from the number in the field, so a typed value counts even though the bar
    // has not followed it.
    int value = ReadSignedField(GetDlgItemText(spin->field));
    if (!StepSpinValue(value, code, pos, spin->lower, spin->upper))
        return;
    SetDlgItemText(spin->field, std::to_string(value).c_str());
    // The bar is moved to the new value as well, so it agrees with the field.
    if (auto* bar = qobject_cast<QScrollBar*>(GetDlgItem(spin->spin)))
        bar->setValue(value);
}

bool CTitlePage::PreTranslateMessage(TDlgMsg& msg)
{
    // Enter is taken over only on a page that belongs to a sheet; other messages go on as usual.
    if (msg.message != WM_KEYDOWN || msg.vk != VK_RETURN || !GetSheet())
        return false;
    // As in any dialog, Enter on a button presses that button.
    if (auto* button = qobject_cast<QPushButton*>(msg.target)) {
        button->click();
        return true;
    }
    // Anywhere but on a button, Enter presses the sheet's OK; returning true marks the key as
    // handled.
    GetSheet()->SendCommand(IDOK, BN_CLICKED);
    return true;
}
