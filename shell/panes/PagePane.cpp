/*
 * Shows one page of the score and handles its painting, mouse, keys and idle work. Painting goes
 * to CPagePainter, clicks to CPaneClicks and keys to the view, while hovering runs a hit test here
 * and picks the mouse pointer. The caret, play marker and note guide are inverted onto the pane,
 * so drawing one a second time in the same place removes it. The view keeps the drawn flags of
 * caret and marker, the pane their rectangles; both must match the screen. IdleUpdate blinks the
 * caret or, while the transport runs, follows the playback.
 */
#include "shell/panes/PagePane.h"

#include "foundation/Errors.h"
#include "foundation/Input.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/BaseItem.h"
#include "model/DocumentShell.h"
#include "model/ItemRecord.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/ScoreItem.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/Background.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/PainterDC.h"
#include "platform/ui/MouseState.h"
#include "resources/CommandIds.h"
#include "sequencer/Midi.h"
#include "sequencer/Recorder.h"
#include "sequencer/TapeDeck.h"
#include "shell/PagePainter.h"
#include "shell/ViewHost.h"
#include "shell/ZinView.h"
#include "shell/ZinWnd.h"
#include "shell/panes/PaneClicks.h"

#include <QApplication>
#include <QRegion>
#include <QWidget>

#include <algorithm>

// Bar and beat of the last play marker; FollowPlayback moves the marker only when one of them
// changes.
int16_t gPlayBar = 0;
int16_t gPlayBeat = 0;

