#pragma once
// CZinView: the view of a score document inside its score window. It does not draw the music: it
// lays the document's pages out as page panes (one child window per page) with 6-pixel grey gaps
// and a one-pixel frame around each page, in one of three page modes (0 single page, 1 pages side
// by side, 2 pages stacked), scrolls them, shows the score window's rulers and corner box, turns
// keys into document commands or number-field input, and prints the score page by page,
// optionally spreading each page over several printer sheets.
//
// Child windows are kept within 16-bit coordinates: the panes are placed by page groups. Only the
// panes of the group that holds the scroll position, and one page on either side, are placed
// (relative to the group's origin) and shown; every other pane is hidden and parked off-screen.
// Scrolling within a group moves the window's content; crossing into another group places the
// panes again.
//
// What holds after LayoutPanes: the view owns one pane per page (at least one), pane i shows page
// i (in single-page mode pane 0 shows the cursor's page), and currentGroup is the group whose
// panes are placed.
#include "model/ScoreView.h"
#include "platform/gdi/GdiTypes.h"
#include "shell/ScrollView32.h"
#include "shell/panes/PagePane.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCorner;
class CRuler;
class CScore;
class CZinDoc;
class CZinWnd;
struct TScorePos;

class CZinView : public CScrollView32, public IScoreView
{
public:
    static constexpr int kGap = 6;             // pixels between and around the pages
    static constexpr int kGroupExtent = 30000; // pixels a page group may span
    static constexpr int kParkedPosition = -16384;

    CZinView();
    ~CZinView() override;

    // The score view of a document (its first view that is one), or null.
    static CZinView* FromDocument(CZinDoc& document);

    // ---- the platform's view
    void OnInitialUpdate() override;
    void OnActivateView(bool activate);
    void OnDraw(CDC* dc) override;
    void ScrollToDevicePosition(int x, int y) override;
    void ScrollToPosition(POINT point) override;
    POINT GetScrollPosition() const override { return CScrollView32::GetScrollPosition(); }
    bool OnScroll(UINT scrollCode, int pos, bool doScroll) override;
    void CalcWindowRect(QRect& rect, int adjustType) override;

    // ---- printing (ZinViewPrint.cpp)
    bool OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

    // ---- keys
    // A typed character. Keypad Enter (a carriage return from the numeric pad's key) becomes
    // code 3; any other control character but those of Backspace, Tab, Enter and Escape, and
    // Ctrl+] (the document's Zoom Out), is dropped: the codes the view makes of keys are never
    // typed (Ctrl+C types 3, the code of keypad Enter).
    void OnChar(UINT ch, UINT flags) override;
    // Page Up, Page Down, Home and End scroll; the arrows and Delete go on as their codes.
    void OnKeyDown(UINT vk, UINT flags) override;

    // ---- layout
    void UpdateLayout() override;
    void LayoutPanes() override;
    // Makes and places the panes; false only when a pane cannot be made (the panes made so far
    // stay).
    bool PlacePanes();
    bool LayoutFailed() const { return m_layoutFailed; }
    void UpdateScrollLimits();
    void SetScrollLimits(const RECT& content);
    CPagePane* GetPagePane(int index) override;
    CPagePane* FindPagePane(int16_t page) override;
    CPagePane* GetVisiblePagePane(int16_t page) override;
    int GetPaneIndex(const IPagePane& pane) const override;
    void RedrawPanes() override;
    void ScrollToPage(int16_t page) override;
    // The whole view: each page pane paints its page afresh, not only from its last picture.
    void Invalidate() override;
    void UpdateNow() override { UpdateWindow(); }
    POINT GetMinimumPosition() const override { return POINT{0, 0}; }
    // The view's client area, where the pages show.
    RECT GetClientRect() const override;
    RECT GetWindowRect() const override;
    void SetPlacement(int16_t maximized, const RECT& rect) override;
    SIZE GetFrameExtra() const override;
    bool AskZoom(int16_t& percent) override;
    // Scrolls towards a point (client coordinates) outside the window; true when it scrolled.
    bool AutoScroll(POINT point);
    void PanWithMouse();
    void ScrollByDelta(int dx, int dy);

    // ---- rulers
    void ShowRulers(bool show);
    void ClearRulerMarks() override;
    void TrackRulerMarks(bool follow);
    bool AreRulersShown() const { return m_rulersShown != 0; }

    // ---- the state the page panes of this document share
    CPagePane* GetLastClickedPane() const { return m_lastClickedPane; }
    void SetLastClickedPane(CPagePane* pane) { m_lastClickedPane = pane; }
    bool& MarkerDrawn() { return m_markerDrawn; }
    bool& MarkerEnabled() { return m_markerEnabled; }
    bool& CaretDrawn() { return m_caretDrawn; }
    bool& CaretEnabled() { return m_caretEnabled; }
    int32_t& BlinkDeadline() { return m_blinkDeadline; }
    // The last-clicked pane's caret and marker are erased (before the cursor moves).
    void HideCursors();

    // ---- what the view shows
    CZinDoc* GetZinDocument() const { return m_document; }
    CZinWnd* GetScoreWindow() const { return m_frame; }
    int GetViewMode() const;
    int32_t GetPageCount() const { return m_pageCount; }
    int32_t GetPageWidth() const { return m_pageWidth; }
    int32_t GetPageHeight() const { return m_pageHeight; }
    int32_t GetPagesPerGroup() const { return m_pagesPerGroup; }
    int32_t GetGroupWidth() const { return m_groupWidth; }
    int32_t GetGroupHeight() const { return m_groupHeight; }
    int32_t GetCurrentGroup() const { return m_currentGroup; }
    const RECT& GetContentRect() const { return m_contentRect; }
    int GetPaneCount() const { return int(m_panes.size()); }
    int32_t GetSheetsPerPage() const { return m_sheetsPerPage; }

    // Pages of a group for a page extent (width in horizontal mode, height in vertical mode).
    static int32_t PagesPerGroup(int32_t pageExtent);

private:
    // A character or a key's code, to the active number field or the document.
    void TakeKey(UINT code, UINT flags);

    // The page a print pass prints for the print info's current page (0-based), or -1 when it
    // lies beyond the score.
    int PageToPrint(UINT currentPage) const;
    void MakePanesCurrent(int group, int rest, int x, int y);

    uint8_t m_rulersShown = 0;
    uint8_t m_savedRulers = 0;
    int32_t m_sheetsPerPage = 1;
    int32_t m_sheetIndex = 0;
    int32_t m_pageCount = 0;
    int32_t m_pageWidth = 0;
    int32_t m_pageHeight = 0;
    int32_t m_pagesPerGroup = 1;
    int32_t m_groupWidth = 1;
    int32_t m_groupHeight = 1;
    int32_t m_currentGroup = -1;
    CZinDoc* m_document = nullptr;
    CScore* m_score = nullptr;
    TScorePos* m_cursor = nullptr;
    CCorner* m_corner = nullptr;
    CRuler* m_hRuler = nullptr;
    CRuler* m_vRuler = nullptr;
    CZinWnd* m_frame = nullptr;
    std::vector<std::unique_ptr<CPagePane>> m_panes;
    RECT m_contentRect{};

    // Printing.
    int16_t m_savedZoom = 100;
    bool m_printStop = false;
    bool m_layoutFailed = false;

    // Shared by the document's panes.
    CPagePane* m_lastClickedPane = nullptr;
    bool m_markerDrawn = false;
    bool m_markerEnabled = false;
    bool m_caretDrawn = false;
    bool m_caretEnabled = false;
    int32_t m_blinkDeadline = 0;
};
