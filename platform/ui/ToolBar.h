#pragma once
// A tool bar of the main frame built from a tool-bar resource: a row of items, each a button
// (23 x 22 pixels for 16 x 15 images) with its command id or a separator (8 pixels unless given a
// width), inside the bar's borders. A button shows its image of the resource's bitmap, its tip
// (the second line of its command's string) and, under the pointer, its prompt on the status
// bar's message line; a click sends its command along the frame's route, which also keeps the
// button enabled or greyed at idle time. Subclasses may place windows of their own over the
// items (GetItemRect).
//
// A bar may wrap its buttons into rows (SetRows), and may keep the clicks for itself: its buttons
// then only show their pictures, checked and enabled states, and a press anywhere on the bar
// reaches the bar's own mouse handlers (ButtonsTakeClicks).
//
// What holds: item i's rectangle is fixed by the items before it and the left and top borders
// (in rows: by its row and column); the bar's drawing surface is exactly as large as its items
// and borders.
#include "platform/ui/ControlBar.h"

#include <vector>

class QAction;
class QString;
class QToolBar;
class QToolButton;

// Item style of SetButtonInfo.
constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;

class CToolBar : public CControlBar
{
public:
    static constexpr int kSeparatorWidth = 8;

    CToolBar();
    ~CToolBar() override;

    // Makes the bar (hidden until the frame docks or floats it) with the bar id.
    bool Create(CFrameWnd* frame, DWORD style, UINT id);
    // Takes the items and images of tool-bar resource resourceId; false when there is none.
    bool LoadToolBar(UINT resourceId);

    int GetCount() const { return int(m_items.size()); }
    UINT GetItemID(int index) const;
    // The item's rectangle in the bar's client coordinates (empty for a bad index).
    RECT GetItemRect(int index) const;
    // Makes item index a button or a separator (TBBS_SEPARATOR, of the width in pixels).
    void SetButtonInfo(int index, UINT id, UINT style, int width);
    void SetBorders(int left, int top, int right, int bottom);
    SIZE GetButtonSize() const { return m_buttonSize; }
    // Wraps the items into at least `rows` rows of equal length (a bar of buttons only); 1 puts
    // them back into one row.
    void SetRows(int rows);
    int GetRows() const;
    // A text shown on the button instead of its picture (empty: the picture again), shortened
    // with "..." to the button's width less 4 pixels, in a font of pixelSize (0: the bar's).
    void SetButtonText(int index, const QString& text, int pixelSize = 0);

    QToolBar* GetToolBar() const;
    QWidget* GetBarWidget() const override;
    // The action of button item index (null for a separator or a bad index): its enabled and
    // checked state are the button's.
    QAction* GetItemAction(int index) const;

protected:
    // Whether the frame keeps the buttons' states in step with the command route at idle time;
    // a bar that keeps its buttons' states itself (OnUpdateCmdUI) answers false. Asked when the
    // buttons are made.
    virtual bool ButtonStatesFromFrame() const { return true; }
    // Whether a click on a button sends its command along the route; a bar that answers false
    // gets every press itself (OnLButtonDown, OnLButtonDblClk) and its buttons send nothing.
    // Asked when the buttons are made.
    virtual bool ButtonsTakeClicks() const { return true; }

private:
    struct TItem
    {
        UINT id = 0;
        bool separator = false;
        int width = 0;
        QToolButton* button = nullptr;
    };
    // Places the items and sizes the surface.
    void Layout();
    void MakeButton(TItem& item, int imageIndex);

    std::vector<TItem> m_items;
    RECT m_borders{6, 2, 6, 2};
    SIZE m_buttonSize{23, 22};
    UINT m_resourceId = 0;
    int m_columns = 0; // buttons per row when wrapped, 0 for one row
    QToolBar* m_bar = nullptr;
};
