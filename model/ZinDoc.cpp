/*
 * Sets up and tears down the document of one score, makes it the one the program-wide globals
 * point at, and keeps its cursor, titles, fonts and time conversions. Activate installs this
 * document in the globals used for drawing and flow; the destructor takes it out of each one that
 * still names it. Cursor movement funnels down: SetCursorTime finds the bar, SetCurrentBar fills
 * the bar, line and page fields, and SetCurrentTrack derives staff and track-bar from them, so
 * that order matters. Spacing of bars off screen is queued and finished from IdleUpdate. Window
 * work is passed to the document shell.
 */
#include "model/ZinDoc.h"

#include "foundation/FileLocator.h"
#include "foundation/Input.h"
#include "foundation/Messages.h"
#include "foundation/Strings.h"
#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/BarHost.h"
#include "model/DeferredSpacing.h"
#include "model/DocumentShell.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/LyricArray.h"
#include "model/Page.h"
#include "model/PageArray.h"
#include "model/PageTextArray.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/ScoreView.h"
#include "model/Staff.h"
#include "model/StdArray.h"
#include "model/Track.h"
#include "model/TrackArray.h"
#include "model/TrkBar.h"
#include "model/TrkBarArray.h"
#include "notation/BeatChart.h"
#include "notation/DrawingState.h"
#include "notation/FontArray.h"
#include "notation/FontChoices.h"
#include "notation/FontMapEntry.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int kTextUntitled = 61443;
// Title-page defaults: the texts of blocks 0-3 and 6.
constexpr int kTextTitle = 6615;
constexpr int kTextInstructions = 6616;
constexpr int kTextComposer = 6617;
constexpr int kTextCopyright = 6618;
constexpr int kTextPageNumber = 6619;
constexpr int16_t kTitleSize = 24;
constexpr int16_t kCopyrightYOffset = -360;
// The bar that the document whose allotment the beat chart reads belongs to.
CZinDoc* gAllotmentDocument = nullptr;

// The allotment width of a duration in ticks, from the active document's table: the note value
// whose plain, dotted or triplet length the duration is.
int ActiveAllotment(int duration)
{
    if (!gAllotmentDocument || duration <= 0)
        return 0;
    // Duration index 1 is the whole note (1920 ticks), 8 the 128th.
    for (int index = 1, plain = 1920; index <= 8; ++index, plain /= 2) {
        // With 1920 halved at each step, 480 is met at index 3 as a plain value, 720 there as
        // dotted (480 * 3 / 2) and 320 as a triplet (480 * 2 / 3). Integer division applies, so
        // the dotted 128th is looked for as 22 ticks.
        if (duration == plain)
            return gAllotmentDocument->GetAllotment(index, 0, 0);
        if (duration == plain * 3 / 2)
            return gAllotmentDocument->GetAllotment(index, 1, 0);
        if (duration == plain * 2 / 3)
            return gAllotmentDocument->GetAllotment(index, 0, 3);
    }
    // A length that is no single note value, such as 1200 ticks, gets no width.
    return 0;
}

} // namespace

// The document is registered with the shell before its score exists, and the score gets the
// document as its host before the paper is applied. The title blocks, engraver settings and
// allotment table start from program defaults.
CZinDoc::CZinDoc()
{
    GetDocumentShell().AddDocument(*this);
    m_score = std::make_unique<CScore>(this);
    m_score->SetHost(this);
    MarkModified(false);
    ReadPrinterPaper(true);
    ApplyPaperSize(false, false);
    GetDocumentShell().AttachSelection(*this);
    GetDocumentShell().AttachCommands(*this);
    m_dirtyRects = std::make_unique<CStdArray>();
    m_dirtyRects->SetElementSize(4);
    InitTitles();
    GetDocumentShell().GetDefaultEngraver(m_engraver);
    // The document gets its own copy of the default table, so a change to it leaves the
    // program-wide one alone.
    m_allot = std::make_unique<TAllotTable>();
    CopyDefaultAllotTable(*m_allot);
    GetDocumentShell().SetDocumentLoaded(false);
    m_windowRect = RECT{};
    gFileLocator.GetDefaultSpec(m_fileSpec);
}

