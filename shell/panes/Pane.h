#pragma once
// CPane: the base of the program's small surfaces that draw themselves (page panes, rulers and
// their corner, number panes, command buttons): a light child window that remembers its bounds
// and alignment codes, paints through Draw inside a drawing context, tells single from double
// clicks (gClickState) and runs a drag loop that drives a mouse task while the button is held.
//
// What holds: a pane paints what was invalidated (InvalidateRect) in its next paint and nothing
// else; drawing done outside a paint (a drawing context on GetDC) stays until the area is
// invalidated, so inverting feedback drawn twice leaves the pane as it was.
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"

#include <QRegion>

#include <cstdint>

class CDC;
class IPaneDragTask;

// Alignment codes of CPane::Realign.
constexpr int16_t kAlignStart = 0;   // left (top)
constexpr int16_t kAlignEnd = 1;     // right (bottom)
constexpr int16_t kAlignStay = 2;    // unchanged
constexpr int16_t kAlignStretch = 3; // grows by the delta

class CPane : public CWnd
{
public:
    CPane();
    ~CPane() override;

    // Creates the visible child window at rect in parent (its client coordinates), enabled.
    virtual bool Create(CWnd* parent, void* owner, const QRect& rect, int16_t hAlign,
                        int16_t vAlign);

    // ---- the pane's operations
    // Paints the pane's part within updateRect (client coordinates); the base draws nothing.
    virtual void Draw(const RECT& updateRect);
    // A left click or double click (gClickState tells which); the base does nothing.
    virtual void OnClick(int x, int y, UINT flags);
    virtual void OnRightClick(int x, int y, UINT flags);
    // A typed key; the base does nothing.
    virtual void OnKey(int code, UINT flags);
    virtual void OnMouseMove(int x, int y, UINT flags);
    using CWnd::OnMouseMove;
    virtual void MoveTo(int x, int y, bool redraw);
    virtual void SetBounds(int x, int y, int width, int height);
    virtual void Offset(const RECT& delta, bool update);
    virtual void FitToParent(bool horizontal, bool vertical);
    virtual void Realign(const RECT& delta);

    void Enable(bool on);
    bool IsEnabled() const { return m_enabled != 0; }
    bool IsVisible() const { return IsWindowVisible(); }
    // The client rectangle (at the origin).
    RECT GetClientArea() const;
    RECT GetLocalRect() const;
    POINT MapPoint(POINT point) const { return point; }
    void* GetOwner() const { return m_owner; }
    CWnd* GetParentWnd() const { return m_parent; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    int16_t GetWidth() const { return m_width; }
    int16_t GetHeight() const { return m_height; }

    // Drives task while a mouse button is held: the press at start, every pass with the pointer
    // moved into limit, then the release. An exception of the task is passed on.
    void RunDrag(IPaneDragTask& task, POINT start, const RECT& limit);

    // Adds rect (client coordinates; null: the whole pane) to what the next paint draws, with the
    // background erased first when erase is set.
    void InvalidateRect(const RECT* rect, bool erase);
    // Paints what is invalid now.
    void UpdateNow();
    // A device context on the pane (its backing image); what it draws shows at the next paint.
    std::unique_ptr<CDC> GetClientDC();
    // Shows what was drawn outside a paint.
    void ShowDrawing();

    // The panes among the windows of a parent: every pane window has this text.
    static constexpr const char* kWindowText = "Pane";
    static bool IsPaneWidget(const QWidget* widget);
    static CPane* FromWidget(const QWidget* widget);

protected:
    // Fills rect with the device context's background colour (the pane's erase).
    virtual void EraseBackground(CDC& dc, const RECT& rect);
    // Called at the start of a paint, with an unclipped drawing context on the pane.
    virtual void OnBeginPaint() {}

    void OnPaint(QPainter& painter) override;
    void OnSize(int cx, int cy) override;
    void OnLButtonDown(UINT flags, QPoint point) override;
    void OnLButtonDblClk(UINT flags, QPoint point) override;
    void OnRButtonDown(UINT flags, QPoint point) override;
    void OnMouseMove(UINT flags, QPoint point) override;
    void OnChar(UINT ch, UINT flags) override;

    int32_t m_x = 0;
    int32_t m_y = 0;
    int16_t m_width = 0;
    int16_t m_height = 0;
    int16_t m_hAlign = kAlignStay;
    int16_t m_vAlign = kAlignStay;
    RECT m_parentRect{};
    uint8_t m_enabled = 0;
    void* m_owner = nullptr;
    CWnd* m_parent = nullptr;

private:
    // The click handlers' common frame: modifiers sampled, an active number field closed, a
    // drawing context on the pane, the click state set.
    void RunClick(int16_t clickState, bool capture, bool right, QPoint point, UINT flags);
    // The panes after this one among the parent's children.
    void RealignFollowing(const RECT& delta);

    QRegion m_invalid;
    bool m_erase = false;
    bool m_dragging = false; // RunDrag's loop follows the pointer itself
};
