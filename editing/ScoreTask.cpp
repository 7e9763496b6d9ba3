#include "editing/ScoreTask.h"

#include "editing/PageRect.h"
#include "editing/ScoreViewHost.h"
#include "editing/Select.h"
#include "editing/TrkBarWalk.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/DeferredSpacing.h"
#include "model/DocumentShell.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/TrkBarArray.h"
#include "model/ZinDoc.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kTrkBarMargin = 6; // line spacings a track-bar's redraw rectangle is widened by

bool HasItemBlock(const CTrkBar& trkBar)
{
    return trkBar.Rec().items.handle != 0;
}

// The index of the bar on the other side of count bars put in (count > 0) or taken out
// (count < 0) at the index; -1 for a bar that only this side has.
int16_t AcrossShift(int16_t bar, int16_t at, int16_t count)
{
    if (count == 0 || bar < at)
        return bar;
    if (count < 0 && bar < at - count)
        return -1;
    return int16_t(bar + count);
}

} // namespace

// The cursor's objects found again from its indexes (clamped to the score) after the arrays they
// lay in were exchanged.
void RelinkCursor(CZinDoc& document)
{
    TScorePos& cursor = document.GetCursor();
    CScore& score = document.GetScore();
    cursor.hitObject = nullptr;
    if (score.GetBarCount() <= 0 || score.GetTrackCount() <= 0 || score.GetPageCount() <= 0) {
        cursor.bar = nullptr;
        cursor.line = nullptr;
        cursor.page = nullptr;
        cursor.staff = nullptr;
        cursor.track = nullptr;
        cursor.trkBar = nullptr;
        if (gScoreContext.score == &score) {
            gScoreContext.ForgetRecords();
        }
        return;
    }
    cursor.barIndex = std::clamp<int16_t>(cursor.barIndex, 0, int16_t(score.GetBarCount() - 1));
    cursor.trackIndex =
        std::clamp<int16_t>(cursor.trackIndex, 0, int16_t(score.GetTrackCount() - 1));
    cursor.pageIndex = std::clamp<int16_t>(cursor.pageIndex, 0, int16_t(score.GetPageCount() - 1));
    cursor.bar = score.GetBar(cursor.barIndex);
    cursor.line = cursor.bar->GetLine();
    cursor.lineIndex = int16_t(std::max<int32_t>(cursor.bar->GetLineIndex(), 0));
    cursor.page = score.GetPage(cursor.pageIndex);
    cursor.track = score.GetTrack(cursor.trackIndex);
    cursor.staff = cursor.bar->GetStaff(cursor.trackIndex);
    cursor.trkBar = score.GetTrkBar(cursor.trackIndex, cursor.barIndex);
    // The score's places may have gone over to the task with the arrays they lay in: the current
    // ones become the cursor's, so that nothing reads through a place the task frees later.
    if (gScoreContext.score == &score && cursor.trkBar)
        cursor.trkBar->MakeCurrent();
}

CScoreTask::CScoreTask()
{
    m_redrawList.SetElementSize(sizeof(TPageRect));
}

CScoreTask::~CScoreTask()
{
    FreeSaved();
    if (m_document && m_document->GetCurrentTask() == this)
        m_document->SetCurrentTask(nullptr);
}