namespace {

constexpr int kGuideStepLimit = 24; // staff steps beyond the outer staves of a page
constexpr int kGuideOffset = 3;     // units left of the mouse where the guide's lines start
constexpr int16_t kPaneHeadPart = 903; // gHitPartCode of a note head

// Tools whose click on a note head does not drag it.
bool IsHeadTool(int tool)
{
    switch (tool) {
    case 905:
    case 906:
    case 907:
    case 908:
    case 911:
    case 912:
    case 918:
        return true;
    default:
        return false;
    }
}

RECT ToRect(const QRect& r)
{
    // QRect::right() is one less than left plus width, so the far edges are computed from the
    // size: left 10 and width 5 give right 15, not 14.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The program-wide hit results, kept across a hit test that may change them.
struct THitResults
{
    // The initialisers copy the globals at the moment the object is made, so it must be made
    // before the test whose results may be thrown away.
    int16_t part = gHitPart;
    int16_t partCode = gHitPartCode;
    CScoreItem* item = gHitItem;
    CTrkBar* trkBar = gHitTrkBar;
    CBar* bar = gHitBar;

    void Restore() const
    {
        gHitPart = part;
        gHitPartCode = partCode;
        gHitItem = item;
        gHitTrkBar = trkBar;
        gHitBar = bar;
    }
};

// Milliseconds the system's caret stays on or off.
int CaretBlinkMs()
{
    // The flash time covers one on and one off phase, hence the half. Without a QApplication the
    // period counts as 1000 ms, and a flash time of 0, which means no blinking in Qt, still gives
    // 500 ms here.
    const int flash = qobject_cast<QApplication*>(QCoreApplication::instance())
                          ? QApplication::cursorFlashTime()
                          : 1000;
    return flash > 0 ? flash / 2 : 500;
}

} // namespace

// A drawing context on the pane for drawing done outside a paint (the guides, the hover
// feedback); the pane shows what it drew when the context closes.
class CPagePane::CGuideContext
{
public:
    explicit CGuideContext(CPagePane& pane) : m_pane(pane), m_dc(pane.GetClientDC())
    {
        BeginDrawing(m_dc.get());
    }
    // Drawing ends before the pane shows it, and the device context, being a member, is destroyed
    // only after this body has run.
    ~CGuideContext()
    {
        EndDrawing();
        m_pane.ShowDrawing();
    }
    // A copy would end the same drawing twice.
    CGuideContext(const CGuideContext&) = delete;
    CGuideContext& operator=(const CGuideContext&) = delete;

private:
    CPagePane& m_pane;
    std::unique_ptr<CDC> m_dc;
};

CPagePane::CPagePane() = default;

CPagePane::~CPagePane()
{
    if (m_textTask)
        GetViewHost().EndTextEdit(m_textTask);
    m_textTask = nullptr;
    DestroyWindow();
}

bool CPagePane::Create(CWnd* parent, CZinDoc* document, const QRect& rect, int16_t pageIndex)
{
    SetDocument(document);
    // With a parent that is not a CZinView this stays null; keys, caret, play marker and idle work
    // then do nothing.
    m_view = dynamic_cast<CZinView*>(parent);
    if (!CPane::Create(parent, document, rect, kAlignStay, kAlignStay))
        return false;
    m_pageIndex = pageIndex;
    if (m_view)
        m_view->BlinkDeadline() = 0;
    m_textTask = nullptr;
    m_dragCursor = 0;
    m_guideStaff = -1;
    m_anchorTrack = m_anchorBar = m_anchorTime = m_anchorPos = 0;
    Enable(true);
    return true;
}

// Score and cursor point into the document, so all three change together, and a null document
// clears them all.
void CPagePane::SetDocument(CZinDoc* document)
{
    m_document = document;
    m_score = document ? &document->GetScore() : nullptr;
    m_cursor = document ? &document->GetCursor() : nullptr;
}

bool CPagePane::IsOnScreen() const
{
    if (!m_cursor)
        return false;
    // In view mode 0 only the cursor's page is on the screen. In the other modes several panes can
    // be, so the pane's place is compared with the main window's.
    if (m_cursor->viewMode == 0)
        return m_pageIndex == m_cursor->pageIndex;
    QWidget* widget = GetWidget();
    if (!widget || !widget->isVisible())
        return false;
    // Both rectangles are taken to screen coordinates, as the pane and its top-level window have
    // different origins.
    const QRect mine(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    QWidget* window = widget->window();
    const QRect main(window->mapToGlobal(QPoint(0, 0)), window->size());
    return mine.intersects(main);
}

RECT CPagePane::GetRectInView() const
{
    QWidget* widget = GetWidget();
    if (!widget)
        return RECT{};
    const QRect r = widget->geometry();
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// ---- painting --------------------------------------------------------------------------------

void CPagePane::EraseBackground(CDC& dc, const RECT&)
{
    gBackground.Draw(&dc, GetLocalRect(), -1);
}

void CPagePane::OnBeginPaint()
{
    // The note guide is erased over its whole length before the repaint covers part of it.
    DrawNoteGuide(false);
}

void CPagePane::DrawPage(const RECT& update)
{
    if (m_document)
        CPagePainter(*m_document).DrawPage(m_pageIndex, update);
}

void CPagePane::Draw(const RECT& update)
{
    if (!m_score || m_score->GetPageCount() < 1)
        return;
    // A repaint forgets the inverted guides: their areas are painted afresh.
    if (m_view && m_view->GetLastClickedPane() == this) {
        if (m_view->MarkerDrawn()) {
            m_view->MarkerDrawn() = false;
            InvalidateRect(&m_markerRect, true);
        }
        if (m_view->CaretDrawn()) {
            m_view->CaretDrawn() = false;
            InvalidateRect(&m_caretRect, true);
        }
    }
    DrawNoteGuide(false);
    DrawPage(update);
    // The text editor is redrawn after the page, which has just been painted over its place.
    if (m_textTask && m_document)
        GetViewHost().RedrawTextEditor(*m_document);
}

void CPagePane::Redraw()
{
    Paint(GetLocalRect());
}

// Paints part of the page at once, outside the normal paint cycle. The area is cut down to what
// the view shows, the inverted guides it meets are taken off the pane, and the page is then built
// in a bitmap and copied over in one go.
void CPagePane::Paint(const RECT& rect)
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    // Only what the score window shows of the pane is painted now; the rest of the area is left
    // to the paint that shows it, so that scrolling there shows the change too.
    const QRect asked = ToQRect(rect) & widget->rect();
    QRect area = asked;
    if (m_view && m_view->GetWidget()) {
        QWidget* viewWidget = m_view->GetWidget();
        // The overlap is found in screen coordinates and brought back to the pane's. Without a
        // view the whole requested area is painted.
        const QRect visible(viewWidget->mapToGlobal(QPoint(0, 0)), viewWidget->size());
        const QRect mine(widget->mapToGlobal(area.topLeft()), area.size());
        const QRect shown = visible & mine;
        area = QRect(widget->mapFromGlobal(shown.topLeft()), shown.size());
    }
    // If rows 0 to 999 are asked for and only 200 to 699 show, the strips above and below are
    // invalidated here for a later paint.
    for (const QRect& hidden : QRegion(asked).subtracted(QRegion(area))) {
        const RECT later = ToRect(hidden);
        InvalidateRect(&later, true);
    }
    if (area.isEmpty())
        return;
    const RECT clipped = ToRect(area);
    std::unique_ptr<CDC> dc = GetClientDC();
    std::unique_ptr<CDC> memory = dc->CreateCompatibleDC();
    CBitmap bitmap;
    // Without a bitmap of this size the area is left to an ordinary paint, forced at once so that
    // the caller still sees the change.
    if (!memory || !bitmap.CreateCompatibleBitmap(dc.get(), area.width(), area.height())) {
        InvalidateRect(&clipped, true);
        UpdateNow();
        return;
    }
    // The note guide is inverted on the pane itself: it is erased there, over its whole length,
    // before the copy covers part of it (erased in the bitmap it would be drawn into the copy).
    if (m_guideStaff != -1) {
        CGuideContext context(*this);
        DrawNoteGuide(false);
    }
    // So are the caret and the play marker: one the copy meets is erased first, whole; one
    // outside the area stays drawn, and known to be (taken for painted over, it would stay on
    // the page once the caret moved on).
    if (m_view && m_view->GetLastClickedPane() == this) {
        // Touching edges count as meeting, because the marker's lines are drawn at its right and
        // bottom coordinates themselves.
        const auto meets = [&clipped](const RECT& guide) {
            return guide.left <= clipped.right && guide.right >= clipped.left &&
                   guide.top <= clipped.bottom && guide.bottom >= clipped.top;
        };
        if (m_view->CaretDrawn() && meets(m_caretRect))
            ToggleCaret();
        if (m_view->MarkerDrawn() && meets(m_markerRect))
            TogglePlayMarker();
        // One that could not be inverted back is painted afresh.
        if (m_view->CaretDrawn() && meets(m_caretRect)) {
            m_view->CaretDrawn() = false;
            InvalidateRect(&m_caretRect, true);
        }
        if (m_view->MarkerDrawn() && meets(m_markerRect)) {
            m_view->MarkerDrawn() = false;
            InvalidateRect(&m_markerRect, true);
        }
    }
    CBitmap* old = memory->SelectObject(&bitmap);
    if (m_document)
        CPagePainter(*m_document).PaintArea(*memory, m_pageIndex, clipped, GetLocalRect());
    // The bitmap is only as large as the area, so its (0, 0) goes back to the area's top left
    // corner.
    dc->BitBlt(clipped.left, clipped.top, area.width(), area.height(), memory.get(), 0, 0, SRCCOPY);
    // The local bitmap is destroyed before the memory context, being declared after it, so it must
    // be deselected first.
    memory->SelectObject(old);
    ShowDrawing();
}

// ---- clicks ----------------------------------------------------------------------------------

namespace {

CPagePane* gClickedPane = nullptr;

// Marks the pane as the one being clicked while its click is handled.
class CClickedPane
{
public:
    // The pane of an outer click is remembered, so a click handled within another one puts it back
    // at its end.
    explicit CClickedPane(CPagePane* pane) : m_outer(gClickedPane) { gClickedPane = pane; }
    ~CClickedPane() { gClickedPane = m_outer; }
    CClickedPane(const CClickedPane&) = delete;
    CClickedPane& operator=(const CClickedPane&) = delete;

private:
    CPagePane* m_outer;
};

} // namespace

// Null except while a left or right click is being handled.
CPagePane* CPagePane::GetClickedPane()
{
    return gClickedPane;
}

void CPagePane::OnClick(int x, int y, UINT flags)
{
    const CClickedPane clicked(this);
    CPaneClicks(*this).OnClick(x, y, flags);
}

void CPagePane::OnRightClick(int x, int y, UINT flags)
{
    const CClickedPane clicked(this);
    CPaneClicks(*this).OnRightClick(x, y, flags);
}

// ---- keys ------------------------------------------------------------------------------------

void CPagePane::OnKeyDown(UINT vk, UINT flags)
{
    if (m_view)
        m_view->OnKeyDown(vk, flags);
}

void CPagePane::OnChar(UINT ch, UINT flags)
{
    if (m_view)
        m_view->OnChar(ch, flags);
}

// ---- hover -----------------------------------------------------------------------------------

void CPagePane::OnMouseMove(int x, int y, UINT)
{
    // While the transport runs there is no hover test, so the last hit results stay as they are.
    if (gTransportState.load() != 0) {
        SetArrowCursor();
        return;
    }
    if (!m_score || m_score->GetPageCount() == 0)
        return;
    if (m_view)
        m_view->TrackRulerMarks(true);
    HoverHitTest(x, y);
}

// Finds what lies under the point and publishes it. The order of the tests is their priority: a
// bar's own parts, the items of the bar under the point, items of earlier and then later bars,
// handles, page texts and last the start of the line. The first hit wins. The note guide is then
// moved or removed.
void CPagePane::HoverHitTest(int x, int y)
{
    if (!m_score || !m_cursor || !m_document)
        return;
    CGuideContext context(*this);
    CScoreContextSaver saver;
    m_score->MakeCurrent();
    gScoreContext.zoom = m_document->GetZoom();

    // The tests work on a copy, so moving the mouse does not move the cursor; only the hit object
    // is written back to it below.
    TScorePos record = *m_cursor;
    record.pageIndex = m_pageIndex;
    record.hitObject = nullptr;
    m_score->HitTest(x, y, record);
    // The bar test gets its own copy, taken over only on a hit. On a miss the globals it may have
    // changed are put back as well.
    TScorePos second = record;
    const THitResults saved;

    int16_t area = kHitNothing;
    CScoreItem* item = nullptr;
    // A bar's own parts first.
    if (m_score->HitTestBars(x, y, second) == kHitBar) {
        area = kHitBar;
        item = second.hitObject;
        record = second;
    } else {
        saved.Restore();
        // The items of the bar under the point, then of the bars before it whose items reach
        // into this system or that lie on this page, then of the bars after it on this page.
        CBar* bar = record.bar;
        if (bar && bar->HitTestItems(x, y, record)) {
            area = kHitItem;
            item = gHitItem;
        } else if (bar && record.line) {
            const int firstBar = record.line->Rec().firstBar;
            bool found = false;
            for (int b = bar->GetIndex() - 1; b >= 0 && !found; --b) {
                CBar* earlier = m_score->GetBar(int16_t(b));
                // Bar 7 with a carried span of 3 reaches a system that starts at bar 10, since 7 +
                // 3 >= 10. A bar that does not reach is skipped rather than ending the search, as
                // one further back may span more bars.
                const bool reaches = b + earlier->Rec().carriedSpan >= firstBar;
                if (!reaches && earlier->GetPageIndex() != m_pageIndex)
                    continue;
                TScorePos trial = record;
                found = earlier->HitTestItems(x, y, trial);
            }
            for (int b = bar->GetIndex() + 1; b < m_score->GetBarCount() && !found; ++b) {
                CBar* later = m_score->GetBar(int16_t(b));
                // Ending the search here relies on page numbers not falling as bar numbers rise.
                if (later->GetPageIndex() > m_pageIndex)
                    break;
                TScorePos trial = record;
                found = later->HitTestItems(x, y, trial);
            }
            if (found && gHitBar) {
                // The trial record is gone by now, so the position is rebuilt from the global hit
                // results, which name the bar and track-bar that own the item.
                area = kHitItem;
                item = gHitItem;
                record.bar = gHitBar;
                record.barIndex = gHitBar->GetIndex();
                record.trkBar = gHitTrkBar;
                // The item's own track, which need not be the staff under the point (a text of
                // the staff below drawn up here): a drag keeps that track-bar for undo.
                if (gHitTrkBar) {
                    record.trackIndex = int16_t(gHitTrkBar->GetTrackIndex());
                    record.track = m_score->GetTrack(record.trackIndex);
                    record.staff = gHitBar->GetStaff(record.trackIndex);
                }
                record.line = gHitBar->GetLine();
                record.lineIndex = int16_t(gHitBar->GetLineIndex());
                record.page = gHitBar->GetPage();
                record.pageIndex = gHitBar->GetPageIndex();
            }
        }
    }
    if (area == kHitNothing) {
        int result = m_score->HitTestBars(x, y, record);
        if (result == kHitBar) {
            area = kHitBar;
            item = record.hitObject;
        }
        if (area == kHitNothing &&
            (record.chordHandles || record.lyricHandles || record.slashHandles)) {
            if (m_score->HitTestHandles(x, y, record) == kHitPositionLine) {
                area = kHitPositionLine;
                item = record.hitObject;
            }
        }
        if (area == kHitNothing) {
            result = m_score->HitTestPageTexts(x, y, record);
            if (result == kHitItem) {
                area = kHitItem;
                item = record.hitObject;
            } else if (result == kHitTitleBlock) {
                area = kHitTitleBlock;
            }
        }
        if (area == kHitNothing) {
            result = m_score->HitTestLineStart(x, y, record);
            if (result == kHitStaff) {
                area = kHitStaff;
                item = record.hitObject;
            } else if (result == kHitBracket || result == kHitTrackName) {
                // The hit object is the track itself here, as a bracket or name has no item of its
                // own in the record.
                area = int16_t(result);
                item = record.track;
            }
        }
    }

    m_hitArea = area;
    // The cursor receives only the object; the full position under the mouse goes into the
    // document's hover slot.
    m_cursor->hitObject = item;
    record.hitObject = item;
    m_document->GetPosition(CZinDoc::kHoverSlot) = record;
    m_dragCursor = 0;
    SetCaretEnabled(true);
    ChooseCursor(record, item, y);

    const int tool = GetViewHost().GetToolId();
    const RECT margin =
        m_score->GetPage(m_pageIndex) ? m_score->GetPage(m_pageIndex)->GetMarginRect() : RECT{};
    const bool inMargin =
        x >= margin.left && x < margin.right && y >= margin.top && y < margin.bottom;
    if (tool == kToolNote && inMargin && record.staff) {
        // Idle work repeats the hover test with a resting mouse, so an unchanged point leaves the
        // guide alone instead of making it flicker.
        if (x != m_guidePoint.x || y != m_guidePoint.y) {
            // The old guide is erased while its point, bar, staff and step are still stored.
            // Changed first, they would make the erasing invert the wrong place and leave the old
            // lines behind.
            DrawNoteGuide(false);
            m_guidePoint = POINT{x, y};
            m_guideBar = record.barIndex;
            m_guideStaff = int16_t(record.staff->GetIndex());
            m_guideStep = record.staffStep;
            DrawNoteGuide(true);
        }
    } else {
        DrawNoteGuide(false);
    }
}

// Eraser and scale keep their own pointer over everything. After them the move pointer for
// something that can be dragged wins over the tool's pointer, and m_dragCursor records that
// choice; HoverHitTest has set it to 0 before the call.
void CPagePane::ChooseCursor(const TScorePos& record, CScoreItem* item, int y)
{
    const IViewHost& host = GetViewHost();
    const int tool = host.GetToolId();
    if (tool == kToolEraser) {
        SetAppCursor(kCursorEraser);
        return;
    }
    if (tool == kToolScale) {
        SetAppCursor(kCursorScale);
        return;
    }
    bool drag = m_hitArea == kHitTitleBlock;
    bool textBeam = false;
    if (!drag && item) {
        // The Notes tool drags notes and rests only in note entry. Other tools drag them too,
        // except the graphics tool with button 5 and, on a note head, the tools of IsHeadTool:
        // tool 905 drags another part of a note but not its head.
        if (item->IsNoteOrRest()) {
            if (tool == kToolNote)
                drag = host.GetEntryMode() == kEntryNote;
            else if (tool == kToolGraphics && host.GetToolButton() == 5)
                drag = false;
            else
                drag = gHitPartCode != kPaneHeadPart || !IsHeadTool(tool);
        } else if (item->IsText() && tool == kToolText) {
            textBeam = true;
        } else {
            drag = true;
        }
    }
    if (drag) {
        m_dragCursor = 1;
        SetAppCursor(kCursorMove);
        return;
    }
    if (tool == kToolSelect) {
        if (IsAltDown()) {
            SetAppCursor(IsShiftDown()  ? kCursorHand
                         : IsCtrlDown() ? kCursorZoomOut
                                        : kCursorZoomIn);
        } else {
            SetArrowCursor();
        }
        SetCaretEnabled(true);
        return;
    }
    if (textBeam)
        SetAppCursor(kCursorIBeam);
    else if (record.staff && y < record.staff->GetTop())
        SetAppCursor(kCursorCrossDown);
    else if (record.staff && y > record.staff->GetBottom())
        SetAppCursor(kCursorCrossUp);
    else
        SetAppCursor(kCursorCross);
}

// ---- the inverted guides ---------------------------------------------------------------------

void CPagePane::DrawNoteGuide(bool show)
{
    // A staff of -1 means that no guide is drawn. Erasing twice therefore does nothing, where a
    // second inversion would bring the lines back.
    if (m_guideStaff == -1 || !m_score || !gCurrentArtist)
        return;
    if (m_guideBar < 0 || m_guideBar >= m_score->GetBarCount())
        return;
    CBar* bar = m_score->GetBar(m_guideBar);
    CLine* line = bar ? bar->GetLine() : nullptr;
    if (!line || m_guideStaff >= line->GetStaffCount())
        return;
    CStaff* staff = line->GetStaff(m_guideStaff);
    CPage* page = bar->GetPage();
    if (!staff || !page)
        return;
    // Past the outer staves of the page the guide stops after 24 steps. The limit applies to
    // drawing and erasing alike, so a guide that was never drawn is not inverted onto the page by
    // its erasing.
    const bool firstLine = page->GetLineCount() > 0 && page->GetLine(0) == line;
    const bool lastLine =
        page->GetLineCount() > 0 && page->GetLine(page->GetLineCount() - 1) == line;
    if (firstLine && m_guideStaff == line->GetFirstVisibleStaff() && m_guideStep > kGuideStepLimit)
        return;
    if (lastLine && m_guideStaff == line->GetLastVisibleStaff() && m_guideStep < -kGuideStepLimit)
        return;
    // Within a drawing already under way its context is used; otherwise one is opened here and
    // closed on return.
    const bool ownContext = gCurrentDC == nullptr;
    std::unique_ptr<CGuideContext> context;
    if (ownContext)
        context = std::make_unique<CGuideContext>(*this);
    // The staff has been looked up by now, so its number can be given up before the lines are
    // inverted.
    if (!show)
        m_guideStaff = -1;
    CScoreContextSaver saver;
    m_score->MakeCurrent();
    line->MakeCurrent();
    CArtist* artist = gCurrentArtist;
    // R2_NOT inverts what is on the pane, whatever its colour, so the same call both draws and
    // erases. The copy mode is put back afterwards for the other users of the shared artist.
    artist->SetDrawMode(R2_NOT);
    const int x = m_guidePoint.x - (m_document ? m_document->Zoom(kGuideOffset) : kGuideOffset);
    staff->DrawLedgerLines(x, m_guideStep);
    artist->SetDrawMode(R2_COPYPEN);
}

// Draws the caret at the cursor or erases it, according to the view's flag. When the cursor's bar
// is on another page, or there is no line or staff for it, nothing is drawn and the flag stays
// false.
void CPagePane::ToggleCaret()
{
    if (!m_view || !m_cursor || !gCurrentArtist)
        return;
    CGuideContext context(*this);
    CArtist* artist = gCurrentArtist;
    bool& drawn = m_view->CaretDrawn();
    if (drawn) {
        // Erased where it was drawn, wherever the cursor is now.
        artist->SetDrawMode(R2_NOT);
        artist->DrawLine(m_caretRect.left, m_caretRect.top, m_caretRect.left, m_caretRect.bottom);
        artist->SetDrawMode(R2_COPYPEN);
        drawn = false;
    } else {
        CBar* bar = m_cursor->bar;
        CLine* line = m_cursor->line;
        if (!line || !bar || bar->GetPageIndex() != m_pageIndex)
            return;
        CScoreContextSaver saver;
        m_score->MakeCurrent();
        CStaff* staff = line->GetStaff(m_cursor->trackIndex);
        if (!staff)
            return;
        const int x = bar->PosToX(m_cursor->position);
        m_caretRect = RECT{x, staff->GetTop(), x + 1, staff->GetBottom()};
        artist->SetDrawMode(R2_NOT);
        artist->DrawLine(x, staff->GetTop(), x, staff->GetBottom());
        artist->SetDrawMode(R2_COPYPEN);
        drawn = true;
    }
    // The note guide goes when the mouse is elsewhere.
    QWidget* widget = GetWidget();
    if (widget) {
        const QPoint mouse = widget->mapFromGlobal(CMouseState::GetCursorPos());
        if (!widget->rect().contains(mouse))
            DrawNoteGuide(false);
    }
}

void CPagePane::SetCaretEnabled(bool on)
{
    if (!m_view)
        return;
    // The caret is taken off while it is still known to be drawn; this also removes the play
    // marker and the note guide.
    if (!on && m_view->CaretDrawn())
        HideCursors();
    m_view->CaretEnabled() = on;
    // The anchor follows the cursor only while nothing is selected; with a selection it keeps its
    // place.
    if (on && m_document && m_cursor && GetDocumentShell().GetSelectedCount(*m_document) == 0) {
        m_anchorTrack = m_cursor->trackIndex;
        m_anchorBar = m_cursor->barIndex;
        // The time is rounded to the nearest whole unit: 95.6 becomes 96.
        m_anchorTime = int16_t(m_cursor->time + 0.5);
        m_anchorPos = m_cursor->position;
    }
}

void CPagePane::HideCursors()
{
    if (!m_view)
        return;
    if (m_view->CaretDrawn()) {
        // On a hidden pane there is nothing to invert back, so only the flag is cleared.
        if (IsVisible())
            ToggleCaret();
        m_view->CaretDrawn() = false;
    }
    if (m_view->MarkerDrawn())
        TogglePlayMarker();
    DrawNoteGuide(false);
}

// Draws or erases the marker at the play position. Drawing computes the rectangle from gPlayBar
// and gPlayBeat and stores it; erasing uses the stored one, so it still works after those have
// moved on.
void CPagePane::TogglePlayMarker()
{
    if (!m_view || !m_score || !gCurrentArtist)
        return;
    bool& drawn = m_view->MarkerDrawn();
    RECT r = m_markerRect;
    if (!drawn) {
        if (gPlayBar < 0 || gPlayBar >= m_score->GetBarCount())
            return;
        CScoreContextSaver saver;
        m_score->MakeCurrent();
        CBar* bar = m_score->GetBar(gPlayBar);
        CLine* line = bar->GetLine();
        CStaff* staff = line && m_cursor ? line->GetStaff(m_cursor->trackIndex) : nullptr;
        if (!staff)
            return;
        // The beat number times the pulse length is the time within the bar; a negative position
        // is moved to the bar's start.
        int pos = bar->TimeToPos(gPlayBeat * bar->GetMeter().pulseLength);
        if (pos < 0)
            pos = 0;
        const int x = bar->PosToX(pos);
        // The marker reaches one staff height above and below the staff: a staff from 100 to 140
        // with a line spacing of 10 gives a marker from 60 to 180, 5 pixels to each side of x.
        const int h = staff->GetBottom() - staff->GetTop();
        const int half = staff->GetLineSpacing() / 2;
        r = RECT{x - half, staff->GetTop() - h, x + half, staff->GetBottom() + h};
        m_markerRect = r;
    }
    // The flag flips only after the last check that can return, so it changes just when the pixels
    // do.
    drawn = !drawn;
    CGuideContext context(*this);
    CArtist* artist = gCurrentArtist;
    const int x = (r.left + r.right) / 2;
    artist->SetDrawMode(R2_NOT);
    artist->DrawLine(r.left, r.top, r.right, r.top);
    // The stem starts one pixel below the top line, because a pixel inverted twice would turn back
    // to its old colour.
    artist->DrawLine(x, r.top + 1, x, r.bottom);
    artist->DrawLine(r.left, r.bottom, r.right, r.bottom);
    artist->SetDrawMode(R2_COPYPEN);
}

void CPagePane::SetMarkerEnabled(bool on)
{
    if (!m_view)
        return;
    if (!on && m_view->MarkerDrawn())
        TogglePlayMarker();
    m_view->MarkerEnabled() = on;
}

// ---- idle work -------------------------------------------------------------------------------

void CPagePane::IdleUpdate()
{
    if (!m_cursor || !m_score || !m_view)
        return;
    if (!m_cursor->page || m_cursor->page->GetLineCount() == 0 || !m_cursor->line ||
        m_cursor->line->Rec().barCount == 0)
        return;
    // While the transport runs, only the last clicked pane works, and only when its own score is
    // playing. Hovering and blinking wait until the transport stops.
    if (gTransportState.load() != 0) {
        if (m_view->GetLastClickedPane() == this && GetDocumentShell().IsPlaying(*m_score))
            FollowPlayback();
        return;
    }
    QWidget* widget = GetWidget();
    if (widget && widget->isVisible()) {
        // Hovering is repeated here without a mouse event, so the hit results stay right when the
        // page changes under a resting pointer.
        const QPoint mouse = widget->mapFromGlobal(CMouseState::GetCursorPos());
        if (widget->rect().contains(mouse))
            OnMouseMove(mouse.x(), mouse.y(), 0);
        else
            DrawNoteGuide(false);
    }
    IViewHost& host = GetViewHost();
    if (host.IsStepInputShown())
        host.DrainStepInput();
    const int32_t now = GetTicks();
    // A reference to the view's own value, so the panes of one view share a single blink clock.
    int32_t& deadline = m_view->BlinkDeadline();
    if (now >= deadline) {
        // Milliseconds become ticks of 1/60 s: 500 ms gives 30 ticks.
        deadline = now + CaretBlinkMs() * 60 / 1000;
        if (m_view->CaretEnabled() && !m_textTask)
            ToggleCaret();
    }
}

// Brings the marker, the cursor and the shown page to the play position. Past the last bar,
// transport state 2 appends bars and goes on, while the other states wait for the tape deck to
// finish and then stop. The marker is redrawn only on a new bar or beat, but the cursor's time is
// updated on each pass that gets to the end.
void CPagePane::FollowPlayback()
{
    if (!m_score || !m_document || !m_view)
        return;
    IViewHost& host = GetViewHost();
    int16_t bar = 0;
    int16_t beat = 0;
    int32_t time = 0;
    host.GetPlayPosition(*m_score, bar, beat, time);
    if (bar >= m_score->GetBarCount()) {
        SetMarkerEnabled(false);
        if (gTransportState.load() != 2) {
            // The position is read a little ahead: it passes the last bar before that bar has
            // sounded out, and before an end repeat or a jump there sends the play back. Stop
            // only once the tape deck says the score has been heard to its end.
            if (gTapeDeck.HasPlayedToEnd())
                GetDocumentShell().DoCommand(*m_document, kCmdStop);
            return;
        }
        // In a score of 8 bars, numbered 0 to 7, this is reached when the position comes to bar 8.
        if (!AppendBarsThrough(*m_score, bar)) {
            gRecordError = kErrOutOfMemory; // the take is undone at the stop
            GetDocumentShell().DoCommand(*m_document, kCmdStop);
            return;
        }
        if (!m_document->ShowBar(bar, true))
            m_document->RedrawPages();
        UpdateNow();
    }
    host.PollTapeDeck();
    if (bar != gPlayBar || beat != gPlayBeat) {
        // The old marker is erased before the new position is stored and before ShowBar can change
        // the page beneath it.
        SetMarkerEnabled(false);
        gPlayBar = bar;
        gPlayBeat = beat;
        // Only the first beat brings a bar into view. The flag passed to ShowBar is true just for
        // the bar that opens a page: first in its line, on the page's first line.
        if (beat == 0) {
            m_cursor->position = 0;
            m_cursor->time = 0;
            CBar* shown = m_score->GetBar(bar);
            CLine* line = shown ? shown->GetLine() : nullptr;
            CPage* page = shown ? shown->GetPage() : nullptr;
            const bool first = line && page && page->GetLineCount() > 0 &&
                               page->GetLine(0) == line && shown->IsFirstInLine();
            m_document->ShowBar(bar, first);
        }
        SetMarkerEnabled(true);
        // The marker was erased above, so the toggle draws it at the new beat.
        TogglePlayMarker();
    }
    if (gPlayBar < m_score->GetBarCount()) {
        m_cursor->bar = m_score->GetBar(gPlayBar);
        m_cursor->barIndex = gPlayBar;
        m_cursor->time = time;
    }
    m_view->MarkerEnabled() = true;
}

// ---- operations for the tasks ----------------------------------------------------------------

void CPagePane::RedrawTrkBar(CTrkBar& trkBar, int value, bool offscreen)
{
    if (!m_view || !m_score)
        return;
    // Caret and guide come off before the bar is drawn over them; inverted back afterwards, they
    // would leave marks on the fresh picture.
    if (m_view->CaretDrawn())
        ToggleCaret();
    DrawNoteGuide(false);
    CGuideContext context(*this);
    CScoreContextSaver saver;
    m_score->MakeCurrent();
    trkBar.MakeCurrent();
    CBar* bar = gScoreContext.bar;
    CLine* line = bar ? bar->GetLine() : nullptr;
    if (!bar || !line)
        return;
    line->SelectStaff(int16_t(trkBar.GetTrackIndex()));
    // The update rectangle is shared by the items, so it is set to this page's margins instead of
    // keeping what an earlier drawing left in it.
    if (CPage* page = bar->GetPage())
        *CBaseItem::GetUpdateRect() = page->GetMarginRect();
    if (offscreen)
        bar->Redraw(value);
    else
        bar->DrawItems(value);
}

// Redraws the changed track-bar and shows the caret at once. The blink deadline is then set a full
// phase ahead, so the next idle pass does not switch the new caret off straight away.
void CPagePane::PlaceCaretAtItem(CTrkBar& trkBar, bool offscreen)
{
    if (!m_view)
        return;
    HideCursors();
    RedrawTrkBar(trkBar, kAllStaves, offscreen);
    SetCaretEnabled(true);
    if (!m_view->CaretDrawn())
        ToggleCaret();
    m_view->BlinkDeadline() = GetTicks() + CaretBlinkMs() * 60 / 1000;
}

// Ends the text being typed on this pane and returns true, or returns false and changes nothing
// when there is none, so it can be called without asking first.
bool CPagePane::EndTextEntry()
{
    if (!m_textTask)
        return false;
    IViewHost& host = GetViewHost();
    host.EndTextEdit(m_textTask);
    m_textTask = nullptr;
    // The hit objects of the cursor and the hover slot are dropped, so nothing after the edit acts
    // on an item that was hit before it.
    if (m_cursor)
        m_cursor->hitObject = nullptr;
    if (m_document)
        m_document->GetPosition(CZinDoc::kHoverSlot).hitObject = nullptr;
    m_hitArea = kHitNothing;
    host.RestoreFocus();
    return true;
}

// Clears the selection and makes the cursor's bar, track-bar and staff current, going from the
// wider part to the narrower one. Parts the cursor does not have are skipped.
void CPagePane::MakeCursorCurrent()
{
    if (!m_document || !m_cursor)
        return;
    PushDrawingState();
    m_document->ClearSelection();
    if (m_cursor->bar)
        m_cursor->bar->MakeCurrent();
    if (m_cursor->trkBar)
        m_cursor->trkBar->MakeCurrent();
    if (m_cursor->line && m_cursor->staff)
        m_cursor->line->SelectStaff(int16_t(m_cursor->staff->GetIndex()));
    EndDrawing();
}
