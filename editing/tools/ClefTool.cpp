#include "editing/tools/ClefTool.h"

#include "editing/NoteEntryDefaults.h"
#include "editing/ToolState.h"
#include "foundation/Errors.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Clef.h"
#include "notation/EngraverSettings.h"
#include "notation/PitchSpeller.h"

#include <algorithm>

namespace {

constexpr int kDefaultClefSize = 65; // percent, without engraver settings
constexpr int kCClefReach = 4;       // staff steps a movable C clef may move from the press
constexpr int kTracksAround = 2;     // tracks saved either side of the task's

} // namespace

void CClefTool::CreateItem()
{
    auto& clef = BuildScratch(kClassClef).As<CClef>();
    const int button = std::clamp<int>(gToolButton, 0, int(std::size(kButtonClefs)) - 1);
    const int code = kButtonClefs[button];
    m_movableC = button == kMovableCButton;
    clef.SetValue(int16_t(code));
    clef.Rec().line = int8_t(CPitchSpeller::GetClefGlyphStep(int16_t(code)));
    if (m_cursor)
        clef.Rec().item.position = m_cursor->position;
    const int size = gEngraver ? gEngraver->m_clefSize : kDefaultClefSize;
    clef.Rec().item.item.sizePercent =
        uint8_t(std::clamp(size + (m_movableC ? kMovableCExtraSize : 0), 0, 255));
    m_drag.spare2 = m_cursor ? m_cursor->staffStep : 0;
    m_clef = &clef;
    m_item = &clef;
    m_trackTarget = 0;
}

void CClefTool::DragItem(TDragInfo& drag)
{
    if (!m_clef)
        return;
    TClefRec& rec = m_clef->Rec();
    rec.item.position = int16_t(std::clamp(rec.item.position + drag.positionDelta, -32768, 32767));
    if (m_movableC) {
        const int difference = drag.step - drag.spare2;
        if (difference >= -kCClefReach && difference <= kCClefReach)
            rec.line = int8_t(difference & ~1);
    }
}

CBarItem* CClefTool::CommitItem()
{
    if (!m_clef || !m_trkBar)
        return nullptr;
    CClef& clef = *m_clef;
    if (m_movableC)
        clef.SnapCClef();
    const int newClef = clef.GetClef();
    CTrkBar* store = m_trkBar;
    int16_t position = m_placement.position;
    int previousClef = 0;
    CBarItem* inserted = nullptr;
    if (m_placement.barIndex == 0 && m_placement.position <= 0) {
        // The very start of the score: the track's own clef changes.
        position = 0;
        // The press may have been in a later bar (the drop found the score's start, or another
        // track): the tracks and the track's bars are kept for undo here (its notes are spelled
        // for the new clef up to the next clef change, in any bar).
        if (!SaveTrackArray() ||
            !SaveTrackBarRange(m_placement.trackIndex, 0, m_placement.trackIndex,
                               int16_t(m_score->GetBarCount() - 1)))
            return nullptr;
        if (CTrkBar* first = m_score->GetTrkBar(m_placement.trackIndex, 0))
            store = first;
        if (CStaff* staff = m_placement.staff) {
            previousClef = staff->GetClef();
            staff->SetClef(newClef);
        }
        if (CTrack* track = m_placement.track) {
            if (track->IsTransposedDisplay())
                track->SetTransposedClef(newClef);
            else
                track->SetClef(newClef);
        }
    } else {
        position = int16_t(std::clamp<int>(position, 0, 1023));
        int key = 0;
        store->MakeCurrent();
        store->GetClefAndKeyAt(position, previousClef, key);
        const int16_t time = int16_t(store->GetEndBefore(-1, position));
        const uint8_t size = clef.Rec().item.item.sizePercent;
        clef.InitAt(0, time, position);
        clef.Rec().item.item.sizePercent = size;
        inserted = store->InsertItemCopy(clef);
        if (!inserted)
            RaiseMemoryError();
        m_item = inserted;
    }
    NotePlaced();
    m_drag.moved = 1;
    SetRedrawAll(true);
    store->MakeCurrent();
    store->Retime();
    store->RespellNotes(position, previousClef);
    if (inserted) {
        // The bar is spaced again with the clef in it, so that the clef gets its room before the
        // note it stands at (or after the barline at the bar's start).
        if (CBar* bar = m_score->GetBar(int16_t(store->GetBarIndex()))) {
            SaveLine(int16_t(bar->GetLineIndex()));
            SaveBar(int16_t(bar->GetIndex()));
            store->MakeCurrent();
            RespaceEnteredBar(*m_score, *bar, bar->GetLine());
        }
    }
    BeginBusyCursor(false);
    if (m_trkBar)
        m_trkBar->MakeCurrent();
    return inserted;
}

bool CClefTool::SaveRange(int16_t firstTrack, int16_t firstBar, int16_t, int16_t)
{
    SetWholeScore(true);
    if (!SaveLineArray())
        return false;
    if (m_document && m_document->GetCursor().barIndex == 0 && !SaveTrackArray())
        return false;
    return SaveTrackBarRange(int16_t(firstTrack - kTracksAround), firstBar,
                             int16_t(firstTrack + kTracksAround),
                             int16_t(m_score->GetBarCount() - 1));
}
