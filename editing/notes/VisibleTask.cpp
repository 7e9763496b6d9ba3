/*
 * Hides or shows the selected items, with the command reduced at creation to a value of 0 or 1
 * that DoItem turns into flag bits on the item and, for notes, on each selected head.
 */
#include "editing/notes/VisibleTask.h"

#include "model/ItemRecord.h"
#include "notation/RawNote.h"
#include "resources/CommandIds.h"

CVisibleTask* CVisibleTask::Create(CZinDoc& document, int command)
{
    if (command != kCmdMakeInvisible && command != kCmdMakeVisible)
        return nullptr;
    auto* task = new CVisibleTask;
    task->Init(&document, command, command == kCmdMakeVisible ? 1 : 0);
    return task;
}

void CVisibleTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    const bool hidden = m_value == 0;
    auto setHidden = [&](bool on) {
        item.Rec().flags =
            uint8_t(on ? item.Rec().flags | kItemInvisible : item.Rec().flags & ~kItemInvisible);
    };
    if (item.IsNote()) {
        auto& note = item.As<CRawNote>();
        bool all = true;
        // Unselected heads count too: hiding two heads of three leaves the note itself visible,
        // while showing one head of a hidden note makes the note visible again.
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            THeadRec head = note.GetHead(h);
            if (CRawNote::IsHeadSelected(head)) {
                head.shape = uint8_t(hidden ? head.shape | kHeadHidden : head.shape & ~kHeadHidden);
                note.SetHead(h, head);
            }
            all = all && CRawNote::IsHeadHidden(head);
        }
        setHidden(all);
        note.LayoutHeads();
    } else if (item.IsRest() || item.IsBeam() || item.IsTie() || item.IsExpression() ||
               item.IsTempo()) {
        setHidden(hidden);
    } else {
        // Other kinds leave before SetChanged, so they do not count as a change.
        return;
    }
    SetChanged(true);
}
