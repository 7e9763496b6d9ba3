/*
 * Runs the strip beside the piano roll: it draws one row per pitch, scrolls the rows, and sounds
 * and selects notes as the pointer sweeps over them. Row n shows pitch m_topNote - n, and the
 * frame supplies the row height, so drawing, hit testing and marking all start from these two. A
 * sweep begins in OnLButtonDown, goes on through OnMouseMove and the timer, and ends in EndSweep,
 * which hands the pitch range to SelectSweptHeads. The range mark is drawn by inversion, so each
 * HighlightRange that shows it must be matched by one with the same notes and the same m_topNote
 * that removes it.
 */
#include "shell/graphic/PianoRollLabelView.h"

#include "InstrMgr/NameMgr.h"
#include "editing/Select.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/ZinDoc.h"
#include "notation/PitchSpeller.h"
#include "notation/RawNote.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/SysColor.h"
#include "resources/CommandIds.h"
#include "sequencer/ItemWalk.h"
#include "sequencer/MidiOutPorts.h"
#include "shell/SplitterWndEx.h"
#include "editing/Preferences.h"
#include "shell/graphic/PianoRollView.h"
#include "shell/graphic/PianoRollViewFrame.h"

#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kAutoRepeatTimer = 1;
constexpr int kMarkThickness = 2; // pixels
// Above this scale the black keys are left out, and with the next limit also 6, only the lines and
// names of the Cs remain.
constexpr int kBlackKeyLastScale = 6;
constexpr int kLastScaleWithEF = 6; // below 7
constexpr int kKeyCorner = 2;

// The remainder is the step above C, so 61 gives 1 and is black, while 60 gives 0 and is white.
// The note must not be negative, as the remainder would be too.
bool KeyboardIsBlackKey(int note)
{
    switch (note % 12) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

} // namespace

// The piano roll is looked up once and kept; the other methods test the pointer before using it,
// so the strip also works without one.
void CPianoRollLabelView::BindToFrame()
{
    CPianoRollViewFrame* frame = GetViewFrame();
    m_pianoRoll = frame ? frame->GetPianoRoll() : nullptr;
}

// Gives 0 without a frame, so a caller that divides by the result must guard against it, as NoteAt
// does.
int CPianoRollLabelView::RowsToPixels(int rows) const
{
    CPianoRollViewFrame* frame = GetViewFrame();
    return frame ? frame->RowsToPixels(rows) : 0;
}

int CPianoRollLabelView::PixelsToRows(int pixels) const
{
    CPianoRollViewFrame* frame = GetViewFrame();
    return frame ? frame->PixelsToRows(pixels) : 0;
}

int CPianoRollLabelView::NoteAt(int y) const
{
    // Above the pane the rows count on upwards (negative rows).
    const int height = std::max(1, RowsToPixels(1));
    // With rows of 10 pixels, y = 25 gives row 2, y = -1 and y = -10 give row -1, and y = -11
    // gives row -2. Plain division would put -1 in row 0.
    const int row = y >= 0 ? y / height : -((-y + height - 1) / height);
    // The clamp keeps a sweep beyond either end of the keyboard on a valid pitch.
    return std::clamp(m_topNote - row, 0, kHighestNote);
}

CTrack* CPianoRollLabelView::CurrentTrack() const
{
    CZinDoc* doc = GetZinDoc();
    if (!doc)
        return nullptr;
    return doc->GetScore().GetTrack(doc->GetCursor().trackIndex);
}

// Names replace the keyboard only for a percussion track whose instrument has a note list that is
// not diatonic. A missing document, track or name manager leaves the keyboard. The answer comes
// from the track's first port, channel and patch, the same ones DrawNoteNames uses.
bool CPianoRollLabelView::ShowsNoteNames() const
{
    CTrack* track = CurrentTrack();
    CNameMgr* names = CNameMgr::Get();
    if (!track || !names || !track->IsPercussion())
        return false;
    const int16_t port = gMidiOutPorts.FindIndex(uint16_t(track->GetPort(0)));
    return !names->IsDiatonicNoteList(port, int16_t(track->GetChannel(0)), track->GetPatch(0));
}

// ---- updates and scrolling ---------------------------------------------------------------------

