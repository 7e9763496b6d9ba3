#include "editing/AddBarTask.h"

#include "editing/BarSpanCut.h"
#include "editing/CommandIds.h"
#include "foundation/Errors.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "editing/TaskDialogs.h"

CAddBarTask* CAddBarTask::Create(CZinDoc& document, int command)
{
    auto* task = new CAddBarTask;
    // The context menu's "Before Current Bar" has no undo name of its own.
    task->Init(&document, command == kCmdInsertMeasureBefore ? 0 : command, command);
    task->SetRedrawAll(true);
    return task;
}

bool CAddBarTask::Prepare()
{
    m_count = 1;
    m_insert = m_value != kCmdDeleteMeasure ? 1 : 0;
    m_at = m_value == kCmdAppendMeasure ? m_score->GetBarCount() : m_barIndex;
    if (m_value == kCmdAppendMeasure || m_value == kCmdInsertMeasureBefore)
        return true;
    int16_t largest = kMaxInsert;
    if (!m_insert) {
        largest = int16_t(m_score->GetBarCount() - m_at);
        if (m_at == 0)
            --largest; // the first bar goes only while another remains
    }
    bool after = false;
    if (!GetTaskDialogs().RunAddBars(m_insert != 0, largest, m_count, after))
        return false;
    if (m_insert && after)
        ++m_at;
    return m_count >= 1 && m_count <= largest;
}

void CAddBarTask::Do()
{
    SetRedrawAll(true);
    const int16_t tracks = int16_t(m_score->GetTrackCount() - 1);
    const int16_t lastBar = int16_t(m_score->GetBarCount() - 1);
    const bool saved = m_insert ? SaveRange(0, std::min(m_at, lastBar), tracks, lastBar)
                                : SaveRange(0, 0, tracks, lastBar);
    if (!saved)
        RaiseMemoryError();
    CBarSpanCut spans(*this, *m_score, m_at, m_count, m_insert != 0);
    if (m_at > 0)
        spans.CutSpans();
    for (int16_t n = 0; n < m_count; ++n) {
        StepBusyCursor();
        if (m_insert) {
            if (!m_score->InsertBar(m_at))
                RaiseMemoryError();
        } else {
            if (m_score->GetBarCount() <= 1)
                break;
            m_score->DeleteBar(m_at);
            if (m_at >= m_score->GetBarCount())
                break;
        }
    }
    spans.ClearLostMarks();
    if (!m_score->RewrapFrom(m_document->GetCursor().pageIndex))
        RaiseMemoryError();
    m_document->DoCommand(kCmdBarCountChanged);
    m_score->PropagateAttributes();
}
