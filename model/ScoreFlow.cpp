// Adding and removing bars, systems and pages, and the passes that wrap bars into systems and
// systems onto pages. Systems hold runs of consecutive bars and pages runs of consecutive systems;
// every operation here leaves those runs covering the score in order (Renumber then restores the
// indexes and links derived from them).
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/BarArray.h"
#include "model/DeferredBarLayout.h"
#include "model/Line.h"
#include "model/LineArray.h"
#include "model/Page.h"
#include "model/PageArray.h"
#include "model/PageText.h"
#include "model/PageTextArray.h"
#include "model/Score.h"
#include "model/ScoreFlowHost.h"
#include "model/ScoreHost.h"
#include "model/Staff.h"
#include "model/StaffArray.h"
#include "model/StaffExtentMemo.h"
#include "model/Track.h"
#include "notation/EngraverSettings.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kPageTopUnits = 1440;      // page units: top of a system that starts a page
constexpr int kFirstScoreTopUnits = 2160; // page units: top of the score's first system
constexpr int kBottomMarginUnits = 720;  // page units kept at the page bottom
constexpr int kPushReserveUnits = 360;   // page units kept free when systems are pushed on
constexpr int kLeastBarWidth = 1440;     // layout units
constexpr int kLayoutPerSpace = 120;     // layout units per staff space
constexpr int kPrintReach = 108;         // points below the lowest system that printing needs
constexpr int kLeastPaperExcess = 13;    // points: a smaller overflow leaves the paper alone
constexpr int kPaperGrownMessage = 10004;

// The page's bars per system, repaired as renumbering repairs it: a page without both defaults
// takes them from the engraver settings. A count still not positive counts as 1, so a system
// always receives a bar.
int BarsPerSystem(CPage& page)
{
    TPageRec& rec = page.Rec();
    if ((rec.barsPerSystem <= 0 || rec.systemsPerPage <= 0) && gEngraver) {
        rec.barsPerSystem = gEngraver->m_measuresPerSystem;
        rec.systemsPerPage = gEngraver->m_systemsPerPage;
    }
    return std::max<int>(rec.barsPerSystem, 1);
}

int SystemSpace()
{
    return gEngraver ? gEngraver->m_systemSpace : 0;
}

// Points: the bottom of the page's lowest system (its top margin when it has none).
int LowestBottom(const CPage& page)
{
    const CLine* last = page.GetLine(page.Rec().lineCount - 1);
    return last ? int(last->Rec().bottom) : int(page.Rec().marginTop);
}

// Points: the lowest y the page's systems may reach.
int UsableBottom(const CPage& page)
{
    return page.Rec().marginBottom;
}

bool InMultiRest(const CBar& bar)
{
    return (bar.Rec().barFlags & kBarInMultiRest) != 0;
}

void PlaceOnPage(CLine& line, int16_t page)
{
    line.Rec().pageIndex = page;
    line.Rec().pageLink = uint32_t(page + 1);
}

void SetNeedsRespace(CPage& page, bool on)
{
    uint8_t& flags = page.Rec().element.flags;
    flags = on ? uint8_t(flags | kPageNeedsRespace) : uint8_t(flags & ~kPageNeedsRespace);
}

bool NeedsRespace(const CPage& page)
{
    return (page.Rec().element.flags & kPageNeedsRespace) != 0;
}

// The bar's prefix width (points), computed afresh.
int CalcBarPrefixWidth(CBar& bar)
{
    bar.CalcPrefixWidth();
    return bar.Rec().prefixWidth;
}

// The courtesy width (layout units) that the bar before this one needs for it.
int CalcBarCourtesyWidth(CBar& bar)
{
    return bar.CalcCourtesyWidth();
}

// Percent: the largest staff size of the system (a size of 0 counts as 100 when nothing larger
// was seen).
int SizeFactor(const CLine& line)
{
    int factor = 0;
    for (int16_t i = 0; i < line.GetStaffCount(); ++i)
        if (const CStaff* staff = line.GetStaff(i))
            factor = std::max(factor, int(staff->Header().sizePercent));
    return factor == 0 ? 100 : factor;
}

// Page units: the width the system's bars have, from where its first bar begins (after the
// opening clef, key and meter) to its right edge. (The opening signatures take room the bars'
// widths do not count: measured from the left edge, a full system would squeeze its bars below
// the room their notes need.)
int AvailableWidth(const CLine& line)
{
    const TLineRec& rec = line.Rec();
    const int width = rec.right - std::max<int32_t>(rec.left, rec.barsX);
    const CPage* page = line.GetPage();
    return page ? page->FromDeviceUnits(width) : MulDiv(width, 20, 1);
}

struct TSystemEntry
{
    int first; // index of the system's first bar
    int count; // bars counted in it (bars inside multi-measure rests do not count)
};

} // namespace

// ---- bars -------------------------------------------------------------------------------------

