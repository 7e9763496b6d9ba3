// The items attached to a chord, gathered for the drags that move the chord with what hangs on
// it. The searches step into neighbouring bars of the track (the found track-bar); the current
// track-bar and bar are put back when the collection ends.
#include "notation/RawHead.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/TrkBar.h"
#include "model/TrkBarItems.h"
#include "notation/Beam.h"
#include "notation/ItemRefList.h"
#include "notation/RawNote.h"

// Fills the list with beams, slurs and lines, tuplets, the ties and glissandos of the chosen
// heads, and dynamics and lyrics at the same position. Items found for a head carry its index, the
// others 0. The call can also change the chord, as tie bits without an item may be cleared.
void CRawHead::CollectAttached(TItemRefList& list, int head)
{
    CTrkBar* store = gScoreContext.trkBar;
    if (!store || !IsNoteOrRawNote())
        return;
    CScoreContextSaver saver;
    // Kept here and put back at the end, because the searches report the track-bar of their find
    // through this global.
    CTrkBar* const savedFound = gFoundTrkBar;
    auto& chord = As<CRawNote>();

    if (IsBeamed()) {
        if (CBeam* beam = store->FindBeamOf(*this)) {
            CTrkBar* beamStore = gFoundTrkBar;
            list.Add(0, beam, beamStore);
            if (beam->IsTremolo()) {
                // The normal beam through the same chord lies under the tremolo beam.
                beam->Rec().item.flags |= kItemDeleted;
                if (CBeam* other = store->FindBeamOf(*this))
                    list.Add(0, other, gFoundTrkBar);
                // The deleted flag was set just for the second search and has to come off again,
                // or the tremolo beam would stay deleted.
                beam->Rec().item.flags &= static_cast<uint8_t>(~kItemDeleted);
            }
        }
    }
    if (HasSlurEnd() || HasLineEnd())
        list.CollectLinked(*store, *this, -1, true);
    if (HasSlurStart() || HasLineStart())
        list.CollectLinked(*store, *this, -1, false);
    const int voice = GetVoice();
    const int position = GetPosition();
    if (IsInTuplet()) {
        for (CBarItem* item = store->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->IsDeleted() || !item->IsTuplet() || item->GetVoice() != voice)
                continue;
            // A tuplet that runs into a later bar counts whatever its end position, which belongs
            // to that other bar. Within one bar, an item at 480 lies under a tuplet from 240 to
            // 960 but not under one from 0 to 240.
            if (item->GetPosition() <= position &&
                (item->GetEndPosition() >= position || item->GetBarSpan() > 0))
                list.Add(0, item, store);
        }
    }
    const int first = head == kAllHeads ? 0 : head;
    const int last = head == kAllHeads ? chord.GetHeadCount() - 1 : head;
    for (int n = first; n <= last && n < chord.GetHeadCount(); ++n) {
        THeadRec rec = chord.GetHead(n);
        const bool selected = CRawNote::IsHeadSelected(rec);
        // Looks up the item behind one tie or glissando bit. If there is none, the bit is dropped
        // from the copied head record, except on a selected head; SetHead below writes the copy
        // back.
        auto follow = [&](uint8_t bit, CBarItem* (CTrkBar::*find)(const CRawNote&, int)) {
            if ((rec.ties & bit) == 0)
                return;
            if (CBarItem* item = (store->*find)(chord, n))
                list.Add(static_cast<int16_t>(n), item, gFoundTrkBar);
            else if (!selected)
                rec.ties &= static_cast<uint8_t>(~bit);
        };
        follow(kHeadTieEnd, &CTrkBar::FindTieTo);
        follow(kHeadTieStart, &CTrkBar::FindTieFrom);
        follow(kHeadGlissEnd, &CTrkBar::FindGlissandoTo);
        follow(kHeadGlissStart, &CTrkBar::FindGlissandoFrom);
        chord.SetHead(n, rec);
    }
    for (CBarItem* item = store->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || item->GetVoice() != voice || item->GetPosition() != position)
            continue;
        if (item->IsDynamic() || item->IsLyric())
            list.Add(0, item, store);
    }
    gFoundTrkBar = savedFound;
}