void CPianoRollLabelView::OnUpdate(CView*, LPARAM hint)
{
    if (hint == kHintCursorTime) {
        // A new current track redraws the strip and the piano roll.
        if (m_pianoRoll && m_pianoRoll->SyncTrack()) {
            Invalidate();
            m_pianoRoll->Invalidate();
        }
    } else if (hint == kHintPreferencesChanged) {
        Invalidate();
    }
}

void CPianoRollLabelView::UpdateScrollBar()
{
    CPianoRollViewFrame* frame = GetViewFrame();
    CSplitterWndEx* splitter = frame ? frame->GetSplitter() : nullptr;
    QScrollBar* bar =
        splitter
            ? splitter->GetScrollBar(CSplitterWnd::kFirstVertBarId + CPianoRollViewFrame::kRollRow)
            : nullptr;
    if (!bar)
        return;
    const int visible = std::min(kHighestNote, PixelsToRows(GetClientRect().height()));
    // Signals are blocked so that setting the bar from m_topNote does not come back as a scroll
    // request.
    const QSignalBlocker quiet(bar);
    bar->setRange(visible, kHighestNote);
    bar->setPageStep(std::max(1, visible));
    // The bar runs against the pitches: the highest top note gives the minimum, visible, and a top
    // note equal to visible gives the maximum, kHighestNote.
    bar->setValue(visible + kHighestNote - m_topNote);
    bar->setEnabled(visible < kHighestNote);
}

// Returns whether the top note would change; with doScroll false it only answers and moves
// nothing. The false at either end of the range is what lets AutoScroll report that there is
// nothing left to scroll.
bool CPianoRollLabelView::OnScroll(UINT scrollCode, int pos, bool doScroll)
{
    // The vertical code is in the second byte, and 0xFF there means no vertical scroll.
    const UINT code = (scrollCode >> 8) & 0xFF;
    if (code == 0xFF)
        return false;
    // The number of rows that fit the pane serves as the page size and as the lowest top note for
    // stepping down.
    const int d = PixelsToRows(GetClientRect().height());
    int top = m_topNote;
    switch (int(code)) {
    case SB_LINEUP:
        if (top < kHighestNote)
            ++top;
        break;
    case SB_LINEDOWN:
        if (top > d)
            --top;
        break;
    case SB_PAGEUP:
        top = top + d <= kHighestNote ? top + d : kHighestNote;
        break;
    case SB_PAGEDOWN:
        // With a page of 30, a top note of 80 goes to 50, and 50 goes to 30 rather than 20.
        top = top - d >= d ? top - d : d;
        break;
    case SB_TOP:
        top = kHighestNote;
        break;
    case SB_BOTTOM:
        top = d;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // Undoes the reversal in UpdateScrollBar: a bar value at the minimum gives back
        // kHighestNote.
        top = std::min(kHighestNote, std::min(d, kHighestNote) + kHighestNote - pos);
        break;
    default:
        return false;
    }
    if (top == m_topNote)
        return false;
    if (doScroll) {
        m_topNote = top;
        Invalidate();
        // The strip is repainted at once, before control returns to AutoScroll, which then puts
        // the range mark back over the new rows.
        UpdateWindow();
        UpdateScrollBar();
    }
    return true;
}

// ---- drawing -----------------------------------------------------------------------------------

bool CPianoRollLabelView::OnEraseBkgnd(CDC* dc)
{
    const QRect client = GetClientRect();
    // DrawKeyboard fills no background, so its white keys are whatever this erase leaves. Without
    // a piano roll the keyboard colour is used.
    const bool keyboard = !m_pianoRoll || m_pianoRoll->UsesDiatonicNames();
    dc->FillSolidRect(RECT{0, 0, client.width(), client.height()},
                      keyboard ? kWhiteKeyColour : GetSysColor(COLOR_BTNFACE));
    return true;
}

void CPianoRollLabelView::OnDraw(CDC* dc)
{
    if (!GetZinDoc() || !GetViewFrame())
        return;
    RECT clip{};
    dc->GetClipBox(&clip);
    const QRect client = GetClientRect();
    // The clip is cut to the client area because the row loops run until its bottom edge and the
    // key lines take their length from its right edge.
    clip.right = std::min<LONG>(clip.right, client.width());
    clip.bottom = std::min<LONG>(clip.bottom, client.height());
    if (ShowsNoteNames())
        DrawNoteNames(dc, clip);
    else
        DrawKeyboard(dc, clip);
}