void CScoreTask::Init(CZinDoc* document, int32_t nameId)
{
    m_nameId = nameId;
    m_undoable = 1;
    m_saved = 1;
    m_undone = 0;
    m_redrawAll = 0;
    m_pageSetupSaved = 0;
    m_wholeScore = 0;
    m_shiftAt = 0;
    m_shift = 0;
    m_document = document;
    m_score = &document->GetScore();
    document->SetCurrentTask(this);
    const TScorePos& cursor = document->GetCursor();
    m_page = cursor.page;
    m_line = cursor.line;
    m_bar = cursor.bar;
    m_staff = cursor.staff;
    m_track = cursor.track;
    m_trkBar = cursor.trkBar;
    m_barIndex = cursor.barIndex;
    m_lineIndex = cursor.lineIndex;
    m_pageIndex = cursor.pageIndex;
    m_trackIndex = cursor.trackIndex;
    m_voice = cursor.voice;
    m_item = nullptr;
    m_trackCount = m_score->GetTrackCount();
    m_pageCount = m_score->GetPageCount();
    m_lineCount = m_score->GetLineCount();
    m_barCount = m_score->GetBarCount();
    m_zoom = document->GetZoom();
    // The page setup as the task found it: a task that lays the score out again may grow the
    // paper (CScore::FitPaperHeight), and its undo shrinks it back.
    m_savedScoreFlag = m_score->Switches().tiledPages;
    m_savedPaper = document->GetScorePaper();
    m_savedSingleTrack = m_score->Switches().singleTrack;
    FreeSaved();
    m_savedSelection.reset(static_cast<CSelect*>(document->GetSelect().Clone()));
    m_savedPosition = cursor;
    m_redrawList.RemoveAll();
    m_redrawList.SetElementSize(sizeof(TPageRect));
}

bool CScoreTask::Prepare()
{
    return true;
}

void CScoreTask::Do() {}

// ---- snapshots ---------------------------------------------------------------------------------

bool CScoreTask::Failed()
{
    m_saved = 0;
    return false;
}

bool CScoreTask::SaveArray(EScoreArray which, std::unique_ptr<CStdArray>& copy)
{
    if (copy)
        return true;
    CStdArray* live = m_score->GetArray(which);
    if (!live)
        return true;
    copy.reset(live->Clone());
    return copy ? true : Failed();
}

bool CScoreTask::SaveTrackArray()
{
    return SaveArray(kScoreTracks, m_savedTracks);
}

bool CScoreTask::SavePageArray()
{
    return SaveArray(kScorePages, m_savedPages);
}

bool CScoreTask::SaveLineArray()
{
    return SaveArray(kScoreLines, m_savedLines);
}

bool CScoreTask::SavePageTextArray()
{
    return SaveArray(kScorePageTexts, m_savedPageTexts);
}

bool CScoreTask::SaveBarArray()
{
    if (m_savedBars)
        return true;
    if (!SaveArray(kScoreBars, m_savedBars))
        return false;
    // The copy's bars still name the live item lists: each is filled in when its bar is saved.
    for (int16_t b = 0; b < m_savedBars->GetCount(); ++b)
        static_cast<CBar*>(m_savedBars->GetAt(b))->Clear(false);
    // Drawing a multi-measure rest narrows its stored inset to the width its bar is drawn with,
    // and the bar records kept here give the widths back on undo: the rests' track-bars are kept
    // with them, so that the insets come back too.
    for (int16_t b = 0; b < m_score->GetBarCount(); ++b) {
        if (m_score->GetBar(b)->Rec().multiRestSpan <= 0)
            continue;
        for (int16_t t = 0; t < m_score->GetTrackCount(); ++t)
            if (!SaveTrackBar(t, b))
                return false;
    }
    return true;
}

bool CScoreTask::SaveTrackBarArrays(int16_t first, int16_t last)
{
    first = std::max<int16_t>(first, 0);
    last = std::min<int16_t>(last, CScore::kMaxTracks - 1);
    for (int16_t t = first; t <= last; ++t) {
        std::unique_ptr<CTrkBarArray>& copy = m_savedTrkBars[std::size_t(t)];
        if (copy)
            continue;
        CTrkBarArray* live = m_score->GetTrkBarArray(t);
        if (!live)
            continue;
        copy.reset(static_cast<CTrkBarArray*>(live->Clone()));
        if (!copy)
            return Failed();
        // Every element of the copy still names a live item block, and only the copy's own
        // elements can be detached: the array of a track above the track count is empty, and
        // bars added since the task started have elements too.
        for (int16_t b = 0; b < copy->GetCount(); ++b)
            static_cast<CTrkBar*>(copy->GetAt(b))->FreeItems(false);
    }
    return true;
}

void CScoreTask::NoteBarShift(int16_t at, int16_t count)
{
    m_shiftAt = at;
    m_shift = count;
}

int16_t CScoreTask::KeptIndex(int16_t bar) const
{
    return AcrossShift(bar, m_shiftAt, int16_t(-m_shift));
}

