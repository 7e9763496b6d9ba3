#pragma once
// CPopup: a grid of cells (pictures of a bitmap strip, or short texts) shown at a screen point
// while the mouse button is held: the user slides onto a cell and releases to choose it. It never
// takes the keyboard focus; Track polls the pointer until the buttons are released. Subclasses
// change what a cell shows and which cells may be chosen. A tool-box popup may be dragged off
// as a floating palette (a tear-off): Track then answers false with tearOffPoint set.
//
// What holds: cell i lies at column i / rows, row i % rows (with rowMajor: column i % columns,
// row i / columns); the highlight is -1 or a cell that IsCellEnabled allowed (or the
// preselection); a popup with no cell shows nothing and chooses nothing.
#include "notation/FontSpec.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/DragFrame.h"
#include "platform/ui/Wnd.h"

#include <QPoint>

#include <cstdint>
#include <string>

class CPopup : public CWnd
{
public:
    static constexpr int kMargin = 5;           // pixels right and below the cells
    static constexpr int kScreenInset = 2;      // pixels kept free at the screen's edges
    static constexpr int kTearOffDistance = 24; // pixels beyond the popup's corner

    CPopup();
    ~CPopup() override;

    // Sets the geometry and makes the (hidden) window; false without cells.
    bool Create(int16_t rows, int16_t cellCount, int16_t cellWidth, int16_t cellHeight,
                int32_t bitmapId, int16_t imageWidth);
    void SetRowMajor(bool on) { m_rowMajor = on; }
    void SetRaisedCells(bool on) { m_raisedCells = on; }
    void SetTearOff(bool on) { m_tearOff = on; }
    void SetCellFont(const TFontSpec& spec) { m_font = spec; }
    // Sizes the window, keeps it on the screen and shows it at the screen point without taking
    // the focus.
    void Place(int x, int y);
    void DrawAllCells();
    void DrawCellState(int16_t cell);
    int16_t HitCell(int x, int y);
    // Shows the popup with the cell preselected and tracks the pointer until the buttons are
    // released; true with the chosen cell in `cell`.
    bool Track(int x, int y, int16_t& cell);

    virtual void DrawCell(int16_t cell, const RECT& rect);
    virtual int16_t GetImageIndex(int16_t cell) { return cell; }
    virtual void GetCellText(int16_t cell, std::string& text) { text.clear(); }
    virtual void GetCellRect(int16_t cell, RECT& rect);
    // Called when the highlight moves onto a cell; anything but -1 ends tracking with that cell.
    virtual int OnHover(int16_t cell) { return -1; }
    virtual bool IsCellEnabled(int16_t cell) { return true; }

    int16_t GetRows() const { return m_rows; }
    int16_t GetColumns() const { return m_columns; }
    int16_t GetCellCount() const { return m_cellCount; }
    int16_t GetCellWidth() const { return m_cellWidth; }
    int16_t GetHighlighted() const { return m_highlighted; }
    QPoint GetTearOffPoint() const { return m_tearOffPoint; }
    // The tear-off outline while the pointer drags it (screen coordinates).
    bool IsTearOffShown() const { return m_outline.IsShown(); }
    QRect GetTearOffOutline() const { return m_outline.GetRect(); }

protected:
    bool m_tearOff = false;
    bool m_rowMajor = false;
    bool m_raisedCells = false;
    int32_t m_bitmapId = 0;
    int16_t m_imageWidth = 16;
    int16_t m_cellWidth = 0;
    int16_t m_cellHeight = 0;
    int16_t m_rows = 0;
    int16_t m_columns = 0;
    int16_t m_cellCount = 0;
    TFontSpec m_font{};
    int16_t m_highlighted = -1;
    QPoint m_tearOffPoint;
    CDragFrame m_outline;
    QPoint m_outlinePoint{-32768, -32768}; // where the outline was last placed
};

// The number picker for first..last (with withNone a first cell "-"); `index` is relative to
// first, -1 none. False, with index unchanged, when nothing was chosen or there is no number.
bool PickNumber(int x, int y, int16_t first, int16_t last, int16_t& index, bool withNone);
// The clef picker: `clef` is a clef number; percussion and tablature clefs only with allowAll.
bool RunClefMenu(int x, int y, int16_t& clef, bool allowAll);
// The quantize-value picker: `value` is a note-value index 2..7 or -1.
bool RunQuantizeMenu(int x, int y, int16_t& value);
// The wavy-line variant picker at the pointer: `cell` is 0..6.
bool PickBitmapCell(int16_t& cell);
