#pragma once
// CPagePane: the child window of the score view that shows one page of a score, and the one entry
// point of mouse editing on it. It paints its page through the current artist (partial repaints
// after edits through an off-screen bitmap), follows the mouse with a hover hit test that sets
// the document's hover record, the hit results and the mouse cursor, and draws three guides in
// the inverting mode: the insertion caret, the note guide of the note tool and the play marker.
// Clicks go to the current tool's handler (CPaneClicks).
//
// What holds: each guide has a drawn flag and the place where it was drawn; drawing it again at
// that place removes it, and every repaint of the page forgets the guides (they are redrawn
// afresh by the next toggle), so no inverted trace is left behind.
#include "model/PagePane.h"
#include "model/ScorePos.h"
#include "shell/panes/Pane.h"

#include <cstdint>

class CZinDoc;
class CZinView;
class CScore;

// What the last hover hit test found (hitArea).
constexpr int16_t kHitNothing = 0;
constexpr int16_t kHitItem = 1;
constexpr int16_t kHitBar = 2;
constexpr int16_t kHitBracket = 3;
constexpr int16_t kHitPositionLine = 4;
constexpr int16_t kHitTrackName = 5;
constexpr int16_t kHitStaff = 6;
constexpr int16_t kHitTitleBlock = 7;

// The page pane's mouse cursors (resources of the program).
constexpr int kCursorCross = 501;
constexpr int kCursorMove = 502;
constexpr int kCursorEraser = 503;
constexpr int kCursorScale = 504;
constexpr int kCursorCrossUp = 507;
constexpr int kCursorCrossDown = 508;
constexpr int kCursorZoomIn = 509;
constexpr int kCursorZoomOut = 510;
constexpr int kCursorHand = 511;
constexpr int kCursorIBeam = 512;

// The play marker's place (the sequencer's play position as the pane follows it).
extern int16_t gPlayBar;
extern int16_t gPlayBeat;

class CPagePane : public CPane, public IPagePane
{
public:
    CPagePane();
    ~CPagePane() override;

    // parent: the score view.
    bool Create(CWnd* parent, CZinDoc* document, const QRect& rect, int16_t pageIndex);
    using CPane::Create;
    void SetDocument(CZinDoc* document);
    void SetPageIndex(int16_t index) override { m_pageIndex = index; }
    int16_t GetPageIndex() const override { return m_pageIndex; }
    CZinDoc* GetDocument() const { return m_document; }
    CZinView* GetView() const { return m_view; }

    void Draw(const RECT& updateRect) override;
    void OnClick(int x, int y, UINT flags) override;
    void OnRightClick(int x, int y, UINT flags) override;
    // The pane whose click is being handled, or null.
    static CPagePane* GetClickedPane();
    void OnMouseMove(int x, int y, UINT flags) override;
    using CPane::OnMouseMove;
    // The keys typed while a click left the focus on the page are the score view's.
    void OnKeyDown(UINT vk, UINT flags) override;
    void OnChar(UINT ch, UINT flags) override;

    // Repaints the whole pane, or rect, through an off-screen bitmap.
    void Redraw() override;
    void Paint(const RECT& rect) override;
    // In single-page mode: the pane shows the cursor's page; otherwise it is shown and meets
    // the main window.
    bool IsOnScreen() const override;
    RECT& PendingRect() override { return m_pendingRect; }
    // The pane's rectangle in the view's client coordinates.
    RECT GetRectInView() const override;
    // The idle work of the last-clicked pane: caret blinking, following playback, step input.
    void IdleUpdate();
    void HoverHitTest(int x, int y);

    // ---- the inverted guides
    void HideCursors();
    void ToggleCaret();
    void SetCaretEnabled(bool on);
    void TogglePlayMarker();
    void SetMarkerEnabled(bool on);
    void DrawNoteGuide(bool show);
    void FollowPlayback();

    // Hides the caret and the note guide and redraws one staff of one bar.
    void RedrawTrkBar(CTrkBar& trkBar, int value, bool offscreen);
    // After the cursor moved to the track-bar (the step window's entry): hides the guides,
    // redraws the track-bar's staff whole and shows the caret at the cursor at once, for a
    // full blink.
    void PlaceCaretAtItem(CTrkBar& trkBar, bool offscreen);
    // Closes an open in-place text entry; true when there was one.
    bool EndTextEntry();
    void MakeCursorCurrent();
    // The open in-place text entry (owned by the editing code through the view host).
    void SetTextTask(void* task) { m_textTask = task; }
    void* GetTextTask() const { return m_textTask; }

    int16_t GetHitArea() const { return m_hitArea; }
    bool IsDragCursor() const { return m_dragCursor != 0; }
    const RECT& GetCaretRect() const { return m_caretRect; }
    const RECT& GetMarkerRect() const { return m_markerRect; }
    int16_t GetGuideStaff() const { return m_guideStaff; }
    int16_t GetAnchorTrack() const { return m_anchorTrack; }
    int16_t GetAnchorBar() const { return m_anchorBar; }

protected:
    friend class CPaneClicks;
    void EraseBackground(CDC& dc, const RECT& rect) override;
    void OnBeginPaint() override;

private:
    // Draws the page within update through the current artist.
    void DrawPage(const RECT& update);
    // The mouse cursor for what the hover hit test found.
    void ChooseCursor(const TScorePos& record, CScoreItem* item, int y);
    // Opens a drawing context on the pane (when none is open on it) for the guides.
    class CGuideContext;

    int16_t m_dragCursor = 0;
    int16_t m_hitArea = kHitNothing;
    int16_t m_anchorTrack = 0;
    int16_t m_anchorBar = 0;
    int16_t m_anchorTime = 0;
    int16_t m_anchorPos = 0;
    RECT m_caretRect{};
    RECT m_markerRect{};
    POINT m_guidePoint{-1, -1};
    int16_t m_guideBar = 0;
    int16_t m_guideStaff = -1;
    int16_t m_guideStep = 0;
    TScorePos* m_cursor = nullptr;
    int16_t m_pageIndex = 0;
    CZinDoc* m_document = nullptr;
    CScore* m_score = nullptr;
    void* m_textTask = nullptr;
    CZinView* m_view = nullptr;
    RECT m_pendingRect{};
};