bool CScoreTask::SaveBar(int16_t bar)
{
    if (!SaveBarArray())
        return false;
    if (bar < 0 || bar >= m_score->GetBarCount())
        return true;
    const int16_t kept = KeptIndex(bar);
    if (kept < 0 || kept >= m_savedBars->GetCount())
        return true;
    auto* copy = static_cast<CBar*>(m_savedBars->GetAt(kept));
    if (copy->Rec().items != 0)
        return true;
    // The record as the array was copied is the one before the task: a track-bar kept earlier
    // copied it, and the task may have measured the bar again since.
    TBarRec before = copy->Rec();
    if (!m_score->GetBar(bar)->CopyTo(*copy))
        return Failed();
    before.items = copy->Rec().items;
    copy->Rec() = before;
    copy->RefreshItemCache();
    return true;
}

bool CScoreTask::SaveTrackBar(int16_t track, int16_t bar)
{
    if (track < 0 || track >= CScore::kMaxTracks || bar < 0 || bar >= m_score->GetBarCount())
        return true;
    // The bar records go with their track-bars: retiming a track-bar measures its bar's content
    // again, and an undo must give that measure back too.
    if (!SaveBarArray() || !SaveTrackBarArrays(track, track))
        return false;
    CTrkBarArray* copies = m_savedTrkBars[std::size_t(track)].get();
    const int16_t kept = KeptIndex(bar);
    if (!copies || kept < 0 || kept >= copies->GetCount())
        return true;
    auto* copy = static_cast<CTrkBar*>(copies->GetAt(kept));
    if (HasItemBlock(*copy))
        return true;
    CTrkBar* live = m_score->GetTrkBar(track, bar);
    if (!live)
        return Failed();
    // A "new" mark that an earlier change left behind would pass for one of this task's own
    // (Paste finishes, Notes to Raw converts, a drop settles what carries it).
    live->ClearNewMarks();
    const int keptBar = copy->GetBarIndex(); // the copy stays the bar it was before a shift
    if (!live->CopyTo(*copy))
        return Failed();
    copy->SetBarIndex(keptBar);
    return true;
}

bool CScoreTask::SaveBarRange(int16_t first, int16_t last)
{
    if (!SaveBarArray())
        return false;
    if (first > last)
        std::swap(first, last);
    first = std::max<int16_t>(first, 0);
    last = std::min<int16_t>(last, int16_t(m_score->GetBarCount() - 1));
    for (int16_t b = first; b <= last; ++b) {
        StepBusyCursor();
        if (!SaveBar(b))
            return false;
    }
    return true;
}

bool CScoreTask::SaveTrackBarRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                                   int16_t lastBar)
{
    // Ordered first, then clamped: the block of an empty selection runs from 32767 to -1.
    if (firstTrack > lastTrack)
        std::swap(firstTrack, lastTrack);
    firstTrack = std::max<int16_t>(firstTrack, 0);
    lastTrack = std::min<int16_t>(lastTrack, CScore::kMaxTracks);
    if (!SaveTrackBarArrays(firstTrack, lastTrack))
        return false;
    if (firstBar > lastBar)
        std::swap(firstBar, lastBar);
    firstBar = std::max<int16_t>(firstBar, 0);
    lastBar = std::min<int16_t>(lastBar, int16_t(m_score->GetBarCount() - 1));
    for (int16_t t = firstTrack; t <= lastTrack; ++t) {
        for (int16_t b = firstBar; b <= lastBar; ++b) {
            StepBusyCursor();
            if (!SaveTrackBar(t, b))
                return false;
        }
    }
    return true;
}

bool CScoreTask::SaveRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack, int16_t lastBar)
{
    m_saved = 0;
    if (!SavePageArray() || !SaveLineArray() || !SaveBarRange(firstBar, lastBar) ||
        !SaveTrackBarRange(firstTrack, firstBar, lastTrack, lastBar))
        return false;
    m_saved = 1;
    return true;
}

bool CScoreTask::SaveWholeTracks(int16_t first, int16_t last)
{
    return SaveTrackBarRange(first, 0, last, int16_t(m_score->GetBarCount() - 1));
}

