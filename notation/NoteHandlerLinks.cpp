// The items that hang on a chord, found through the track-bar's link searches: its beams, the
// slurs and lines that start or end at it, the tuplets over it, the ties and glissandi of its
// heads, and the dynamics and lyrics at its position.
#include "notation/NoteHandler.h"

#include "model/ItemRefList.h"
#include "model/LiveItems.h"
#include "model/ScoreContextSaver.h"
#include "model/TrkBar.h"
#include "notation/Beam.h"
#include "notation/RawNote.h"
#include "notation/Tuplet.h"

namespace {

// Lists the head's tie or glissando found by the search; a head bit without its item is
// cleared unless the head is selected.
template <class TFind>
void CollectHeadLink(CRawNote& note, int n, uint8_t bit, TItemRefList& list, TFind find)
{
    THeadRec head = note.GetHead(n);
    if ((head.ties & bit) == 0)
        return;
    if (CBarItem* item = find()) {
        list.Add(static_cast<int16_t>(n), item, gFoundTrkBar);
        return;
    }
    if (!CRawNote::IsHeadSelected(head)) {
        head.ties = static_cast<uint8_t>(head.ties & ~bit);
        note.SetHead(n, head);
    }
}

} // namespace

void CNoteHandler::CollectAttached(CRawHead& head, TItemRefList& list, int headIndex) const
{
    CTrkBar* store = gScoreContext.trkBar;
    if (!store)
        return;
    CScoreContextSaver saver;
    CTrkBar* const savedFound = gFoundTrkBar;
    auto& note = head.As<CRawNote>();
    const int voice = note.GetVoice();
    const int16_t position = note.Rec().head.item.position;

    if (note.IsBeamed()) {
        if (CBeam* beam = store->FindBeamOf(note)) {
            list.Add(0, beam, gFoundTrkBar);
            if (beam->IsTremolo()) {
                // The note's ordinary beam lies under the tremolo strokes.
                beam->Rec().item.flags |= kItemDeleted;
                if (CBeam* other = store->FindBeamOf(note))
                    list.Add(0, other, gFoundTrkBar);
                beam->Rec().item.flags &= static_cast<uint8_t>(~kItemDeleted);
            }
        }
    }

    if (note.HasSlurEnd() || note.HasLineEnd())
        list.CollectLinked(*store, note, -1, true);
    if (note.HasSlurStart() || note.HasLineStart())
        list.CollectLinked(*store, note, -1, false);

    if (note.IsInTuplet()) {
        CLiveItems items(*store);
        while (CBarItem* item = items.Next()) {
            if (!item->IsTuplet() || item->GetVoice() != voice)
                continue;
            const TTieTypeRec& tuplet = item->As<CTuplet>().Rec().curve;
            if (item->Rec().position <= position &&
                (tuplet.endPosition >= position || tuplet.endBarOffset > 0))
                list.Add(0, item, store);
        }
    }

    const int heads = note.GetHeadCount();
    for (int n = 0; n < heads; ++n) {
        if (headIndex != kAllHeads && n != headIndex)
            continue;
        CollectHeadLink(note, n, kHeadTieEnd, list, [&] { return store->FindTieTo(note, n); });
        CollectHeadLink(note, n, kHeadTieStart, list, [&] { return store->FindTieFrom(note, n); });
        CollectHeadLink(note, n, kHeadGlissEnd, list,
                        [&] { return store->FindGlissandoTo(note, n); });
        CollectHeadLink(note, n, kHeadGlissStart, list,
                        [&] { return store->FindGlissandoFrom(note, n); });
    }

    CLiveItems items(*store);
    while (CBarItem* item = items.Next())
        if ((item->IsDynamic() || item->IsLyric()) && item->GetVoice() == voice &&
            item->Rec().position == position)
            list.Add(0, item, store);

    gFoundTrkBar = savedFound;
}
