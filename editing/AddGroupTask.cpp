/*
 * Runs the slur walk to build one grouping sign, then sizes and centres it from the lowest and
 * highest lines that walk gathered. DoItem must record the first note's selected heads before the
 * base walk goes on, because InsertItem may toggle those heads instead of inserting a sign.
 */
#include "editing/AddGroupTask.h"

#include "foundation/Input.h"
#include "model/KindRegistry.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Group.h"
#include "notation/RawNote.h"
#include "resources/CommandIds.h"

#include <algorithm>

CAddGroupTask* CAddGroupTask::Create(CZinDoc& document, int command)
{
    if (command < kCmdParentheses || command > kCmdBracket)
        return nullptr;
    auto* task = new CAddGroupTask;
    // The offset from the first command becomes the record's type in CreateItem, so the command
    // ids must keep the order of the group types.
    task->Init(&document, command, command - kCmdParentheses);
    task->SetKeys(gCtrlDown, gAltDown);
    return task;
}

void CAddGroupTask::CreateItem()
{
    CScoreItem* item = ConstructItemOfKind(CGroup::kKind, m_buffer);
    item->Header().length = CBend::kLength;
    auto& group = item->As<CGroup>();
    group.Rec().type = uint8_t(m_value);
    group.Rec().amount = kDefaultHeight;
    group.InitFromEntry(m_document->GetCursor());
    group.Rec().curve.endPosition = group.CBarItem::Rec().position;
}

void CAddGroupTask::DoItem()
{
    auto* item = static_cast<CBarItem*>(m_item);
    if (item->IsNote() && !m_firstNote) {
        // The walk deselects the note after this: its selected heads are kept here.
        const auto& note = item->As<CRawNote>();
        m_firstHadLineStart = note.HasLineStart();
        m_firstHeads = 0;
        // The mask has 64 bits, so heads from index 64 on are neither recorded here nor toggled in
        // InsertItem.
        for (int n = 0; n < note.GetHeadCount() && n < 64; ++n)
            if (CRawNote::IsHeadSelected(note.GetHead(n)))
                m_firstHeads |= uint64_t(1) << n;
    }
    CAddSlurTask::DoItem();
}

void CAddGroupTask::InsertItem()
{
    auto& group = Item().As<CGroup>();
    if (m_noteCount != 1 || !group.IsParentheses()) {
        CAddSlurTask::InsertItem();
        return;
    }
    auto& note = m_firstNote->As<CRawNote>();
    // No sign is inserted: the note keeps the line start it had before the walk marked it.
    note.SetLineStart(m_firstHadLineStart);
    for (int n = 0; n < note.GetHeadCount() && n < 64; ++n) {
        if (!(m_firstHeads & (uint64_t(1) << n)))
            continue;
        THeadRec head = note.GetHead(n);
        // Exclusive or swaps the state head by head: a mixed selection stays mixed, with each
        // selected head reversed.
        head.ties ^= kHeadParenthesised;
        note.SetHead(n, head);
    }
    InvalidateItem(&note, m_firstTrkBar);
}

void CAddGroupTask::Finish()
{
    auto& group = Item().As<CGroup>();
    TBendRec& rec = group.Rec();
    // With lowest 2 and highest 8 the line is 2 + 3 - 2 = 3.
    const auto line = int16_t(m_lowest + (m_highest - m_lowest) / 2 - 2);
    rec.curve.startLine = rec.curve.endLine = line;
    rec.curve.startY = rec.curve.endY = 0;
    rec.curve.startX = -60;
    if (rec.type == kGroupBrace || rec.type == kGroupBracket) {
        rec.curve.endX = 120;
        rec.curve.startX = -180;
        // A spread of 6 steps asks for 12 before the limits apply.
        rec.amount =
            int8_t(std::clamp((m_highest - m_lowest) * 2, CGroup::kMinSize, CGroup::kMaxSize));
    } else {
        rec.curve.endX = 180;
    }
    // SetEnd does nothing without a last note, so the end is put on the sign's own position here.
    if (m_noteCount == 1) {
        group.SetSpanEnd(0, group.CBarItem::Rec().position);
        rec.curve.endX = int16_t(rec.curve.endX + 60);
    }
}