// Each global is reset only if it still points at this document or one of its members; closing a
// document in the background must not disturb the active one.
CZinDoc::~CZinDoc()
{
    if (gFontMap == m_fontMap.get() && gFontMap)
        gFontMap = nullptr;
    // The function pointer goes together with the document it reads, since ActiveAllotment has no
    // other source for its table.
    if (gAllotmentDocument == this) {
        gAllotmentDocument = nullptr;
        gBeatChartAllotment = nullptr;
    }
    if (&GetScoreFlowHost() == this)
        SetScoreFlowHost(nullptr);
    if (&GetBarHost() == &m_barHost)
        SetBarHost(nullptr);
    if (gEngraver == &m_engraver)
        gEngraver = gDefaultEngraver;
    if (gScoreContext.document == this) {
        gScoreContext.document = nullptr;
        gScoreContext.zoom = 100;
    }
    GetDocumentShell().ClearUndoList(*this);
    GetDocumentShell().RemoveDocument(*this);
    // Released by hand at the end of the body: left to member destruction, the score would go only
    // after the members declared below it, such as the engraver settings, titles and cursor.
    m_score.reset();
}

// Gives every block its kind and alignment, then a text from the resources where the table names
// one. The table must keep one row for each of the kTitleBlocks blocks, in block order, because
// the lines after the loop address blocks 0 and 3 by index.
void CZinDoc::InitTitles()
{
    struct TDefault
    {
        int16_t kind;
        int16_t alignment;
        int textId; // 0: empty
    };
    static const TDefault kDefaults[kTitleBlocks] = {
        {TTitleText::kTitle, TTitleText::kAlignCentre, kTextTitle},
        {TTitleText::kInstructions, TTitleText::kAlignLeft, kTextInstructions},
        {TTitleText::kComposer, TTitleText::kAlignRight, kTextComposer},
        {TTitleText::kCopyright, TTitleText::kAlignCentre, kTextCopyright},
        {TTitleText::kHeader, TTitleText::kAlignLeft, 0},
        {TTitleText::kHeader, TTitleText::kAlignRight, 0},
        {TTitleText::kFooter, TTitleText::kAlignCentre, kTextPageNumber},
        {TTitleText::kFooter, TTitleText::kAlignRight, 0},
    };
    for (int n = 0; n < kTitleBlocks; ++n) {
        TTitleText& block = m_titles[std::size_t(n)];
        block.Init(kDefaults[n].kind, kDefaults[n].alignment);
        if (kDefaults[n].textId != 0)
            block.SetText(0, GetResString(kDefaults[n].textId).c_str());
    }
    m_titles[0].lines[0].style.size = kTitleSize;
    m_titles[0].lines[0].style.style = kFontStyleBold;
    m_titles[3].yOffset = kCopyrightYOffset;
}

// Drag and playback are ended while the document is still the active one; only then is the active
// document cleared and the base class allowed to close.
void CZinDoc::OnCloseDocument()
{
    GetDocumentShell().EndDrag(*this);
    if (GetDocumentShell().IsPlaying(*m_score))
        GetDocumentShell().DoCommand(*this, kCmdStop);
    GetDocumentShell().SetActiveDoc(nullptr);
    CDocument::OnCloseDocument();
}

// Everything set here is program-wide, so the last document activated wins. A new global that is
// pointed at this document here also needs its reset in the destructor.
void CZinDoc::Activate()
{
    SetScoreFlowHost(this);
    SetBarHost(&m_barHost);
    // The beat chart calls a plain function that receives only a duration, so the document it
    // should ask is left in this variable.
    gAllotmentDocument = this;
    gBeatChartAllotment = ActiveAllotment;
    SetDrawContext();
    MakeScoreCurrent();
    GetDocumentShell().SetActiveDoc(this);
}

// Loads the shared drawing context with this document's zoom and invisibles setting. gEngraver
// then points into the document itself, which is why the destructor puts the default back.
void CZinDoc::MakeScoreCurrent()
{
    m_score->MakeCurrent();
    gScoreContext.zoom = m_zoom;
    gScoreContext.showInvisibles = m_cursor.showInvisibles != 0;
    gEngraver = &m_engraver;
}

void CZinDoc::IdleUpdate()
{
    FinishDeferredSpacing(*this);
    GetDocumentShell().IdleUpdate(*this);
    // The context may have been left on another document; making the cursor's page current brings
    // it back to this one.
    if (gScoreContext.document != this && m_cursor.page)
        m_cursor.page->MakeCurrent();
    GetDocumentShell().UpdateStatusBar();
}

// ---- spacing left for idle time (model/DeferredSpacing.h) ---------------------------------------

