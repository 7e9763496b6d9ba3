#pragma once
// CControllerView: the controller lane of the graphic window (row 2, column 1), under the piano
// roll and in its time columns. It shows one kind of performance value of the document's current
// track over time - note velocities, the pitch wheel, channel aftertouch, one controller, or the
// tempo of the bars as a step line - as vertical value bars, and lets the user draw, erase, select
// and line-edit them with the current lane tool (CValueTool). It also owns the handlers of the
// frame's four tool-bar boxes: event type (6021), controller (6022), track (6023) and grid size
// (6024); the frame routes their notifications and Enter/Esc (1, 2) here first.
//
// Mappings: a time t is at x = TicksToPixels(t - leftTick) (the ruler's scale); a value v at
// y = ValueToPixels(topValue - v), with 128 values a pixel on the wheel lane and 1 on the others.
//
// What holds: 0 <= topValue <= GetMaxValue() once a document is shown; the event type is 0-4 and
// the controller 0-127; the lane owns exactly one tool after OnInitialUpdate.
#include "editing/LaneValues.h"
#include "platform/gdi/GdiTypes.h"
#include "resources/CommandIds.h"
#include "shell/graphic/SplitterView.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CArtist;
class CBarItem;
class CComboBox;
class CControllerLabelView;
class CNameList;
class CTimeRulerView;
class CTrkBar;
class CValueTool;

class CControllerView : public CSplitterView
{
public:
    static constexpr UINT kBoxEventType = 6021;
    static constexpr UINT kBoxController = 6022;
    static constexpr UINT kBoxTrack = 6023;
    static constexpr UINT kBoxGridSize = 6024;
    static constexpr int kFirstTypeString = 6025;  // "Velocity" ... "Tempo"
    static constexpr int kLaneScrollBarId = 59922; // the row's vertical bar
    static constexpr int32_t kQuarterTicks = 480;
    static constexpr int32_t kLookbackTicks = 3840;
    static constexpr int kWheelValueScale = 128; // values a pixel
    static constexpr int kTempoLineStep = 10;    // quarter notes a minute a scroll line
    // Grid sizes of box 6024: the string of each text and its ticks.
    struct TGridSize
    {
        int stringId;
        int32_t ticks;
    };
    static constexpr std::array<TGridSize, 11> kGridSizes{{{3410, 1920},
                                                           {3411, 960},
                                                           {3412, 640},
                                                           {3413, 480},
                                                           {3414, 320},
                                                           {3415, 240},
                                                           {3416, 160},
                                                           {3417, 120},
                                                           {3418, 80},
                                                           {3419, 60},
                                                           {3420, 40}}};

    CControllerView();
    ~CControllerView() override;

    // ---- the frame's calls
    // Takes the ruler and the value scale of the frame when it did not have them yet.
    void RefreshCache();
    // Places the lane's own controls after a layout of the frame's splitter: it has none of its
    // own (the boxes belong to the frame's tool bar).
    void PlaceControls() {}
    // The tool of the frame's command (33192 select, 33193 draw, 33194 line, 33195 erase,
    // 33196 scrub); another number is ignored.
    void SetTool(int toolCommand);
    int GetToolCommand() const { return m_toolCommand; }
    CValueTool* GetTool() const { return m_tool.get(); }
    void SetToolSelect();
    void SetToolDraw();
    void SetToolLine();
    void SetToolErase();
    void SetToolScrub();
    bool OnCmdMsg(UINT id, int code, CCmdUI* cmdUI) override;

