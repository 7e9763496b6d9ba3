#pragma once
// CPianoRollViewFrame: the graphic window, an MDI child holding the tool bar and a static
// splitter of three rows by two columns: the corner read-out and the time ruler, the keyboard
// strip and the piano roll, the value scale and the controller lane. It keeps the vertical
// scale of the note rows (2 gives one line unit a row, 12 a sixth of it), the four zoom buttons
// beside the scroll bars, and routes the commands of its tool bar and boxes to the panes that
// own them. The three 8-point fonts and the character and line units are made on the first
// frame's creation and kept for the run.
//
// What holds: the vertical scale is one of 2, 3, 4, 6, 8, 12; a change of the window's height
// goes to the piano-roll row alone.
#include "platform/ui/MDIChildWnd.h"
#include "resources/CommandIds.h"
#include "shell/SplitterWndEx.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAction;

class CChkBit;
class CComboBox;
class CControllerLabelView;
class CControllerView;
class CDocument;
class CEmptyPaneView;
class CFont;
class CGraphicWndMgr;
class CMDIFrameWnd;
class CPianoRollLabelView;
class CPianoRollView;
class CSplitterView;
class CTimeRulerView;
class CZinDoc;

class CPianoRollViewFrame : public CMDIChildWnd, public CSplitterWndEx::IRecalcLayoutHook
{
public:
    static constexpr int kRows = 3;
    static constexpr int kColumns = 2;
    static constexpr int kRulerRow = 0;
    static constexpr int kRollRow = 1;
    static constexpr int kLaneRow = 2;
    static constexpr int kLabelColumn = 0;
    static constexpr int kMainColumn = 1;
    static constexpr int kStartScale = 2;
    static constexpr int kScrollBarSize = 18; // pixels

    static constexpr UINT kResourceId = 195; // tool bar and accelerators
    static constexpr UINT kBoxEventType = 6021;
    static constexpr UINT kBoxController = 6022;
    static constexpr UINT kBoxTrack = 6023;
    static constexpr UINT kBoxGridSize = 6024;

    explicit CPianoRollViewFrame(CGraphicWndMgr* holder = nullptr);
    ~CPianoRollViewFrame() override;

    // Makes the window, hidden, in main's MDI area at rect (MDI client coordinates) with its tool
    // bar, splitter and panes.
    bool CreateFrame(CMDIFrameWnd* main, const QRect& rect);

    // Gives document (or none) to every pane, lets the piano roll and the controller lane take
    // it up, and redraws the window.
    void SetDocument(CZinDoc* document);
    void SetCornerText(const std::string& text);
    // Invalidates the piano-roll and controller-lane panes except except; true when the window
    // has panes.
    bool InvalidatePanes(CView* except);
    // Invalidates every pane of a column.
    void InvalidateColumn(int column);
    CView* GetPane(int row, int column) const;
    CSplitterWndEx* GetSplitter() { return m_splitter.get(); }

    CEmptyPaneView* GetCorner() const { return m_corner; }
    CTimeRulerView* GetRuler() const { return m_ruler; }
    CPianoRollLabelView* GetKeyboard() const { return m_keyboard; }
    CPianoRollView* GetPianoRoll() const { return m_pianoRoll; }
    CControllerLabelView* GetControllerLabel() const { return m_controllerLabel; }
    CControllerView* GetControllerView() const { return m_controllerView; }
    CChkBit* GetZoomButton(UINT id) const;
    // The tool bar's boxes 6021-6024 (the controller lane fills them and hears their choices).
    CComboBox* GetBox(UINT id) const;
    // The tool bar's button of the command, or null.
    QAction* GetToolAction(UINT id) const;

    // ---- the vertical scale of the note rows
    int GetScale() const { return m_scale; }
    // Applies a scale keeping the note at the piano roll's vertical centre.
    void SetScale(int scale);
    // The next scale from scale: up (101, shorter rows) or down (102); to the limit with toLimit.
    static int NextScale(int scale, bool up, bool toLimit);
    int RowsToPixels(int rows) const;
    int PixelsToRows(int pixels) const;
    // The height of one note row in pixels at the current scale.
    int RowHeight() const;

    // ---- program-wide measures, made by the first frame
    static int CharsToPixels(int chars);
    static int GetCharUnit();
    static int GetLineUnit();
    static CFont* GetNormalFont();
    static CFont* GetBoldFont();
    static CFont* GetItalicFont();
    // Makes the fonts and units when they do not exist yet.
    static void CreateMeasures();

    // ---- the splitter's layout hook
    void OnRecalcLayout(CSplitterWndEx* splitter) override;
    int GetScrollBarHeight() override { return kScrollBarSize; }
    int GetScrollBarWidth() override { return kScrollBarSize; }

    bool OnCmdMsg(UINT id, int code, CCmdUI* cmdUI) override;
    // A key of the window's accelerator table (S, D, L, E, B, N): true when it was one.
    bool TranslateFrameKey(UINT vk, unsigned modifiers);
    // The idle update of the zoom buttons' states.
    void OnIdleUpdate();

    // Lays the tool bar and the splitter out in the client area.
    void RecalcClientLayout();

protected:
    QWidget* CreateViewWidget(QWidget* client) override;
    bool HandleWidgetEvent(QWidget* widget, QEvent* event) override;

private:
    class CClientArea;
    bool CreateClient();
    bool CreateToolBar();
    void OnTool(UINT id);
    void OnScaleButton(bool up);
    void OnClientSize(int cx, int cy);
    // The panes' height changed by change pixels: the piano roll takes the change.
    void OnFrameHeightChange(int change);

    CGraphicWndMgr* m_holder = nullptr; // not owned
    std::unique_ptr<CClientArea> m_client;
    std::unique_ptr<CSplitterWndEx> m_splitter;
    std::array<std::unique_ptr<CSplitterView>, kRows * kColumns> m_panes;
    std::array<std::unique_ptr<CChkBit>, 4> m_zoomButtons; // 101 to 104
    std::unique_ptr<CWnd> m_toolRow;
    std::array<std::unique_ptr<CComboBox>, 4> m_boxes; // 6021 to 6024
    std::vector<std::pair<QAction*, UINT>> m_toolActionIds;
    CEmptyPaneView* m_corner = nullptr;
    CTimeRulerView* m_ruler = nullptr;
    CPianoRollLabelView* m_keyboard = nullptr;
    CPianoRollView* m_pianoRoll = nullptr;
    CControllerLabelView* m_controllerLabel = nullptr;
    CControllerView* m_controllerView = nullptr;
    int m_scale = kStartScale;
    int m_toolBarHeight = 0; // pixels
    int m_panesHeight = -1;  // pixels the splitter was last laid out in while shown; -1 none
};
