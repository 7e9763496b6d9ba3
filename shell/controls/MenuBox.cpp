#include "shell/controls/MenuBox.h"

#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

CMenuBox::CMenuBox()
{
    m_fontSize = gUIFont.size > 0 ? gUIFont.size : 9;
}

CMenuBox::~CMenuBox() = default;

int16_t CMenuBox::ColumnsFor(int n)
{
    if (n <= 8)
        return 1;
    if (n <= 64)
        return int16_t(std::max(n / 16, 2));
    if (n <= 127)
        return int16_t(std::clamp(n % 16 == 0 ? n / 16 : n / 24, 2, 8));
    return int16_t(std::min(n / 32, 6));
}

bool CMenuBox::SetItemCount(int16_t count)
{
    try {
        m_items.assign(std::size_t(std::max<int16_t>(count, 0)), TMenuBoxItem{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (TMenuBoxItem& item : m_items)
        item.enabled = 1;
    m_itemCount = count;
    return true;
}

bool CMenuBox::IsItemEnabled(int16_t item)
{
    if (m_items.empty())
        return true;
    return item >= 0 && item < int16_t(m_items.size()) && m_items[std::size_t(item)].enabled;
}

void CMenuBox::GetItemText(int16_t item, std::string& text)
{
    text.clear();
    if (item >= 0 && item < int16_t(m_items.size()))
        text = m_items[std::size_t(item)].text;
}

void CMenuBox::SetItemText(int16_t item, const char* text)
{
    if (item < 0 || item >= int16_t(m_items.size()) || !text)
        return;
    char* target = m_items[std::size_t(item)].text;
    std::strncpy(target, text, sizeof m_items[0].text - 1);
    target[sizeof m_items[0].text - 1] = '\0';
}

int16_t CMenuBox::GetTextWidth(const std::string& text)
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return int16_t(text.size() * 6);
    artist->PushFont();
    artist->SetUIFont();
    const int width = artist->GetTextExtent(text.c_str()).cx;
    artist->PopFont();
    return int16_t(width);
}

void CMenuBox::MeasureItems()
{
    Prepare();
    m_prefixWidth = 0;
    m_columnWidth = 0;
    for (int16_t item = 0; item < m_itemCount; ++item) {
        std::string text;
        GetItemText(item, text);
        if (m_prefixLength > 0)
            m_prefixWidth =
                std::max(m_prefixWidth, GetTextWidth(text.substr(0, std::size_t(m_prefixLength))));
        m_columnWidth = std::max(m_columnWidth, GetTextWidth(text));
    }
    m_columnWidth = int16_t(m_columnWidth + (m_columnWidth == 0 || m_columns == 1 ? 4 : 10));
}

void CMenuBox::Layout(int workWidth, int workHeight)
{
    const int n = m_itemCount;
    m_columns = ColumnsFor(n);
    auto rowsFor = [n](int columns) { return int16_t(n / columns + (n % columns ? 1 : 0)); };
    m_rows = rowsFor(m_columns);
    m_rowHeight = int16_t(m_fontSize + 6);
    MeasureItems();
    m_boxWidth = int16_t(m_columns * m_columnWidth + (m_prefixLength > 0 ? 10 : 0));
    m_boxHeight = int16_t(m_rows * m_rowHeight);
    m_moreAbove = m_moreBelow = false;
    bool columnRemoved = false;
    while (m_boxWidth > workWidth && m_columns > 1) {
        --m_columns;
        m_rows = rowsFor(m_columns);
        m_boxWidth = int16_t(m_columns * m_columnWidth);
        m_boxHeight = int16_t(m_boxHeight - m_rowHeight);
        m_moreBelow = true;
        columnRemoved = true;
    }
    if (!columnRemoved && m_boxHeight >= workHeight &&
        (m_columns + 1) * m_columnWidth < workWidth) {
        ++m_columns;
        m_rows = rowsFor(m_columns);
        m_boxWidth = int16_t(m_columns * m_columnWidth);
        m_boxHeight = int16_t(m_rows * m_rowHeight);
    }
    while (m_boxHeight >= workHeight && m_boxHeight > m_rowHeight) {
        m_boxHeight = int16_t(m_boxHeight - m_rowHeight);
        m_moreBelow = true;
    }
    m_topRow = 0;
    m_moreAbove = false;
    m_upArrowInert = false;
    m_visibleRows = int16_t(m_boxHeight / std::max<int16_t>(m_rowHeight, 1));
    // A preselection deep in a scrolling list: show its region.
    if (m_preselected > 0 && m_moreBelow && m_rows > 0 && m_visibleRows > 1) {
        const int row = (m_preselected - 1) % m_rows;
        if (row >= m_visibleRows - 1) {
            m_upArrowInert = true;
            m_moreAbove = true;
            while (row - m_topRow >= m_visibleRows - 1)
                m_topRow = int16_t(m_topRow + m_visibleRows - 1);
            if (m_topRow + m_visibleRows >= m_rows) {
                m_topRow = int16_t(m_rows - m_visibleRows);
                m_moreBelow = false;
            }
        }
    }
}

std::string CMenuBox::FormatNumberedLabel(const std::string& label, int number, int width)
{
    std::string text = label;
    if (int(text.size()) > width - 6)
        text = text.substr(0, 24) + "...";
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%3d. ", std::clamp(number, 0, 999));
    return prefix + text;
}