CBar* CScore::InsertBarRecord(int16_t index)
{
    if (index < 0 || index > m_barCount)
        return nullptr;
    auto* bar = static_cast<CBar*>(m_bars->InsertEmpty(index));
    if (!bar)
        return nullptr;
    for (int16_t t = 0; t < m_trackCount; ++t) {
        if (!InsertTrkBar(t, index)) {
            // The score stays as it was: no track-bar array is left a bar longer than the rest.
            for (int16_t u = 0; u < t; ++u)
                RemoveTrkBar(u, index);
            m_bars->RemoveAt(index);
            UpdateCounts();
            return nullptr;
        }
    }
    UpdateCounts();
    bar = GetBar(index);
    TBarRec& rec = bar->Rec();
    rec.barFlags &= uint8_t(~kBarPickup);
    const CBar* neighbour = index > 0 ? GetBar(int16_t(index - 1))
                                      : (index + 1 < m_barCount ? GetBar(int16_t(index + 1))
                                                                : nullptr);
    if (neighbour) {
        rec.meter = neighbour->Rec().meter;
        rec.tempo = neighbour->Rec().tempo;
        // The new bar is empty, and an empty bar counts as filled: the neighbour's content length
        // would stand until a later pass measured the bar, and an undo of that pass could not
        // give it back.
        rec.contentLength = rec.meter.barLength;
        bar->SetBeatChart(rec.meter.numerator, true);
    }
    // The new first bar shows the meter in place of the old first bar; any other new bar
    // continues the meter of the bar before it without showing it.
    CBar* hidden = index == 0 ? (neighbour ? GetBar(1) : nullptr) : bar;
    if (hidden)
        hidden->Rec().meter.displayFlags &= uint8_t(~(kMeterShowMain | kMeterShowComposite));
    return bar;
}

CBar* CScore::InsertBar(int16_t index)
{
    IScoreFlowHost& host = GetScoreFlowHost();
    if (index < 0 || index > m_barCount)
        return nullptr;
    if (m_lineCount == 0 && !AddLine(int16_t(std::max(m_pageCount - 1, 0)), true))
        return nullptr;
    const bool deferred = CDeferredBarLayout::Defers(*this, index);
    if (deferred) {
        // In a run of bars a full last system is laid out before the next one is placed under
        // it, as inserting its last bar alone would have left it.
        CLine* full = GetLine(int16_t(m_lineCount - 1));
        CPage* page = full->GetPage();
        if (page && full->Rec().barCount >= BarsPerSystem(*page)) {
            Renumber();
            full->Layout();
        }
    }
    if (!InsertBarRecord(index))
        return nullptr;
    CLine* last = GetLine(int16_t(m_lineCount - 1));
    CPage* page = last->GetPage();
    if (!page)
        page = GetPage(int16_t(std::clamp<int>(last->Rec().pageIndex, 0, m_pageCount - 1)));
    if (page && last->Rec().barCount >= BarsPerSystem(*page)) {
        const int height = page->ToDeviceUnits(last->CalcHeight());
        const int16_t target = LowestBottom(*page) + height < UsableBottom(*page)
                                   ? page->GetIndex()
                                   : m_pageCount;
        CLine* added = AddLine(target, false);
        if (!added) {
            for (int16_t t = 0; t < m_trackCount; ++t)
                RemoveTrkBar(t, index);
            m_bars->RemoveAt(index);
            UpdateCounts();
            Renumber();
            return nullptr;
        }
        last = added;
    }
    ++last->Rec().barCount;
    if (!deferred) {
        Renumber();
        last->Layout();
        host.SetCurrentBar(host.GetCurrentBar(), false);
    }
    return GetBar(index);
}

CBar* CScore::AppendBar(bool redraw)
{
    IScoreFlowHost& host = GetScoreFlowHost();
    CBar* bar = InsertBar(m_barCount);
    if (!bar || !host.ArrangePanes())
        return nullptr;
    host.SetCurrentBar(host.GetCurrentBar(), true);
    if (redraw)
        host.RedrawPages();
    return bar;
}

void CScore::DeleteBar(int16_t index)
{
    if (m_barCount <= 1 || index < 0 || index >= m_barCount || m_lineCount == 0)
        return;
    IScoreFlowHost& host = GetScoreFlowHost();
    CLine* last = GetLine(int16_t(m_lineCount - 1));
    if (--last->Rec().barCount <= 0)
        DeleteLine(int16_t(m_lineCount - 1));
    while (host.GetCurrentPage() > 0 && host.GetCurrentPage() >= m_pageCount)
        host.SetCurrentPage(host.GetCurrentPage() - 1);
    for (int16_t t = 0; t < m_trackCount; ++t)
        RemoveTrkBar(t, index);
    m_bars->RemoveAt(index);
    UpdateCounts();
    Renumber();
}

// ---- systems ----------------------------------------------------------------------------------

