/*
 * Regroups the score's bars into systems and its systems into pages. Prepare turns the dialog's
 * stored settings into counts through SetLayout. Do then keeps the undo data, writes the counts
 * into the page records and runs BuildSystemTable, BuildPageTable and ApplyTables in that order,
 * since each reads what the step before it left. The score's default counts may change while Do
 * runs, and CDefaultCountsKeeper holds the old ones. A table or score that grows past its limits,
 * or an insertion that fails, raises kErrOutOfMemory.
 */
#include "editing/PageLayoutTask.h"

#include "foundation/Errors.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/Page.h"
#include "model/PageArray.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "notation/EngraverSettings.h"
#include "editing/Preferences.h"
#include "editing/TaskDialogs.h"
#include "editing/PageLayoutSettings.h"

#include <algorithm>
#include <climits>

TPageLayoutSettings gPageLayoutSettings;

namespace {

constexpr int kPageTopUnits = 1440; // page units from the top margin to a page's first system
// Bar indexes are passed as int16_t, so the score may not hold more bars than that type can count.
constexpr int kMostBars = 32767;

// The score's default counts, put back however the task ends.
class CDefaultCountsKeeper
{
public:
    explicit CDefaultCountsKeeper(TEngraverSettings& settings)
        : m_settings(settings), m_bars(settings.m_measuresPerSystem),
          m_systems(settings.m_systemsPerPage)
    {
    }
    ~CDefaultCountsKeeper()
    {
        m_settings.m_measuresPerSystem = m_bars;
        m_settings.m_systemsPerPage = m_systems;
    }
    CDefaultCountsKeeper(const CDefaultCountsKeeper&) = delete;
    CDefaultCountsKeeper& operator=(const CDefaultCountsKeeper&) = delete;

private:
    TEngraverSettings& m_settings;
    int16_t m_bars;
    int16_t m_systems;
};

// Clamps where a plain cast would wrap: 40000 becomes 32767, not -25536.
int16_t ToInt16(int value)
{
    return int16_t(std::clamp(value, -32768, 32767));
}

} // namespace

CPageLayoutTask* CPageLayoutTask::Create(CZinDoc& document)
{
    auto* task = new CPageLayoutTask;
    task->Init(&document, kCommand, 0);
    return task;
}

bool CPageLayoutTask::Prepare()
{
    const TEngraverSettings& defaults = m_document->GetEngraver();
    if (!GetTaskDialogs().RunPageLayout(defaults.m_systemsPerPage, defaults.m_measuresPerSystem))
        return false;
    const TPageLayoutSettings& s = gPageLayoutSettings;
    // A count whose box is off is passed as 0, so a number left over in the settings has no
    // effect.
    SetLayout(s.setSystems ? s.systemsPerPage : 0, s.setBars ? s.barsPerSystem : 0,
              s.allRemaining != 0);
    return true;
}

void CPageLayoutTask::SetLayout(int16_t systems, int16_t bars, bool allRemaining)
{
    // Negative counts become 0, so the later tests of m_systems and m_bars for non-zero mean that
    // a count was asked for.
    m_systems = std::max<int16_t>(systems, 0);
    m_bars = std::max<int16_t>(bars, 0);
    m_allRemaining = allRemaining ? 1 : 0;
}

void CPageLayoutTask::Do()
{
    // The page shown: without a page pane, the cursor's.
    const auto shown =
        int16_t(std::clamp<int>(m_document->GetCurrentPage(), 0, m_score->GetPageCount() - 1));
    CPage* page = m_score->GetPage(shown);
    const int firstSystem = page->Rec().firstLine;
    const CLine* first = page->GetLine(0);
    // A page without systems has no first bar to work from. The task ends here, before anything is
    // saved or changed, and asks for no undo.
    if (!first) {
        SetUndoable(false);
        return;
    }
    const int16_t firstBar = first->Rec().firstBar;
    m_document->SetCurrentBar(firstBar, false);
    // The range is one bar wide, across the tracks: the steps below regroup bars and append new
    // ones, but do not themselves edit what a bar holds.
    if (!SaveRange(0, firstBar, int16_t(m_score->GetTrackCount() - 1), firstBar))
        RaiseError(kErrOutOfMemory);
    SetRedrawAll(true);
    SetChanged(true);
    SavePageSetup();
    // Systems begin at other bars now, and what the attribute pass marks at a system's start (a
    // key change there) follows them: undo runs the pass again for the systems it gives back.
    SetWholeScore(true);

    TEngraverSettings& defaults = m_document->GetEngraver();
    CDefaultCountsKeeper keeper(defaults);
    const int16_t lastPage = m_allRemaining ? int16_t(m_score->GetPageCount() - 1) : shown;
    // This must come before BuildSystemTable, which gives the default bar count to systems past
    // the last existing one. For a single page the defaults stay, so bars pushed past the last
    // system are grouped by the score's own count.
    if (m_allRemaining) {
        if (m_bars)
            defaults.m_measuresPerSystem = m_bars;
        if (m_systems)
            defaults.m_systemsPerPage = m_systems;
    }
    // The records are written before the tables are built: BuildSystemTable sizes the systems that
    // fill up a last page from barsPerSystem.
    for (int16_t p = shown; p <= lastPage; ++p) {
        TPageRec& rec = m_score->GetPage(p)->Rec();
        if (m_bars)
            rec.barsPerSystem = m_bars;
        if (m_systems)
            rec.systemsPerPage = m_systems;
    }

    // The end is exclusive. A page whose first system is 6, asked to hold 4 systems, affects
    // systems 6 to 9, and the end is 10. Without a new system count the page's present number of
    // systems is used.
    const int affectedEnd =
        m_allRemaining ? INT_MAX : firstSystem + (m_systems ? m_systems : page->GetLineCount());
    BuildSystemTable(shown, affectedEnd);
    BuildPageTable(shown);
    ApplyTables(firstSystem);

    if (!m_score->RewrapFrom(int16_t(m_document->GetCursor().pageIndex)))
        RaiseError(kErrOutOfMemory);
    for (int16_t p = m_document->GetCursor().pageIndex; p < m_score->GetPageCount(); ++p)
        m_document->UpdatePage(p);
    if (!gPreferences.autoWrapSystems)
        m_score->FitPaperHeight(false);
    m_document->ShowBar(m_document->GetCursor().barIndex, false);
}

