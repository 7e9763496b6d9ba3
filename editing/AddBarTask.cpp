#include "editing/AddBarTask.h"

#include "editing/CommandIds.h"
#include "foundation/Errors.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/LiveItems.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "editing/TaskDialogs.h"
#include "notation/RawNote.h"

#include <algorithm>

namespace {

constexpr int16_t kBarEndPosition = 1023; // the end of a bar, in 1/1024 of it
constexpr int kMaxMarkReach = 255;        // bars a mark's end may lie from its start

// Clears the tie and glissando bits of the note's heads whose item is gone.
void ClearLostHeadLinks(CTrkBar& trkBar, CRawNote& note)
{
    struct TLink
    {
        uint8_t bit;
        CBarItem* (CTrkBar::*find)(const CRawNote&, int);
    };
    const TLink kLinks[] = {{kHeadTieStart, &CTrkBar::FindTieFrom},
                            {kHeadTieEnd, &CTrkBar::FindTieTo},
                            {kHeadGlissStart, &CTrkBar::FindGlissandoFrom},
                            {kHeadGlissEnd, &CTrkBar::FindGlissandoTo}};
    for (int n = 0; n < note.GetHeadCount(); ++n)
        for (const TLink& link : kLinks) {
            THeadRec head = note.GetHead(n);
            if ((head.ties & link.bit) == 0 || (trkBar.*link.find)(note, n))
                continue;
            head.ties = uint8_t(head.ties & ~link.bit);
            note.SetHead(n, head);
        }
}

} // namespace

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

void CAddBarTask::CutSpans()
{
    const int16_t tracks = m_score->GetTrackCount();
    m_firstCut.assign(std::size_t(tracks), m_at);
    for (int16_t t = 0; t < tracks; ++t)
        for (int16_t j = 0; j < m_at; ++j) {
            CTrkBar& trkBar = *m_score->GetTrkBar(t, j);
            trkBar.MakeCurrent();
            for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd();
                 item = item->GetNext()) {
                if (item->IsDeleted())
                    continue;
                const int span = item->GetBarSpan();
                if (span <= 0 || j + span < m_at)
                    continue;
                for (int16_t b = j; b < j + span && b < m_score->GetBarCount(); ++b)
                    if (!SaveBar(b) || !SaveTrackBar(t, b))
                        RaiseMemoryError();
                m_firstCut[std::size_t(t)] = std::min(m_firstCut[std::size_t(t)], j);
                // The store may have been copied: the item is the same record of the live store.
                if (item->IsTieType()) {
                    item->MarkDeleted();
                    continue;
                }
                const int lastEdited = m_at + m_count - 1;
                if (m_insert && j + span >= m_at) {
                    // Inserted bars push the end on: the span grows by their number.
                    item->SetSpanEnd(int16_t(span + m_count), item->GetEndPosition());
                } else if (j + span > lastEdited) {
                    item->SetSpanEnd(int16_t(span - m_count), item->GetEndPosition());
                } else {
                    item->SetSpanEnd(int16_t(m_at - j - 1), kBarEndPosition);
                }
            }
        }
}

void CAddBarTask::ClearLostMarks()
{
    // Every bar swept is in the task's snapshot: a track's bars from its first cut span on, and
    // all bars from the edited ones on.
    const int last =
        std::min<int>(m_score->GetBarCount() - 1, m_at + (m_insert ? m_count : 0) + kMaxMarkReach);
    CTrkBar* const savedFound = gFoundTrkBar;
    for (int16_t t = 0; t < m_score->GetTrackCount(); ++t)
        for (int b = std::size_t(t) < m_firstCut.size() ? m_firstCut[std::size_t(t)] : m_at;
             b <= last; ++b) {
            CTrkBar* trkBar = m_score->GetTrkBar(t, int16_t(b));
            if (!trkBar)
                continue;
            trkBar->MakeCurrent();
            for (int voice = 0; voice < 8; ++voice)
                trkBar->ClearLostLineMarks(voice);
            CLiveItems items(*trkBar);
            while (CBarItem* item = items.Next())
                if (item->IsNote())
                    ClearLostHeadLinks(*trkBar, item->As<CRawNote>());
        }
    gFoundTrkBar = savedFound;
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
    m_firstCut.clear();
    if (m_at > 0)
        CutSpans();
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
    ClearLostMarks();
    if (!m_score->RewrapFrom(m_document->GetCursor().pageIndex))
        RaiseMemoryError();
    m_document->DoCommand(kCmdBarCountChanged);
    m_score->PropagateAttributes();
}