CLine* CScore::AddLine(int16_t p, bool fitCheck)
{
    if (p < 0)
        return nullptr;
    if (fitCheck && p == m_pageCount - 1 && m_lineCount > 0) {
        CPage* page = GetPage(p);
        if (page->Rec().lineCount > 0) {
            const int need =
                page->ToDeviceUnits(GetLine(int16_t(m_lineCount - 1))->CalcHeight() +
                                    kBottomMarginUnits);
            if (LowestBottom(*page) + need > UsableBottom(*page))
                ++p;
        }
    }
    while (m_pageCount <= p)
        if (!InsertPage(m_pageCount))
            return nullptr;
    CPage* page = GetPage(p);
    if (p > 0) {
        const TPageRec& previous = GetPage(int16_t(p - 1))->Rec();
        page->Rec().firstLine = int16_t(previous.firstLine + previous.lineCount);
    }
    const int16_t index = int16_t(page->Rec().firstLine + page->Rec().lineCount);
    if (index < 0 || index > m_lineCount)
        return nullptr;
    const bool firstOfScore = m_lineCount == 0;
    const bool pageWasEmpty = page->Rec().lineCount == 0;
    auto* line = static_cast<CLine*>(m_lines->InsertEmpty(index));
    if (!line)
        return nullptr;
    if (!line->Init(page)) {
        m_lines->RemoveAt(index);
        return nullptr;
    }
    UpdateCounts();
    if (firstOfScore) {
        for (int16_t t = 0; t < m_trackCount; ++t) {
            if (!m_lines->InsertStaffInAll(t)) {
                m_lines->RemoveAt(index);
                UpdateCounts();
                return nullptr;
            }
        }
        line = GetLine(index);
        for (int16_t t = 0; t < m_trackCount; ++t)
            if (CStaff* staff = line->GetStaff(t))
                staff->Rec().clef = uint8_t(GetTrack(t)->GetDisplayClef());
    }
    line = GetLine(index);
    if (index == 0 && m_lineCount > 1) {
        GetLine(1)->CopyTo(*line);
        line->Rec().topOffset = kFirstScoreTopUnits;
    } else if (index > 0) {
        const CLine* previous = GetLine(int16_t(index - 1));
        previous->CopyTo(*line);
        TLineRec& rec = line->Rec();
        if (index - 1 == 0)
            rec.leftIndent = 0;
        rec.topOffset = int16_t(pageWasEmpty ? kPageTopUnits
                                             : page->YToUnits(previous->Rec().bottom) +
                                                   SystemSpace());
        rec.firstBar = int16_t(previous->Rec().firstBar + previous->Rec().barCount);
    }
    PlaceOnPage(*line, p);
    line->Rec().barCount = 0;
    line->Rec().systemFlags &= uint8_t(~(kLineFirstOnPage | kLineLastOnPage));
    line->LayoutStaves();
    ++page->Rec().lineCount;
    return line;
}

CLine* CScore::InsertLineRecord(int16_t index)
{
    if (index < 0 || index > m_lineCount)
        return nullptr;
    auto* line = static_cast<CLine*>(m_lines->InsertEmpty(index));
    if (!line)
        return nullptr;
    if (!line->Init(nullptr)) {
        m_lines->RemoveAt(index);
        return nullptr;
    }
    UpdateCounts();
    line = GetLine(index);
    const CLine* model = index > 0 ? GetLine(int16_t(index - 1))
                                   : (m_lineCount > 1 ? GetLine(1) : nullptr);
    if (model && !model->CopyTo(*line)) {
        m_lines->RemoveAt(index);
        UpdateCounts();
        return nullptr;
    }
    // The first system's indent (room for the full instrument names) is its own.
    if (index == 1)
        line->Rec().leftIndent = 0;
    return line;
}

void CScore::DeleteLine(int16_t index)
{
    if (RemoveLineRecord(index))
        Renumber();
}

bool CScore::RemoveLineRecord(int16_t index)
{
    if (m_lineCount <= 1 || index < 0 || index >= m_lineCount)
        return false;
    IScoreFlowHost& host = GetScoreFlowHost();
    const int16_t p = GetLine(index)->Rec().pageIndex;
    if (CPage* page = GetPage(p)) {
        if (--page->Rec().lineCount <= 0 && m_pageCount > 1)
            m_pages->RemoveAt(p);
    }
    UpdateCounts();
    while (host.GetCurrentPage() > 0 && host.GetCurrentPage() >= m_pageCount)
        host.SetCurrentPage(host.GetCurrentPage() - 1);
    m_lines->RemoveAt(index);
    UpdateCounts();
    return true;
}

// ---- pages ------------------------------------------------------------------------------------

