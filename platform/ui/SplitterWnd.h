#pragma once
// CSplitterWnd: a static splitter. Its window is divided into a fixed grid of rows and columns of
// panes (at most 16 each) with dividers between them that the user drags to share the room out
// again. A splitter made with scroll bars has one shared horizontal bar under each column (child
// id 59904 + column) and one shared vertical bar right of each row (59920 + row); the panes of a
// column scroll together horizontally through its bar, those of a row vertically through its bar.
//
// Layout: every row and column but the last gets its ideal size (none when the ideal is below its
// minimum, or when no room is left); the last takes what remains of the inside rectangle (the
// client area less the border and the scroll bars).
//
// Hit codes (HitTest): 0 nothing; 101 + r the divider below row r; 201 + c the divider right of
// column c; 301 + 15 r + c where those two meet.
//
// What holds: a pane is in exactly one cell; a cell's pane id is 59648 + 16 row + column.
#include "platform/ui/Wnd.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class CDC;
class QScrollBar;

class CSplitterWnd : public CWnd
{
public:
    static constexpr int kMaxRowsCols = 16;
    static constexpr int kNoHit = 0;
    static constexpr int kRowDivider1 = 101;
    static constexpr int kColumnDivider1 = 201;
    static constexpr int kIntersection1 = 301;
    static constexpr int kLastHit = 525;
    static constexpr UINT kFirstPaneId = 59648;
    static constexpr UINT kFirstHorzBarId = 59904; // + column
    static constexpr UINT kFirstVertBarId = 59920; // + row
    // Style bits of CreateStatic: shared scroll bars under the columns, right of the rows.
    static constexpr DWORD kHorzScroll = 0x00100000;
    static constexpr DWORD kVertScroll = 0x00200000;
    static constexpr int kDividerGap = 7; // pixels between two panes
    static constexpr int kBorder = 2;     // pixels around the panes

    // One row's or column's sizes in pixels.
    struct TRowColInfo
    {
        int minimum = 0;
        int ideal = 0;
        int current = 0;
    };

    CSplitterWnd();
    ~CSplitterWnd() override;

    // Makes the splitter window in parent at rect with rows x cols cells (1..16 each); style may
    // ask for the shared scroll bars. False for other counts or a second call.
    bool CreateStatic(CWnd* parent, int rows, int cols, DWORD style, const QRect& rect);
    // Puts pane into cell (row, col) with its ideal width and height: its window becomes a child
    // of the splitter (a plain child window is made when it has none). False for a cell outside
    // the grid or one that holds a pane already.
    bool CreateView(int row, int col, CWnd* pane, QSize size);

    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_cols; }
    // The pane of the cell, or null.
    CWnd* GetPane(int row, int col) const;
    UINT IdFromRowCol(int row, int col) const { return kFirstPaneId + 16 * row + col; }
    // Whether pane stands in one of this splitter's cells, and which.
    bool IsChildPane(const CWnd* pane, int* row = nullptr, int* col = nullptr) const;

    // Sizes in pixels; call RecalcLayout to apply.
    void SetRowInfo(int row, int ideal, int minimum);
    void SetColumnInfo(int col, int ideal, int minimum);
    // The current size (after the last layout) and the minimum.
    void GetRowInfo(int row, int& current, int& minimum) const;
    void GetColumnInfo(int col, int& current, int& minimum) const;
    // The ideal size (as set, or as dragged).
    int GetRowIdeal(int row) const;
    int GetColumnIdeal(int col) const;

    DWORD GetScrollStyle() const { return m_scrollStyle; }
    // A shared scroll bar by its child id (59904 + column, 59920 + row), or null.
    QScrollBar* GetScrollBar(UINT id) const;
    // Where the cell's pane stands (splitter client coordinates) after the last layout.
    QRect GetCellRect(int row, int col) const;

    // Places the panes and the scroll bars in the client area and redraws the dividers.
    virtual void RecalcLayout();
    virtual int HitTest(QPoint point) const;
    // The client area less the border and the room of the scroll bars.
    virtual void GetInsideRect(QRect& rect) const;
    // Draws the dividers and the panes' borders on dc; without dc the splitter is invalidated.
    virtual void DrawAllSplitBars(CDC* dc, int insideWidth, int insideHeight);

    // A divider drag in progress: its hit code, else 0.
    int GetTrackingHit() const { return m_trackHit; }

    void OnLButtonDown(UINT flags, QPoint point) override;
    void OnLButtonUp(UINT flags, QPoint point) override;
    void OnMouseMove(UINT flags, QPoint point) override;

protected:
    void OnPaint(QPainter& painter) override;
    void OnSize(int cx, int cy) override;

    // The dividers and pane borders; the last column's border reaches extraWidth into the
    // vertical scroll bars' room and the last row's extraHeight into the horizontal ones'.
    void DrawSplitBars(CDC* dc, int insideWidth, int insideHeight, int extraWidth, int extraHeight);
    // The room the scroll bars are given by the layout.
    virtual int VertBarWidth() const;
    virtual int HorzBarHeight() const;

    std::vector<TRowColInfo> m_rowInfo;
    std::vector<TRowColInfo> m_colInfo;
    int m_rows = 0;
    int m_cols = 0;
    DWORD m_scrollStyle = 0;

private:
    // Left (top) edge of a column (row) after the last layout.
    int ColumnLeft(int col) const;
    int RowTop(int row) const;
    void EndTracking(QPoint point);

    std::vector<CWnd*> m_panes; // row by row
    std::vector<QScrollBar*> m_horzBars;
    std::vector<QScrollBar*> m_vertBars;
    QRect m_inside;
    int m_trackHit = kNoHit;
    QPoint m_trackOffset; // the pointer from the divider's top left edge when it was taken
};
