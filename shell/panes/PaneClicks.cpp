/*
 * Turns a mouse press on a page pane into an edit of the score. OnClick first lets window
 * activation, an open text entry and playback use up the press, then fills the document's cursor
 * and passes it through Dispatch to the current tool's handler. A handler either does its work at
 * once, by a command or a selection, and returns null, or returns a task that RunTask drives
 * through the pane's drag loop. The handlers share the cursor, the hover position, the global hit
 * results, m_tool and m_notesChanged, so these must be set before Dispatch runs. A right click
 * edits what was hit or opens the page menu.
 */
#include "shell/panes/PaneClicks.h"

#include "editing/AddSlurTask.h"
#include "editing/ScoreTask.h"
#include "editing/Select.h"
#include "editing/TPTask.h"
#include "editing/ToolState.h"
#include "editing/PlayStateHost.h"
#include "editing/mouse/DragBracket.h"
#include "editing/mouse/DragEnding.h"
#include "editing/mouse/DragIndicator.h"
#include "editing/mouse/DragTitleItem.h"
#include "foundation/Input.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/BarHost.h"
#include "model/DocumentShell.h"
#include "model/ItemRecord.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreItem.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/FontChoices.h"
#include "notation/HarpPed.h"
#include "notation/Ottava.h"
#include "notation/RawNote.h"
#include "platform/ArchiveException.h"
#include "platform/Exception.h"
#include "platform/FileException.h"
#include "platform/MemoryException.h"
#include "platform/MessageBox.h"
#include "platform/ui/MouseState.h"
#include "resources/CommandIds.h"
#include "shell/controls/PopupMenu.h"
#include "shell/dialogs/HarpDlg.h"
#include "shell/dialogs/SymbolDlg.h"
#include "shell/dialogs/TitlePage.h"
#include "shell/panes/PagePane.h"
#include "shell/panes/PaneDragTask.h"
#include "shell/ZinView.h"
#include "shell/ZinWnd.h"

#include <QWidget>

#include <functional>

namespace {
namespace pc {

// Tool ids.
constexpr int kSelect = 900;
constexpr int kEraser = 901;
constexpr int kScale = 902;
constexpr int kNotes = 903;
constexpr int kDynamics = 904;
constexpr int kGroups = 905;
constexpr int kOrnaments = 906;
constexpr int kHeads = 907;
constexpr int kArticulations = 908;
constexpr int kGraphics = 909;
constexpr int kCapture = 910;
constexpr int kJazz = 911;
constexpr int kTablature = 912;
constexpr int kText = 913;
constexpr int kClefs = 914;
constexpr int kStaves = 915;
constexpr int kBarlines = 916;
constexpr int kGuitar = 918;
constexpr int kExpressions = 919;
constexpr int kChords = 920;

// Undo names.
constexpr int kNameNote = 6620;
constexpr int kNameAddSymbol = 4009;
constexpr int kNameBracket = 4003;
constexpr int kNameHarpPedal = 4907;

// Hit parts.
constexpr int16_t kPartHead = 903;
constexpr int16_t kPartAccidental = 921;

// The group tool's commands by button (0: the button does nothing).
constexpr int kGroupCommands[16] = {4006, 35300, 4005, 35301, 35304, 35305, 1106, 35303,
                                    4325, 4326,  4310, 4311,  4322,  0,     4323, 4324};
// Entry 13 of the table is 0 because OnGroupToolClick handles this button before it reads the
// table.
constexpr int kHarpButton = 13;

// Tells which commands of the table can still be placed with a tool when neither the rubber band
// nor the hit item left anything selected.
bool IsPlacedGroup(int command)
{
    switch (command) {
    case 4310:
    case 4311:
    case 4322:
    case 4323:
    case 4324:
    case 4325:
    case 4326:
        return true;
    default:
        return false;
    }
}

// The selected flag of a bar item.
bool IsItemSelected(const CScoreItem* item)
{
    // Page texts are ruled out before the cast, so that only the other items are read as bar item
    // records.
    return item && !item->IsPageText() &&
           (reinterpret_cast<const TBarItemRec*>(item)->flags & kItemSelected) != 0;
}

int SelectedHeadCount(const CScoreItem* item)
{
    if (!item || !item->IsNoteOrRawNote())
        return 0;
    const CRawNote& note = *reinterpret_cast<const CRawNote*>(item);
    int count = 0;
    for (int n = 0; n < note.GetHeadCount(); ++n)
        if (CRawNote::IsHeadSelected(note.GetHead(n)))
            ++count;
    return count;
}

// For an item without heads the item's own flag answers. For a note, head must lie in 0 to
// GetHeadCount() - 1; an index outside that range counts as not selected.
bool IsHeadSelected(const CScoreItem* item, int head)
{
    if (!item || !item->IsNoteOrRawNote())
        return IsItemSelected(item);
    const CRawNote& note = *reinterpret_cast<const CRawNote*>(item);
    return head >= 0 && head < note.GetHeadCount() && CRawNote::IsHeadSelected(note.GetHead(head));
}

bool IsTabNote(const CScoreItem* item)
{
    return item && item->IsNoteOrRawNote() &&
           reinterpret_cast<const CRawNote*>(item)->IsFretChord();
}

// The platform's report of an exception raised inside a drag.
const char* ExceptionText(const CException& error)
{
    if (dynamic_cast<const CMemoryException*>(&error))
        return "Out of memory.";
    if (dynamic_cast<const CFileException*>(&error))
        return "An unexpected file error occurred.";
    if (dynamic_cast<const CArchiveException*>(&error))
        return "An unexpected error occurred while reading or writing a file.";
    return "No error message is available.";
}

} // namespace pc
} // namespace

// Drives a task or a hand scroll through the pane's drag loop.
class CPaneClicks::CDragDriver : public IPaneDragTask
{
public:
    using TStep = std::function<void(POINT, POINT, POINT)>;
    // The steps are moved into the driver, which lives on RunTask's stack for the length of one
    // drag.
    CDragDriver(TStep down, TStep move, TStep up)
        : m_down(std::move(down)), m_move(std::move(move)), m_up(std::move(up))
    {
    }
    // At the press there is no earlier point yet, so the start stands in for the current and
    // previous points too.
    void OnMouseDown(POINT start) override { m_down(start, start, start); }
    void OnMouseMove(POINT current, POINT previous, POINT start) override
    {
        m_move(current, previous, start);
    }
    void OnMouseUp(POINT current, POINT previous, POINT start) override
    {
        m_up(current, previous, start);
    }

private:
    TStep m_down;
    TStep m_move;
    TStep m_up;
};