CPage* CScore::InsertPageRecord(int16_t index)
{
    if (index < 0 || index > m_pageCount)
        return nullptr;
    auto* page = static_cast<CPage*>(m_pages->InsertEmpty(index));
    if (!page)
        return nullptr;
    page->Init(this);
    UpdateCounts();
    page = GetPage(index);
    // The sheet and its margins: those of a neighbouring page, else the document's paper.
    const CPage* model = index > 0 ? GetPage(int16_t(index - 1))
                                   : (m_pageCount > 1 ? GetPage(1) : nullptr);
    if (model) {
        RECT paper;
        model->GetBounds(paper);
        page->SetSheet(paper, model->GetMarginRect());
    } else {
        RECT paper{};
        RECT printable{};
        GetHost().GetPaper(paper, printable);
        page->SetSheet(paper, printable);
    }
    return page;
}

CPage* CScore::InsertPage(int16_t index)
{
    CPage* page = InsertPageRecord(index);
    if (!page)
        return nullptr;
    TPageRec& rec = page->Rec();
    if (index > 0) {
        const TPageRec& previous = GetPage(int16_t(index - 1))->Rec();
        rec.firstLine = int16_t(previous.firstLine + previous.lineCount);
    } else {
        rec.firstLine = 0;
    }
    rec.lineCount = 0;
    for (int16_t i = 0; i < GetPageTextCount(); ++i) {
        TPageTextRec& text = GetPageText(i)->Rec();
        if (text.pageIndex >= index)
            ++text.pageIndex;
    }
    return page;
}

bool CScore::InsertPageLike(int16_t p, bool after)
{
    const bool before = !after && p < m_pageCount;
    const int16_t modelIndex = before ? p : int16_t(p - 1);
    if (p < 0 || p > m_pageCount || modelIndex < 0 || modelIndex >= m_pageCount)
        return false;
    if (!InsertPage(p))
        return false;
    const int16_t modelPage = before ? int16_t(p + 1) : modelIndex;
    const int modelFirst = GetPage(modelPage)->Rec().firstLine;
    const int modelLines = GetPage(modelPage)->Rec().lineCount;
    for (int n = 0; n < modelLines; ++n) {
        CLine* line = AddLine(p, false);
        if (!line)
            return false;
        const int16_t lineIndex = line->GetIndex();
        // Inserted before the model page, every new system pushes the model's one further on.
        const CLine* model = GetLine(int16_t(before ? modelFirst + 2 * n + 1 : modelFirst + n));
        if (!model)
            return false;
        const int16_t top = model->Rec().topOffset;
        const int bars = model->Rec().barCount;
        line->Rec().topOffset = top;
        const int16_t first = line->Rec().firstBar;
        for (int c = 0; c < bars; ++c) {
            if (!InsertBarRecord(int16_t(first + c)))
                return false;
            ++GetLine(lineIndex)->Rec().barCount;
        }
        Renumber();
        GetLine(lineIndex)->Justify();
    }
    CPage* page = GetPage(p);
    if (CLine* first = page->GetLine(0))
        first->Rec().topOffset = kPageTopUnits;
    page->RespaceStaves(false);
    Renumber();
    return true;
}

// ---- layout passes ----------------------------------------------------------------------------

bool CScore::FlowLines()
{
    IScoreFlowHost& host = GetScoreFlowHost();
    // Flowing moves systems and staves up and down only: each staff's items are measured once.
    CStaffExtentMemo extents;
    int16_t p = 0;
    int i = 0;
    while (i < m_lineCount) {
        CPage* page = GetPage(p);
        TPageRec& rec = page->Rec();
        rec.firstLine = int16_t(i);
        int top = i == 0 ? GetLine(0)->Rec().topOffset : kPageTopUnits;
        const int usable = UsableBottom(*page);

        // Trial: as many systems as could possibly fit, so their staff distances are known.
        rec.lineCount = 0;
        for (int j = i; j < m_lineCount; ++j) {
            CLine* line = GetLine(int16_t(j));
            line->Rec().topOffset = int16_t(top);
            PlaceOnPage(*line, p);
            ++rec.lineCount;
            page->RespaceStaves(false);
            top += line->CalcHeight();
            if (line->Rec().bottom >= 2 * usable)
                break;
        }
        for (int n = 0; n < rec.lineCount; ++n) {
            TLineRec& lineRec = GetLine(int16_t(i + n))->Rec();
            uint8_t flags = uint8_t(lineRec.systemFlags & ~(kLineFirstOnPage | kLineLastOnPage));
            if (n == 0)
                flags |= kLineFirstOnPage;
            if (n == rec.lineCount - 1)
                flags |= kLineLastOnPage;
            lineRec.systemFlags = flags;
        }
        page->CalcStaffDistances();

        // Real: the systems that end above the bottom margin; always at least one.
        const int limit = usable - page->ToDeviceUnits(kBottomMarginUnits);
        rec.lineCount = 0;
        while (i < m_lineCount) {
            const CLine* line = GetLine(int16_t(i));
            if (rec.lineCount > 0 && line->Rec().bottom > limit)
                break;
            ++rec.lineCount;
            ++i;
            StepBusyCursor();
            if (!host.StepProgress())
                return false;
        }
        if (i < m_lineCount) {
            ++p;
            if (p >= m_pageCount && !InsertPage(m_pageCount))
                return false;
        }
    }
    while (m_pageCount > p + 1) {
        m_pages->RemoveAt(int16_t(m_pageCount - 1));
        UpdateCounts();
    }
    Renumber();
    host.UpdatePages(false);
    StepBusyCursor();
    if (!host.StepProgress())
        return false;
    for (int16_t q = 0; q < m_pageCount; ++q) {
        CPage* page = GetPage(q);
        page->CalcStaffDistances();
        page->FillPage();
    }
    host.UpdatePages(false);
    return true;
}