bool CScoreTask::SaveBarsAllTracks(int16_t first, int16_t last)
{
    return SaveTrackBarRange(0, first, int16_t(m_score->GetTrackCount() - 1), last);
}

bool CScoreTask::SaveLine(int16_t line)
{
    SaveBarArray();
    SaveLineArray();
    SavePageArray();
    const CLine* system = m_score->GetLine(line);
    if (!system || line < 0 || line >= m_score->GetLineCount())
        return true;
    const int16_t first = system->Rec().firstBar;
    return SaveTrackBarRange(0, first, int16_t(m_score->GetTrackCount() - 1),
                             int16_t(first + system->Rec().barCount + 1));
}

bool CScoreTask::SaveAll()
{
    m_wholeScore = 1;
    if (!SaveBarArray() || !SavePageArray() || !SaveLineArray() || !SaveTrackArray())
        return Failed();
    return true;
}

void CScoreTask::SavePageSetup()
{
    m_pageSetupSaved = 1;
    m_savedScoreFlag = m_score->Switches().tiledPages;
    m_savedPaper = m_document->GetScorePaper();
}

// ---- undo and redo ------------------------------------------------------------------------------

void CScoreTask::ExchangeArray(EScoreArray which, std::unique_ptr<CStdArray>& copy)
{
    if (!copy)
        return;
    CStdArray* live = m_score->ExchangeArray(which, copy.get());
    if (!live)
        return;           // refused: the score keeps its array and the task its copy
    (void)copy.release(); // the score owns it now
    copy.reset(live);
}

