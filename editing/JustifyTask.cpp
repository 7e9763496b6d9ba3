/*
 * Spaces bars again and lets their systems lay out anew. Do takes m_range from the selection or
 * the cursor, Execute clips it, keeps the undo copies and walks the tracks, and the loop that
 * follows respaces bar by bar. Execute has to run before that loop, which reads the clipped range.
 */
#include "editing/JustifyTask.h"

#include "editing/Select.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ZinDoc.h"
#include "resources/CommandIds.h"

#include <algorithm>

CJustifyTask* CJustifyTask::Create(CZinDoc& document, int command)
{
    // Any command but kCmdJustify gives no task, so a caller has to expect null.
    if (command != kCmdJustify)
        return nullptr;
    auto* task = new CJustifyTask;
    task->Init(&document, command, 0);
    return task;
}

void CJustifyTask::Do()
{
    if (m_document->GetSelect().GetItemCount() == 0) {
        const TScorePos& cursor = m_document->GetCursor();
        m_range = TSelectRange::Empty();
        m_range.firstTrack = 0;
        m_range.lastTrack = int16_t(m_score->GetTrackCount() - 1);
        m_range.firstBar = m_range.lastBar = cursor.barIndex;
        m_range.firstLine = m_range.lastLine = cursor.lineIndex;
    } else {
        m_range = m_document->GetSelect().GetRange();
        m_redrawAll = true;
        SetRedrawAll(true);
    }
    SetDeselectItems(1);
    Execute();
    // The range is bounded below as well, so a first bar of -1 starts the loop at bar 0.
    const int firstBar = std::max<int>(m_range.firstBar, 0);
    const int lastBar = std::min<int>(m_range.lastBar, m_score->GetBarCount() - 1);
    for (int b = firstBar; b <= lastBar; ++b) {
        StepBusyCursor();
        CBar* bar = m_score->GetBar(int16_t(b));
        if (!bar)
            continue;
        bar->MakeCurrent();
        // When Respace returns false the bar's system is left alone, with neither its staves nor
        // its bar widths redone.
        if (!bar->Respace(m_range.firstTrack, m_range.lastTrack))
            continue;
        if (CLine* line = bar->GetLine()) {
            line->LayoutStaves();
            // The argument is true for the cursor's bar alone and false when a selection is
            // justified.
            line->ResetBarWidths(!m_redrawAll);
        }
    }
    SetChanged(true);
}

void CJustifyTask::Execute()
{
    // In a score of 10 bars a last bar of 12 becomes 9; tracks are cut the same way.
    m_range.lastBar = std::min<int16_t>(m_range.lastBar, int16_t(m_score->GetBarCount() - 1));
    m_range.lastTrack = std::min<int16_t>(m_range.lastTrack, int16_t(m_score->GetTrackCount() - 1));
    // Spacing a bar retimes every track-bar of it to measure its columns, whatever the tracks
    // spaced: the bars are kept for undo in every track.
    if (!SaveRange(0, m_range.firstBar, int16_t(m_score->GetTrackCount() - 1), m_range.lastBar))
        FreeSaved();
    BeginBusyCursor(true);
    ForEachTrack();
    CSelect& selection = m_document->GetSelect();
    selection.SetItemCount(0);
    selection.SetNoteCount(0);
    selection.SetRawNoteCount(0);
    selection.SetTabNoteCount(0);
    selection.SetChordSymbolCount(0);
    selection.SetBeamCount(0);
    BeginBusyCursor(false);
    DeselectSaved();
}