bool CScore::RewrapFrom(int16_t p)
{
    TRewrap rest;
    return RewrapPagesFrom(p, -1, rest);
}

bool CScore::RewrapPagesFrom(int16_t p, int16_t lastPage, TRewrap& rest)
{
    rest = TRewrap{};
    if (m_lineCount == 0 || m_pageCount == 0 || m_barCount == 0)
        return false;
    p = int16_t(std::clamp<int>(p, 0, m_pageCount - 1));
    CPage* page = GetPage(p);
    TRewrap state;
    state.fromPage = p;
    state.page = p;
    state.line = std::clamp<int>(page->Rec().firstLine, 0, m_lineCount - 1);
    state.bar = std::clamp<int>(GetLine(int16_t(state.line))->Rec().firstBar, 0, m_barCount - 1);
    state.waitingLine = -1;
    if (lastPage >= p && lastPage + 1 < m_pageCount) {
        state.waitingPage = int16_t(lastPage + 1);
        state.waitingLine = GetPage(state.waitingPage)->Rec().firstLine;
    }
    SetNeedsRespace(*page, false);
    const int firstLine = state.line;
    if (!WrapBars(state))
        return false;
    if (state.bar >= m_barCount)
        return EndRewrap(state, firstLine);

    // The wrap stopped before the first page left: the pages up to it are numbered, laid out and
    // given their running attributes as the whole re-wrap would do them.
    const int lastLine = state.waitingLine - 1;
    Renumber(lastLine);
    for (int l = firstLine; l <= lastLine; ++l)
        GetLine(int16_t(l))->Layout();
    PropagateAttributes(lastLine);
    for (int l = firstLine; l <= lastLine; ++l)
        GetLine(int16_t(l))->Layout();
    state.lineFirstBar = GetLine(int16_t(state.line))->Rec().firstBar;
    // An overfull page among them pushes systems on to the pages left, and without the automatic
    // wrap the paper follows the lowest page: either needs the whole score.
    IScoreFlowHost& host = GetScoreFlowHost();
    bool alone = host.AutoWrapSystems();
    for (int16_t q = p; alone && q < state.waitingPage; ++q) {
        const CPage& shown = *GetPage(q);
        alone = shown.Rec().lineCount <= 1 || LowestBottom(shown) <= UsableBottom(shown);
    }
    if (!alone)
        return FinishRewrap(state);
    host.SetCurrentBar(host.GetCurrentBar(), true);
    rest = state;
    return true;
}

bool CScore::FinishRewrap(TRewrap& rest)
{
    if (rest.fromPage < 0)
        return true;
    TRewrap state = rest;
    rest = TRewrap{};
    if (state.line >= m_lineCount || state.page >= m_pageCount || state.waitingLine < 0 ||
        state.waitingLine > m_lineCount)
        return false;
    // The numbering of the pages done may have set the system's first bar from bar counts that
    // the wrap had not finished.
    GetLine(int16_t(state.line))->Rec().firstBar = state.lineFirstBar;
    const int firstLaidOut = state.waitingLine;
    state.waitingLine = -1;
    return WrapBars(state) && EndRewrap(state, firstLaidOut);
}

