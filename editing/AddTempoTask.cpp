/*
 * Adds a tempo mark at the cursor, or edits an existing one, through the tempo dialog. Prepare
 * fills m_buffer with a default mark or a copy of the one it finds, and notes its bar and list
 * index. Do relies on those three: it saves the bar, overwrites the indexed mark or inserts a new
 * one, and propagates the attributes.
 */
#include "editing/AddTempoTask.h"

#include "editing/BarItemLookup.h"
#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Tempo.h"
#include "editing/TaskDialogs.h"
#include "editing/TempoShow.h"

#include <algorithm>
#include <cstring>

// These choose which parts a new mark shows. An existing mark keeps its own flags, since its copy
// replaces the whole buffer.
uint8_t gTempoShowText = 0;
uint8_t gTempoShowMetronome = 0;

namespace {

constexpr int16_t kMarkingOffset = 120; // layout units from the text to the metronome marking
constexpr int kVoices = 8;

// The index of the item in the bar's own list, or -1.
int16_t IndexInBar(CBar& bar, const CBarItem* item)
{
    CItemArray* list = bar.GetItems();
    for (int16_t i = 0; list && i < list->GetCount(); ++i)
        if (list->GetAt(i) == item)
            return i;
    return -1;
}

// The latest start inside the bar of a note or rest of the track-bar placed before the position.
int LastStartBefore(CTrkBar& trkBar, int position, int length)
{
    // Stays 0, the start of the bar, when no note or rest qualifies.
    int start = 0;
    trkBar.MakeCurrent();
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (!item->IsDeleted() && item->IsNoteOrRest() && item->Rec().position < position &&
            item->Rec().time < length)
            start = std::max<int>(start, item->Rec().time);
        if (item->Header().length <= 0)
            break;
    }
    return start;
}

} // namespace

CAddTempoTask* CAddTempoTask::Create(CZinDoc& document, int command)
{
    auto* task = new CAddTempoTask;
    task->Init(&document, command, 0);
    return task;
}

bool CAddTempoTask::Prepare()
{
    if (m_barIndex < 0 || m_barIndex >= m_score->GetBarCount())
        return false;
    m_bar = m_score->GetBar(m_barIndex);
    if (!m_bar || m_trackIndex < 0 || m_trackIndex >= m_score->GetTrackCount())
        return false;
    std::memset(m_buffer, 0, sizeof m_buffer);
    // The default mark starts from the tempo already stored in the bar.
    CTempo& mark = *CTempo::MakeDefault(m_buffer, m_bar->Rec().tempo);
    TTempoRec& rec = mark.Rec();
    rec.markX = kMarkingOffset;
    rec.mark = uint8_t(rec.mark & ~(kTempoTextShown | kTempoMarkShown));
    if (gTempoShowText)
        rec.mark |= kTempoTextShown;
    if (gTempoShowMetronome)
        rec.mark |= kTempoMarkShown;
    const TScorePos& cursor = m_document->GetCursor();
    rec.item.time = int16_t(cursor.time);
    rec.item.position = cursor.position;
    m_editBar = m_barIndex;

    // A mark that was hit takes precedence over the cursor and may lie in another bar, which is
    // why m_editBar is kept apart from m_barIndex.
    const TBarItemPlace hit = FindLiveBarItem(*m_score, gHitItem, CTempo::kKind);
    if (hit.item) {
        m_editBar = hit.bar;
        m_editIndex = IndexInBar(*m_score->GetBar(hit.bar), hit.item);
        std::memcpy(m_buffer, hit.item, CTempo::kLength);
    } else {
        // Back to where the music before the cursor ends, in any voice of the track.
        int time = 0;
        // The voice that ends last decides: ends at 0, 480 and 240 give 480.
        for (int voice = 0; voice < kVoices; ++voice)
            time = std::max(time, m_bar->GetPrevNoteEnd(m_trackIndex, voice, cursor.position));
        // Where that music fills the bar (or runs past it), the mark stands on the last note or
        // rest before the cursor: it stays inside its bar.
        if (time >= m_bar->GetLength())
            time = LastStartBefore(*m_score->GetTrkBar(m_trackIndex, m_barIndex), cursor.position,
                                   m_bar->GetLength());
        // The cursor's own position is kept when the time is unchanged; otherwise it is derived
        // again so that time and position agree.
        if (time != rec.item.time) {
            rec.item.time = int16_t(time);
            m_bar->MakeCurrent();
            rec.item.position = int16_t(m_bar->TimeToPos(time));
        }
        // A live tempo mark already at this time is edited in place, so a second one is not
        // stacked on it.
        CItemArray* list = m_bar->GetItems();
        for (int16_t i = 0; list && i < list->GetCount(); ++i) {
            auto* item = static_cast<CBarItem*>(list->GetAt(i));
            if (item->IsEnd() || item->IsDeleted() || item->Header().kind != CTempo::kKind ||
                item->Rec().time != time)
                continue;
            m_editIndex = i;
            m_bar->MakeCurrent();
            item->Invalidate();
            std::memcpy(m_buffer, item, CTempo::kLength);
            break;
        }
    }
    // Zero in the upper bits is replaced by 3 + 1 before the dialog opens; the lower bits are
    // kept.
    if ((rec.modulation >> kTempoValueShift) == 0)
        rec.modulation = uint8_t(rec.modulation | ((3 + 1) << kTempoValueShift));
    // Until here only the buffer has been filled, so a cancelled dialog leaves the score's marks
    // as they were.
    return GetTaskDialogs().RunTempo(mark);
}

void CAddTempoTask::Do()
{
    // Both saves must succeed before the first change to the bar.
    if (!SaveBar(m_editBar) || !SaveTrackBar(m_trackIndex, m_editBar))
        RaiseMemoryError();
    SetWholeScore(true);
    CBar& bar = *m_score->GetBar(m_editBar);
    bar.MakeCurrent();
    const auto& edited = *reinterpret_cast<const CBarItem*>(m_buffer);
    CBarItem* mark = nullptr;
    CItemArray* list = bar.GetItems();
    if (m_editIndex >= 0 && list && m_editIndex < list->GetCount()) {
        mark = static_cast<CBarItem*>(list->GetAt(m_editIndex));
        // The stored mark is overwritten where it stands, so its index and its place in the list
        // do not change.
        std::memcpy(static_cast<void*>(mark), m_buffer, CTempo::kLength);
    } else {
        mark = bar.InsertItem(edited);
    }
    // A null mark here means the insertion failed, which is reported as lack of memory.
    if (!mark)
        RaiseMemoryError();
    mark->Invalidate();
    m_score->PropagateAttributes();
}
