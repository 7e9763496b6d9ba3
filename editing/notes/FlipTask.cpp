/*
 * Turns stems and flips curves in two phases. DoItem flips selected items other than notes at
 * once, but only marks notes with kItemNew and prepares the slurs attached to them. EndVoice then
 * walks the bar, turns each marked note, mirrors its beam's ends, gathers tuplets to flip
 * afterwards, and finally rebeams and redraws. The mark lives only between the two phases, and the
 * changed flag tells EndVoice whether there is work.
 */
#include "editing/notes/FlipTask.h"

#include "model/ItemRecord.h"
#include "model/ItemRefList.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/Note.h"

#include <vector>

namespace {

constexpr int kFlipTupletFlagsAt = 32;      // a tuplet's byte 32
constexpr uint8_t kFlipTupletByHand = 0x10; // bit 4: placed with Ctrl, stays where it is

// Deleted items can still carry the selected flag, so both bits are tested.
bool FlipIsLiveSelected(const CBarItem& item)
{
    return !item.IsDeleted() && (item.Rec().flags & kItemSelected) != 0;
}

} // namespace

CFlipTask* CFlipTask::Create(CZinDoc& document, int command)
{
    if (command != kFlip && command != kStemUp && command != kStemDown)
        return nullptr;
    auto* task = new CFlipTask;
    task->Init(&document, command, command);
    task->SetDeselectItems(0);
    return task;
}

void CFlipTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (item.IsNote()) {
        SetChanged(true);
        // Borrowed as a "turn me" mark for EndVoice, which clears it again.
        item.Rec().flags |= kItemNew;
        TItemRefList attached;
        attached.Init();
        item.As<CRawHead>().CollectAttached(attached, kAllHeads);
        for (int n = 0; n < attached.GetCount(); ++n) {
            CBarItem* linked = attached[n].item;
            if (linked && linked->IsSlur()) {
                // A slur ending here may be held by an earlier bar: that bar changes too, and
                // the slur is placed from it (from this bar, its end would lie bars past the
                // score's last one and be cut back to its own bar).
                CTrkBar* holder = attached[n].trkBar ? attached[n].trkBar : m_trkBar;
                if (holder != m_trkBar)
                    SaveTrackBar(int16_t(holder->GetTrackIndex()), int16_t(holder->GetBarIndex()));
                // The holder's bar is made current for the slur's redraw, and this bar is restored
                // before the next linked item is handled.
                holder->MakeCurrent();
                linked->Invalidate();
                linked->Rec().workFlags |= kWorkRelayout;
                m_trkBar->MakeCurrent();
            }
        }
        return;
    }
    // Stem Up and Stem Down act on notes alone; other selected items change only for the plain
    // flip.
    if (m_value != kFlip)
        return;
    item.Invalidate();
    if (item.IsTieType()) {
        const CRawHead* start = m_trkBar->FindTieStartNote(item);
        if (start && FlipIsLiveSelected(*start))
            return;
    }
    item.Rec().flags &= uint8_t(~kItemNew);
    item.Flip(0);
    item.Invalidate();
}

void CFlipTask::EndVoice()
{
    if (!IsChanged())
        return;
    std::vector<CBarItem*> tuplets;
    // The mark is cleared on each item before the tests below, so notes that are skipped do not
    // keep it. Deleted or unselected notes are passed over.
    for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        const bool marked = (item->Rec().flags & kItemNew) != 0;
        item->Rec().flags &= uint8_t(~kItemNew);
        if (!marked || !item->IsNote() || !FlipIsLiveSelected(*item))
            continue;
        auto& note = item->As<CNote>();
        // Stem Up and Stem Down give a fixed direction, while Flip gives the opposite of each
        // note's present one, so a mixed selection stays mixed.
        const bool up = m_value == kStemUp ? true : m_value == kStemDown ? false : !note.IsStemUp();
        if (up != note.IsStemUp()) {
            note.SetStemUp(up);
            if (note.IsInTuplet() && int(tuplets.size()) < kMaxTuplets) {
                CBarItem* tuplet = m_trkBar->FindTupletAt(note, false);
                // Only the note at the tuplet's own position takes the tuplet along; turning a
                // later member leaves it alone. The deleted flag set here is temporary and is
                // lifted in the loop after this walk.
                if (tuplet && tuplet->Rec().position == note.Rec().head.item.position) {
                    tuplets.push_back(tuplet);
                    tuplet->Rec().flags |= kItemDeleted;
                    tuplet->Invalidate();
                }
            }
        }
        note.LayoutHeads();
        note.SetTieDirections();
        if (note.IsBeamed()) {
            if (CBeam* beam = m_trkBar->FindBeamOf(note)) {
                KeepBeamBars(*beam, *gFoundTrkBar);
                // Invalidated before and after the change, so that both the old and the new place
                // are redrawn.
                beam->Invalidate();
                TBeamRec& rec = beam->Rec();
                const int line = note.GetLine();
                if (note.Rec().head.item.position == rec.primary.startPos)
                    rec.startLine = int8_t(2 * line - rec.startLine);
                if (note.Rec().head.item.position == rec.primary.endPos)
                    rec.endLine = int8_t(2 * line - rec.endLine);
                rec.beamFlags &= uint8_t(~kBeamRecompute);
                rec.item.workFlags |= kWorkRelayout;
                beam->Invalidate();
            }
        }
        note.Invalidate();
    }
    // Runs in the reverse order of collection. Each tuplet is made live again before it is
    // flipped, and one placed by hand is still marked for relayout.
    for (auto it = tuplets.rbegin(); it != tuplets.rend(); ++it) {
        CBarItem& tuplet = **it;
        tuplet.Rec().flags &= uint8_t(~kItemDeleted);
        // The length is checked first because byte 32 exists only in a record longer than 32
        // bytes.
        const bool byHand = tuplet.Header().length > kFlipTupletFlagsAt &&
                            (tuplet.Bytes()[kFlipTupletFlagsAt] & kFlipTupletByHand) != 0;
        if (!byHand)
            tuplet.Flip(0);
        tuplet.Rec().workFlags |= kWorkRelayout;
    }
    m_trkBar->RebeamMarked(1);
    m_trkBar->MakeCurrent();
    // A second walk, made after rebeaming, so attached items are redrawn against the final stems
    // and beams.
    for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (item->IsNote() && FlipIsLiveSelected(*item))
            item->InvalidateAttached();
    SetChanged(false);
}