bool CScore::WrapBars(TRewrap& s)
{
    CPage* page = GetPage(s.page);
    CLine* line = GetLine(int16_t(s.line));
    int j = s.line;
    int16_t k = s.page;
    int b = s.bar;
    for (; b < m_barCount; ++b) {
        StepBusyCursor();
        if (b == line->Rec().firstBar + line->Rec().barCount) {
            if (j + 1 == s.waitingLine)
                break;
            ++j;
            if (j >= m_lineCount) {
                line = InsertLineRecord(m_lineCount);
                if (!line)
                    return false;
                const int perSystem = BarsPerSystem(*page);
                int taken = 0;
                int counted = 0;
                while (b + taken < m_barCount && counted < perSystem) {
                    if (!InMultiRest(*GetBar(int16_t(b + taken))))
                        ++counted;
                    ++taken;
                }
                line->Rec().barCount = int16_t(taken);
                SetNeedsRespace(*page, true);
            } else {
                line = GetLine(int16_t(j));
            }
            line->Rec().firstBar = int16_t(b);
            line->SetIndex(int16_t(j));
        }
        if (j == page->Rec().firstLine + page->Rec().lineCount) {
            if (k == m_pageCount - 1) {
                const int need = page->ToDeviceUnits(line->CalcHeight() + kPageTopUnits);
                if (LowestBottom(*page) + need < UsableBottom(*page)) {
                    ++page->Rec().lineCount;
                    const CLine* previous = GetLine(int16_t(j - 1));
                    line->Rec().topOffset =
                        int16_t(previous->Rec().topOffset + GetLine(int16_t(j - 1))->CalcHeight());
                } else {
                    page = InsertPage(m_pageCount);
                    if (!page)
                        return false;
                    line = GetLine(int16_t(j));
                    SetNeedsRespace(*page, true);
                    page->Rec().lineCount = 1;
                    page->Rec().firstLine = int16_t(j);
                    ++k;
                    line->Rec().topOffset = kPageTopUnits;
                }
                PlaceOnPage(*line, k);
                line->LayoutStaves();
            } else {
                ++k;
                page = GetPage(k);
                page->Rec().firstLine = int16_t(j);
                PlaceOnPage(*line, k);
                for (int n = 1; n < page->Rec().lineCount && j + n < m_lineCount; ++n) {
                    CLine* further = GetLine(int16_t(j + n));
                    PlaceOnPage(*further, k);
                    further->LayoutStaves();
                }
            }
            PlaceOnPage(*line, k);
            page->SetIndex(k);
        }
        const int span = GetBar(int16_t(b))->Rec().multiRestSpan;
        if (span > 1 && b + span > line->Rec().firstBar + line->Rec().barCount) {
            line->Rec().barCount = int16_t(line->Rec().barCount + span - 1);
            if (j + 1 < m_lineCount) {
                TLineRec& next = GetLine(int16_t(j + 1))->Rec();
                next.barCount = int16_t(next.barCount + span);
            }
            --b;
        }
    }
    s.bar = b;
    s.line = j;
    s.page = k;
    return true;
}

bool CScore::EndRewrap(const TRewrap& s, int firstLaidOut)
{
    IScoreFlowHost& host = GetScoreFlowHost();
    const int16_t p = s.fromPage;
    const int j = s.line;
    const int16_t k = s.page;
    CLine* line = GetLine(int16_t(j));
    CPage* page = GetPage(k);
    line->Rec().barCount = int16_t(m_barCount - line->Rec().firstBar);
    page->Rec().lineCount = int16_t(j + 1 - page->Rec().firstLine);
    if (page->Rec().lineCount == 1 && k != 0)
        line->Rec().topOffset = int16_t(std::min<int>(line->Rec().topOffset, kPageTopUnits));
    while (m_lineCount > j + 1) {
        m_lines->RemoveAt(int16_t(m_lineCount - 1));
        UpdateCounts();
    }
    while (m_pageCount > k + 1) {
        m_pages->RemoveAt(int16_t(m_pageCount - 1));
        UpdateCounts();
    }
    Renumber();

    for (int16_t q = p; q < m_pageCount; ++q) {
        CPage* respaced = GetPage(q);
        if (NeedsRespace(*respaced)) {
            respaced->RespaceStaves(true);
            SetNeedsRespace(*respaced, false);
        }
    }
    for (int l = firstLaidOut; l < m_lineCount; ++l)
        GetLine(int16_t(l))->Layout();

    PropagateAttributes();
    host.UpdatePages(false);
    if (!host.ArrangePanes())
        return false;
    host.SetCurrentBar(host.GetCurrentBar(), true);
    Renumber();
    if (host.AutoWrapSystems())
        FixOverfullPages(p);
    else
        FitPaperHeight(false);
    return true;
}