// Call this only when ShowsNoteNames is true: the track and the name manager are used without a
// test.
void CPianoRollLabelView::DrawNoteNames(CDC* dc, const RECT& clip)
{
    CTrack* track = CurrentTrack();
    CNameMgr* names = CNameMgr::Get();
    const int rowHeight = RowsToPixels(1);
    LOGFONT spec{};
    // The font is made to the row height at each drawing, so the names follow the zoom. If it
    // cannot be made, the frame's normal font is used.
    spec.lfHeight = rowHeight;
    spec.lfWeight = FW_NORMAL;
    spec.lfCharSet = DEFAULT_CHARSET;
    spec.lfPitchAndFamily = 34; // Swiss, variable pitch
    CFont rowFont;
    CFont* font =
        rowFont.CreateFontIndirect(&spec) ? &rowFont : CPianoRollViewFrame::GetNormalFont();
    CFont* oldFont = dc->SelectObject(font);
    dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc->SetBkColor(GetSysColor(COLOR_BTNFACE));
    dc->FillSolidRect(clip, GetSysColor(COLOR_BTNFACE));
    const int16_t port = gMidiOutPorts.FindIndex(uint16_t(track->GetPort(0)));
    const int16_t channel = int16_t(track->GetChannel(0));
    const int32_t patch = track->GetPatch(0);
    for (int row = 0; RowsToPixels(row) < clip.bottom; ++row) {
        // Pitches fall as the rows go down; the loop ends below pitch 0 even if the pane has room
        // left.
        const int note = m_topNote - row;
        if (note < 0)
            break;
        char name[64] = {};
        names->GetNoteName(port, channel, patch, note, name, sizeof name);
        const SIZE extent = dc->GetTextExtent(name);
        dc->TextOut(0, RowsToPixels(row) + (rowHeight - extent.cy) / 2, name);
    }
    // rowFont is local, so the previous font has to be selected again before it is destroyed.
    if (oldFont)
        dc->SelectObject(oldFont);
}

void CPianoRollLabelView::DrawKeyboard(CDC* dc, const RECT& clip)
{
    const int scale = GetViewFrame()->GetScale();
    const int right = clip.right + CPianoRollViewFrame::GetCharUnit();
    const int blackLength = GetClientRect().width() * 2 / 3;
    CFont* oldFont = dc->SelectObject(CPianoRollViewFrame::GetNormalFont());
    dc->SelectStockObject(BLACK_BRUSH);
    dc->SetTextColor(kKeyTextColour);
    dc->SetBkColor(kWhiteKeyColour);
    // Row -1 lies just above the pane, with its bottom edge at y = 0. If its pitch is a C, its
    // line and name still belong at the top of the strip, so drawing starts there.
    for (int row = -1; RowsToPixels(row) < clip.bottom; ++row) {
        const int note = m_topNote - row;
        if (note < 0)
            break;
        if (note > kHighestNote)
            continue;
        const int top = RowsToPixels(row);
        const int bottom = RowsToPixels(row + 1);
        // The line under a C parts it from the B below, two white keys with no black key between
        // them. The name is centred on that line, but never starts above the pane.
        if (note % 12 == 0) {
            dc->MoveTo(0, bottom);
            dc->LineTo(right, bottom);
            char name[CPitchSpeller::kNameMax] = {};
            CPitchSpeller::GetNoteName(int16_t(note), 0, int16_t(gPreferences.noteNames), name);
            const SIZE extent = dc->GetTextExtent(name);
            dc->TextOut(0, std::max(0, bottom - int(extent.cy) / 2), name);
        } else if (KeyboardIsBlackKey(note) && scale <= kBlackKeyLastScale) {
            // The line from the black key's end to the right edge marks where its two white
            // neighbours meet.
            const int middle = (top + bottom) / 2;
            dc->MoveTo(blackLength, middle);
            dc->LineTo(right, middle);
            // Starting at -2 puts the left rounded corners outside the pane, so the key seems to
            // grow out of the edge.
            dc->RoundRect(-2, top, blackLength, bottom - 1, kKeyCorner, kKeyCorner);
        } else if (note % 12 == 5 && scale <= kLastScaleWithEF) {
            dc->MoveTo(0, bottom);
            dc->LineTo(right, bottom);
        }
    }
    if (oldFont)
        dc->SelectObject(oldFont);
}