CPaneClicks::CPaneClicks(CPagePane& pane)
    : m_pane(pane), m_document(pane.m_document), m_score(pane.m_score), m_cursor(pane.m_cursor)
{
}

// Gives a reference into the document's hover slot, so clearing hitObject or hit testing through
// it changes what later handlers and clicks see there.
TScorePos& CPaneClicks::Hover()
{
    return m_document->GetPosition(CZinDoc::kHoverSlot);
}

void CPaneClicks::Send(int id)
{
    GetDocumentShell().DoCommand(*m_document, id);
}

bool CPaneClicks::SelectionEmpty()
{
    return m_document->GetSelect().GetItemCount() == 0;
}

bool CPaneClicks::SelectionHoldsNotes()
{
    const CSelect& selection = m_document->GetSelect();
    return selection.GetNoteCount() + selection.GetRawNoteCount() > 0;
}

// Tracks a selection rectangle from the press point. The mode is set before tracking starts so
// that it applies to what the band picks; callers look at the selection as soon as this returns.
void CPaneClicks::RubberBand(int x, int y, bool notesOnly)
{
    CSelect& selection = m_document->GetSelect();
    if (notesOnly)
        selection.SetMode(CSelect::kModeNotesOnly);
    selection.TrackRubberBand(x, y);
}

CScoreTask* CPaneClicks::Place(EPlacingTool kind, CScoreItem* item, int nameId, const void* record)
{
    return GetViewHost().CreatePlacingTool(kind, *m_document, item, nameId, record);
}

// ---- the click ---------------------------------------------------------------------------------

void CPaneClicks::OnClick(int x, int y, UINT)
{
    if (!m_document || !m_score || !m_cursor)
        return;
    IViewHost& host = GetViewHost();
    const int tool = host.GetToolId();
    CZinView* view = m_pane.m_view;
    CZinWnd* window = view ? view->GetScoreWindow() : nullptr;
    // With tools other than select and chords, the press that activated the window ends here, so
    // it places or erases nothing in the score.
    if (window && window->IsClickActivated() && tool != pc::kSelect && tool != pc::kChords) {
        window->SetClickActivated(false);
        return;
    }
    // A click while a text entry is open only ends it.
    CPagePane* last = view ? view->GetLastClickedPane() : nullptr;
    // The entry can be open on the pane clicked before this one, so that pane is asked first. A
    // true result means an entry was ended and the click is used up.
    if (last && last != &m_pane && last->EndTextEntry())
        return;
    if (m_pane.EndTextEntry())
        return;
    IPlayStateHost& play = GetPlayStateHost();
    // During playback no click edits the score. In play state 1, with this document being the one
    // played, the click still hit tests into the hover slot and makes the track found there
    // current.
    if (play.GetPlayState() != 0) {
        if (play.GetPlayedDocument() == m_document && play.GetPlayState() == 1) {
            TScorePos& hover = Hover();
            hover.pageIndex = m_pane.m_pageIndex;
            m_score->MakeCurrent();
            m_score->HitTest(x, y, hover);
            m_document->SetCurrentTrack(hover.trackIndex);
        }
        return;
    }

    // The caret and the note guide go off on the pane that had the last click, which may be this
    // same pane, before the view is told of the new one.
    if (last) {
        last->SetCaretEnabled(false);
        last->DrawNoteGuide(false);
    }
    if (view) {
        view->SetLastClickedPane(&m_pane);
        view->BlinkDeadline() = 0;
    }
    m_cursor->pageIndex = m_pane.m_pageIndex;
    m_score->MakeCurrent();
    gScoreContext.zoom = m_document->GetZoom();

    TScorePos& hover = Hover();
    // Shift and Alt together pan the page, but only over empty space. The test uses the hover
    // result and comes before the cursor is filled, so panning leaves the cursor's place in the
    // score alone.
    if (IsShiftDown() && IsAltDown() && !hover.hitObject) {
        HandScroll(x, y);
        return;
    }
    if (tool == pc::kCapture)
        return;

    // The cursor: what the hover hit test found, or the place under the point.
    bool fromHover = m_pane.m_dragCursor != 0;
    // The listed tools work on an item that is already there, so they take over the one the hover
    // test found. With the other tools the point is hit tested afresh, since they need the place
    // in the score rather than the hovered item.
    if (!fromHover && hover.hitObject) {
        switch (tool) {
        case pc::kEraser:
        case pc::kScale:
        case pc::kOrnaments:
        case pc::kHeads:
        case pc::kArticulations:
        case pc::kJazz:
        case pc::kTablature:
        case pc::kText:
        case pc::kGuitar:
            fromHover = true;
            break;
        case pc::kNotes:
            // An accidental is put on the head under the mouse.
            fromHover = host.GetEntryMode() == kEntryAccidental;
            break;
        default:
            break;
        }
    }
    if (fromHover) {
        *m_cursor = hover;
        // The copy brought the hover's own page along, so the page index and the page are set
        // again from the pane that was clicked.
        m_cursor->pageIndex = m_pane.m_pageIndex;
        m_cursor->page = m_score->GetPage(m_pane.m_pageIndex);
        if (view)
            view->CaretDrawn() = false;
    } else {
        m_cursor->pageIndex = m_pane.m_pageIndex;
        // The item of an earlier click is cleared first, so that it cannot pass for a hit if the
        // test finds nothing.
        m_cursor->hitObject = nullptr;
        m_score->HitTest(x, y, *m_cursor);
    }
    // The caret now stands in the score: pasting and the measure commands are offered.
    m_cursor->pastePlace = m_cursor->bar ? 1 : 0;
    CScoreItem* item = m_cursor->hitObject;
    if (item) {
        // A draggable item gives its own time and position in place of those under the point, so a
        // press slightly beside it still puts the cursor exactly on the item.
        if (item->IsDraggable()) {
            m_cursor->time = item->GetTime();
            m_cursor->position = item->GetPosition();
        }
        if (m_cursor->trkBar)
            m_cursor->trkBar->MakeCurrent();
    }

    m_pane.DrawNoteGuide(false);
    if (host.IsStepInputShown()) {
        host.NotifyStepInput(kCmdCursorMoved);
        m_pane.SetCaretEnabled(true);
    }
    // From here on m_tool decides, not tool: when the mouse shows a drag cursor, a press with
    // another tool is handled as one of the select tool.
    m_tool = tool;
    if (m_pane.m_dragCursor && tool != pc::kSelect)
        m_tool = pc::kSelect; // the selection tool drags what the mouse is over
    // The select tool is left out because its handler calls MakeCursorCurrent itself, and only on
    // some of its paths.
    if (m_tool != pc::kSelect)
        m_pane.MakeCursorCurrent();

    const POINT press{x, y};
    CScoreTask* task = Dispatch(m_tool, x, y, item);
    // RunTask either hands the task over or deletes it, so afterwards the pointer may only be
    // compared with null, as is done further down. When RunTask returns false, neither change
    // command is sent.
    if (task && RunTask(task, x, y)) {
        if (m_tool == pc::kClefs)
            Send(kCmdScoreChanged);
        else if (m_notesChanged)
            Send(kCmdNotesChanged);
    }
    // Stored after the handler and the task have run, so the slot holds the cursor as they left it
    // and not as the press found it.
    m_document->GetPosition(CZinDoc::kLastClickSlot) = *m_cursor;

    if (m_tool != pc::kSelect)
        return;
    // A release away from the press lets go of the item and makes the cursor's bar current.
    QPoint now(press.x, press.y);
    // The pointer is read again after the task has run, which tells a click from a drag. Without a
    // widget the point stays that of the press and counts as not moved.
    if (QWidget* widget = m_pane.GetWidget())
        now = widget->mapFromGlobal(CMouseState::GetCursorPos());
    if (now.x() == press.x && now.y() == press.y) {
        // The task may have moved the item records (a Ctrl copy-drag duplicates the one it
        // holds, and the bar's block can grow elsewhere): what the pointer stands over is found
        // again, so that a second click of a double-click reaches the item where it now is.
        if (task)
            m_pane.HoverHitTest(x, y);
        return;
    }
    // The hover slot is cleared along with the cursor, because the next click may copy the hover
    // position back into the cursor.
    m_cursor->hitObject = nullptr;
    Hover().hitObject = nullptr;
    m_document->SetCurrentBar(m_cursor->barIndex, true);
}

