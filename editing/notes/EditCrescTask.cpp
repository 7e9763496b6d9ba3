/*
 * Lets the dialog work on a byte copy of the hairpin under the cursor, then writes that copy back
 * into the score. Create, Prepare and Do each look the hairpin up again through the cursor's hit
 * object, so the task holds no pointer to it. Prepare must run first, as Do writes what it left in
 * m_copy.
 */
#include "editing/notes/EditCrescTask.h"

#include "editing/TrkBarWalk.h"
#include "foundation/Errors.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Cresc.h"
#include "editing/TaskDialogs.h"

#include <cstring>

uint8_t gChangeAllHairpins = 0;

namespace {

constexpr uint8_t kCrescPlayOff = 0x02; // byte 8 bit 1

// Null unless the hit object is a hairpin of at least kLength bytes, so a caller can read the
// whole record.
CCresc* OpenedCresc(CZinDoc& document)
{
    CScoreItem* item = document.GetCursor().hitObject;
    if (!item || !item->IsCresc() || item->Header().length < CCresc::kLength)
        return nullptr;
    return &item->As<CCresc>();
}

} // namespace

CEditCrescTask* CEditCrescTask::Create(CZinDoc& document)
{
    if (!OpenedCresc(document))
        return nullptr;
    auto* task = new CEditCrescTask;
    // The Undo item names no task.
    task->Init(&document, 0, 0);
    return task;
}

bool CEditCrescTask::Prepare()
{
    const CCresc* opened = OpenedCresc(*m_document);
    if (!opened)
        return false;
    std::memcpy(m_copy, opened->Bytes(), sizeof m_copy);
    return GetTaskDialogs().RunHairpin(reinterpret_cast<CBarItem*>(m_copy)->As<CCresc>());
}

void CEditCrescTask::Do()
{
    const TScorePos& cursor = m_document->GetCursor();
    CCresc* opened = OpenedCresc(*m_document);
    if (!opened || !cursor.trkBar)
        return;
    if (!SaveTrackBar(int16_t(cursor.trkBar->GetTrackIndex()),
                      int16_t(cursor.trkBar->GetBarIndex())))
        RaiseError(kErrOutOfMemory);
    const TCrescRec& copy = reinterpret_cast<const TCrescRec&>(m_copy);
    // Taken from the score's record, not the copy: hairpins are matched by the direction the
    // opened one had before the edit.
    const int direction = opened->Rec().shape & kCrescDirection;
    if (gChangeAllHairpins) {
        for (int16_t t = 0; t < m_score->GetTrackCount(); ++t) {
            for (int16_t b = 0; b < m_score->GetBarCount(); ++b) {
                CTrkBar* store = m_score->GetTrkBar(t, b);
                if (!store)
                    continue;
                store->MakeCurrent();
                ForEachRecord(*store, [&](CBarItem& item) {
                    if (item.IsEnd() || item.IsDeleted() || !item.IsCresc() ||
                        item.Header().length < CCresc::kLength ||
                        (item.As<CCresc>().Rec().shape & kCrescDirection) != direction)
                        return;
                    // Saved only once a match turns up, and before the record changes, so undo
                    // gets the old state.
                    if (!SaveTrackBar(t, b))
                        RaiseError(kErrOutOfMemory);
                    TCrescRec& rec = item.As<CCresc>().Rec();
                    std::memcpy(rec.levels, copy.levels, sizeof rec.levels);
                    // Only the play bit is taken over: flags 0x05 with a copy holding 0x02 become
                    // 0x07.
                    rec.item.workFlags = uint8_t((rec.item.workFlags & ~kCrescPlayOff) |
                                                 (copy.item.workFlags & kCrescPlayOff));
                    item.Invalidate();
                });
            }
        }
        // The walk made other bars current; the opened hairpin's own bar must be current again
        // before its record is written.
        cursor.trkBar->MakeCurrent();
    }
    opened->Invalidate();
    std::memcpy(opened->Bytes(), m_copy, sizeof m_copy);
    opened->Invalidate();
}