bool DefersSpacing(const CZinDoc& document, const CBar& bar)
{
    // Spacing waits only if there is a view and the bar's page has no pane on screen. Without a
    // view it is done at once.
    return document.GetView() && !document.GetPageWnd(bar.GetPageIndex());
}

void DeferSpacing(CZinDoc& document, int16_t bar)
{
    // Bars are kept by index, not by pointer, and are looked up again when the spacing is done. A
    // bar queued twice is respaced twice.
    document.m_waitingSpacing.push_back(bar);
}

// Does the waiting work and spacing of one page, or of all pages when page is negative. With bars
// 3, 7 and 9 waiting and only 7 on the requested page, 7 is respaced while 3 and 9 stay queued.
void FinishDeferredSpacing(CZinDoc& document, int page)
{
    if (document.m_waitingWork && (page < 0 || document.m_waitingWork->Reaches(page))) {
        // Taken off first: the work may finish spacing on its way.
        IWaitingWork* work = std::exchange(document.m_waitingWork, nullptr);
        work->Finish();
    }
    if (document.m_waitingSpacing.empty())
        return;
    std::vector<int16_t> bars;
    // The list is emptied before any bar is respaced, so a nested call finds nothing to do for the
    // same bars.
    bars.swap(document.m_waitingSpacing);
    CScore& score = document.GetScore();
    // Declared ahead of the calls below because they change the shared context's score, zoom and
    // bar.
    CScoreContextSaver saver;
    score.MakeCurrent();
    gScoreContext.zoom = document.GetZoom();
    const int tracks = score.GetTrackCount();
    std::vector<int16_t> later;
    for (const int16_t b : bars) {
        // The score may have fewer bars now than when the index was queued; such entries are
        // dropped.
        CBar* bar = b < score.GetBarCount() ? score.GetBar(b) : nullptr;
        if (!bar)
            continue;
        if (page >= 0 && bar->GetPageIndex() != page) {
            later.push_back(b);
            continue;
        }
        bar->MakeCurrent();
        bar->Respace(0, tracks - 1);
    }
    document.m_waitingSpacing = std::move(later);
}

bool HasDeferredSpacing(const CZinDoc& document)
{
    return document.m_waitingWork || !document.m_waitingSpacing.empty();
}

// Work may wait only while nothing would show or play its unfinished result: the document has a
// view, the further piano-roll window is absent and the score is not playing.
bool DefersWork(CZinDoc& document)
{
    IDocumentShell& shell = GetDocumentShell();
    return document.GetView() && !shell.GetGraphicWindow(document) &&
           !shell.IsPlaying(document.GetScore());
}

// There is a single slot for waiting work, so whatever still waits is finished before the new work
// takes it. The document keeps a bare pointer: the work must stay alive until it is finished or
// withdrawn.
void DeferWork(CZinDoc& document, IWaitingWork& work)
{
    FinishDeferredSpacing(document);
    document.m_waitingWork = &work;
}

// Compares first, so that a work already finished or replaced cannot remove another one's entry.
void WithdrawWork(CZinDoc& document, const IWaitingWork& work)
{
    if (document.m_waitingWork == &work)
        document.m_waitingWork = nullptr;
}

// ---- titles and modified state -----------------------------------------------------------------

void CZinDoc::SetTitle(const char* text)
{
    if (!text) {
        CDocument::SetTitle(GetResString(kTextUntitled));
        SetPathName(std::string());
        return;
    }
    std::string title(text);
    // Only the last extension is cut: "Suite.v2.mid" becomes "Suite.v2".
    const std::size_t dot = title.rfind('.');
    if (dot != std::string::npos)
        title.erase(dot);
    CDocument::SetTitle(title);
}

std::string CZinDoc::GetPlainTitle() const
{
    std::string title = GetTitle();
    if (!title.empty() && title.back() == '*')
        title.pop_back();
    return title;
}

void CZinDoc::MarkModified(bool modified)
{
    // Without a change of state the title is not set again, so repeated edits cost nothing here.
    if (m_modified == modified)
        return;
    m_modified = modified;
    CDocument::SetTitle(GetPlainTitle());
}

// ---- fonts -----------------------------------------------------------------------------------

