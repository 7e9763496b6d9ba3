#pragma once
// CFloatWnd: the base of the resizable floating tool windows (chord palette, track window): a bar
// of the main frame that floats in a window of its own with a title, holds one child view that
// fills it, keeps its size within limits (at least 100 x 100 pixels, at most the screen's), hides
// when closed, and passes typed keys to the active number field or to its own OnKey. Docked, it
// shows a gripper with its title above the view; its floating size is kept in the settings by
// SaveState and LoadState.
//
// What holds: the window is never destroyed by its close box, only hidden; it starts floating and
// hidden, and docking is off.
#include "platform/ui/ControlBar.h"

#include <QRect>

#include <string>

class CFloatWnd : public CControlBar
{
public:
    static constexpr int kMinimumSize = 100;    // pixels
    static constexpr int kScreenAllowance = 24; // pixels kept free below a window at full height

    CFloatWnd();
    ~CFloatWnd() override;

    // Makes the window in the application's main frame, titled with string titleId, floating at
    // the rectangle's corner with its size, hidden. False when it cannot be made.
    virtual bool Create(int titleId, const QRect& rect);
    bool Create(CFrameWnd* frame, int titleId, const QRect& rect);
    virtual CWnd* CreateView() { return nullptr; }
    virtual void Hide();
    virtual void Show();
    virtual bool IsVisible() const;
    // A typed character or key code that no number field took.
    virtual void OnKey(UINT code, UINT flags) {}
    virtual void OnMouseMoveHook(int x, int y, UINT flags) {}
    // Minimum left, top; maximum right, bottom (pixels).
    virtual void SetTrackLimits();
    virtual void SizeView(int cx, int cy);

    // The floating size, kept under the key keyPath + "-SCBar-" + the bar's id (values
    // "sizeFloatCX" and "sizeFloatCY"). LoadState ignores a missing or unusable size and keeps
    // the one it reads within the track limits.
    void SaveState(const std::string& keyPath) const;
    void LoadState(const std::string& keyPath);
    std::string GetStateKey(const std::string& keyPath) const;

    bool HasGripper() const { return m_gripper != nullptr; }
    bool IsGripperShown() const;
    QRect GetTrackLimits() const { return m_trackLimits; }
    CWnd* GetChildView() const { return m_childView; }
    QWidget* GetBarWidget() const override;

    void OnChar(UINT ch, UINT flags) override;
    void OnKeyDown(UINT vk, UINT flags) override;

protected:
    void OnSize(int cx, int cy) override;
    void OnMouseMove(UINT flags, QPoint point) override;

    CWnd* m_childView = nullptr;
    QRect m_trackLimits; // x, y: least width and height; right, bottom: largest

private:
    void UpdateGripper();

    QWidget* m_holder = nullptr;
    QWidget* m_gripper = nullptr;
    QObject* m_closeFilter = nullptr;
};
