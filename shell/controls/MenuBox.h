#pragma once
// CMenuBox: a pop-up list of text items laid out in columns, for the long choice lists (ports,
// programs, controller and instrument names, fonts), shown at a screen point while the mouse
// button is held: the user slides onto an item and releases to choose it. It never takes the
// keyboard focus; Track polls the pointer until the buttons are released. A list too tall for the
// screen keeps fewer rows and scrolls: its first and last visible rows then show arrows, and the
// pointer held on an arrow scrolls the list row by row.
//
// What holds: item i lies in column i / rows, row i % rows; columns × rows >= the item count; the
// current item is -1 or an enabled item (or the preselection) on a visible row that is no arrow.
// A box is run once: construct, fill, Run, read the chosen item, destroy.
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Wnd.h"

#include <QPoint>

#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct TMenuBoxItem
{
    uint8_t enabled; // 1: can be highlighted and chosen
    uint8_t tag;     // free for the caller (a channel, say)
    int32_t data;    // free for the caller (a port, a program, a pitch)
    char text[64];   // at most 63 characters and a terminator
};
#pragma pack(pop)
static_assert(sizeof(TMenuBoxItem) == 70);

class CMenuBox : public CWnd
{
public:
    static constexpr int kMargin = 5;          // pixels right of and below the list
    static constexpr int kScreenInset = 2;     // pixels kept free at the screen's edges
    static constexpr int kArrowStrip = 107;    // tool images: 0 the down arrow, 1 the up arrow
    static constexpr int kBaselineOffset = 11; // pixels from a row's top to its text's baseline
    static constexpr int kAccidentalGap = 4;   // pixels a '#' or 'b' of a note name leaves
    static constexpr int kAccidentalPoints = 12;

    CMenuBox();
    ~CMenuBox() override;

    virtual void Prepare() {}
    // Chooses columns, rows, sizes and the scroll position for the screen below the caption.
    virtual void Layout();
    virtual bool SetItemCount(int16_t count);
    virtual void MeasureItems();
    virtual int16_t GetTextWidth(const std::string& text);
    virtual bool IsItemEnabled(int16_t item);
    virtual void GetItemText(int16_t item, std::string& text);
    virtual void GetItemRect(int16_t item, RECT& rect);
    virtual void SetItemText(int16_t item, const char* text);
    virtual void DrawItems();
    virtual void DrawItemText(int x, int y, int16_t item);
    virtual void HighlightItem(int16_t item, bool on);
    virtual void DrawRow(int16_t row);
    // Shows the box at the screen point with `item` preselected and tracks the pointer; true with
    // the chosen item stored in `item`.
    virtual bool Run(int x, int y, int16_t& item);
    // Maps a client point to an item, moves the highlight and scrolls at the arrows.
    virtual void HitItem(int x, int y, int16_t& item);
    // The pointer loop: the chosen item or -1.
    virtual int16_t Track(int x, int y, int16_t item);

    // Layout for a screen area (screen coordinates, below the caption).
    void LayoutInScreen(const RECT& screen);
    // The item record (tag and data are the caller's), null outside the list.
    TMenuBoxItem* GetItem(int16_t item);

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
    bool m_noteNames = false;
    int16_t m_preselected = -1;
    int16_t m_listMode = 0; // 1: the texts are note names
    int16_t m_prefixLength = 0;
    int16_t m_itemCount = 0;
    int16_t m_fontSize = 9; // points: the row height is this + 6
    RECT m_workArea{};
    QPoint m_deadZonePoint;

protected:
    // The box's window (hidden), made by Run.
    bool CreateBox();
    // Draws the note name's characters one by one from x (rightwards, or leftwards from x when
    // `leftwards`), with a gap for every '#' or 'b' and the music-font accidental in the last.
    void DrawNoteName(const std::string& text, int x, int top, bool leftwards);
    // The whole window's width (the list and its margin).
    int GetWindowWidth() const;
    // One step of the scroll at an arrow: up or down by one row.
    void ScrollStep(bool up, int16_t& item);

    std::vector<TMenuBoxItem> m_items;
};