// Inverts the mark around the rows from a to b, in either order, so a second identical call takes
// it away. With a top note of 72, rows of 10 pixels and notes 60 and 64, top is (72 - 64) * 10 =
// 80 and bottom is (72 - 60 + 1) * 10 = 130, the lower edge of the last row.
void CPianoRollLabelView::HighlightRange(int a, int b)
{
    const int high = std::max(a, b);
    const int low = std::min(a, b);
    const int top = RowsToPixels(m_topNote - high);
    const int bottom = RowsToPixels(m_topNote - low + 1);
    auto mark = [top, bottom](CSplitterView& pane, bool vertical) {
        const int width = pane.GetClientRect().width();
        pane.ToggleInverted(RECT{0, top, width, top + kMarkThickness});
        pane.ToggleInverted(RECT{0, bottom - kMarkThickness, width, bottom});
        // The left edge runs only between the two horizontal marks; overlapping them would invert
        // the corners twice and make them vanish. The piano roll gets no left edge.
        if (vertical)
            pane.ToggleInverted(
                RECT{0, top + kMarkThickness, kMarkThickness, bottom - kMarkThickness});
    };
    mark(*this, true);
    if (m_pianoRoll)
        mark(*m_pianoRoll, false);
}

// ---- sounding and selecting by sweeping
// ----------------------------------------------------------

void CPianoRollLabelView::Sound(int note, int velocity) const
{
    if (CTrack* track = CurrentTrack())
        track->PlayNote(note, velocity, 0, false);
}

void CPianoRollLabelView::OnLButtonDown(UINT, QPoint point)
{
    // A second press during a sweep is ignored, so the start note and the mark stay paired.
    if (!GetZinDoc() || m_captured)
        return;
    SetCapture();
    m_captured = true;
    m_lastPoint = point;
    const int note = NoteAt(point.y());
    // The velocity is fixed here for the whole sweep, with 64 standing in when there is no piano
    // roll.
    m_velocity = m_pianoRoll ? m_pianoRoll->GetDefaultVelocity() : 64;
    m_soundingNote = note;
    Sound(note, m_velocity);
    m_startNote = note;
    m_markedNote = note;
    HighlightRange(m_startNote, m_markedNote);
}

bool CPianoRollLabelView::AutoScroll(QPoint point)
{
    CPianoRollViewFrame* frame = GetViewFrame();
    CSplitterWndEx* splitter = frame ? frame->GetSplitter() : nullptr;
    // SB_LINEUP is 0, so -1 has to stand for no scrolling.
    int code = -1;
    if (point.y() < 0)
        code = SB_LINEUP;
    else if (point.y() >= GetClientRect().height())
        code = SB_LINEDOWN;
    if (code < 0)
        return false;
    // The range mark moves with the rows.
    HighlightRange(m_startNote, m_markedNote);
    // The splitter does the scrolling when the strip is one of its panes; otherwise OnScroll is
    // called directly, with 0xFF in the low byte for no horizontal move and the code above it, so
    // a line down is 0x1FF.
    const bool scrolled = splitter && splitter->IsChildPane(this)
                              ? splitter->DoScroll(this, CSplitterWndEx::kNoScroll, code, 0, true)
                              : OnScroll(0xFF | UINT(code) << 8, 0, true);
    HighlightRange(m_startNote, m_markedNote);
    return scrolled;
}