    // ---- view
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint) override;
    bool OnEraseBkgnd(CDC* dc) override;
    void OnDraw(CDC* dc) override;
    void OnSize(int cx, int cy) override;
    bool OnScroll(UINT scrollCode, int pos, bool doScroll) override;
    void OnLButtonDown(UINT flags, QPoint point) override;
    void OnLButtonDblClk(UINT flags, QPoint point) override;
    void OnMouseMove(UINT flags, QPoint point) override;
    void OnLButtonUp(UINT flags, QPoint point) override;
    void OnTimer(int id) override;
    void OnKeyDown(UINT vk, UINT flags) override;
    // The tool's cancel, then the focus goes to the graphic window.
    void OnCancelMode();
    // The capture taken for a drag went to another window: the drag ends as with Escape.
    void OnCaptureChanged() override;

    // ---- mappings (divisions truncate toward zero)
    int TicksToPixels(int32_t ticks) const;
    int32_t PixelsToTicks(int pixels) const;
    int ValueToPixels(int value) const { return value / m_valueScale; }
    int PixelsToValue(int pixels) const { return pixels * m_valueScale; }
    int GetMaxValue() const { return CLaneValues::MaxValueOf(m_eventType); }
    bool IsTempoLane() const { return m_eventType == CLaneValues::kTempo; }
    // topValue - PixelsToValue(y), within 0..GetMaxValue().
    int YToValue(int y) const;

    // ---- state
    int GetEventType() const { return m_eventType; }
    // type 0-4: the controller goes back to 0, the scale and the range follow the type and the
    // lane (and its value scale) is scrolled to the top of the range.
    void SetEventType(int type);
    int GetController() const { return m_controller; }
    void SetController(int controller) { m_controller = controller; }
    int GetTopValue() const { return m_topValue; }
    int32_t GetLeftTick() const { return m_leftTick; }
    int32_t GetCursorTick() const { return m_cursorTick; }
    int GetValueScale() const { return m_valueScale; }
    int GetClientWidth() const { return m_clientRect.width(); }
    int GetClientHeight() const { return m_clientRect.height(); }
    CControllerLabelView* GetLabelView() const { return m_labelView; }
    // The document's current track (0 without a document).
    int16_t GetTrackIndex() const;
    CLaneValues GetLane() const { return CLaneValues(m_eventType, m_controller); }
    bool IsShownEvent(const CBarItem& item) const { return GetLane().IsShownEvent(item); }
    bool GetEventValue(const CBarItem& item, int head, int& value) const
    {
        return GetLane().GetEventValue(item, head, value);
    }

    // ---- values on the screen
    // The rectangle of the value bar of an item's head (pitch-bend bars from the centre line),
    // or one value step high with thin; empty for an item that gives no value.
    QRect GetValueRect(CBarItem& item, int head, int32_t barStart, bool thin) const;
    void InvalidateValue(CBarItem& item, int head, int32_t barStart);
    // The value under the point (not on the tempo lane): its time, track-bar, item and head;
    // false with time = the point's time and the others none when there is none.
    bool HitTestValue(QPoint point, int32_t& time, CTrkBar*& trkBar, CBarItem*& item,
                      int& head) const;
    // The corner read-out "bar:beat:tick\nvalue" (the wheel's value shown less 8191); nothing
    // when the time and the shown value are those shown last.
    void FormatValueTip(int32_t time, int value);
    const std::string& GetLastTip() const { return m_lastTip; }
    // Draws or removes (drawn twice) the inverted cursor line at the time.
    void DrawCursorLine(CDC* dc, int32_t time);
    void MoveCursorLine(int32_t time);
    // Drawing outside a paint: the function draws through the current artist on the pane's
    // backing image, which is then shown. While the mouse is held the pane is not redrawn under
    // such feedback.
    void DrawFeedback(const std::function<void(CArtist&)>& draw);
    // The top value after the vertical scroll code (SB_*; pos for the thumb) from top on a pane
    // of the height: lines of 1 (10 on the tempo lane), pages of the height, the top at the
    // range's maximum and the bottom at a page + 1. The value scale scrolls by the same rule.
    int ScrolledTopValue(int code, int pos, int top, int height) const;
    // One line of scrolling through the splitter (so that the value scale or the column follow):
    // horizontally left or right, else up or down. True when the lane scrolled.
    bool ScrollLine(bool horizontal, bool backward);
    // After a tool changed the score: the lane and the piano roll are redrawn.
    void AfterEdit();

    // ---- the boxes (the frame's tool-bar combo boxes; none until the frame connects them)
    void SetBoxes(CComboBox* eventType, CComboBox* controller, CComboBox* track, CComboBox* grid);
    CComboBox* GetEventTypeBox() const { return m_typeBox; }
    CComboBox* GetControllerBox() const { return m_controllerBox; }
    CComboBox* GetTrackBox() const { return m_trackBox; }
    CComboBox* GetGridBox() const { return m_gridBox; }
    void FillEventTypeCombo();
    void FillControllerCombo();
    void FillGridCombo();
    void FillTrackCombo();
    void OnEventTypeChange();
    void OnControllerChange();
    void OnTrackChange();
    void OnGridChange();
    void OnOK();
    void OnCancel();
    // The text typed into the controller box: a controller name of the instrument (letter case
    // ignored) or a number in range; anything else leaves the controller as it is.
    void ApplyControllerText(const std::string& text);
    // The controller's name in the instrument's list when it has one of its own, else its number.
    std::string GetControllerText() const;
    // The controller names of the instrument on the current track's voice 0 (control lane only).
    CNameList* GetControllerList() const;
    // The value that, as the top value, puts the tempo at the left edge in the lane's middle.
    int TempoCentreValue() const;
    // The controller box's edit text. An editable box is read when Enter applies it and shows
    // the text the lane sets.
    void SetControllerEditText(const std::string& text)
    {
        m_controllerText = text;
        ShowControllerText();
    }
    const std::string& GetControllerEditText() const { return m_controllerText; }

protected:
    void OnPaint(QPainter& painter) override;

private:
    void DrawValueBar(CArtist& artist, int32_t time, int y1, int y2, bool selected) const;
    void DrawTempoLine(CArtist& artist, const RECT& clip);
    void DrawTimeGrid(CArtist& artist, const RECT& clip, int32_t startTick);
    bool ScrollHorizontally(int code, int pos, bool doScroll);
    void UpdateVScrollBar();
    void SetHScrollPosition();
    void OnBoxNotify(UINT id, unsigned code);
    void ShowControllerText();
    void ReadControllerText();
    void ReplaceTool(std::unique_ptr<CValueTool> tool, int command);

    CControllerLabelView* m_labelView = nullptr; // not owned
    CTimeRulerView* m_ruler = nullptr;           // not owned
    int32_t m_cursorTick = 0;                    // ticks
    int32_t m_leftTick = 0;                      // ticks
    int m_eventType = CLaneValues::kVelocity;
    int m_controller = 0;
    int m_topValue = 127;
    QRect m_clientRect;
    int m_valueScale = 1; // values a pixel
    std::unique_ptr<CValueTool> m_tool;
    int m_toolCommand = 33193;
    int32_t m_tipTime = INT32_MIN; // the read-out shown last
    int m_tipValue = INT32_MIN;
    std::string m_lastTip;
    bool m_repaint = false; // a full redraw is due even while the mouse is held
    CComboBox* m_typeBox = nullptr;
    CComboBox* m_controllerBox = nullptr;
    CComboBox* m_trackBox = nullptr;
    CComboBox* m_gridBox = nullptr;
    std::string m_controllerText; // the controller box's edit text
};
