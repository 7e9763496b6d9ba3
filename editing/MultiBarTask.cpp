/*
 * Prepares and carries out the two forms of the task, told apart by the command kept in m_value.
 * Prepare fills m_buffer with a rest record, copied from the clicked rest or built new, and hands
 * it to the dialog with the bar count; Do relies on both, so it must follow a successful Prepare.
 * An edit writes the buffer back over the rest, while the other command clears old rests from the
 * chosen bars in every track before combining or dissolving them.
 */
#include "editing/MultiBarTask.h"

#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/ItemClass.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/LiveItems.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "editing/TaskDialogs.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <cstring>

CMultiBarTask* CMultiBarTask::Create(CZinDoc& document, int command)
{
    auto* task = new CMultiBarTask;
    task->Init(&document, command, command);
    return task;
}

CBarItem* CMultiBarTask::EditedRest() const
{
    const CScoreItem* current = m_document->GetCursor().hitObject;
    CTrkBar* trkBar = m_score->GetTrkBar(m_trackIndex, m_barIndex);
    if (!current || !trkBar)
        return nullptr;
    CLiveItems items(*trkBar);
    // The cursor's pointer is only compared, never read, so one that matches no live item here
    // gives null.
    while (CBarItem* item = items.Next())
        if (static_cast<const void*>(item) == static_cast<const void*>(current))
            return item->IsMultiRest() ? item : nullptr;
    return nullptr;
}

bool CMultiBarTask::Prepare()
{
    CScore& score = *m_score;
    if (m_barIndex < 0 || m_barIndex >= score.GetBarCount() || m_trackIndex < 0 ||
        m_trackIndex >= score.GetTrackCount())
        return false;
    std::memset(m_buffer, 0, sizeof m_buffer);
    const bool editing = m_value == kCmdEditMultiRest;
    if (editing) {
        CBarItem* rest = EditedRest();
        if (!rest)
            return false;
        std::memcpy(m_buffer, rest, CMultiRest::kLength);
    } else {
        auto* rest = static_cast<CScoreItem*>(ConstructItemOfClass(kClassMultiRest, m_buffer));
        rest->Clear();
        TMultiRestRec& rec = rest->As<CMultiRest>().Rec();
        rec.style = uint8_t(rec.style & ~(3 << kMultiRestStrokeShift));
        rec.inset = kDefaultInset;
    }
    // The dialog starts from the length of a rest already beginning here, or from 1 when the span
    // is zero.
    const int16_t span = score.GetBar(m_barIndex)->Rec().multiRestSpan;
    m_count = span > 0 ? span : int16_t(1);
    auto& record = *reinterpret_cast<TMultiRestRec*>(m_buffer);
    // The third argument is the number of bars left, this one included: bar index 10 of 40 gives
    // 30.
    return GetTaskDialogs().RunMultiBar(record, m_count, int16_t(score.GetBarCount() - m_barIndex),
                                        editing, m_barIndex);
}

void CMultiBarTask::Do()
{
    if (m_value != kCmdEditMultiRest) {
        Combine();
        return;
    }
    if (!SaveTrackBar(m_trackIndex, m_barIndex))
        RaiseMemoryError();
    // The rest is found again from the cursor, since Prepare kept its bytes but not its address.
    CBarItem* rest = EditedRest();
    if (!rest)
        return;
    std::memcpy(static_cast<void*>(rest), m_buffer, CMultiRest::kLength);
    InvalidateItem(rest, m_score->GetTrkBar(m_trackIndex, m_barIndex));
}

void CMultiBarTask::Combine()
{
    CScore& score = *m_score;
    const auto lastBar = int16_t(score.GetBarCount() - 1);
    // The saved range runs one bar past the changed ones, capped at the score's end: index 4 with
    // count 3 changes 4 to 6 and saves 4 to 7.
    const auto endBar = int16_t(std::min<int>(m_barIndex + m_count, lastBar));
    if (!SaveRange(0, m_barIndex, int16_t(score.GetTrackCount() - 1), endBar) || !SaveAll())
        RaiseMemoryError();
    const auto last = int16_t(std::min<int>(m_barIndex + m_count - 1, lastBar));
    for (int16_t b = m_barIndex; b <= last; ++b) {
        for (int16_t t = 0; t < score.GetTrackCount(); ++t) {
            CTrkBar& trkBar = *score.GetTrkBar(t, b);
            bool removed = false;
            CLiveItems items(trkBar);
            while (CBarItem* item = items.Next()) {
                if (item->IsMultiRest()) {
                    item->Rec().flags |= kItemDeleted;
                    removed = true;
                }
            }
            // Compacting waits until the walk over the items has ended.
            if (removed)
                trkBar.Compact();
        }
    }
    SetRedrawAll(true);
    CBar& bar = *score.GetBar(m_barIndex);
    if (m_count <= 1) {
        // The span is read before it is zeroed because the loop needs it: a span of 4 at index 10
        // clears the flag on 11 to 13, and a span of 0 clears none.
        const int16_t span = bar.Rec().multiRestSpan;
        bar.Rec().multiRestSpan = 0;
        for (int16_t b = m_barIndex + 1; b <= std::min<int>(m_barIndex + span - 1, lastBar); ++b)
            score.GetBar(b)->Rec().barFlags &= uint8_t(~kBarInMultiRest);
        const int32_t line = bar.GetLineIndex();
        for (int16_t l = int16_t(std::max(line, 0)); l < score.GetLineCount(); ++l) {
            CLine& system = *score.GetLine(l);
            if (CPage* page = system.GetPage())
                system.Rec().barCount = page->Rec().barsPerSystem;
        }
        if (line >= 0 && line < score.GetLineCount())
            score.RewrapFrom(bar.GetPageIndex());
    } else {
        score.MakeMultiRests(m_barIndex, m_count, kShortest, kLongest,
                             reinterpret_cast<const CBarItem*>(m_buffer));
    }
    score.RecalcLayout();
}