void CPaneClicks::HandScroll(int, int)
{
    if (CZinView* view = m_pane.m_view)
        view->PanWithMouse();
}

// Takes over the task: it ends up in the document's undo list or is deleted, also when it throws.
// The caller must not use it after this call, whatever the result.
bool CPaneClicks::RunTask(CScoreTask* task, int x, int y)
{
    try {
        // The lambdas hold the bare task pointer. The driver is gone when the try block is left,
        // so it never outlives the task.
        CDragDriver driver([task](POINT p, POINT, POINT) { task->OnMouseDown(p); },
                           [task](POINT c, POINT p, POINT s) { task->OnMouseMove(c, p, s); },
                           [task](POINT c, POINT p, POINT s) { task->OnMouseUp(c, p, s); });
        m_pane.RunDrag(driver, POINT{x, y}, m_pane.GetLocalRect());
        BeginBusyCursor(true);
        task->Redraw();
        BeginBusyCursor(false);
    } catch (const CException& error) {
        // After a failure the task first undoes what it had done, then it is deleted and the
        // cursor's place made current again. The message comes last, when the score is back in
        // order.
        BeginBusyCursor(false);
        m_pane.SetCaretEnabled(true);
        task->Undo();
        delete task;
        m_pane.MakeCursorCurrent();
        MessageBox(pc::ExceptionText(error), "Zinfonia", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // A task that reports nothing to undo would leave an empty step in the undo list, so it is
    // deleted here instead.
    if (task->IsUndoable())
        m_document->AddUndoTask(task);
    else
        delete task;
    return true;
}

// Picks the handler by tool id. A null result means there is nothing to drag: the handler has
// finished by itself, or the tool has none.
CScoreTask* CPaneClicks::Dispatch(int tool, int x, int y, CScoreItem* item)
{
    switch (tool) {
    case pc::kSelect:
        return OnSelectToolClick(x, y, item);
    case pc::kEraser:
        return OnEraserClick(x, y, item);
    case pc::kScale:
        return OnScaleToolClick(x, y, item);
    case pc::kNotes:
        return OnNoteToolClick(x, y, item);
    case pc::kDynamics:
        return OnDynamicToolClick(x, y, item);
    case pc::kGroups:
        return OnGroupToolClick(x, y, item);
    case pc::kOrnaments:
    case pc::kArticulations:
    case pc::kJazz:
        return OnMarkToolClick(x, y, item);
    case pc::kHeads:
    case pc::kTablature:
        return OnHeadToolClick(x, y, item);
    case pc::kGraphics:
        return OnGraphicToolClick(x, y, item);
    case pc::kText:
        return OnTextToolClick(x, y, item);
    case pc::kClefs:
        return OnClefToolClick(x, y, item);
    case pc::kStaves:
        return OnStaffToolClick(x, y, item);
    case pc::kBarlines:
        return OnBarlineToolClick(x, y, item);
    case pc::kGuitar: {
        // Among the guitar tool's buttons only 232 and 233 place a bend; the others act like the
        // mark tools.
        const int code = GetViewHost().GetToolButton();
        return code == 232 || code == 233 ? OnBendToolClick(x, y, item)
                                          : OnMarkToolClick(x, y, item);
    }
    case pc::kExpressions:
        return OnExpressionToolClick(x, y, item);
    case pc::kChords:
        return OnChordToolClick(x, y, item);
    default:
        return nullptr; // the picture capture and the quantize tool
    }
}

// ---- the tools ---------------------------------------------------------------------------------

CScoreTask* CPaneClicks::OnSelectToolClick(int x, int y, CScoreItem* item)
{
    m_pane.SetCaretEnabled(false);
    CSelect& selection = m_document->GetSelect();
    selection.Rebuild();
    const bool shift = IsShiftDown();
    const bool ctrl = IsCtrlDown();
    // Shift extends the selection, unless nothing is selected and an item was hit; that press goes
    // on like a normal one. The anchor is set only below this return, so several Shift clicks in a
    // row are all measured from the same earlier press.
    if (shift && (!SelectionEmpty() || !item)) {
        ExtendSelection(item);
        return nullptr;
    }
    m_pane.m_anchorTrack = m_cursor->trackIndex;
    m_pane.m_anchorBar = m_cursor->barIndex;
    // Adding 0.5 before the cast rounds to the nearest whole time: 479.6 becomes 480, where the
    // cast alone would give 479.
    m_pane.m_anchorTime = int16_t(m_cursor->time + 0.5);
    m_pane.m_anchorPos = m_cursor->position;
    m_severalItems = selection.GetItemCount() > 1;
    m_notesChanged = SelectionHoldsNotes() || (item && item->IsNoteOrRawNote());
    const bool doubleClick = gClickState == 2;
    int16_t& area = m_pane.m_hitArea;
    if (!item) {
        // In the title block a double click opens the title sheet, while a single press returns a
        // drag of the block that gHitPart names.
        if (area == kHitTitleBlock) {
            if (doubleClick) {
                EditAtPoint(x, y, item);
                return nullptr;
            }
            auto* task = new CDragTitleItem;
            task->InitTitle(m_document, gHitPart);
            return task;
        }
        area = kHitNothing;
    }
    // Without Ctrl, a press on a draggable item while several are selected drags the whole group.
    // One note with two or more selected heads counts as several too. Key signatures are left out
    // and go on to be dragged singly.
    if (item && !ctrl) {
        if (item->IsNoteOrRawNote() && pc::SelectedHeadCount(item) > 1)
            m_severalItems = true;
        if (item->IsDraggable() && m_severalItems && !item->IsKeySig())
            return GetViewHost().CreateGroupDrag(*m_document, item);
    }
    // A Ctrl press on a fret chord starts a drag under the note head command's name, whichever
    // area was hit. Without Ctrl its place is made current and the normal path goes on.
    if (item && pc::IsTabNote(item)) {
        if (ctrl) {
            auto* task = new CDragTask;
            task->Init(m_document, item, kCmdSetNoteHead);
            return task;
        }
        m_pane.MakeCursorCurrent();
    }
    if (doubleClick) {
        if (ctrl && area != kHitNothing)
            return nullptr;
        // EditAtPoint returns false where there is nothing to edit; the double click then goes on
        // below as a single press would.
        if (EditAtPoint(x, y, item))
            return nullptr;
    }
    // A Ctrl click on a bar that shows handles flips its fixed width flag, so a second click takes
    // it back. No task is made; only the small square around the mark is painted.
    if (!doubleClick && area == kHitBar && ctrl && m_cursor->showHandles && m_cursor->bar) {
        CBar* bar = m_cursor->bar;
        bar->Rec().barFlags ^= kBarFixedWidth;
        CLine* line = bar->GetLine();
        CStaff* staff = line ? line->GetStaff(int16_t(line->GetFirstVisibleStaff())) : nullptr;
        const int space = staff ? staff->GetLineSpacing() : 8;
        const int top = staff ? staff->GetTop() : 0;
        // The square reaches one staff space to each side of the bar's right edge and the staff's
        // top. With a spacing of 8, a right edge at 400 and a top at 100 it runs from 392 to 408
        // and from 92 to 108.
        const RECT mark{int(bar->GetRight()) - space, top - space, int(bar->GetRight()) + space,
                        top + space};
        m_pane.Paint(mark);
        return nullptr;
    }
    // A plain press on empty space, or on an item or head not yet selected, makes that place
    // current and ends the several items state. On a note or rest this holds only when the head
    // itself was hit, not another part of it.
    if (!shift && !ctrl) {
        if (!item) {
            m_pane.MakeCursorCurrent();
            m_severalItems = false;
        } else if ((item->IsDraggable() && !item->IsNoteOrRest()) ||
                   (item->IsNoteOrRest() && gHitPartCode == pc::kPartHead)) {
            if (!pc::IsItemSelected(item) ||
                (item->IsNoteOrRawNote() && !pc::IsHeadSelected(item, gHitPart))) {
                m_pane.MakeCursorCurrent();
                m_severalItems = false;
            }
        }
    }
    CPage* page = m_cursor->page;
    // The cursor's line counts only if the page has lines. Without one, or with a line that has no
    // bars, the handler ends here, before a drag or a rubber band can start.
    CLine* line = page && page->GetLineCount() > 0 ? m_cursor->line : nullptr;
    if (!line || line->Rec().barCount == 0)
        return nullptr;

    CDragTask* task = nullptr;
    // These are copies on purpose: TraceOttava may move them to an earlier bar, and the end of
    // this method then writes them back to the cursor.
    CBar* bar = m_cursor->bar;
    CTrkBar* trkBar = m_cursor->trkBar;
    switch (area) {
    case kHitItem:
        if (!item)
            return nullptr;
        if (item->IsDraggable() && m_severalItems && !item->IsKeySig())
            return GetViewHost().CreateGroupDrag(*m_document, item);
        // An ottava that runs over several bars is dragged by its first part, so the item, bar and
        // track bar are all moved there before the task is created.
        if (item->IsOttava())
            item = TraceOttava(item, bar, trkBar);
        task = item->CreateDragTask(gHitPartCode);
        if (item->IsRawHead()) {
            m_cursor->time = item->GetTime();
            m_cursor->position = item->GetPosition();
        }
        break;
    case kHitBar:
        if (item && item->IsText()) {
            auto* plain = new CDragTask;
            plain->Init(m_document, item, kNameDrag);
            return plain;
        }
        task = bar ? bar->CreateDragTask(gHitPartCode) : nullptr;
        break;
    case kHitBracket:
        task = new CDragBracket;
        break;
    case kHitPositionLine: {
        // The position line's task is initialised here and returned directly, so unlike the tasks
        // that leave the switch it does not make the bar current.
        auto* indicator = new CDragIndicator;
        indicator->Init(m_document, item, kNameDrag);
        return indicator;
    }
    case kHitTrackName:
        // The track is driven through the CScoreItem interface although its pointer has another
        // type, so the cast depends on the two sharing that layout. A cursor without a track gives
        // no task.
        task = m_cursor->track ? reinterpret_cast<CScoreItem*>(m_cursor->track)->CreateDragTask(0)
                               : nullptr;
        break;
    case kHitStaff:
        task = m_cursor->staff ? reinterpret_cast<CScoreItem*>(m_cursor->staff)->CreateDragTask(0)
                               : nullptr;
        break;
    default:
        // Nothing that can be dragged was hit, so the press draws a selection rectangle instead.
        RubberBand(x, y, false);
        Send(kCmdThruFollowsTrack);
        return nullptr;
    }
    if (!task)
        return nullptr;
    // The chosen place becomes the current context and the cursor's.
    if (bar) {
        // After an ottava trace this bar can differ from the one that was clicked. Without these
        // lines the cursor would still name the clicked bar while the task holds an item of an
        // earlier one.
        bar->MakeCurrent();
        m_cursor->bar = bar;
        m_cursor->barIndex = bar->GetIndex();
        m_cursor->line = bar->GetLine();
        m_cursor->page = bar->GetPage();
    }
    if (trkBar) {
        trkBar->MakeCurrent();
        m_cursor->trkBar = trkBar;
    }
    task->Init(m_document, item, kNameDrag);
    return task;
}

CScoreItem* CPaneClicks::TraceOttava(CScoreItem* item, CBar*& bar, CTrkBar*& trkBar)
{
    auto* ottava = reinterpret_cast<COttava*>(item);
    if (!trkBar || ottava->IsFirst())
        return item;
    // Steps back from part to part. For an ottava over three bars pressed in the third, the first
    // pass finds the part in the second bar, the next pass the first part, and the loop ends. A
    // missing link stops it at the earliest part found, and kMaxBars bounds the walk.
    CTrkBar* at = trkBar;
    for (int n = 0; n < COttava::kMaxBars && !ottava->IsFirst(); ++n) {
        CTrkBar* found = nullptr;
        COttava* earlier = ottava->FindLinkedIn(*at, -1, &found);
        if (!earlier || !found)
            break;
        ottava = earlier;
        at = found;
    }
    // The caller's track bar and bar move together with the returned item, so the three keep
    // describing the same place.
    trkBar = at;
    if (CBar* start = m_score->GetBar(int16_t(at->GetBarIndex())))
        bar = start;
    return ottava;
}

void CPaneClicks::ExtendSelection(CScoreItem* item)
{
    CSelect& selection = m_document->GetSelect();
    if (SelectionEmpty() && item) {
        if (item->IsDraggable())
            selection.SelectItem(item, gHitPart, m_cursor->trkBar, true);
        return;
    }
    // The tracks are ordered apart from the times, because the click may lie above the anchor and
    // still be later, or below it and earlier.
    const int16_t lowTrack = std::min(m_pane.m_anchorTrack, m_cursor->trackIndex);
    const int16_t highTrack = std::max(m_pane.m_anchorTrack, m_cursor->trackIndex);
    // Bar and position are joined into one number in which the bar outweighs the position: bar 2
    // at position 100 gives 131172, which is after bar 1 at position 30000 with 95536. ExtendTo
    // can then be given the earlier place first.
    const int32_t anchor = int32_t(m_pane.m_anchorBar) * 65536 + m_pane.m_anchorPos;
    const int32_t here = int32_t(m_cursor->barIndex) * 65536 + m_cursor->position;
    if (anchor <= here)
        selection.ExtendTo(lowTrack, m_pane.m_anchorBar, m_pane.m_anchorPos, highTrack,
                           m_cursor->barIndex, m_cursor->position);
    else
        selection.ExtendTo(lowTrack, m_cursor->barIndex, m_cursor->position, highTrack,
                           m_pane.m_anchorBar, m_pane.m_anchorPos);
}

// Opens the editor for what was hit and tells whether the press was used. The right click shows
// its menu, and the select tool goes on to a drag, only on false. With an item the answer is true
// in every case.
bool CPaneClicks::EditAtPoint(int x, int y, CScoreItem* item)
{
    m_pane.HideCursors();
    const int16_t area = m_pane.m_hitArea;
    if (item) {
        m_pane.MakeCursorCurrent();
        if (area == kHitItem && !item->IsPageText() && m_cursor->trkBar)
            m_document->GetSelect().DeselectItem(item, CSelect::kWholeItem, m_cursor->trkBar,
                                                 false);
        if (area == kHitBar && m_cursor->bar)
            m_cursor->bar->Edit(x, y);
        else if (area != kHitNothing)
            item->Edit(x, y);
        m_document->GetSelect().Refresh();
        return true;
    }
    if (area == kHitTitleBlock) {
        // The sheet opens at the block's page, showing that block of a header or footer pair.
        const int block = gHitPart;
        // The low bit of the block number chooses within the pair: block 2 passes 0 and block 3
        // passes 1. The pages are redrawn only if the call returns true.
        if (EditTitlePage(*m_document, CTitlePage::PageOfBlock(block), block & 1))
            m_document->RedrawPages();
        return true;
    }
    CBar* bar = m_cursor->bar;
    CStaff* staff = m_cursor->staff;
    if (!bar || !staff)
        return false;
    bar->MakeCurrent();
    // With no item hit, the place at the start of a line decides: left of the staff opens the
    // track setup, the clef the key, the line start the meter. The clef is tested first, so a
    // point that meets both tests opens the key.
    if (x < staff->GetLeft()) {
        Send(kCmdSetupTrack);
        return true;
    }
    if (bar->IsFirstInLine() && bar->HitTestClef(x, y, staff)) {
        Send(kCmdSetKey);
        return true;
    }
    if (bar->IsFirstInLine() && bar->HitTestLineStart(x, y, staff)) {
        Send(kCmdSetMeter);
        return true;
    }
    return false;
}

CScoreTask* CPaneClicks::OnEraserClick(int x, int y, CScoreItem* item)
{
    const int16_t area = m_pane.m_hitArea;
    TScorePos& hover = Hover();
    if (item && area != kHitNothing) {
        if (item->IsMultiRest())
            return nullptr;
        // The delete commands carry nothing but their id, so the target is left in the current bar
        // and gHitItem before one is sent.
        m_document->SetCurrentBar(hover.barIndex, false);
        gHitItem = item;
        int command = 0;
        switch (area) {
        case kHitStaff:
            command = kCmdDeleteTrackRequest;
            break;
        case kHitBracket:
            command = kCmdDeleteBracket;
            break;
        case kHitBar:
            // A hit on the beat chart leaves command at 0, and nothing is erased.
            if (gHitPartCode == kBarPartBeatChart)
                break;
            if (gHitPartCode == kBarPartNumber) {
                CBar* bar = gHitBar ? gHitBar : hover.bar;
                // A bar without a number item of its own names another bar in barNumberSource, and
                // the deletion is aimed at that one. With 20 bars the source must lie in 0 to 19;
                // anything else erases nothing.
                if (bar && !bar->GetBarNumberItem(true)) {
                    const int source = bar->Rec().barNumberSource;
                    if (source < 0 || source >= m_score->GetBarCount())
                        break;
                    gHitBar = m_score->GetBar(int16_t(source));
                }
                command = kCmdDeleteMeasurePart;
            } else if (item->IsText() || item->IsTempo()) {
                command = kCmdEraseItem;
            } else if (item->IsEnding()) {
                command = kCmdDeleteEnding;
            } else {
                command = kCmdDeleteMeasurePart;
            }
            break;
        case kHitTrackName:
            break;
        default:
            if (item->IsPageText()) {
                command = kCmdDeletePageText;
            } else if (item->IsNoteOrRawNote() && gHitPartCode == pc::kPartAccidental) {
                // The hit head is added to the selection for the command to work on; gHitPart
                // keeps it to that one head of a chord.
                m_document->GetSelect().Add(item, gHitPart, hover.trkBar);
                command = kCmdDeleteAccidental;
            } else {
                if (item->IsOttava()) {
                    CBar* bar = hover.bar;
                    CTrkBar* trkBar = hover.trkBar;
                    // An ottava hit in a later bar is erased from its first part: the global hit
                    // results and the current bar are moved there before the erase command goes
                    // out.
                    CScoreItem* first = TraceOttava(item, bar, trkBar);
                    if (first != item && bar) {
                        gHitItem = first;
                        gHitBar = bar;
                        gHitTrkBar = trkBar;
                        m_document->SetCurrentBar(bar->GetIndex(), false);
                        m_document->RedrawPages();
                    }
                }
                if (area != kHitPositionLine)
                    command = kCmdEraseItem;
            }
            break;
        }
        if (item->IsNoteOrRest() || item->IsRawNote())
            m_notesChanged = true;
        if (command)
            Send(command);
        return nullptr;
    }
    // Between two staves at the bar's left edge: the barline joining them is broken.
    CBar* bar = m_cursor->bar;
    CLine* line = bar ? bar->GetLine() : nullptr;
    // The click has to meet the bar's left edge to the pixel; one pixel beside it does nothing.
    if (!line || x != bar->GetLeft())
        return nullptr;
    CStaff* upper = nullptr;
    for (int16_t n = 0; n < line->GetStaffCount(); ++n) {
        CStaff* staff = line->GetStaff(n);
        if (!staff || !staff->IsVisible())
            continue;
        // Hidden staves are skipped, so upper is the nearest visible staff above. With its bottom
        // at 140 and the next top at 200, a click at y from 141 to 199 counts, provided the upper
        // staff is flagged as joined. The lower staff's track becomes the current one for the
        // command.
        if (upper && y > upper->GetBottom() && y < staff->GetTop() &&
            (upper->Rec().flagsA & kStaffAJoined)) {
            m_document->SetCurrentTrack(staff->GetIndex());
            Send(kCmdBreakBarline);
            return nullptr;
        }
        upper = staff;
    }
    return nullptr;
}

// Flags the staves to be scaled in bit 0 of their element flags and returns how many there are.
// With staffScaling only the cursor's staff is taken, otherwise those the rubber band caught.
int CPaneClicks::MarkStaves(bool staffScaling)
{
    CPage* page = m_cursor->page;
    if (!page)
        return 0;
    const RECT band = m_document->GetSelect().GetRubberBand();
    int counted = 0;
    for (int l = 0; l < page->GetLineCount(); ++l) {
        CLine* line = page->GetLine(l);
        for (int16_t s = 0; line && s < line->GetStaffCount(); ++s) {
            CStaff* staff = line->GetStaff(s);
            // The bit is cleared before the visibility test, so a hidden staff does not keep a
            // mark from an earlier call.
            staff->Rec().element.flags &= uint8_t(~1);
            if (!staff->IsVisible())
                continue;
            bool marked = false;
            if (staffScaling) {
                marked = staff == m_cursor->staff;
            } else {
                const int px = staff->GetLeft();
                const int py = staff->GetMiddleY();
                // A staff is caught by one point, its left end at middle height. The right and
                // bottom limits are outside: a band from 10 to 50 takes a staff starting at 10 but
                // not one starting at 50.
                marked = px >= band.left && px < band.right && py >= band.top && py < band.bottom;
                if (marked)
                    m_cursor->hitObject = staff;
            }
            if (marked) {
                staff->Rec().element.flags |= 1;
                ++counted;
            }
        }
    }
    return counted;
}

CScoreTask* CPaneClicks::OnScaleToolClick(int x, int y, CScoreItem* item)
{
    const int16_t area = m_pane.m_hitArea;
    bool staffScaling = false;
    if (item) {
        if (area == kHitStaff)
            staffScaling = true;
        else if (area == kHitItem)
            m_document->GetSelect().SelectItem(item, gHitPart, m_cursor->trkBar, true);
        else
            return nullptr;
    } else {
        RubberBand(x, y, false);
    }
    // Selected items go before staves. Even after a click on a staff, the staves are looked at
    // only if nothing is selected.
    if (!SelectionEmpty()) {
        Send(kCmdScaleItem);
        return nullptr;
    }
    const int counted = MarkStaves(staffScaling);
    if (counted > 0) {
        // MarkStaves leaves the last staff it caught by the band as the hit object. That stands
        // for the target only when it is the single one, so with several it is cleared.
        if (counted > 1)
            m_cursor->hitObject = nullptr;
        Send(kCmdScaleStaff);
    }
    return nullptr;
}

CScoreTask* CPaneClicks::OnNoteToolClick(int, int, CScoreItem* item)
{
    m_notesChanged = true;
    // Without a track, or when the track's voice check refuses the cursor's voice, nothing is
    // entered.
    if (!m_cursor->track || !m_cursor->track->CheckVoice(m_cursor->voice))
        return nullptr;
    // A system whose bars all lie inside a multi-bar rest shows no bar to enter into: the cursor
    // would still hold the bar of an earlier click, perhaps on another page.
    if (!m_cursor->bar || m_cursor->bar->GetLineIndex() != m_cursor->lineIndex)
        return nullptr;
    IViewHost& host = GetViewHost();
    // Quick entry and accidentals are finished at once and return null. The remaining modes return
    // a placing tool, so the note can follow the mouse until the release.
    switch (host.GetEntryMode()) {
    case kEntryNote:
        Send(kCmdThruFollowsTrack);
        host.EnterQuickNote(*m_document);
        return nullptr;
    case kEntryAccidental:
        if (item && item->IsNoteOrRawNote()) {
            m_document->GetSelect().Add(item, gHitPart, m_cursor->trkBar);
            Send(kCmdAddAccidental);
        }
        return nullptr;
    default:
        return Place(EPlacingTool::kNote, item, pc::kNameNote);
    }
}

CScoreTask* CPaneClicks::OnDynamicToolClick(int, int, CScoreItem*)
{
    // Buttons up to 13 place a dynamic sign, those from 14 on a hairpin.
    const bool hairpin = GetViewHost().GetToolButton() >= 14;
    return Place(hairpin ? EPlacingTool::kCresc : EPlacingTool::kDynamic, nullptr, pc::kDynamics);
}

CScoreTask* CPaneClicks::OnGroupToolClick(int x, int y, CScoreItem* item)
{
    m_notesChanged = true;
    const int button = GetViewHost().GetToolButton();
    if (button == pc::kHarpButton) {
        // A blank diagram at the cursor is set in the harp pedal dialog first; the tool places
        // what the dialog's OK left, Cancel places nothing.
        alignas(8) uint8_t record[CHarpPed::kLength] = {};
        // The item is built inside the local buffer, which ends with this handler, while the
        // returned task runs later in RunTask. Nothing may therefore keep a pointer into the
        // buffer.
        auto& harp = ConstructItemOfClass(kClassHarpPed, record)->As<CHarpPed>();
        harp.InitFromEntry(*m_cursor);
        harp.Header().length = CHarpPed::kLength;
        if (!CHarpDlg::Run(harp))
            return nullptr;
        return Place(EPlacingTool::kHarp, item, pc::kNameHarpPedal, record);
    }
    RubberBand(x, y, false);
    // A button outside 0 to 15 is given command 0 like an empty entry, so the table is never read
    // past its end.
    const int command = button >= 0 && button < 16 ? pc::kGroupCommands[button] : 0;
    if (command == 0)
        return nullptr;
    if (command == kCmdParentheses && item && item->IsNote()) {
        // Parentheses around the hit head, as a change of its own.
        if (m_cursor->trkBar)
            m_cursor->trkBar->MakeCurrent();
        // The flag is changed only once BeginChange has agreed; if it refuses, the note stays as
        // it is.
        if (m_score->BeginChange(kCmdParentheses, m_cursor->trackIndex, m_cursor->barIndex,
                                 m_cursor->trackIndex, m_cursor->barIndex)) {
            auto& note = *reinterpret_cast<CRawNote*>(item);
            if (gHitPart >= 0 && gHitPart < note.GetHeadCount()) {
                // The head is changed in a copy and must be written back with SetHead. The
                // exclusive or makes a second click take the parentheses away again.
                THeadRec head = note.GetHead(gHitPart);
                head.ties ^= kHeadParenthesised;
                note.SetHead(gHitPart, head);
            }
            item->Invalidate();
            m_document->RedrawPages();
        }
        return nullptr;
    }
    if (item) {
        if (item->IsNote())
            m_document->GetSelect().SelectItem(item, gHitPart, m_cursor->trkBar, false);
        else
            item->Select();
    }
    if (!SelectionEmpty()) {
        // A Ctrl-click on the slur buttons asks for the slur below.
        CAddSlurTask::TToolClick click(gCtrlDown);
        // click must stay alive until Send returns, since it is what carries the Ctrl state to the
        // command.
        Send(command);
        return nullptr;
    }
    // Nothing is selected at this point. Groups that can stand alone get a placing tool, and the
    // other commands do nothing.
    if (pc::IsPlacedGroup(command))
        return Place(EPlacingTool::kGroup, nullptr, command);
    return nullptr;
}

// Works in three steps: a hit note or rest takes the mark through a placing tool, a rubber band
// that caught notes sends the command for all of them, and a press that caught none places the
// sign as a free symbol. Another kind of item ends the click.
CScoreTask* CPaneClicks::OnMarkToolClick(int x, int y, CScoreItem* item)
{
    if (item) {
        if (item->IsNoteOrRest())
            return Place(EPlacingTool::kMark, item, kCmdAddMark);
        return nullptr;
    }
    RubberBand(x, y, true);
    if (SelectionHoldsNotes()) {
        Send(kCmdAddMark);
        return nullptr;
    }
    // Jazz buttons below 76 work only on notes, so without any they do not become free symbols.
    if (m_tool == pc::kJazz && GetViewHost().GetToolButton() < 76)
        return nullptr;
    return OnSymbolToolClick(x, y, item);
}

CScoreTask* CPaneClicks::OnHeadToolClick(int x, int y, CScoreItem* item)
{
    if (item) {
        if (!item->IsNoteOrRest())
            return nullptr;
        // A click adds the hit head to what is already selected, so the command below changes the
        // earlier selection as well.
        m_document->GetSelect().Add(item, gHitPart, m_cursor->trkBar);
    } else {
        RubberBand(x, y, true);
    }
    if (!SelectionEmpty())
        Send(m_tool == pc::kTablature ? kCmdSetTabHead : kCmdSetNoteHead);
    return nullptr;
}

CScoreTask* CPaneClicks::OnGraphicToolClick(int, int, CScoreItem* item)
{
    if (GetViewHost().GetToolButton() == 5) {
        // The chooser starts at the last symbol chosen, and the symbol or mark placed takes it.
        TFontSpec font = gSymbolFont.font;
        int16_t symbol = gSymbolFont.character;
        // The dialog works on local copies, so a cancelled choice leaves gSymbolFont as it was.
        if (!CSymbolDlg::Choose(font, symbol))
            return nullptr;
        gSymbolFont = TSymbolChoice{font, symbol};
        if (!item)
            return Place(EPlacingTool::kSymbol, nullptr, pc::kNameAddSymbol);
        if (!item->IsNoteOrRest())
            return nullptr;
        return Place(EPlacingTool::kMark, item, pc::kNameAddSymbol);
    }
    return Place(EPlacingTool::kGraphic, item, pc::kGraphics);
}

CScoreTask* CPaneClicks::OnTextToolClick(int x, int y, CScoreItem* item)
{
    m_pane.HideCursors();
    // A new entry is begun only when the pane has no text task yet. It stays with the pane after
    // this click, which is why null is returned; OnClick ends it on a later press through
    // EndTextEntry.
    if (!m_pane.GetTextTask())
        m_pane.SetTextTask(GetViewHost().BeginTextEntry(m_pane, item, x, y));
    return nullptr;
}

CScoreTask* CPaneClicks::OnClefToolClick(int, int, CScoreItem*)
{
    return Place(EPlacingTool::kClef, nullptr, pc::kClefs);
}

CScoreTask* CPaneClicks::OnStaffToolClick(int, int, CScoreItem*)
{
    // Buttons 0 to 7 ask for a new track; from 8 on the tool places a bracket.
    if (GetViewHost().GetToolButton() < 8) {
        Send(kCmdInsertTrackRequest);
        return nullptr;
    }
    return Place(EPlacingTool::kBracket, nullptr, pc::kNameBracket);
}

CScoreTask* CPaneClicks::OnBarlineToolClick(int x, int y, CScoreItem*)
{
    m_cursor->hitObject = nullptr;
    const int button = GetViewHost().GetToolButton();
    // Buttons 8 and 9 drag out a new first or second ending from the cursor's bar, which is made
    // current before the task is initialised.
    if (button == 8 || button == 9) {
        if (m_cursor->bar)
            m_document->SetCurrentBar(m_cursor->barIndex, false);
        auto* task = new CDragEnding;
        task->SetNewEnding(button == 8 ? 1 : 2);
        task->Init(m_document, nullptr, kNameEnding);
        return task;
    }
    if (button >= 5 && button <= 7)
        return OnSymbolToolClick(x, y, nullptr);
    // The remaining buttons map straight to consecutive command ids, so button 2 sends
    // kCmdBarlineFirst + 2. The order of the buttons and of the ids must stay the same.
    Send(kCmdBarlineFirst + button);
    return nullptr;
}

CScoreTask* CPaneClicks::OnBendToolClick(int, int, CScoreItem* item)
{
    // Only a note is handed to the bend tool; for any other item it starts without one.
    return Place(EPlacingTool::kBend, item && item->IsNote() ? item : nullptr, pc::kGuitar);
}

CScoreTask* CPaneClicks::OnExpressionToolClick(int, int, CScoreItem*)
{
    // The expression's record (from the library or the expression dialog) comes with its tool.
    return Place(EPlacingTool::kExpr, nullptr, pc::kExpressions);
}

CScoreTask* CPaneClicks::OnChordToolClick(int, int, CScoreItem*)
{
    // The choice is stored before the placing tool is created, so that the tool can find it.
    GetViewHost().StoreChordChoice();
    return Place(EPlacingTool::kChord, nullptr, pc::kChords);
}

CScoreTask* CPaneClicks::OnSymbolToolClick(int, int, CScoreItem* item)
{
    return Place(EPlacingTool::kSymbol, item, pc::kNameAddSymbol);
}

// ---- the right click ---------------------------------------------------------------------------

void CPaneClicks::OnRightClick(int x, int y, UINT)
{
    if (!m_document || !m_score || !m_cursor)
        return;
    CZinView* view = m_pane.m_view;
    CZinWnd* window = view ? view->GetScoreWindow() : nullptr;
    // Here the activating click is used up whatever the tool, unlike in OnClick.
    if (window && window->IsClickActivated()) {
        window->SetClickActivated(false);
        return;
    }
    m_score->MakeCurrent();
    gScoreContext.zoom = m_document->GetZoom();
    TScorePos& hover = Hover();
    if (hover.hitObject) {
        *m_cursor = hover;
    } else {
        *m_cursor = hover;
        // With no item hit, the hover's page need not be this pane's, so both page fields are set
        // from the pane.
        m_cursor->pageIndex = m_pane.m_pageIndex;
        m_cursor->page = m_score->GetPage(m_pane.m_pageIndex);
    }
    if (view)
        view->CaretDrawn() = false;
    // Editing goes first, so the menu opens only where there is nothing to edit.
    if (EditAtPoint(x, y, m_cursor->hitObject))
        return;

    CPopupMenu menu;
    if (!menu.LoadPopup(kPageMenuId))
        return;
    CMenu* popup = menu.GetMenu();
    // Cut, copy and clear need a selection. Paste is the opposite: it is greyed while something is
    // selected, and otherwise needs an enabled caret and a cursor that stands in a bar.
    if (SelectionEmpty()) {
        popup->EnableMenuItem(kCmdCut, MF_BYCOMMAND | MF_GRAYED);
        popup->EnableMenuItem(kCmdCopy, MF_BYCOMMAND | MF_GRAYED);
        popup->EnableMenuItem(kCmdClear, MF_BYCOMMAND | MF_GRAYED);
        const bool caretOn = view && view->CaretEnabled();
        if (!caretOn || m_cursor->pastePlace == 0)
            popup->EnableMenuItem(kCmdPaste, MF_BYCOMMAND | MF_GRAYED);
    } else {
        popup->EnableMenuItem(kCmdPaste, MF_BYCOMMAND | MF_GRAYED);
    }
    QPoint screen(x, y);
    if (QWidget* widget = m_pane.GetWidget())
        screen = widget->mapToGlobal(screen);
    const int command = int(menu.TrackCommand(screen.x(), screen.y()));
    // 0 means that the menu was closed without a choice.
    if (command == 0)
        return;
    IViewHost& host = GetViewHost();
    // Clefs, barlines and three articulations are not sent as commands; they pick the matching
    // palette button, and a later click places the sign. The offset from the first id is the
    // button: kCmdFirstClef + 3 selects clef button 3.
    if (command >= kCmdFirstClef && command <= kCmdLastClef)
        host.SelectPaletteButton(pc::kClefs, command - kCmdFirstClef);
    else if (command >= kCmdBarlineFirst && command <= kCmdBarlineDashed)
        host.SelectPaletteButton(pc::kBarlines, command - kCmdBarlineFirst);
    else if (command == kCmdMarcato)
        host.SelectPaletteButton(pc::kArticulations, 0);
    else if (command == kCmdStaccato)
        host.SelectPaletteButton(pc::kArticulations, 9);
    else if (command == kCmdTenuto)
        host.SelectPaletteButton(pc::kArticulations, 10);
    else
        Send(command);
}