bool CScore::RecalcLayout()
{
    if (m_lineCount == 0 || m_barCount == 0)
        return false;
    // One entry per system. It grows as systems are found: when every bar overfills a system on
    // its own there are more systems than bars.
    std::vector<TSystemEntry> entries;
    int16_t lineIndex = 0;
    const CLine* line = GetLine(0);
    int available = AvailableWidth(*line);
    int factor = SizeFactor(*line);
    entries.push_back({line->Rec().firstBar, 0});
    int sum = 0;
    std::vector<int> weights(std::size_t(m_barCount), 0);

    for (int16_t b = 0; b < m_barCount; ++b) {
        CBar* bar = GetBar(b);
        TBarRec& rec = bar->Rec();
        const int prefix = CalcBarPrefixWidth(*bar);
        const int space = std::max<int>(line->Rec().staffSpace, 1);
        int w = rec.minWidth + (prefix + rec.endWidth) * kLayoutPerSpace / space - kLayoutPerSpace;
        if (b + 1 < m_barCount)
            w += CalcBarCourtesyWidth(*GetBar(int16_t(b + 1)));
        w = w * factor / 100;
        if (!bar->IsPickup())
            w = std::max(w, kLeastBarWidth);
        rec.width = int16_t(std::clamp(w, -32768, 32767));
        // What the justification weighs the bar with: its width and its prefix once more. The
        // system's bars fit when their weights do; with more, the justification would squeeze
        // every bar below the room its notes need.
        const int weight = w + prefix * kLayoutPerSpace / space * factor / 100;
        weights[std::size_t(b)] = weight;
        if (!InMultiRest(*bar)) {
            sum += weight;
            ++entries.back().count;
        }
        if (sum > available) {
            TSystemEntry& entry = entries.back();
            if (entry.count > 1) {
                --entry.count;
                // The room the system's bars leave is shared out evenly among them. (The bar
                // that moves on takes its own width with it: counting it here would add it to
                // the bars that stay, and the justification would squeeze the fullest of them
                // below the room their notes need.)
                const int room = available - (sum - weight);
                if (room > 0) {
                    for (int16_t e = int16_t(entry.first); e < b; ++e) {
                        TBarRec& shared = GetBar(e)->Rec();
                        if (!InMultiRest(*GetBar(e)))
                            shared.width = int16_t(
                                std::clamp(shared.width + room / entry.count, -32768, 32767));
                    }
                }
                entries.push_back({b, 1});
                sum = std::min(weight, available);
            } else {
                entries.push_back({b + 1, 0});
                sum = 0;
            }
            if (int(entries.size()) - 1 < m_lineCount) {
                line = GetLine(++lineIndex);
                available = AvailableWidth(*line);
                factor = SizeFactor(*line);
            }
        }
    }
    // A system begun after the last bar (the last bar overfilled one alone) would stay empty.
    if (entries.size() > 1 && entries.back().first >= m_barCount)
        entries.pop_back();

    const int systems = int(entries.size());
    if (systems >= 2) {
        TSystemEntry& previous = entries[systems - 2];
        TSystemEntry& last = entries[systems - 1];
        int p = previous.count;
        const int c = last.count;
        // The last system takes bars from the one before only while they fit on it.
        int lastSum = 0;
        for (int b = last.first; b < m_barCount; ++b)
            if (!InMultiRest(*GetBar(int16_t(b))))
                lastSum += weights[std::size_t(b)];
        while (p - 1 > c + 2) {
            --p;
            int first = last.first - 1;
            while (first > previous.first && InMultiRest(*GetBar(int16_t(first))))
                --first;
            if (first <= previous.first)
                break;
            int moved = 0;
            for (int b = first; b < last.first; ++b)
                if (!InMultiRest(*GetBar(int16_t(b))))
                    moved += weights[std::size_t(b)];
            if (lastSum + moved > available)
                break;
            lastSum += moved;
            last.first = first;
        }
    }
    entries.push_back({m_barCount, 0});

    // The surplus systems go from the end, and the score is numbered again once for all of them.
    bool removed = false;
    while (m_lineCount > systems && RemoveLineRecord(int16_t(m_lineCount - 1)))
        removed = true;
    if (removed)
        Renumber();
    while (m_lineCount < systems)
        if (!InsertLineRecord(m_lineCount))
            return false;
    for (int s = 0; s < systems; ++s) {
        TLineRec& rec = GetLine(int16_t(s))->Rec();
        rec.firstBar = int16_t(entries[s].first);
        rec.barCount = int16_t(entries[s + 1].first - entries[s].first);
    }
    RewrapFrom(int16_t(GetScoreFlowHost().GetCurrentPage()));
    FlowLines();
    return true;
}

void CScore::ResetPageSpacing()
{
    for (int16_t q = 0; q < m_pageCount; ++q) {
        CPage* page = GetPage(q);
        page->Rec().staffSpacing = 600;
        page->Rec().groupSpacing = 720;
        page->Rec().systemSpacing = 840;
        page->RespaceStaves(false);
    }
    FlowLines();
}

void CScore::AutoHideStaves()
{
    for (int16_t q = 0; q < m_pageCount; ++q)
        GetPage(q)->AutoHideStaves();
}

void CScore::FitPaperHeight(bool showMessage)
{
    IScoreFlowHost& host = GetScoreFlowHost();
    host.UpdatePages(false);
    int lowest = 0;
    for (int16_t q = 0; q < m_pageCount; ++q)
        lowest = std::max(lowest, LowestBottom(*GetPage(q)));
    lowest = host.Unzoom(lowest);
    RECT paper{};
    RECT printable{};
    GetHost().GetPaper(paper, printable);
    const int excess = lowest - printable.bottom;
    if (excess < kLeastPaperExcess)
        return;
    // The sheet grows downwards; its margins stay as they were.
    paper.bottom += excess;
    printable.bottom += excess;
    m_switches.tiledPages = 1;
    GetHost().SetPaper(paper, printable);
    host.ApplyPaperSize(*this);
    host.UpdatePages(false);
    if (showMessage)
        host.ShowMessageId(kPaperGrownMessage);
}