void CZinDoc::PrepareFonts(bool clear)
{
    CFontArray& fonts = *m_score->GetFontArray();
    // Must be set before the passes below run, and is dropped again at the end so that later font
    // calls see the normal state.
    gFontsForSaving = clear;
    // For saving, the table is rebuilt from nothing, so it ends up with just the fonts the passes
    // below put in.
    if (clear)
        fonts.RemoveAll();
    if (m_fontMap)
        m_fontMap->RemapFonts(fonts);
    for (TTitleText& block : m_titles)
        block.AddFonts(fonts);
    m_score->UpdateFonts();
    gFontsForSaving = false;
}

void CZinDoc::SetDrawContext()
{
    // Null when the document has no font map of its own.
    gFontMap = m_fontMap.get();
}

// ---- cursor and navigation ---------------------------------------------------------------------

int CZinDoc::GetCurrentBar() const
{
    return m_cursor.barIndex;
}

int CZinDoc::GetCurrentPage() const
{
    return m_cursor.pageIndex;
}

void CZinDoc::SetCurrentPage(int page)
{
    if (page < 0 || page >= m_score->GetPageCount())
        return;
    // Only the page fields move. Bar, line and track stay, so the cursor's page can differ from
    // the page its bar is on until SetCurrentBar runs.
    m_cursor.pageIndex = int16_t(page);
    m_cursor.page = m_score->GetPage(int16_t(page));
    GetDocumentShell().UpdateStatusBar();
    if (m_view)
        m_view->ScrollToPage(int16_t(page));
}

void CZinDoc::HideCursor()
{
    GetDocumentShell().HideCursors(*this);
}

// Fills the cursor from the bar downwards: line and page come from the bar, and SetCurrentTrack at
// the end needs the bar already in place. The cursor's time and position are left as they are.
void CZinDoc::SetCurrentBar(int bar, bool findVisibleStaff)
{
    HideCursor();
    CScore& score = *m_score;
    m_cursor.hitObject = nullptr;
    if (score.GetBarCount() <= 0)
        return;
    // With 12 bars, 40 becomes 11 and -3 becomes 0. The return above guarantees at least one bar,
    // so the range is never empty.
    bar = std::clamp(bar, 0, score.GetBarCount() - 1);
    CBar* current = score.GetBar(int16_t(bar));
    m_cursor.barIndex = int16_t(bar);
    m_cursor.bar = current;
    m_cursor.line = current->GetLine();
    m_cursor.lineIndex = int16_t(current->GetLineIndex());
    m_cursor.page = current->GetPage();
    m_cursor.pageIndex = current->GetPageIndex();
    // The inner max keeps the upper bound at 0 for a score without tracks; std::clamp requires
    // that it not lie below the lower one.
    int track = std::clamp<int>(m_cursor.trackIndex, 0, std::max(0, score.GetTrackCount() - 1));
    if (findVisibleStaff && m_cursor.line) {
        CLine& line = *m_cursor.line;
        const int staves = line.GetStaffCount();
        auto visible = [&line](int t) {
            const CStaff* staff = line.GetStaff(int16_t(t));
            return staff && staff->IsVisible();
        };
        // Looks towards staff 0 first, then upwards from where that ended. From track 3 of five
        // staves, a visible staff 1 is found on the way down; if only staff 4 is visible, the
        // search runs to 0 and back up to 4.
        if (staves > 0 && !visible(track)) {
            int t = track;
            while (t > 0 && !visible(t))
                --t;
            while (t < staves - 1 && !visible(t))
                ++t;
            // Reached with every staff hidden: the search has ended on the last staff, which is
            // then made visible so that the cursor has somewhere to stand.
            if (!visible(t))
                if (CStaff* staff = line.GetStaff(int16_t(t)))
                    staff->SetVisible(true);
            track = t;
        }
    }
    SetCurrentTrack(int16_t(track));
}

// Staff and track-bar are looked up from the cursor's bar and bar index, so these must be current
// before the call. Without a bar the staff becomes null.
void CZinDoc::SetCurrentTrack(int16_t track)
{
    GetDocumentShell().SetMarkerEnabled(*this, false);
    CScore& score = *m_score;
    m_cursor.trackIndex = track;
    m_cursor.track = score.GetTrack(track);
    m_cursor.staff = m_cursor.bar ? m_cursor.bar->GetStaff(track) : nullptr;
    m_cursor.trkBar = score.GetTrkBar(track, m_cursor.barIndex);
    GetDocumentShell().BroadcastUpdate(*this, kWindowPianoRoll, kCmdTracksChanged);
}

