#pragma once
// CSplitterWndEx: the piano-roll window's splitter. Beside the static splitter it has a layout
// hook through which the owning frame takes part in every layout pass (placing the scroll bars
// and the controls it keeps beside them) and chooses the scroll bars' sizes; DoScroll, which
// scrolls a pane and keeps the other panes of its row and column in step; and a few locks: the
// divider below the first row and the first meeting of dividers cannot be dragged, and the mouse
// wheel does nothing over the splitter itself (the panes scroll with it on their own).
//
// What holds: the scroll bars are never thinner than the system's; without a hook the splitter
// lays out as the plain one does.
#include "platform/ui/SplitterWnd.h"

class CSplitterWndEx : public CSplitterWnd
{
public:
    // What the owning frame does in the splitter's layout.
    class IRecalcLayoutHook
    {
    public:
        virtual ~IRecalcLayoutHook() = default;
        // After the splitter placed its panes: the owner moves its scroll bars and companions.
        virtual void OnRecalcLayout(CSplitterWndEx* splitter) = 0;
        // The sizes in pixels the owner wants for the horizontal and vertical scroll bars.
        virtual int GetScrollBarHeight() { return kDefaultBarSize; }
        virtual int GetScrollBarWidth() { return kDefaultBarSize; }
    };
    static constexpr int kDefaultBarSize = 18; // pixels
    static constexpr int kNoScroll = -1;

    explicit CSplitterWndEx(IRecalcLayoutHook* hook = nullptr) : m_hook(hook) {}

    // The larger of the hook's size (0 without a hook) and the system's.
    int GetScrollBarWidth() const;
    int GetScrollBarHeight() const;
    // Shows or hides every shared scroll bar there is.
    void ShowScrollBars(bool show);
    // Scrolls pane with the horizontal and vertical scroll codes (kNoScroll: not that way) and
    // the thumb position, then every other pane of its row the same way vertically and every
    // other pane of its column horizontally, each from the same bar position. False when the pane
    // is not one of this splitter's or nothing scrolled.
    bool DoScroll(CWnd* pane, int horzCode, int vertCode, int pos, bool doScroll);

    void RecalcLayout() override;
    int HitTest(QPoint point) const override;
    void GetInsideRect(QRect& rect) const override;
    void DrawAllSplitBars(CDC* dc, int insideWidth, int insideHeight) override;
    // The box where the vertical and horizontal bars meet (client coordinates); empty unless the
    // splitter has both.
    QRect GetCornerBox() const;

protected:
    bool HandleWidgetEvent(QWidget* widget, QEvent* event) override;
    int VertBarWidth() const override { return GetScrollBarWidth(); }
    int HorzBarHeight() const override { return GetScrollBarHeight(); }

private:
    IRecalcLayoutHook* m_hook = nullptr; // not owned
};
