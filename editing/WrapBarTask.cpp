/*
 * Moves one bar across the boundary between the cursor's system and the next by changing only the
 * bar counts of the line records. Later systems keep their counts, so the shift runs down to the
 * last system, which absorbs it. Do saves everything first; Increase or Decrease then changes the
 * count, KeepRestsWhole shifts boundaries out of multi-measure rests and FinishLast settles the
 * end, in that order. Stored firstBar values of later systems are stale meanwhile, so positions
 * are summed from the first changed system. RewrapFrom must come last.
 */
#include "editing/WrapBarTask.h"

#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ZinDoc.h"

namespace {

// The bars of a multi-measure rest starting at the bar (1 for any other bar).
int WrapRestSpan(CScore& score, int bar)
{
    // The index may equal the bar count when a boundary lies at the score's end, so it is checked
    // before GetBar.
    if (bar < 0 || bar >= score.GetBarCount())
        return 1;
    const int span = score.GetBar(int16_t(bar))->Rec().multiRestSpan;
    return span > 1 ? span : 1;
}

bool WrapInsideRest(CScore& score, int bar)
{
    return bar >= 0 && bar < score.GetBarCount() &&
           (score.GetBar(int16_t(bar))->Rec().barFlags & kBarInMultiRest) != 0;
}

} // namespace

CWrapBarTask* CWrapBarTask::Create(CZinDoc& document, int command)
{
    if (command != kIncrease && command != kDecrease)
        return nullptr;
    auto* task = new CWrapBarTask;
    task->Init(&document, command, command == kIncrease ? 1 : 0);
    task->SetRedrawAll(true);
    return task;
}

void CWrapBarTask::Do()
{
    const TScorePos& cursor = m_document->GetCursor();
    const int lines = m_score->GetLineCount();
    const int first = cursor.lineIndex;
    CPage* page = m_score->GetPage(cursor.pageIndex);
    CLine* line = first >= 0 && first < lines ? m_score->GetLine(int16_t(first)) : nullptr;
    if (!page || page->GetLineCount() == 0 || !line || line->Rec().barCount <= 0 ||
        first >= lines - 1 || (m_value == 0 && line->CountShownBars(false) <= 1)) {
        SetUndoable(false);
        return;
    }
    // The old counts must be saved before the first of them changes, or undo would keep the new
    // ones.
    if (!SaveAll())
        RaiseError(kErrOutOfMemory);
    SetChanged(true);
    if (m_value == 1)
        Increase(first);
    else
        Decrease(first);
    m_score->RewrapFrom(cursor.pageIndex);
    m_document->SetCurrentBar(cursor.barIndex, false);
}

int CWrapBarTask::RestStartAt(int bar) const
{
    // Bars after a rest's first carry kBarInMultiRest: with a rest on bars 5 to 8, bar 7 steps
    // back over 6 and stops at 5.
    int start = bar;
    while (start > 0 && WrapInsideRest(*m_score, start))
        --start;
    return start;
}

void CWrapBarTask::KeepRestsWhole(int first, bool forward)
{
    // Each boundary between two systems that falls inside a multi-measure rest moves to its end
    // (a rest pulled back goes whole) or to its start (a rest pushed on goes whole).
    const int lines = m_score->GetLineCount();
    int start = m_score->GetLine(int16_t(first))->Rec().firstBar;
    for (int n = first; n < lines - 1; ++n) {
        TLineRec& here = m_score->GetLine(int16_t(n))->Rec();
        TLineRec& next = m_score->GetLine(int16_t(n + 1))->Rec();
        const int boundary = start + here.barCount;
        const int restStart = RestStartAt(boundary);
        if (restStart < boundary && boundary < m_score->GetBarCount()) {
            const int restEnd = restStart + WrapRestSpan(*m_score, restStart);
            // With start 0, boundary 3 and a rest on bars 2 to 5, restEnd is 6 and three more bars
            // cross. The strict comparison leaves the next system at least one bar.
            if (forward && restEnd - boundary < next.barCount) {
                here.barCount = int16_t(restEnd - start);
                next.barCount = int16_t(next.barCount - (restEnd - boundary));
            } else if (!forward && restStart > start) {
                // With boundary 5 and a rest from bar 3, two bars go to the next system. The test
                // restStart > start keeps this system from becoming empty.
                next.barCount = int16_t(next.barCount + (boundary - restStart));
                here.barCount = int16_t(restStart - start);
            }
        }
        start += here.barCount;
    }
}

void CWrapBarTask::Increase(int first)
{
    ++m_score->GetLine(int16_t(first))->Rec().barCount;
    KeepRestsWhole(first, true);
    FinishLast(first);
}

void CWrapBarTask::Decrease(int first)
{
    --m_score->GetLine(int16_t(first))->Rec().barCount;
    KeepRestsWhole(first, false);
    FinishLast(first);
}

void CWrapBarTask::FinishLast(int first)
{
    // The last system takes what is left; it goes when nothing is, and when it would show more
    // than the system before it, the rest goes onto a new system.
    int start = m_score->GetLine(int16_t(first))->Rec().firstBar;
    const int lastIndex = m_score->GetLineCount() - 1;
    for (int n = first; n < lastIndex; ++n)
        start += m_score->GetLine(int16_t(n))->Rec().barCount;
    TLineRec& lastLine = m_score->GetLine(int16_t(lastIndex))->Rec();
    const int remaining = m_score->GetBarCount() - start;
    if (remaining <= 0) {
        m_score->DeleteLine(int16_t(lastIndex));
        return;
    }
    const int kept = lastLine.barCount;
    // Five systems of 4 bars, decreased on the first: the last starts at 15 with 5 remaining and 4
    // kept, so bar 19 gets a new system.
    if (remaining > kept &&
        kept >= m_score->GetLine(int16_t(lastIndex - 1))->CountShownBars(false)) {
        CLine* added = m_score->AddLine(int16_t(m_score->GetPageCount() - 1), false);
        if (!added)
            RaiseError(kErrOutOfMemory);
        added->Rec().firstBar = int16_t(start + kept);
        added->Rec().barCount = int16_t(remaining - kept);
        return;
    }
    lastLine.barCount = int16_t(remaining);
}