void CScoreTask::Undo()
{
    if (!m_saved)
        return;
    CZinDoc& document = *m_document;
    CScore& score = *m_score;
    score.MakeCurrent();
    document.ClearSelection();
    const bool paperMoved =
        m_pageSetupSaved || score.Switches().tiledPages != m_savedScoreFlag ||
        !(document.GetScorePaper() == m_savedPaper);
    if (paperMoved) {
        std::swap(score.Switches().tiledPages, m_savedScoreFlag);
        std::swap(document.GetScorePaper(), m_savedPaper);
    }
    // The single-track switch goes with the tracks (a track deleted down to one sets it).
    std::swap(score.Switches().singleTrack, m_savedSingleTrack);
    const int16_t tracks = score.GetTrackCount();
    const int16_t pages = score.GetPageCount();
    const int16_t lines = score.GetLineCount();
    const int16_t bars = score.GetBarCount();

    ExchangeArray(kScorePageTexts, m_savedPageTexts);
    if (m_savedSelection) {
        CSelect* live = document.ExchangeSelection(m_savedSelection.release());
        m_savedSelection.reset(live);
    }
    ExchangeArray(kScoreTracks, m_savedTracks);
    ExchangeArray(kScorePages, m_savedPages);
    ExchangeArray(kScoreLines, m_savedLines);
    ExchangeArray(kScoreBars, m_savedBars);
    score.UpdateCounts();

    // A bar of the side restored pairs with this bar of the other side (bars put in or taken out
    // by the task lie between them).
    const int16_t across = m_undone ? int16_t(-m_shift) : m_shift;
    if (m_savedBars) {
        // A bar the task never saved has no list in its copy: it takes the other side's.
        for (int16_t b = 0; b < score.GetBarCount(); ++b) {
            CBar* restored = score.GetBar(b);
            const int16_t o = AcrossShift(b, m_shiftAt, across);
            if (o >= 0 && o < m_savedBars->GetCount() && restored->Rec().items == 0) {
                auto* other = static_cast<CBar*>(m_savedBars->GetAt(o));
                restored->Rec().items = other->Rec().items;
                other->Clear(false);
            }
            restored->RefreshItemCache();
        }
    }
    for (int t = 0; t < CScore::kMaxTracks; ++t) {
        std::unique_ptr<CTrkBarArray>& copy = m_savedTrkBars[std::size_t(t)];
        if (!copy)
            continue;
        CTrkBarArray* live = score.ExchangeTrkBarArray(t, copy.get());
        if (!live)
            continue;
        (void)copy.release(); // the score owns it now
        copy.reset(live);
        if (t >= score.GetTrackCount())
            continue;
        CTrkBarArray& restored = *score.GetTrkBarArray(t);
        for (int16_t b = 0; b < score.GetBarCount() && b < restored.GetCount(); ++b) {
            auto* element = static_cast<CTrkBar*>(restored.GetAt(b));
            const int16_t o = AcrossShift(b, m_shiftAt, across);
            if (o >= 0 && o < copy->GetCount() && !HasItemBlock(*element)) {
                auto* other = static_cast<CTrkBar*>(copy->GetAt(o));
                const TItemBlockRec block = element->Rec().items;
                element->Rec().items = other->Rec().items;
                other->Rec().items = block;
            }
        }
    }
    m_trackCount = tracks;
    m_pageCount = pages;
    m_lineCount = lines;
    m_barCount = bars;
    score.Renumber();

    m_savedPosition.viewMode = document.GetCursor().viewMode;
    std::swap(document.GetCursor(), m_savedPosition);
    RelinkCursor(document);
    if (score.GetPageCount() != m_pageCount)
        document.ArrangePanes();
    if (score.GetBarCount() != m_barCount)
        document.BroadcastUpdate(kWindowPianoRoll, kCmdBarCountChanged);
    if (m_wholeScore) {
        score.PropagateAttributes();
        document.UpdatePages(true);
    }
    if (document.GetZoom() != m_zoom) {
        const int zoom = document.GetZoom();
        for (int16_t i = 0; i < m_redrawList.GetCount(); ++i) {
            auto* entry = static_cast<TPageRect*>(m_redrawList.GetAt(i));
            TPageRect rect = *entry;
            rect.left = int16_t(rect.left * zoom / m_zoom);
            rect.top = int16_t(rect.top * zoom / m_zoom);
            rect.right = int16_t(rect.right * zoom / m_zoom);
            rect.bottom = int16_t(rect.bottom * zoom / m_zoom);
            *entry = rect;
        }
        document.SetZoom(int16_t(zoom), false);
        GetScoreViewHost().FitWindowToPage(document);
        m_zoom = int16_t(zoom);
    }
    document.GetCursor().pageIndex =
        std::clamp<int16_t>(m_savedPosition.pageIndex, 0, int16_t(score.GetPageCount() - 1));
    RelinkCursor(document);
    if (!paperMoved) {
        if (!document.ShowBar(document.GetCursor().barIndex, true))
            Redraw();
    } else {
        document.ApplyPaperSize(true, true);
        document.ShowBar(document.GetCursor().barIndex, false);
    }
    document.BroadcastUpdate(kWindowPianoRoll, kCmdScoreChanged);
}

void CScoreTask::Redraw()
{
    CZinDoc& document = *m_document;
    if (!m_redrawAll) {
        document.RedrawDirtyRects(m_redrawList);
        return;
    }
    const RECT before = m_savedPaper.GetMarginRect();
    const RECT now = document.GetScorePaper().GetMarginRect();
    const bool marginsChanged = before.left != now.left || before.top != now.top ||
                                before.right != now.right || before.bottom != now.bottom;
    const bool severalPages = document.GetCursor().viewMode != 0;
    if ((severalPages && m_score->GetPageCount() != m_pageCount) ||
        (m_pageSetupSaved && marginsChanged)) {
        GetScoreViewHost().InvalidateView(document);
        return;
    }
    BeginBusyCursor(true);
    document.RedrawPages();
    BeginBusyCursor(false);
}

// ---- redraw list and selection ----------------------------------------------------------------

void CScoreTask::AddUpdateRect(const RECT& rect, int16_t page)
{
    AddPageRect(m_redrawList, rect, page);
}

void CScoreTask::AddTrkBarUpdateRect(CTrkBar& trkBar)
{
    RECT bounds{};
    trkBar.GetBounds(bounds);
    const CStaff* staff = trkBar.GetStaff();
    const int margin = kTrkBarMargin * (staff ? staff->Rec().lineSpacing : 0);
    bounds.left -= margin;
    bounds.top -= margin;
    bounds.right += margin;
    bounds.bottom += margin;
    AddUpdateRect(bounds, trkBar.GetPageIndex());
}