// The walk ends when the bars run out, not the systems, so smaller systems give more of them and
// larger ones fewer. Ten bars in systems of 4, 4 and 2, all set to 3 bars to the end of the score,
// give 3, 3, 3 and 3: the table then asks for 12 bars, and ApplyTables adds two.
void CPageLayoutTask::BuildSystemTable(int16_t shown, int affectedEnd)
{
    m_systemTable.clear();
    const int barCount = m_score->GetBarCount();
    const int lineCount = m_score->GetLineCount();
    const int defaultBars = std::max<int>(m_document->GetEngraver().m_measuresPerSystem, 1);
    int b = 0;
    for (int s = 0; b < barCount; ++s) {
        int shownBars = defaultBars;
        // An existing system in the affected range takes the asked count, and one outside it the
        // number of bars it shows now, whichever bars those turn out to be after the regrouping.
        if (s < lineCount)
            shownBars = m_bars && s >= m_score->GetPage(shown)->Rec().firstLine && s < affectedEnd
                            ? m_bars
                            : m_score->GetLine(int16_t(s))->CountShownBars(false);
        // A system shows at least one bar, so that the walk always moves on.
        shownBars = std::max(shownBars, 1);
        int bars = 0;
        for (int n = 0; n < shownBars; ++n) {
            // A multi-measure rest counts as one bar and brings its whole span.
            int step = 1;
            // Once the bars have run out, each further step counts one bar still to be made. A
            // rest's span is cut to the bars left: a span of 8 with 5 bars remaining brings 5. A
            // system of 4 shown bars that starts with a full span of 8 takes 8 + 1 + 1 + 1 = 11.
            if (b < barCount) {
                const int span = m_score->GetBar(int16_t(b))->Rec().multiRestSpan;
                if (span > 1)
                    step = std::min(span, barCount - b);
            }
            bars += step;
            b += step;
        }
        if (int(m_systemTable.size()) >= kMostSystems)
            RaiseError(kErrOutOfMemory);
        m_systemTable.push_back(ToInt16(bars));
    }

    // The last page asked for more systems than it has: systems of new bars fill it.
    const CPage* page = m_score->GetPage(shown);
    if (shown == m_score->GetPageCount() - 1 && m_systems) {
        const int perSystem = std::max<int>(page->Rec().barsPerSystem, 1);
        // The table size less the page's first system is the number of systems the page would get.
        // With a first system of 6, 8 entries and 4 systems asked for, two more are added.
        while (int(m_systemTable.size()) - page->Rec().firstLine < m_systems) {
            if (int(m_systemTable.size()) >= kMostSystems)
                RaiseError(kErrOutOfMemory);
            m_systemTable.push_back(ToInt16(perSystem));
        }
    }
}

