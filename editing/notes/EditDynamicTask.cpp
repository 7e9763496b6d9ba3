/*
 * Edits a copy of the dynamic under the cursor and stores it back, on request together with the
 * score's other dynamics of the same sign. Prepare fills m_copy and m_oldSign, and Do depends on
 * both. The opened record is replaced whole at the end, while the matching ones take over only
 * their value, play bit and part of the sign byte.
 */
#include "editing/notes/EditDynamicTask.h"

#include "editing/TrkBarWalk.h"
#include "foundation/Errors.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Dynamic.h"
#include "editing/TaskDialogs.h"
#include "resources/CommandIds.h"

#include <cstring>

uint8_t gChangeAllDynamics = 0;

namespace {

constexpr uint8_t kDynamicPlayOff = 0x02; // byte 8 bit 1
// Mask 0xF4 leaves bits 0, 1 and 3 of the target alone: a sign byte 0x5B given a copy of 0x24
// becomes 0x0B | 0x24 = 0x2F.
constexpr uint8_t kDynamicCopied = 0xF4;  // the sign and the velocity bit

CDynamic* OpenedDynamic(CZinDoc& document)
{
    CScoreItem* item = document.GetCursor().hitObject;
    if (!item || !item->IsDynamic() || item->Header().length < CDynamic::kLength)
        return nullptr;
    return &item->As<CDynamic>();
}

} // namespace

CEditDynamicTask* CEditDynamicTask::Create(CZinDoc& document)
{
    if (!OpenedDynamic(document))
        return nullptr;
    auto* task = new CEditDynamicTask;
    task->Init(&document, kCmdEditDynamic, 0);
    return task;
}

bool CEditDynamicTask::Prepare()
{
    const CDynamic* opened = OpenedDynamic(*m_document);
    if (!opened)
        return false;
    std::memcpy(m_copy, opened->Bytes(), sizeof m_copy);
    // Kept apart from the copy, whose sign the dialog can change, and from the record, which the
    // loop in Do can itself rewrite.
    m_oldSign = opened->GetSign();
    return GetTaskDialogs().RunDynamic(reinterpret_cast<CBarItem*>(m_copy)->As<CDynamic>());
}

void CEditDynamicTask::Do()
{
    const TScorePos& cursor = m_document->GetCursor();
    CDynamic* opened = OpenedDynamic(*m_document);
    if (!opened || !cursor.trkBar)
        return;
    if (!SaveTrackBar(int16_t(cursor.trkBar->GetTrackIndex()),
                      int16_t(cursor.trkBar->GetBarIndex())))
        RaiseError(kErrOutOfMemory);
    const TDynamicRec& copy = reinterpret_cast<const TDynamicRec&>(m_copy);
    if (gChangeAllDynamics) {
        for (int16_t t = 0; t < m_score->GetTrackCount(); ++t) {
            for (int16_t b = 0; b < m_score->GetBarCount(); ++b) {
                CTrkBar* store = m_score->GetTrkBar(t, b);
                if (!store)
                    continue;
                store->MakeCurrent();
                ForEachRecord(*store, [&](CBarItem& item) {
                    if (item.IsEnd() || item.IsDeleted() || !item.IsDynamic() ||
                        item.Header().length < CDynamic::kLength ||
                        item.As<CDynamic>().GetSign() != m_oldSign)
                        return;
                    if (!SaveTrackBar(t, b))
                        RaiseError(kErrOutOfMemory);
                    TDynamicRec& rec = item.As<CDynamic>().Rec();
                    rec.value = copy.value;
                    rec.item.workFlags = uint8_t((rec.item.workFlags & ~kDynamicPlayOff) |
                                                 (copy.item.workFlags & kDynamicPlayOff));
                    rec.sign = uint8_t((rec.sign & ~kDynamicCopied) | (copy.sign & kDynamicCopied));
                    item.Invalidate();
                });
            }
        }
        // Back to the opened dynamic's bar, since the walk left another one current.
        cursor.trkBar->MakeCurrent();
    }
    // Invalidated on both sides of the copy, so that the old look and the new one are both
    // covered.
    opened->Invalidate();
    std::memcpy(opened->Bytes(), m_copy, sizeof m_copy);
    opened->Invalidate();
}
