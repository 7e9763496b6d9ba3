#include "editing/tools/NoteTool.h"

#include "editing/NoteEntryDefaults.h"
#include "foundation/Messages.h"
#include "model/Bar.h"
#include "model/EntrySwitches.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "notation/Rest.h"

#include <algorithm>

void CNoteTool::CreateItem()
{
    LoadPaletteEntry(m_placement, false);
    m_placement.staffStep = m_drag.step;
    auto& rest = BuildScratch(kClassRest).As<CRest>();
    rest.InitFromEntry(m_placement);
    rest.SetLine(m_drag.step);
    m_pressStep = m_drag.step;
    m_rest = &rest;
    m_item = &rest;
}

void CNoteTool::DragItem(TDragInfo& drag)
{
    if (!m_rest)
        return;
    const int position = m_rest->GetPosition() + drag.positionDelta;
    m_rest->SetPosition(int16_t(std::clamp(position, -32768, 32767)));
    m_rest->SetLine(drag.step);
}

CBarItem* CNoteTool::CommitItem()
{
    if (!m_rest || !m_cursor)
        return nullptr;
    // The place under the release on the clicked system, on the clicked staff; the entry's
    // values stay as the press loaded them.
    TScorePos& place = m_placement;
    place.pageIndex = m_cursor->pageIndex;
    place.page = m_cursor->page;
    place.lineIndex = m_cursor->lineIndex;
    place.line = m_cursor->line;
    place.trackIndex = m_cursor->trackIndex;
    place.track = m_cursor->track;
    place.staff = m_cursor->staff;
    place.voice = m_cursor->voice;
    CLine* line = m_cursor->line;
    if (!line || !line->FindPosition(m_drag.current.x, m_drag.current.y, place) || !place.trkBar ||
        !place.bar) {
        m_item = nullptr;
        return nullptr;
    }
    if (gAutoPosition) {
        // The system that holds the bar is spaced again (the cursor's system index may still
        // name a system of another page).
        SaveLine(int16_t(place.bar->GetLineIndex()));
        SaveBar(place.barIndex);
    } else {
        SaveTrackBar(place.trackIndex, place.barIndex);
    }
    place.position = m_rest->GetPosition();
    place.staffStep = m_rest->GetLine();
    m_item = nullptr;
    if (!place.trkBar->AddRestAtCursor(place))
        return nullptr;
    // A voice holds times up to the latest a bar holds: a rest that pushes the voice's last notes
    // past it is refused, and what the task kept is put back.
    if (place.trkBar->RunsPastLatestTime()) {
        Undo();
        Beep();
        return nullptr;
    }
    NotePlaced();
    m_drag.moved = 1;
    if (gAutoPosition)
        RespaceEnteredBar(*m_score, *place.bar, line);
    else
        AddTrkBarUpdateRect(*place.trkBar);
    return nullptr;
}
