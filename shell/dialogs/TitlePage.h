#pragma once
// One page of the Title Page Text sheet. Pages 0-3 (Title, Instructions, Composer, Copyright) edit
// one title-page block: four text lines with their fonts and the block's offsets in points. Pages
// 4 and 5 (Header, Footer) edit a pair of blocks, showing one at a time: its one text line and
// font, flip, alignment, starting page and page offset.
//
// The page writes into the document's blocks directly: a font at once, flip and alignment when
// clicked, the other fields when the sheet closes with OK or when the pair's other block is
// chosen. Whoever runs the sheet keeps a copy of the blocks to put back on Cancel.
#include "platform/ui/PropertyPage.h"

#include <array>
#include <cstdint>

struct TTitleText;

class CTitlePage : public CPropertyPage
{
public:
    static constexpr int kPageCount = 6;
    static constexpr int16_t kHeaderPage = 4;
    static constexpr int16_t kFooterPage = 5;
    static constexpr int kMaxLineChars = 63;

    // pageIndex: 0 title, 1 instructions, 2 composer, 3 copyright, 4 header, 5 footer.
    CTitlePage(int16_t pageIndex, UINT templateId);

    // The dialog of page 0-5 (202, 207, 208, 204, 205, 206); 0 for any other index.
    static UINT TemplateOf(int pageIndex);
    // The page that edits title block 0-7: blocks 0-3 their own page, 4 and 5 the header page,
    // 6 and 7 the footer page.
    static int PageOfBlock(int block);
    // The first block page 0-5 edits (the header and footer pages edit it and the next).
    static int FirstBlockOfPage(int pageIndex);

    // The page's n-th block (n 0 or 1; 1 only on the header and footer pages).
    void SetBlock(TTitleText* block, int n);
    // Which block of the pair the page shows when it is first made (0 or 1).
    void SetCurrentBlock(int n);
    int GetCurrentBlock() const { return m_currentBlock; }
    bool IsHeaderFooter() const { return m_pageIndex >= kHeaderPage; }
    // Puts the focus in the page's first text line.
    void FocusFirstLine();

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    using CPropertyPage::OnCommand;
    void OnScrollBar(int id, int code, int pos) override;
    // Enter in any field presses the sheet's OK.
    bool PreTranslateMessage(TDlgMsg& msg) override;

private:
    void OnFont(int id);
    void OnBlockButton(int id);
    // Shows the shown block's header or footer fields, or stores them into it.
    void ShowPairFields();
    void StorePairFields();
    void StoreLines();

    int16_t m_pageIndex;
    int16_t m_currentBlock = 0;
    int16_t m_lineCount;
    std::array<TTitleText*, 2> m_blocks{};
    TTitleText* m_shownBlock = nullptr;
};