// Pages are filled in order until every entry of the system table is covered, so surplus pages at
// the end get no entry and ApplyTables removes them.
void CPageLayoutTask::BuildPageTable(int16_t shown)
{
    m_pageTable.clear();
    const int systems = int(m_systemTable.size());
    const int pageCount = m_score->GetPageCount();
    int furtherPages = 1;
    int covered = 0;
    for (int p = 0; covered < systems; ++p) {
        int count = 0;
        if (p < pageCount) {
            const bool asked = p == shown || (m_allRemaining && p > shown);
            count = m_systems && asked ? m_systems : m_score->GetPage(int16_t(p))->GetLineCount();
        } else {
            // The count for added pages is worked out once, at the first page past the last, and
            // kept for those after it.
            if (p == pageCount) {
                // Pages past the last take its setting (or its count when it has none).
                const TPageRec& last = m_score->GetPage(int16_t(pageCount - 1))->Rec();
                furtherPages = m_systems                 ? m_systems
                               : last.systemsPerPage > 0 ? last.systemsPerPage
                                                         : last.lineCount;
            }
            count = furtherPages;
        }
        // With a count of 0 for added pages, covered would stand still and the loop would run on
        // to the page limit.
        count = std::max(count, 1);
        if (int(m_pageTable.size()) >= kMostPages)
            RaiseError(kErrOutOfMemory);
        m_pageTable.push_back(ToInt16(count));
        covered += count;
    }
    // The last page gives back what it took too much: 11 systems on pages of 4 give 4, 4 and 4,
    // and the last becomes 3. It keeps at least one system, because the loop only adds a page
    // while some system is uncovered.
    if (!m_pageTable.empty())
        m_pageTable.back() = ToInt16(m_pageTable.back() - (covered - systems));
}

// The order matters here: distances are measured while systems still have their old pages and
// places, then the counts are written and surplus records removed, then the score is renumbered,
// and only then are the distances applied.
void CPageLayoutTask::ApplyTables(int firstSystem)
{
    CScore& score = *m_score;
    int needed = 0;
    for (int16_t bars : m_systemTable)
        needed += bars;
    if (needed > kMostBars)
        RaiseError(kErrOutOfMemory);
    // Bars are only ever added: the system table covers every existing bar, so the sum is never
    // below the present count.
    while (score.GetBarCount() < needed) {
        StepBusyCursor();
        if (!score.InsertBarRecord(score.GetBarCount()))
            RaiseError(kErrOutOfMemory);
    }

    // Each system's distance from the one above it (from the page's top when it starts a page),
    // beyond the spacing the system above always has: the score's first system keeps its place.
    const int systems = int(m_systemTable.size());
    const int existing = score.GetLineCount();
    // Systems made below keep a gap of 0, so they start right at the page's top position or
    // directly under the system above. The larger of the two sizes leaves room for measuring
    // systems that are removed later.
    std::vector<int> gaps(std::size_t(std::max(systems, existing)), 0);
    for (int s = std::max(firstSystem, 1); s < existing; ++s) {
        CLine& line = *score.GetLine(int16_t(s));
        CLine& above = *score.GetLine(int16_t(s - 1));
        const bool startsPage = line.Rec().pageIndex != above.Rec().pageIndex;
        // A system at 2700 under one at 2000 with a height of 600 has a gap of 100.
        gaps[std::size_t(s)] =
            startsPage ? line.Rec().topOffset - kPageTopUnits
                       : line.Rec().topOffset - above.Rec().topOffset - above.CalcHeight();
    }
    for (int s = existing; s < systems; ++s) {
        StepBusyCursor();
        // New systems join the last existing page for now; the line counts from the page table,
        // written below, replace that grouping.
        if (!score.AddLine(int16_t(score.GetPageCount() - 1), false))
            RaiseError(kErrOutOfMemory);
    }
    for (int s = 0; s < systems; ++s)
        score.GetLine(int16_t(s))->Rec().barCount = m_systemTable[std::size_t(s)];

    const int pages = int(m_pageTable.size());
    while (score.GetPageCount() < pages)
        if (!score.InsertPage(score.GetPageCount()))
            RaiseError(kErrOutOfMemory);
    for (int p = 0; p < pages; ++p)
        score.GetPage(int16_t(p))->Rec().lineCount = m_pageTable[std::size_t(p)];
    while (score.GetLineCount() > systems) {
        score.GetLineArray()->RemoveAt(int16_t(score.GetLineCount() - 1));
        // The counts are brought up to date after each removal, because the loop tests them and
        // finds the last record by them.
        score.UpdateCounts();
    }
    while (score.GetPageCount() > pages) {
        score.GetPageArray()->RemoveAt(int16_t(score.GetPageCount() - 1));
        score.UpdateCounts();
    }
    // The loop below compares page indexes, which must already follow the new counts.
    score.Renumber();

    // The distances turned back into places on the systems' pages.
    for (int s = std::max(firstSystem, 1); s < systems; ++s) {
        CLine& line = *score.GetLine(int16_t(s));
        CLine& above = *score.GetLine(int16_t(s - 1));
        const int gap = gaps[std::size_t(s)];
        // Systems are placed from the top down, since each one needs the final offset of the one
        // above. A gap of 100 puts a system that now starts a page at 1440 + 100 = 1540.
        line.Rec().topOffset = line.Rec().pageIndex != above.Rec().pageIndex
                                   ? ToInt16(kPageTopUnits + gap)
                                   : ToInt16(above.Rec().topOffset + above.CalcHeight() + gap);
    }
}
