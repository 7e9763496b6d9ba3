/*
 * Carries out the whole edit in Prepare: the dialog runs on a local copy, and the score's record
 * is overwritten only after the dialog is accepted and the bar is saved. A false return therefore
 * leaves the frame as it was.
 */
#include "editing/notes/EditGuitarFrameTask.h"

#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/GuitarFrame.h"
#include "editing/TaskDialogs.h"
#include "resources/CommandIds.h"

#include <cstring>

namespace {

CGuitarFrame* OpenedFrame(CZinDoc& document)
{
    CScoreItem* item = document.GetCursor().hitObject;
    if (!item || !item->IsGuitarFrame() || item->Header().length < CGuitarFrame::kLength)
        return nullptr;
    return &item->As<CGuitarFrame>();
}

} // namespace

CEditGuitarFrameTask* CEditGuitarFrameTask::Create(CZinDoc& document)
{
    if (!OpenedFrame(document))
        return nullptr;
    auto* task = new CEditGuitarFrameTask;
    task->Init(&document, kCmdEditGuitarFrame, 0);
    return task;
}

bool CEditGuitarFrameTask::Prepare()
{
    CGuitarFrame* opened = OpenedFrame(*m_document);
    const TScorePos& cursor = m_document->GetCursor();
    if (!opened || !cursor.trkBar)
        return false;
    unsigned char bytes[CGuitarFrame::kLength];
    std::memcpy(bytes, opened->Bytes(), sizeof bytes);
    auto& copy = reinterpret_cast<CBarItem*>(bytes)->As<CGuitarFrame>();
    // Cleared in the copy for the dialog only; the record's own setting is put back below.
    copy.Rec().nameOnly = 0;
    if (!GetTaskDialogs().RunGuitarFrame(copy))
        return false;
    if (!SaveTrackBar(int16_t(cursor.trkBar->GetTrackIndex()),
                      int16_t(cursor.trkBar->GetBarIndex())))
        return false;
    // A reference into the live record, so these fields must be copied over before the memcpy
    // replaces it. They undo whatever the dialog did to the place and the name-only setting.
    const TGuitarFrameRec& was = opened->Rec();
    copy.Rec().item.position = was.item.position;
    copy.Rec().x = was.x;
    copy.Rec().y = was.y;
    copy.Rec().nameOnly = was.nameOnly;
    opened->Invalidate();
    std::memcpy(opened->Bytes(), bytes, sizeof bytes);
    opened->Invalidate();
    return true;
}