void CZinDoc::SetCurrentVoice(int voice)
{
    HideCursor();
    // Bit 0x8000 asks for all voices; the other bits are then ignored and the voice is stored as
    // 0.
    if (voice & 0x8000) {
        m_cursor.voice = 0;
        m_cursor.allVoices = 1;
    } else {
        m_cursor.voice = int16_t(voice);
        m_cursor.allVoices = 0;
    }
    GetDocumentShell().UpdateStatusBar();
    GetDocumentShell().DeselectAll(*this);
    GetDocumentShell().RedrawPanes(*this);
    GetDocumentShell().DoCommand(*this, kCmdThruFollowsTrack);
}

void CZinDoc::ResetCursor()
{
    HideCursor();
    CScore& score = *m_score;
    m_cursor.time = 0;
    m_cursor.pageIndex = 0;
    m_cursor.page = score.GetPageCount() > 0 ? score.GetPage(0) : nullptr;
    if (m_cursor.page)
        m_cursor.page->MakeCurrent();
    if (m_cursor.page && m_cursor.page->GetLineCount() > 0) {
        // Sets the index, track and track-bar fields; the lines after it then place line, bar and
        // staff at the start of the first page's first line.
        SetCurrentBar(0, true);
        m_cursor.line = m_cursor.page->GetLine(0);
        m_cursor.lineIndex = m_cursor.line ? int16_t(m_cursor.line->GetIndex()) : 0;
        if (m_cursor.line && m_cursor.line->Rec().barCount > 0)
            m_cursor.bar = score.GetBar(m_cursor.line->Rec().firstBar);
        m_cursor.staff = m_cursor.line ? m_cursor.line->GetStaff(0) : nullptr;
    } else {
        // Without a page or a line, pointers from an earlier layout must not stay in the cursor.
        m_cursor.line = nullptr;
        m_cursor.bar = nullptr;
    }
    AttachPagePane();
}

void CZinDoc::RedrawTrkBar(int16_t bar, int16_t track, bool flag)
{
    if (CTrkBar* trkBar = m_score->GetTrkBar(track, bar))
        GetDocumentShell().PlaceCaretAtItem(*this, *trkBar, flag);
}

// Unlike RedrawTrkBar, this also switches the marker off and makes the track-bar current before
// the caret is placed.
void CZinDoc::ShowTrkBar(int16_t bar, int16_t track, bool flag)
{
    CTrkBar* trkBar = m_score->GetTrkBar(track, bar);
    if (!trkBar)
        return;
    GetDocumentShell().SetMarkerEnabled(*this, false);
    trkBar->MakeCurrent();
    GetDocumentShell().PlaceCaretAtItem(*this, *trkBar, flag);
}

void CZinDoc::ToggleBeatChart(int16_t track, int16_t bar, bool everyBar)
{
    CBar* target = m_score->GetBar(bar);
    if (!target || bar >= m_score->GetBarCount())
        return;
    // The new state is taken from the target bar alone and given to all the others, so bars with
    // mixed states end up alike instead of each being flipped.
    const bool on = (target->Rec().barFlags & kBarShowChart) == 0;
    auto apply = [&](CBar& each, bool setStaff) {
        if (on)
            each.Rec().barFlags |= kBarShowChart;
        else
            each.Rec().barFlags &= uint8_t(~kBarShowChart);
        if (setStaff)
            each.Rec().chartStaff = uint8_t(track);
    };
    apply(*target, true);
    // When charts are being hidden, the other bars keep their chart staff; when shown, they take
    // the given track.
    if (everyBar || IsShiftDown())
        for (int16_t b = 0; b < m_score->GetBarCount(); ++b)
            apply(*m_score->GetBar(b), on);
    GetDocumentShell().RedrawPanes(*this);
}

// ---- time --------------------------------------------------------------------------------------

namespace {

// The bar's length and beat length in ticks; past the last bar, the last bar's.
void BarLengths(const CScore& score, int bar, int& length, int& beat)
{
    const int count = score.GetBarCount();
    // Values for a score without bars: four beats of 480 ticks.
    length = 1920;
    beat = 480;
    if (count <= 0)
        return;
    const CBar* each = score.GetBar(int16_t(std::min(bar, count - 1)));
    // At least 1, since callers subtract the length in a loop and divide by the beat: a zero would
    // never end the one and would break the other.
    length = std::max<int>(1, each->GetLength());
    beat = std::max<int>(1, each->Rec().meter.pulseLength);
}

} // namespace

