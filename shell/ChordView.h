#pragma once
// CChordView: the chord palette's grid of cells below its header: the chord library's suffixes
// that are not inverted chords (80 x 30 pixels a cell), or in guitar-frame mode the guitar
// library's frames of the chosen root, suffix, bass and tuning (50 x 50), row after row, with a
// vertical scroll bar. A click makes a cell current; the current cell is highlighted.
//
// What holds: the current cell is 0 or below the count; cell k lies in column k mod columns and
// row k / columns.
#include "shell/panes/Pane.h"

#include <cstdint>
#include <vector>

class CChordWnd;
class QScrollBar;

class CChordView : public CPane
{
public:
    bool Create(CChordWnd* palette, const QRect& rect);
    using CPane::Create;

    // Cell sizes, columns and rows for the client width and the count; repaints.
    void Relayout();
    int GetCount() const;
    int GetCurrent() const { return m_current; }
    // Makes the cell current (below the count); with scroll its row is scrolled into view.
    void Select(int cell, bool scroll);
    // The library index of a cell (the chord library's, or in guitar-frame mode the guitar
    // library's); -1 outside.
    int GetLibraryIndex(int cell) const;
    uint16_t GetCurrentChordType() const;
    QRect GetCellRect(int cell) const;
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    int GetCellWidth() const { return m_cellWidth; }
    int GetCellHeight() const { return m_cellHeight; }
    int GetScrollTop() const { return m_top; }
    void SetCurrentCell(int cell) { m_current = cell; }

    void Draw(const RECT& updateRect) override;
    void OnClick(int x, int y, UINT flags) override;
    void OnSize(int cx, int cy) override;

private:
    std::vector<int> CollectFrames() const;
    void ScrollTo(int top);

    CChordWnd* m_palette = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    int m_cellWidth = 80;  // pixels
    int m_cellHeight = 30; // pixels
    int m_columns = 1;
    int m_rows = 1;
    int m_current = 0;
    int m_top = 0; // pixels scrolled
};