bool CScore::FixOverfullPages(int16_t p)
{
    for (int16_t q = std::max<int16_t>(p, 0); q < m_pageCount; ++q) {
        while (true) {
            CPage* page = GetPage(q);
            if (page->Rec().lineCount <= 1 || LowestBottom(*page) <= UsableBottom(*page))
                break;
            if (!ShiftLine(q, false))
                return false;
        }
    }
    return true;
}

bool CScore::ShiftLine(int16_t p, bool pull)
{
    if (p < 0 || p >= m_pageCount)
        return false;
    IScoreFlowHost& host = GetScoreFlowHost();
    CPage* page = GetPage(p);
    const int lastIndex = page->Rec().firstLine + page->Rec().lineCount - 1;
    if (page->Rec().lineCount <= 0 || lastIndex >= m_lineCount)
        return false;
    CLine* last = GetLine(int16_t(lastIndex));
    int start;
    bool reflow = true;
    if (pull) {
        if (lastIndex + 1 >= m_lineCount)
            return true; // nothing follows to pull up
        GetLine(int16_t(lastIndex + 1))->Rec().topOffset =
            int16_t(last->Rec().topOffset + last->CalcHeight());
        ++page->Rec().lineCount;
        reflow = lastIndex + 1 < m_lineCount - 1;
        start = lastIndex + 2;
    } else {
        if (page->Rec().lineCount <= 1)
            return true; // a page keeps at least one system
        --page->Rec().lineCount;
        start = lastIndex;
    }
    int16_t q = p;
    if (reflow) {
        ++q;
        if (q >= m_pageCount && !InsertPage(m_pageCount))
            return false;
        page = GetPage(q);
        page->Rec().firstLine = int16_t(start);
        int top = kPageTopUnits;
        int count = 0;
        int limit = page->YToUnits(UsableBottom(*page)) - kPushReserveUnits;
        for (int s = start; s < m_lineCount; ++s) {
            StepBusyCursor();
            CLine* system = GetLine(int16_t(s));
            const CLine* next = s + 1 < m_lineCount ? GetLine(int16_t(s + 1)) : nullptr;
            int room;
            if (system->Rec().systemFlags & kLineLastOnPage)
                room = system->CalcHeight() +
                       (next ? std::max(0, next->Rec().topOffset - kPageTopUnits) : 0);
            else
                room = next ? next->Rec().topOffset - system->Rec().topOffset
                            : system->CalcHeight();
            if (top + room >= limit && count > 0) {
                ++q;
                if (q >= m_pageCount && !InsertPage(m_pageCount))
                    return false;
                page = GetPage(q);
                page->Rec().firstLine = int16_t(s);
                top = kPageTopUnits;
                count = 0;
                limit = page->YToUnits(UsableBottom(*page)) - kPushReserveUnits;
            }
            page->Rec().lineCount = int16_t(++count);
            system = GetLine(int16_t(s));
            system->Rec().topOffset = int16_t(top);
            PlaceOnPage(*system, q);
            top += room;
        }
    }
    while (m_pageCount > q + 1) {
        m_pages->RemoveAt(int16_t(m_pageCount - 1));
        UpdateCounts();
    }
    Renumber();
    host.UpdatePages(true);
    PropagateAttributes();

    // The systems whose neighbours changed lay their items out again.
    if (pull)
        if (CLine* newLast = GetPage(p)->GetLine(GetPage(p)->Rec().lineCount - 1))
            newLast->Layout();
    for (int16_t r = int16_t(p + 1); r < m_pageCount; ++r) {
        CPage* later = GetPage(r);
        if (CLine* first = later->GetLine(0))
            first->Layout();
        if (later->Rec().lineCount > 1)
            if (CLine* other = later->GetLine(pull ? later->Rec().lineCount - 1 : 1))
                other->Layout();
    }
    return host.ArrangePanes();
}

void CScore::FitPrintScale()
{
    IScoreFlowHost& host = GetScoreFlowHost();
    int needed = 0;
    for (int16_t q = 0; q < m_pageCount; ++q)
        needed = std::max(needed, LowestBottom(*GetPage(q)) + kPrintReach);
    RECT paper{};
    RECT printable{};
    GetHost().GetPaper(paper, printable);
    if (needed <= printable.bottom)
        return;
    RECT printer{};
    host.GetPrinterPrintable(*this, printer);
    int scale = 100;
    while (scale > 1) {
        --scale;
        if (MulDiv(printer.bottom, 100, scale) >= needed || host.GetPrintScale() <= 25)
            break;
    }
    host.SetPrintScale(scale);
}