// With bars of 1920 ticks and beats of 480, bar 3, beat 2, tick 10 gives 2 * 1920 + 480 + 10 =
// 4330. Bars past the end count with the last bar's length.
int32_t CZinDoc::BarBeatToTime(int bar, int beat, int tick) const
{
    int64_t time = 0;
    int length = 0;
    int beatLength = 0;
    for (int b = 0; b < bar - 1; ++b) {
        BarLengths(*m_score, b, length, beatLength);
        time += length;
    }
    BarLengths(*m_score, std::max(bar - 1, 0), length, beatLength);
    time += int64_t(beat - 1) * beatLength + tick;
    return int32_t(time);
}

// The reverse of BarBeatToTime: 4330 loses two bars of 1920, and the remaining 490 is beat 2, tick
// 10. A time past the end goes on counting in bars like the last: 9600 in a four-bar score is bar
// 6, beat 1.
void CZinDoc::TimeToBarBeat(int32_t time, int& bar, int& beat, int& tick) const
{
    int index = 0;
    int length = 0;
    int beatLength = 0;
    BarLengths(*m_score, index, length, beatLength);
    while (time >= length) {
        time -= length;
        BarLengths(*m_score, ++index, length, beatLength);
    }
    bar = index + 1;
    beat = time / beatLength + 1;
    tick = time % beatLength;
}

int32_t CZinDoc::GetCursorTime() const
{
    int64_t time = 0;
    // Stops at the score's end as well, in case the cursor's index is beyond it.
    for (int16_t b = 0; b < m_cursor.barIndex && b < m_score->GetBarCount(); ++b)
        time += m_score->GetBar(b)->GetLength();
    return int32_t(time + int64_t(m_cursor.time));
}

int32_t CZinDoc::GetScoreLength() const
{
    int64_t time = 0;
    for (int16_t b = 0; b < m_score->GetBarCount(); ++b)
        time += m_score->GetBar(b)->GetLength();
    return int32_t(time);
}

void CZinDoc::SetCursorTime(int32_t time)
{
    if (m_score->GetBarCount() <= 0)
        return;
    int index = 0;
    int length = 0;
    int beatLength = 0;
    BarLengths(*m_score, index, length, beatLength);
    // Unlike TimeToBarBeat, stops at the last bar and leaves the excess in the time within it:
    // 9600 in four bars of 1920 gives index 3 and time 3840.
    while (time >= length && index < m_score->GetBarCount() - 1) {
        time -= length;
        BarLengths(*m_score, ++index, length, beatLength);
    }
    m_cursor.time = time;
    m_cursor.position = int16_t(m_score->GetBar(int16_t(index))->TimeToPos(time));
    SetCurrentBar(index, true);
}

// ---- other operations --------------------------------------------------------------------------

std::string CZinDoc::GetTrackName(int16_t track) const
{
    // Starts empty, so a track outside the score yields an empty name.
    char name[64] = "";
    if (const CTrack* each = m_score->GetTrack(track); each && track < m_score->GetTrackCount())
        each->GetName(name, false);
    return name;
}

int CZinDoc::GetAllotment(int valueIndex, int dots, int tupletDivisor) const
{
    const TAllotTable& table = m_allot ? *m_allot : gDefaultAllotTable;
    // Dots and divisor count only as zero or not: two dots give the same width as one, and any
    // nonzero divisor gives that of 3.
    return table.GetDurationSpace(valueIndex, dots != 0, tupletDivisor != 0);
}

bool CZinDoc::PrepareChange(int16_t bar, CTrkBar* trkBar)
{
    if (!m_currentTask)
        return true;
    IDocumentShell& shell = GetDocumentShell();
    // The bar is saved first; if that fails, the track-bar is not tried and the caller must not
    // make its change.
    if (!shell.SaveBar(*this, bar))
        return false;
    return !trkBar || shell.SaveTrackBar(*this, int16_t(trkBar->GetTrackIndex()),
                                         int16_t(trkBar->GetBarIndex()));
}

void CZinDoc::ClearSelection()
{
    IDocumentShell& shell = GetDocumentShell();
    // With nothing selected, the piano roll is not told of a change that did not happen.
    if (shell.GetSelectedCount(*this) == 0)
        return;
    shell.DeselectAll(*this);
    shell.BroadcastUpdate(*this, kWindowPianoRoll, kUpdateSelectionCleared);
}

// ---- views --------------------------------------------------------------------------------------

int gGraphicViewIndex = -1;