void CScoreTask::InflateUpdateRects(int n)
{
    InflatePageRects(m_redrawList, n);
}

void CScoreTask::InvalidateItem(CScoreItem* item, CTrkBar* trkBar)
{
    if (!item || !trkBar)
        return;
    trkBar->MakeCurrent();
    item->Invalidate();
}

void CScoreTask::SelectNewItem(CScoreItem* item, CTrkBar* trkBar)
{
    InvalidateItem(item, trkBar);
    if (item && trkBar)
        m_document->GetSelect().SelectItem(item, CSelect::kWholeItem, trkBar, true);
}

void CScoreTask::DeselectSaved()
{
    for (int t = 0; t < m_trackCount && t < CScore::kMaxTracks; ++t) {
        CTrkBarArray* copies = m_savedTrkBars[std::size_t(t)].get();
        if (!copies)
            continue;
        for (int16_t b = 0; b < copies->GetCount(); ++b) {
            auto* copy = static_cast<CTrkBar*>(copies->GetAt(b));
            if (!HasItemBlock(*copy))
                continue;
            ForEachRecord(*copy, [](CBarItem& item) {
                if (!item.IsEnd() && (item.Rec().flags & kItemSelected))
                    item.Deselect();
            });
        }
    }
    if (m_savedSelection)
        m_savedSelection->Clear();
}

void CScoreTask::FreeSaved()
{
    m_savedSelection.reset();
    m_savedPageTexts.reset();
    m_savedTracks.reset();
    m_savedPages.reset();
    m_savedLines.reset();
    m_savedBars.reset(); // its bars free the item lists they hold
    for (auto& copy : m_savedTrkBars)
        copy.reset(); // its track-bars free the item blocks they hold
}

int16_t CScoreTask::FindBarOfTime(int16_t from, int& time) const
{
    const int16_t bars = m_score->GetBarCount();
    int16_t target = from;
    while (target + 1 < bars && time >= m_score->GetBar(target)->GetLength()) {
        time -= m_score->GetBar(target)->GetLength();
        ++target;
    }
    time = std::min(time, std::max(m_score->GetBar(target)->GetLength() - 1, 0));
    return target;
}

bool CScoreTask::ForEachItemPastBarEnd(CBar& bar, const std::function<EPastEnd(CBarItem&)>& visit)
{
    CItemArray* list = bar.GetItems();
    for (int16_t i = 0; list && i < list->GetCount(); ++i) {
        auto* item = static_cast<CBarItem*>(list->GetAt(i));
        if (!item || item->IsDeleted() || item->Rec().time < bar.GetLength())
            continue;
        const EPastEnd done = visit(*item);
        if (done == EPastEnd::kFailed)
            return false;
        if (done == EPastEnd::kLeft)
            continue;
        bar.MakeCurrent();
        bar.RemoveItem(static_cast<CBarItem*>(list->GetAt(i)));
        --i;
    }
    return true;
}

bool CScoreTask::CarryItemsPastBarEnd(int16_t b)
{
    CBar& bar = *m_score->GetBar(b);
    const bool carried = ForEachItemPastBarEnd(bar, [&](CBarItem& item) {
        // The bar it goes to places it by its spacing.
        FinishDeferredSpacing(*m_document);
        int time = item.Rec().time;
        const int16_t target = FindBarOfTime(b, time);
        CBar& into = *m_score->GetBar(target);
        if (!SaveBar(target))
            return EPastEnd::kFailed;
        std::vector<unsigned char> copy(item.Bytes(), item.Bytes() + item.Header().length);
        auto& moved = *reinterpret_cast<CBarItem*>(copy.data());
        moved.Rec().time = int16_t(time);
        into.MakeCurrent();
        moved.Rec().position = int16_t(into.TimeToPos(time));
        if (target == b) {
            item.Rec().time = moved.Rec().time;
            item.Rec().position = moved.Rec().position;
            return EPastEnd::kLeft;
        }
        return into.InsertItem(moved) ? EPastEnd::kTakenOut : EPastEnd::kFailed;
    });
    bar.MakeCurrent();
    return carried;
}