void CPianoRollLabelView::OnMouseMove(UINT, QPoint point)
{
    if (!m_captured)
        return;
    m_lastPoint = point;
    const int note = NoteAt(point.y());
    if (note != m_soundingNote) {
        // The old note is ended with velocity 0 before the new one sounds, so one note at a time
        // is heard.
        Sound(m_soundingNote, 0);
        m_soundingNote = note;
        Sound(note, m_velocity);
        // The mark is removed with the old m_markedNote before that changes; in the other order,
        // parts of the old mark would stay on the screen.
        HighlightRange(m_startNote, m_markedNote);
        m_markedNote = note;
        HighlightRange(m_startNote, m_markedNote);
    }
    // The timer runs only while scrolling still moves the rows. It calls back here with the last
    // point, so a pointer resting outside the pane goes on scrolling and picks up each new note.
    if (AutoScroll(point))
        SetTimer(kAutoRepeatTimer, kAutoRepeatMs);
    else
        KillTimer(kAutoRepeatTimer);
}

void CPianoRollLabelView::OnTimer(int id)
{
    if (id != kAutoRepeatTimer)
        return;
    if (!m_captured) {
        KillTimer(kAutoRepeatTimer);
        return;
    }
    OnMouseMove(0, m_lastPoint);
}

void CPianoRollLabelView::OnLButtonUp(UINT flags, QPoint point)
{
    EndSweep(point, flags);
}

void CPianoRollLabelView::OnCaptureChanged()
{
    OnCancelMode();
}

void CPianoRollLabelView::OnCancelMode()
{
    // An interrupted sweep ends at the last known point as if neither Ctrl nor Shift were held.
    if (m_captured)
        EndSweep(m_lastPoint, 0);
}

void CPianoRollLabelView::EndSweep(QPoint point, UINT flags)
{
    if (!m_captured)
        return;
    KillTimer(kAutoRepeatTimer);
    ReleaseCapture();
    m_captured = false;
    Sound(m_soundingNote, 0);
    m_soundingNote = -1;
    // The mark goes before the selection changes, while the start note, the marked note and the
    // top note are those it was drawn with.
    HighlightRange(m_startNote, m_markedNote);
    const int endNote = NoteAt(point.y());
    const bool toggle = (flags & MK_CONTROL) != 0;
    bool cleared = false;
    CZinDoc* doc = GetZinDoc();
    if (!doc)
        return;
    // Without a modifier the sweep replaces the selection; Shift adds to it and Ctrl toggles each
    // head in the range.
    if (!(flags & (MK_CONTROL | MK_SHIFT))) {
        // This comes before ClearSelection, while the notes to be redrawn can still be told by
        // their selection.
        if (m_pianoRoll)
            m_pianoRoll->InvalidateSelectedNotes();
        doc->ClearSelection();
        cleared = true;
    }
    SelectSweptHeads(m_startNote, endNote, toggle, cleared);
}

// Walks the cursor's track from the start and changes the heads whose pitch lies between a and b,
// both included. Heads of one chord are judged singly, so a chord may end up partly selected.
void CPianoRollLabelView::SelectSweptHeads(int a, int b, bool toggle, bool cleared)
{
    CZinDoc* doc = GetZinDoc();
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    CSelect& selection = doc->GetSelect();
    TItemWalk walk;
    walk.Begin(&doc->GetScore(), doc->GetCursor().trackIndex, 0);
    while (CBarItem* item = walk.Next()) {
        if (!item->IsNoteOrRawNote())
            continue;
        auto& note = item->As<CRawNote>();
        bool changed = false;
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            const THeadRec head = note.GetHead(h);
            if (head.pitch < low || head.pitch > high)
                continue;
            // A head counts as selected only if both its item and the head itself are marked.
            const bool selected =
                (item->Rec().flags & kItemSelected) != 0 && CRawNote::IsHeadSelected(head);
            // If 60 is selected and 62 is not, a Ctrl sweep over both deselects 60 and selects 62,
            // while a Shift sweep leaves 60 alone and selects 62.
            if (toggle && selected)
                selection.DeselectItem(item, int16_t(h), walk.GetTrackBar(), true);
            else if (!selected)
                selection.SelectItem(item, int16_t(h), walk.GetTrackBar(), true);
            else
                continue;
            changed = true;
        }
        // One redraw per item is enough, however many of its heads changed.
        if (changed && m_pianoRoll)
            m_pianoRoll->InvalidateNote(item, walk.barStart);
    }
    if (cleared)
        doc->OnActivateGraphicView(this);
}