namespace {

// The piano-roll window's views in walking order: the splitter's rows 0-2 of column 0, then of
// column 1, then the further window.
constexpr int kGraphicPanes = 6;
constexpr int kGraphicViews = kGraphicPanes + 1;
constexpr int kSplitterRows = 3;
// The position that stands for the piano-roll view gGraphicViewIndex names.
constexpr TViewPosition kGraphicPosition = -1;

CView* GraphicView(CZinDoc& document, int index)
{
    IDocumentShell& shell = GetDocumentShell();
    // Index 4, for example, is row 4 % 3 = 1 of column 4 / 3 = 1; index 6 is the further window.
    if (index < kGraphicPanes)
        return shell.GetGraphicPane(document, index % kSplitterRows, index / kSplitterRows);
    return shell.GetGraphicWindow(document);
}

// The first piano-roll view from index on that exists: its position, or 0 when there is none.
TViewPosition SeekGraphicView(CZinDoc& document, int index)
{
    // Absent windows are skipped. kGraphicPosition is the same for every piano-roll view, so
    // gGraphicViewIndex must record which one it stands for now.
    for (; index < kGraphicViews; ++index) {
        if (GraphicView(document, index)) {
            gGraphicViewIndex = index;
            return kGraphicPosition;
        }
    }
    gGraphicViewIndex = -1;
    return 0;
}

} // namespace

TViewPosition CZinDoc::GetFirstViewPosition() const
{
    gGraphicViewIndex = -1;
    const TViewPosition position = CDocument::GetFirstViewPosition();
    // A document without views of its own starts directly with the piano-roll windows.
    return position != 0 ? position : SeekGraphicView(const_cast<CZinDoc&>(*this), 0);
}

CView* CZinDoc::GetNextView(TViewPosition& position) const
{
    auto& document = const_cast<CZinDoc&>(*this);
    if (position == kGraphicPosition) {
        // The view is fetched before the seek moves gGraphicViewIndex on. Since that index is
        // shared, one walk must be finished before another starts, or the first loses its place.
        CView* view = GraphicView(document, gGraphicViewIndex);
        position = SeekGraphicView(document, gGraphicViewIndex + 1);
        return view;
    }
    CView* view = CDocument::GetNextView(position);
    // The base walk signals its end with 0; here that leads on to the piano-roll windows, and the
    // caller sees 0 only if none exists.
    if (position == 0)
        position = SeekGraphicView(document, 0);
    return view;
}

bool CZinDoc::OnActivateGraphicView(CView* window)
{
    IDocumentShell& shell = GetDocumentShell();
    const std::vector<CView*>& views = GetViews();
    // A window that is not among the document's own views belongs to the piano roll, and the
    // selection is refreshed for it.
    if (std::find(views.begin(), views.end(), window) == views.end())
        shell.RefreshSelection(*this);
    return shell.InvalidateGraphicPanes(*this, window);
}

// ---- IScoreHost --------------------------------------------------------------------------------

void CZinDoc::SetVerseCount(int count)
{
    m_verseCount = int16_t(count);
}

bool CZinDoc::ShowsAllVoices() const
{
    return m_cursor.allVoices != 0;
}

int CZinDoc::GetCurrentVoice() const
{
    return m_cursor.voice;
}

void CZinDoc::GetPaper(RECT& paper, RECT& printable) const
{
    paper = m_scorePaper.GetPaperRect();
    printable = m_scorePaper.GetMarginRect();
}

void CZinDoc::SetPaper(const RECT& paper, const RECT& printable)
{
    // Only sizes and distances are kept, so the paper rectangle need not start at 0. Paper 0..2100
    // with printable 100..2000 across gives left and right margins of 100.
    m_scorePaper.SetSize(paper.right - paper.left, paper.bottom - paper.top);
    m_scorePaper.SetMargins(printable.left - paper.left, printable.top - paper.top,
                            paper.right - printable.right, paper.bottom - printable.bottom);
}

void CZinDoc::AddSelectionUpdate(const RECT& rect)
{
    GetDocumentShell().AddSelectionUpdate(*this, rect);
}

bool CZinDoc::AutoWrapSystems() const
{
    return GetDocumentShell().AutoWrapSystems();
}

// This member hides the program-wide function of the same name, hence the leading :: in the call.
void CZinDoc::ShowMessageId(int id)
{
    ::ShowMessageId(kSeverityNote, int16_t(id), 0);
}
