#pragma once
// CMenuBox: a pop-up list of text items laid out in columns, for the long choice lists (ports,
// programs, controller and instrument names, fonts). Items run down the columns; a list too tall
// for the screen keeps fewer rows and scrolls, its first and last visible rows then showing
// arrows. This version lays the list out (Layout) and numbers labels (FormatNumberedLabel); the
// pointer tracking that chooses an item comes with the lists that use it.
//
// What holds: item i lies in column i / rows, row i % rows; columns × rows >= the item count.
#include <cstdint>
#include <string>
#include <vector>

struct TMenuBoxItem
{
    uint8_t enabled; // 1: can be highlighted and chosen
    uint8_t tag;     // free for the caller
    int32_t data;    // free for the caller
    char text[64];   // at most 63 characters and a terminator
};

class CMenuBox
{
public:
    CMenuBox();
    virtual ~CMenuBox();

    virtual void Prepare() {}
    // Chooses the columns, rows, sizes and the scroll position for a work area of the height and
    // width (pixels; the screen below the caption less one row at the top and the bottom).
    virtual void Layout(int workWidth, int workHeight);
    virtual bool SetItemCount(int16_t count);
    virtual void MeasureItems();
    virtual int16_t GetTextWidth(const std::string& text);
    virtual bool IsItemEnabled(int16_t item);
    virtual void GetItemText(int16_t item, std::string& text);
    virtual void SetItemText(int16_t item, const char* text);

    // Columns for n items: up to 8 one, to 64 n / 16 (at least 2), to 127 n / 16 when a multiple
    // of 16 else n / 24 (2 to 8), then n / 32 (at most 6).
    static int16_t ColumnsFor(int n);
    // "  5. " before a label cut to 24 characters and "..." when longer than width - 6.
    static std::string FormatNumberedLabel(const std::string& label, int number, int width);

    int16_t m_columns = 0;
    int16_t m_rows = 0;
    int16_t m_rowHeight = 0;
    int16_t m_columnWidth = 0;
    int16_t m_prefixWidth = 0;
    int16_t m_boxWidth = 0;
    int16_t m_boxHeight = 0;
    int16_t m_visibleRows = 0;
    int16_t m_topRow = 0;
    bool m_moreAbove = false;
    bool m_moreBelow = false;
    bool m_upArrowInert = false;
    int16_t m_preselected = -1;
    int16_t m_listMode = 0;
    int16_t m_prefixLength = 0;
    int16_t m_itemCount = 0;
    int16_t m_fontSize = 9; // points: the row height is this + 6

protected:
    std::vector<TMenuBoxItem> m_items;
};
