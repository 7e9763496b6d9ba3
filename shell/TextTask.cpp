/*
 * Edits a text of the score in a styled editor laid over the page, then writes the result back as
 * a binary item record. Begin settles the kind and the rectangle, takes the undo copies and calls
 * OpenEditor, which loads and hides an old text. EndEdit reads the final geometry, has StoreText
 * build the record and inserts it into the page texts, the bar or the track-bar. m_record carries
 * the fixed part of the item from Begin to StoreText, and m_editorRect the text area in pane
 * coordinates. A static set of living tasks lets other code test a task pointer or find the one
 * editing a document.
 */
#include "shell/TextTask.h"

#include "editing/Select.h"
#include "model/Bar.h"
#include "model/KindRegistry.h"
#include "model/LiveItems.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/PageText.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/Text.h"
#include "platform/ui/MouseState.h"
#include "shell/TextEdit.h"
#include "shell/TextEntries.h"
#include "shell/ViewHost.h"
#include "editing/Preferences.h"
#include "shell/panes/PagePane.h"
#include "shell/panes/StyleBar.h"

#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <string>

namespace {

constexpr char kReturn = '\r';
constexpr char kLineFeed = '\n';
// A drag narrower than this (pixels) gives a new text no width of its own.
constexpr int kMinDragWidth = 8;
// The frame of a new text: margins and pen (1/20 point).
constexpr int16_t kNewFrameMargin = 40;
constexpr int16_t kNewFramePen = 20;

// The set is filled by the constructor and emptied by the destructor, so Exists can test a pointer
// without reading through it. The entries are CTextTask addresses, which is what makes the cast
// back in FindEditing valid.
std::set<const void*>& LiveTextTasks()
{
    static std::set<const void*> tasks;
    return tasks;
}

// The time of a text at its place: the time it was given (that of the click, or its own), kept
// between the times of voice 0's items left and right of the place the editor leaves it at, so
// that a later place in the voice never holds an earlier time. Items that keep a time of their own
// (data, raw notes, key signatures, clefs, hidden tempo marks) take no part.
// The track-bar whose item list holds the record (none for an item of a bar's own list).
CTrkBar* HolderOf(CScore& score, const CScoreItem& item)
{
    // Items lie inside the track-bar's own buffer, so the holder is found by address: the item
    // belongs to the list whose used bytes, from the data's start up to FindEnd, contain it.
    const auto* at = reinterpret_cast<const unsigned char*>(&item);
    for (int16_t t = 0; t < score.GetTrackCount(); ++t)
        for (int16_t b = 0; b < score.GetBarCount(); ++b) {
            CTrkBar* trkBar = score.GetTrkBar(t, b);
            const unsigned char* begin = trkBar ? trkBar->Items().GetData() : nullptr;
            if (begin && at >= begin && at < begin + trkBar->Items().FindEnd())
                return trkBar;
        }
    return nullptr;
}

RECT Normalized(POINT a, POINT b)
{
    // Lets a drag run in any direction: from (50, 40) to (10, 60) it gives left 10, top 40, right
    // 50, bottom 60.
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Writes two bytes at offset at and moves it on, so calls in a row lay out a table. The record
// must already be large enough. Copying bytes keeps odd offsets harmless.
void StoreShort(std::vector<uint8_t>& record, std::size_t& at, int value)
{
    const int16_t v = int16_t(value);
    std::memcpy(record.data() + at, &v, sizeof(v));
    at += sizeof(v);
}

// The style bar, when the program has one.
CStyleBar* TextStyleBar()
{
    return CStyleBar::Get();
}

// The measured lines of the editor's text.
struct TMeasuredLine
{
    // start is a character index; the other three are in device units until StoreText passes them
    // through ToUnits.
    int start = 0;
    int width = 0;
    int height = 0;
    int ascent = 0;
};

} // namespace

CTextTask::CTextTask()
{
    LiveTextTasks().insert(this);
}

// Destroying a task that still edits drops the typed text: Close forgets the entry without running
// the end handler. The style bar has to let go of the editor before it is destroyed, or it would
// keep a dangling pointer.
CTextTask::~CTextTask()
{
    LiveTextTasks().erase(this);
    if (m_editor) {
        CTextEntries::Get().Close(*m_editor);
        if (CStyleBar* bar = TextStyleBar(); bar && bar->GetEditor() == m_editor.get())
            bar->SetEditor(nullptr);
        m_editor.reset();
    }
}

bool CTextTask::Exists(const void* task)
{
    return task && LiveTextTasks().count(task) != 0;
}

CTextTask* CTextTask::FindEditing(const CZinDoc& document)
{
    // Tasks whose editing has ended may still be in the set, so an open editor is required as well
    // as the matching document.
    for (const void* entry : LiveTextTasks()) {
        auto* task = static_cast<CTextTask*>(const_cast<void*>(entry));
        if (task->m_editor && task->m_document == &document)
            return task;
    }
    return nullptr;
}

// Sets the globals that measuring and inserting work with. A text without a track-bar falls back
// to its page.
void CTextTask::MakeContextCurrent() const
{
    m_score->MakeCurrent();
    gScoreContext.zoom = m_document->GetZoom();
    if (m_kind == kTextPage || !m_trkBar) {
        if (m_page)
            m_page->MakeCurrent();
        return;
    }
    m_trkBar->MakeCurrent();
}

// Depends on m_kind and m_staff, so it gives the right size only once both are set. Without a
// staff the zoom alone counts, and without a document n comes back unchanged.
int CTextTask::Scale(int n) const
{
    if (m_kind == kTextPage || !m_staff)
        return m_document ? m_document->Zoom(n) : n;
    return m_staff->ScaleSize(n);
}

// The test for system texts and rehearsal marks must stay the same as the one in EndEdit that
// picks the bar's own list. If they differed, the stored offsets would be measured from another
// staff than the one the item is drawn against.
CStaff* CTextTask::ReferenceStaff() const
{
    if (m_kind == kTextPage)
        return nullptr;
    // A system text or rehearsal mark in the bar's own list is drawn against the system's first
    // visible staff; every other text against its own staff.
    if ((m_kind == kTextSystem || m_kind == kTextRehearsal) && m_line && m_bar &&
        m_trackIndex == m_line->GetFirstVisibleStaff())
        return m_bar->GetStaff(int16_t(m_line->GetFirstVisibleStaff()));
    return m_staff;
}

// Turns screen measures into the units the item stores, by the page for a page text and otherwise
// by the reference staff. With neither, the value passes through unchanged.
int CTextTask::ToUnits(int deviceValue) const
{
    if (m_kind == kTextPage)
        return m_page ? m_page->FromDeviceUnits(deviceValue) : deviceValue;
    const CStaff* staff = ReferenceStaff();
    return staff ? staff->FromDeviceUnits(deviceValue) : deviceValue;
}

// The order matters: the kind is needed by Scale and BuildNewRecord, the rectangle by OpenEditor,
// and the undo copies must be taken before OpenEditor marks the old text deleted.
bool CTextTask::Begin(CZinDoc& document, CPagePane& pane, CScoreItem* text, int x, int y, int kind)
{
    CScoreContextSaver saver;
    Init(&document, kNameText);
    document.AddUndoTask(this);
    m_pane = &pane;
    m_stored = nullptr;
    if (text && !text->IsText())
        text = nullptr;
    // An existing text brings its own kind; the argument counts only for a new one and is clamped
    // to the known range. A stored type above kTextPage is treated as a bar text.
    if (text)
        m_kind = text->IsPageText() ? kTextPage : text->As<CText>().GetType();
    else
        m_kind = std::clamp(kind, 0, int(kTextPage));
    if (m_kind > kTextPage)
        m_kind = kTextMeasure;
    MakeContextCurrent();
    m_inset = Scale(4);

    if (text) {
        RECT bounds{};
        text->GetBounds(bounds);
        bounds.right += document.Zoom(1);
        // m_editorRect is the area of the text itself, without the inset that OpenEditor adds
        // around it.
        m_editorRect = bounds;
        AddUpdateRect(bounds, m_pageIndex);
        const uint8_t style = text->As<CText>().Rec().style;
        m_alignment = (style >> kTextAlignShift) & 3;
        m_opaque = (style & kTextOpaque) ? 1 : 0;
        m_origin = POINT{bounds.left, bounds.top};
        // Only the fixed part is taken over, which keeps settings such as the frame. Characters,
        // fonts and line tables are rebuilt from the editor in StoreText.
        m_record.assign(CText::kFixedLength, 0);
        std::memcpy(m_record.data(), text, CText::kFixedLength);
    } else {
        // The least height of a new text: one line of the default text font with a little room,
        // scaled to the screen.
        const int height = Scale(gTextFont.size + 4);
        m_editorRect = RECT{x, y, x + Scale(8), y + height};
        m_alignment = 0;
        m_opaque = 0;
        m_origin = POINT{x, y};
        const RECT dragged = TrackRubberBand(x, y);
        if (dragged.right - dragged.left > kMinDragWidth) {
            // Shrunk by the inset because OpenEditor widens it again, so the window covers just
            // the dragged band. With an inset of 4, a band from 100 to 200 gives text from 104 to
            // 196.
            m_editorRect = RECT{dragged.left + m_inset, dragged.top + m_inset,
                                dragged.right - m_inset, dragged.bottom - m_inset};
            if (m_editorRect.bottom < m_editorRect.top + height)
                m_editorRect.bottom = m_editorRect.top + height;
        } else {
            const int insets = m_kind == kTextRehearsal ? kRehearsalWidthInsets : kNewWidthInsets;
            // The width counts in insets and so follows the zoom or staff size: an inset of 4
            // gives 80 pixels, or 16 for a rehearsal mark.
            m_editorRect.right = m_editorRect.left + m_inset * insets;
        }
        BuildNewRecord();
    }

    if (m_kind == kTextPage) {
        SavePageTextArray();
    } else {
        SaveBar(m_barIndex);
        SaveTrackBar(m_trackIndex, m_barIndex);
        // A text hit away from its own staff is edited where it stands: its bar is kept too.
        if (text)
            if (CTrkBar* holder = HolderOf(*m_score, *text)) {
                // The holder may be another track or bar than the cursor's, and hiding the old
                // text changes its list, so undo needs that copy too.
                SaveTrackBar(int16_t(holder->GetTrackIndex()), int16_t(holder->GetBarIndex()));
                // Set again so that the editor opens with the task's own place current, not the
                // holder's.
                MakeContextCurrent();
            }
    }

    if (!OpenEditor(text, x, y)) {
        EndEdit();
        return false;
    }
    if (CStyleBar* bar = TextStyleBar()) {
        bar->Show();
        bar->SetEditor(m_editor.get());
    }
    return true;
}

// Runs its own loop until the button is released and only then returns. With the button already
// up, or no widget, the band is empty at (x, y), and Begin then uses the default width.
RECT CTextTask::TrackRubberBand(int x, int y)
{
    const POINT start{x, y};
    RECT band{x, y, x, y};
    QWidget* widget = m_pane ? m_pane->GetWidget() : nullptr;
    if (!widget || !CMouseState::IsMouseButtonDown())
        return band;
    m_pane->ReleaseCapture();
    std::unique_ptr<CDC> dc = m_pane->GetClientDC();
    CDrawingScope scope(dc.get());
    CSelect::DrawRubberBand(band);
    while (CMouseState::IsMouseButtonDown()) {
        const QPoint at = widget->mapFromGlobal(CMouseState::GetCursorPos());
        const RECT next = Normalized(start, POINT{at.x(), at.y()});
        if (std::memcmp(&next, &band, sizeof(band)) != 0) {
            // Drawing the same band a second time takes it off the screen, so each change draws
            // the old band, then the new one. The call after the loop removes the last band in the
            // same way.
            CSelect::DrawRubberBand(band);
            band = next;
            CSelect::DrawRubberBand(band);
            m_pane->ShowDrawing();
        }
        CMouseState::PumpFor(10);
    }
    CSelect::DrawRubberBand(band);
    m_pane->ShowDrawing();
    return band;
}

// Builds the item in place inside a zeroed byte buffer. Its length is the fixed part alone, as
// there are no characters yet.
void CTextTask::BuildNewRecord()
{
    m_record.assign(CText::kFixedLength, 0);
    const TScorePos& cursor = m_document->GetCursor();
    if (m_kind == kTextPage) {
        CScoreItem* item = ConstructItemOfClass(kClassPageText, m_record.data());
        item->Header().length = CText::kFixedLength;
        auto& rec = item->As<CPageText>().Rec();
        rec.pageIndex = cursor.pageIndex;
    } else {
        CScoreItem* item = ConstructItemOfClass(kClassText, m_record.data());
        auto& text = item->As<CText>();
        // A staff text stands in voice 0: its time is where that voice's music is at the place
        // (the cursor's own time follows the cursor's voice, which may hold nothing there).
        const int time = cursor.bar
                             ? cursor.bar->GetPrevNoteEnd(cursor.trackIndex, 0, cursor.position)
                             : int(cursor.time);
        text.InitAt(0, int16_t(time), cursor.position);
        text.Header().length = CText::kFixedLength;
        if (m_kind == kTextRehearsal)
            text.Rec().style |= kTextFramed;
    }
    // Page texts and the other texts share this fixed part, so both can be filled in through
    // CText.
    auto& rec = reinterpret_cast<CText*>(m_record.data())->Rec();
    // The default frame is put in only when the constructed item has no pen of its own.
    if (rec.framePen == 0) {
        rec.frameMarginH = kNewFrameMargin;
        rec.frameMarginV = kNewFrameMargin;
        rec.framePen = kNewFramePen;
        rec.frameValues[1] = 0;
    }
    // The mask clears the old type bits and keeps the low five before the kind is written.
    rec.style = uint8_t((rec.style & 0x1F) | (m_kind << kTextTypeShift));
}

bool CTextTask::OpenEditor(CScoreItem* text, int x, int y)
{
    const RECT window{m_editorRect.left - m_inset, m_editorRect.top - m_inset,
                      m_editorRect.right + m_inset, m_editorRect.bottom + m_inset};
    auto editor = std::make_unique<CTextEdit>();
    if (!editor->Create(m_pane, window, m_inset))
        return false;
    // Taken over only after Create succeeded, so a failure leaves the task without an editor and
    // EndEdit does nothing.
    m_editor = std::move(editor);
    m_editor->LimitText(kMaxLength);
    // Opening ends any earlier entry of the document. The handler holds this, which stays valid
    // because both EndEdit and the destructor close the entry.
    CTextEntries::Get().Open(*m_document, *m_editor, [this] { EndFromOutside(); });
    m_editor->SetResizable(true);
    m_editor->SetAlignment(m_alignment);
    m_editor->SetOpaque(m_opaque != 0);

    if (text) {
        auto& old = text->As<CText>();
        std::string characters;
        if (old.IsPageText()) {
            const char* stored = text->As<CPageText>().GetText();
            characters = stored ? stored : "";
        } else {
            characters = old.GetText();
        }
        std::string shown;
        // The item separates lines with a return alone, while the editor is given return and line
        // feed. Line feeds already there are dropped first, so "a\rb" and "a\r\nb" both become
        // "a\r\nb".
        for (char c : characters) {
            if (c == kLineFeed)
                continue;
            shown.push_back(c);
            if (c == kReturn)
                shown.push_back(kLineFeed);
        }
        m_editor->ReplaceAll(shown);
        const int length = m_editor->GetTextLength();
        TTextTables tables;
        // A text whose tables can't be read is shown in its single font throughout.
        if (old.IsSingleStyle() || !old.GetTables(tables)) {
            m_editor->SetSel(0, length);
            ApplyStyle(old.GetSingleFont());
        } else {
            for (int n = 0; n < tables.runCount; ++n) {
                const TTextRun run = old.GetRun(tables, n);
                // Each run is applied up to the end of the text, and the next one overwrites the
                // tail. With runs at 0 and 5 in 12 characters, the first styles 0 to 12, the
                // second 5 to 12, which leaves 0 to 5 in the first font.
                m_editor->SetSel(run.start, length);
                ApplyStyle(run.font);
            }
        }
        m_editor->SetCaret(0);
        // Hidden only now that its characters and fonts have been read. EndEdit inserts a new item
        // and never unhides this one.
        text->As<CBarItem>().MarkDeleted();
    } else {
        TFontSpec font = gTextFont;
        // The preferred font of the kind counts only when it has a size; otherwise the default
        // text font stays.
        if (m_kind >= 0 && m_kind < TPreferences::kTextStyles &&
            gPreferences.textStyles[m_kind].size > 0)
            font = gPreferences.textStyles[m_kind];
        m_editor->SetCaret(0);
        ApplyStyle(font);
    }

    // Set after the text is loaded, so requests made while it is filled in go nowhere. Later ones
    // pass through the view host.
    m_editor->SetRequestResize([this](const RECT& rect) {
        if (m_editor)
            GetViewHost().OnTextRequestResize(this, rect);
    });
    m_editor->ShowWindow(true);
    if (QTextEdit* edit = m_editor->GetEdit()) {
        const QRect area = edit->viewport()->geometry();
        // Brings the click from pane to viewport coordinates. For x 150, text left 104, inset 4
        // and a viewport offset of 4, the result is 150 - 100 - 4 = 46.
        const QPoint at(x - (m_editorRect.left - m_inset) - area.left(),
                        y - (m_editorRect.top - m_inset) - area.top());
        if (text)
            edit->setTextCursor(edit->cursorForPosition(at));
        edit->setFocus();
    }
    return true;
}

// Runs as the end handler, when the entry is already forgotten, so the Close in EndEdit finds
// nothing to remove. Going through the pane lets it end its own hold on the task too.
void CTextTask::EndFromOutside()
{
    if (m_pane && m_pane->GetTextTask() == this)
        m_pane->EndTextEntry();
    else
        EndEdit();
}

void CTextTask::OnRequestResize(const RECT& rect)
{
    if (!m_editor)
        return;
    m_editor->MoveWindow(
        QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    // The inner rectangle is relative to the window: 200 by 50 with an inset of 4 gives 4, 4, 196,
    // 46. m_editorRect is left alone, since EndEdit reads the final geometry.
    m_editor->SetRect(
        RECT{m_inset, m_inset, rect.right - rect.left - m_inset, rect.bottom - rect.top - m_inset});
}

void CTextTask::GetCharStyle(TFontSpec& spec) const
{
    spec = m_editor ? m_editor->GetSelStyle() : TFontSpec{};
}

// Scales up what StoreText scales down again, so choices given here are sizes at 100 %.
void CTextTask::ApplyStyle(const TFontSpec& spec)
{
    if (!m_editor)
        return;
    TFontSpec scaled = spec;
    scaled.size = int16_t(Scale(spec.size));
    m_editor->SetSelStyle(scaled);
}

// The geometry and the text are both read from the editor, so it may be destroyed only after
// StoreText. A second call returns at once.
void CTextTask::EndEdit()
{
    if (!m_editor)
        return;
    CTextEntries::Get().Close(*m_editor);
    m_editor->ShowWindow(false);
    CStyleBar* bar = TextStyleBar();
    if (bar && bar->GetEditor() == m_editor.get())
        bar->SetEditor(nullptr);
    if (QWidget* widget = m_editor->GetWidget()) {
        const RECT area = m_editor->GetRect();
        const QPoint at = widget->geometry().topLeft();
        // The text area within the window plus the window's place in the pane: a window at (100,
        // 60) with an area starting at (4, 4) puts the text at (104, 64). StoreText derives the
        // item's place from this.
        m_editorRect =
            RECT{at.x() + area.left, at.y() + area.top, at.x() + area.right, at.y() + area.bottom};
    }

    CScoreContextSaver saver;
    // Other drawing may have changed the current context while the user typed.
    MakeContextCurrent();
    std::vector<uint8_t> record;
    m_stored = nullptr;
    // When nothing is to be stored, the old text stays marked deleted and no item replaces it,
    // which is how emptying a text removes it.
    if (StoreText(record)) {
        auto& item = *reinterpret_cast<CBarItem*>(record.data());
        if (m_kind == kTextPage) {
            m_stored = m_score->AddPageText(item);
        } else if ((m_kind == kTextSystem || m_kind == kTextRehearsal) && m_line && m_bar &&
                   m_trackIndex == m_line->GetFirstVisibleStaff()) {
            m_stored = m_bar->InsertItem(item);
        } else if (m_trkBar) {
            m_stored = m_trkBar->InsertItemCopy(item);
        }
    }
    m_editor.reset();

    const int grow = m_inset + 1;
    const RECT dirty{m_editorRect.left - grow, m_editorRect.top - grow, m_editorRect.right + grow,
                     m_editorRect.bottom + grow};
    // Covers the text area, the inset around it and one pixel more, so no trace of the editor
    // window remains.
    AddUpdateRect(dirty, m_pageIndex);
    if (m_pane)
        m_pane->InvalidateRect(&dirty, true);
    // The task can live on for undo, so the buffer's memory is given back here.
    m_record.clear();
    m_record.shrink_to_fit();
    // Stays visible when the bar has meanwhile been given another editor.
    if (bar && !bar->GetEditor())
        bar->Hide();
}

// Lays out the record as the fixed part, the padded characters, then either one font or a run
// table and a line table. Needs the editor open, m_record filled and m_editorRect up to date.
bool CTextTask::StoreText(std::vector<uint8_t>& record)
{
    if (!m_editor || m_record.size() < std::size_t(CText::kFixedLength))
        return false;
    const int length = m_editor->GetTextLength();
    if (length <= 0 || length > kMaxLength)
        return false;
    std::string all;
    m_editor->GetAllText(all);
    std::string characters;
    for (char c : all)
        if (c != kLineFeed)
            characters.push_back(c);

    // Runs: a new run at the first character of each new font choice. Lines: as the editor lays
    // them out, measured in the fonts of their characters.
    std::vector<TTextRun> runs;
    // At least one entry, so the index clamp below always has a line to fall on.
    std::vector<TMeasuredLine> lines(std::size_t(std::max(1, m_editor->GetLineCount())));
    for (std::size_t n = 0; n < lines.size(); ++n)
        lines[n].start = std::max(0, m_editor->LineIndex(int(n)));
    int widest = 0;
    {
        std::unique_ptr<CDC> dc = m_pane ? m_pane->GetClientDC() : nullptr;
        CDrawingScope scope(dc.get());
        CArtist* artist = gCurrentArtist;
        TFontMetrics metrics{};
        long selStart = 0;
        long selEnd = 0;
        m_editor->GetSel(selStart, selEnd);
        for (int p = 0; p < length; ++p) {
            // The style can only be read for a selection, so each character is selected in turn.
            // The user's selection is put back after the loop.
            m_editor->SetSel(p, p + 1);
            TFontSpec spec{};
            GetCharStyle(spec);
            // Cleared so that the byte comparison below doesn't start a new run over padding.
            spec.pad = 0;
            if (runs.empty() || std::memcmp(&runs.back().font, &spec, sizeof(spec)) != 0) {
                // The first character always opens a run, so runs is never empty after the loop
                // and the first one starts at 0.
                runs.push_back(TTextRun{int16_t(p), spec});
                if (artist) {
                    artist->SetFontSpec(spec);
                    artist->GetFontMetrics(metrics);
                }
            }
            const std::size_t line =
                std::min<std::size_t>(std::size_t(m_editor->LineFromChar(p)), lines.size() - 1);
            TMeasuredLine& measured = lines[line];
            const char c = all[std::size_t(p)];
            // Line ends add no width but still count for the height below, so an empty line keeps
            // the height of its font.
            if (c != kReturn && c != kLineFeed && artist) {
                measured.width += artist->GetCharWidth(uint8_t(c));
                widest = std::max(widest, measured.width);
            }
            measured.height =
                std::max(measured.height, metrics.ascent + metrics.descent + metrics.leading);
            measured.ascent = std::max<int>(measured.ascent, metrics.ascent);
        }
        m_editor->SetSel(selStart, selEnd);
    }

    const bool single = runs.size() == 1 && lines.size() == 1;
    // Rounds to an even size with at least one zero byte at the end: 4 characters take 6 bytes,
    // and 5 also take 6.
    const int stringSize = (int(characters.size()) + 2) & ~1;
    // Each table is a two-byte count and eight bytes per entry, so 2 runs and 3 lines take 2 + 16
    // + 2 + 24 = 44. TTextRun has to stay eight bytes, because the runs are copied in whole.
    const std::size_t tables =
        single ? sizeof(TFontSpec) : 2 + 8 * runs.size() + 2 + 8 * lines.size();
    record.assign(std::size_t(CText::kFixedLength + stringSize) + tables, 0);
    std::memcpy(record.data(), m_record.data(), CText::kFixedLength);
    std::memcpy(record.data() + CText::kFixedLength, characters.data(), characters.size());
    auto& text = *reinterpret_cast<CText*>(record.data());
    TTextRec& rec = text.Rec();
    rec.textLength = int16_t(stringSize);
    rec.item.item.length = int16_t(record.size());
    // Only the opaque, single-style and alignment bits are renewed from the editor; the type and
    // the other flags stay as they were.
    rec.style = uint8_t((rec.style & ~(kTextOpaque | kTextSingleStyle | (3 << kTextAlignShift))) |
                        ((m_editor->GetAlignment() & 3) << kTextAlignShift) |
                        (m_editor->IsOpaque() ? kTextOpaque : 0));

    // Sizes as at 100 % zoom and, but for page texts, on a 100 % staff.
    const int staffPercent = m_staff ? std::max(1, m_staff->GetSizePercent()) : 100;
    // Done after measuring, which needs the sizes as shown. Once the zoom is taken out, a size of
    // 9 on a 75 % staff becomes 9 * 100 / 75 = 12; fractions are cut off.
    for (TTextRun& run : runs) {
        int size = run.font.size;
        if (m_document->GetZoom() != 100)
            size = m_document->Unzoom(size);
        if (m_kind != kTextPage)
            size = size * 100 / staffPercent;
        run.font.size = int16_t(size);
    }

    if (single) {
        rec.style |= kTextSingleStyle;
        text.SetFontSpec(runs.front().font);
    } else {
        // The tables follow the padded characters directly, and the order of the writes below is
        // their layout.
        std::size_t at = std::size_t(CText::kFixedLength + stringSize);
        StoreShort(record, at, int(runs.size()));
        for (const TTextRun& run : runs) {
            std::memcpy(record.data() + at, &run, sizeof(run));
            at += sizeof(run);
        }
        StoreShort(record, at, int(lines.size()));
        for (const TMeasuredLine& line : lines) {
            StoreShort(record, at, line.start);
            StoreShort(record, at, ToUnits(line.width));
            StoreShort(record, at, ToUnits(line.height));
            StoreShort(record, at, ToUnits(line.ascent));
        }
    }

    // The place.
    if (m_kind == kTextPage) {
        if (m_page) {
            rec.x = m_page->XToUnits(m_editorRect.left);
            rec.y = m_page->YToUnits(m_editorRect.top);
        }
    } else if (m_bar) {
        const int position = std::clamp(m_bar->XToPos(m_editorRect.left), 0, 1023);
        rec.item.position = int16_t(position);
        // The record's present time is the starting value, adjusted to the new position in voice
        // 0.
        if (m_trkBar)
            rec.item.time = int16_t(m_trkBar->TimeInVoiceOrder(nullptr, 0, position, rec.item.time));
        const CStaff* staff = ReferenceStaff();
        // Measured from the clamped position just stored, so the two must be computed in this
        // order.
        rec.x = m_bar->XToStaffOffset(m_editorRect.left, position, staff);
        if (staff)
            rec.y = staff->YToOffset(m_editorRect.top);
    }
    // The width comes from the widest measured line, not from the editor window, with one pixel to
    // spare; the height is that of the editor's text area.
    rec.width = ToUnits(widest + 1);
    rec.height = ToUnits(m_editorRect.bottom - m_editorRect.top);
    // Computed last, from the finished contents, and replaces the length set above.
    rec.item.item.length = text.ComputeLength();
    return true;
}
