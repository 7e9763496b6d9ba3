/*
 * Moves a whole selection as one drag. The press saves the track-bars of the selected block,
 * gathers the items to move in m_list and measures how far apart its notes lie. Later moves walk
 * that list, shifting notes and rests directly and handing other items to their own DragBy. The
 * drop marks the unbound items, lets them settle through their own EndDrag, and then repairs
 * times, ties and beams by track-bar. Items are used with their own track-bar made current, so the
 * methods that switch it set the task's context again before they finish.
 */
#include "editing/mouse/DragGroup.h"

#include "editing/ScoreViewHost.h"
#include "editing/Select.h"
#include "editing/TieOrder.h"
#include "foundation/Errors.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/LiveItems.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/Beam.h"
#include "notation/DrawingState.h"
#include "notation/RawNote.h"
#include "notation/TieType.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kBarUnits = 1024; // bar positions to the bar
// How far a note may go: from the start of its bar's note area (a place left of it, in the
// bar's prefix, would be carried past the barline when the bar is widened) to its end.
constexpr int kLowestPosition = 0;
constexpr int kHighestPosition = 1024;
constexpr int16_t kWholeItemPart = -32767;
constexpr int kGroupFeedbackFontSize = 24;
constexpr int kGroupPaperColour = 0;

// Rests count as well as notes, so these are the items that MoveSideways shifts and that can push
// a passing note out of its beam.
bool IsHeadItem(const CBarItem& item)
{
    return item.IsNoteOrRest() || item.IsRawNote();
}

// The kinds a group drag moves of its own accord (beams and ties follow their notes).
bool MovesInGroup(const CBarItem& item)
{
    if (IsHeadItem(item))
        return true;
    if (item.IsGraphic())
        return true;
    switch (item.Header().kind) {
    case 17: // chord symbol
    case 19: // hairpin
    case 20: // dynamic
    case 22: // symbol
    case 24: // lyric
    case 25: // ottava
    case 26: // picture
    case 27: // slur
    case 29: // text
    case 31: // tuplet
    case 33: // bend
    case 34: // barre
    case 35: // pedal
    case 36: // group
    case 37: // expression
    case 38: // harp pedals
    case 40: // chord frame
        return true;
    // A kind refused here can still enter the list: what CollectAttached returns for a listed note
    // is added without this test.
    default:
        return false;
    }
}

// The position of the left edge of a track-bar's bar: the prefix before its note area lies at
// positions below 0.
int PrefixStart(const CTrkBar& trkBar)
{
    const CBar* bar = trkBar.GetBar();
    // Without a positive note width there is no scale to convert by, and the division below would
    // fail, so the prefix is treated as empty.
    if (!bar || bar->Rec().noteWidth <= 0)
        return kLowestPosition;
    // Scales the prefix width to position units: a prefix of 50 before a note area of 200 starts
    // at -(50 * 1024 / 200) = -256. The product is formed in 64 bits so that large widths cannot
    // overflow it.
    return -int(int64_t(bar->Rec().prefixWidth) * kHighestPosition / bar->Rec().noteWidth);
}

bool IsItemSelected(const CBarItem& item)
{
    return (item.Rec().flags & kItemSelected) != 0;
}

// Counts how often the distance can be halved before it falls to 1, plus one, so a fast pointer
// movement allows more pitch steps but far fewer than its full distance: 0 or 1 gives 1, 2 or 3
// gives 2, and 8 gives 4.
int StepLimit(int halfSpaces)
{
    int limit = 1;
    for (int n = std::abs(halfSpaces); n > 1; n >>= 1)
        ++limit;
    return limit;
}

// A selected note or rest at the position in the track-bar.
bool SelectedHeadAt(CTrkBar& trkBar, int16_t position)
{
    // The first undeleted note or rest at the position settles the answer, whatever its voice.
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && IsHeadItem(*item) && item->GetPosition() == position)
            return IsItemSelected(*item);
    return false;
}

// Runs the call with the hit part standing for the whole item, so that an item's own drag moves
// all of it.
template <class TCall> void AsWholeItem(TCall call)
{
    // gHitPart is global and also names the head or handle that was hit, so the old value is put
    // back once the call returns.
    const int16_t part = gHitPart;
    gHitPart = kWholeItemPart;
    call();
    gHitPart = part;
}

} // namespace

// ---- press -------------------------------------------------------------------------------------

void CDragGroup::List(CBarItem* item, CTrkBar* trkBar)
{
    // An item can be reached twice, by its own selection and as an attachment of a selected note.
    // A second entry would make it move twice in one step.
    for (const TItemRef& entry : m_list)
        if (entry.item == item)
            return;
    TItemRef entry;
    entry.item = item;
    entry.trkBar = trkBar;
    m_list.push_back(entry);
}

// Counts positions across barlines from the block's first bar, so that notes in different bars can
// be compared: position 256 in the third bar becomes 2 * 1024 + 256 = 2304. An entry without a
// track-bar is counted as lying in the first bar.
int CDragGroup::GlobalPosition(const TItemRef& entry) const
{
    const int bar = entry.trkBar ? entry.trkBar->GetBarIndex() : m_firstBar;
    return (bar - m_firstBar) * kBarUnits + entry.item->GetPosition();
}

// Finds the two ends between which Ctrl stretches the spacing. Rests are passed over, and a list
// without notes leaves both fields as they were.
void CDragGroup::MeasureNotes()
{
    bool found = false;
    for (const TItemRef& entry : m_list) {
        if (!entry.item->IsNoteOrRawNote())
            continue;
        const int position = GlobalPosition(entry);
        m_firstNote = found ? std::min(m_firstNote, position) : position;
        m_lastNote = found ? std::max(m_lastNote, position) : position;
        found = true;
    }
}

void CDragGroup::SoundHeldNote(bool on)
{
    // The pitches are read at the time of the call, so after a vertical drag the closing call
    // addresses the pitches the heads have by then, not those of the press.
    if (!m_heldNote)
        return;
    for (int n = 0; n < m_heldNote->GetHeadCount(); ++n) {
        const THeadRec head = m_heldNote->GetHead(n);
        if (CRawNote::IsHeadSelected(head))
            PlayPitch(head.pitch, on ? head.velocity : 0, m_heldNote->GetVoice());
    }
}

// The order matters: the held head is selected first, the track-bars are saved before their items
// are listed, and m_listed is set at the very end. A failed save therefore returns with m_listed
// still false, which DragItem and DragItemEnd check before they change the listed items.
void CDragGroup::BeginItemDrag(TDragInfo& drag)
{
    m_list.clear();
    m_listed = false;
    m_hitIndex = -1;
    m_lastStep = drag.step;
    CSelect& selection = m_document->GetSelect();
    const TSelectRange& range = selection.GetRange();
    CBarItem* hit = GetBarItem();
    if (hit && hit->IsNoteOrRawNote() && m_trkBar) {
        m_heldNote = &hit->As<CRawNote>();
        // The hit part need not be a head index, so it is forced into range: on a chord of three
        // heads a part of 5 becomes 2 and a negative one becomes 0.
        m_heldHead = std::clamp<int>(gHitPart, 0, m_heldNote->GetHeadCount() - 1);
        THeadRec head = m_heldNote->GetHead(m_heldHead);
        m_heldWasSelected = CRawNote::IsHeadSelected(head);
        // A head that was not selected is selected for the length of the drag, because StepHeads
        // and SoundHeldNote pass over unselected heads. DragItemEnd takes the flag away again.
        if (!m_heldWasSelected) {
            head.shape |= kHeadSelected;
            m_heldNote->SetHead(m_heldHead, head);
        }
        SoundHeldNote(true);
    }
    // The range is cut to the tracks and bars that exist. If nothing remains, the first index ends
    // up above the last, the loops do not run, and the held item is the one thing left to list.
    const int16_t firstTrack = std::max<int16_t>(range.firstTrack, 0);
    const int16_t lastTrack =
        std::min<int16_t>(range.lastTrack, int16_t(m_score->GetTrackCount() - 1));
    m_firstBar = std::max<int16_t>(range.firstBar, 0);
    const int16_t lastBar = std::min<int16_t>(range.lastBar, int16_t(m_score->GetBarCount() - 1));
    if (m_trkBar && hit) {
        // The block is widened to the left as far as the held item's bar, since a bar before
        // m_firstBar would get negative global positions. The held track-bar is saved separately
        // because it may lie outside the selected range.
        m_firstBar = std::min<int16_t>(m_firstBar, m_barIndex);
        if (!SaveTrackBar(m_trackIndex, m_barIndex))
            return;
    }
    for (int16_t t = firstTrack; t <= lastTrack; ++t) {
        for (int16_t b = m_firstBar; b <= lastBar; ++b) {
            if (!SaveTrackBar(t, b)) {
                // One track-bar that cannot be saved gives up the whole drag: the list is emptied
                // so that nothing can move without an undo state.
                m_list.clear();
                return;
            }
            CTrkBar* trkBar = m_score->GetTrkBar(t, b);
            if (!trkBar)
                continue;
            trkBar->MakeCurrent();
            for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd();
                 item = item->GetNext()) {
                if (item->IsDeleted() || !MovesInGroup(*item))
                    continue;
                // The held item comes along even when its selected flag is not set.
                if (!IsItemSelected(*item) && item != hit)
                    continue;
                List(item, trkBar);
                if (item->IsNoteOrRawNote()) {
                    TItemRefList attached;
                    // What hangs on a note is listed with it even if it is not selected itself. An
                    // attachment may lie in another track-bar, and then that one is recorded,
                    // because later steps make the entry's track-bar current before they use the
                    // item.
                    item->As<CRawHead>().CollectAttached(attached, kAllHeads);
                    for (int i = 0; i < attached.GetCount(); ++i)
                        List(attached[i].item, attached[i].trkBar ? attached[i].trkBar : trkBar);
                }
            }
        }
    }
    // The held item, when the block does not hold it.
    if (hit && m_trkBar && MovesInGroup(*hit))
        List(hit, m_trkBar);
    // The index stays -1 if the held item was not listed, and a stretch is then anchored at the
    // first note.
    for (std::size_t i = 0; i < m_list.size(); ++i)
        if (m_list[i].item == hit)
            m_hitIndex = int(i);
    MeasureNotes();
    for (const TItemRef& entry : m_list) {
        entry.trkBar->MakeCurrent();
        entry.item->Invalidate();
    }
    if (m_trkBar)
        m_trkBar->MakeCurrent();
    m_listed = true;
}

// ---- moves -------------------------------------------------------------------------------------

void CDragGroup::StepHeads(TDragInfo& drag, CRawNote& note, int stepChange)
{
    if (stepChange == 0 || drag.pixelDeltaY == 0)
        return;
    // Screen y grows downwards, so a negative pixel change means up and has to meet a positive
    // step change. If the two disagree, the heads stay where they are.
    const bool up = drag.pixelDeltaY < 0;
    if ((stepChange > 0) != up)
        return;
    const CStaff* staff = gScoreContext.staff;
    // The limit grows with the pointer's jump: 8 half spaces allow up to 4 calls of StepHead for a
    // head in this move. Without a staff a single one is allowed.
    const int limit = StepLimit(staff ? staff->HalfSpaces(std::abs(drag.pixelDeltaY)) : 1);
    const bool sounds = &note == m_heldNote;
    // LinksOf makes track-bars current while it searches, so the one current on entry is
    // remembered and set again at the end.
    CTrkBar* const store = gScoreContext.trkBar;
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        if (!CRawNote::IsHeadSelected(note.GetHead(n)))
            continue;
        const int before = note.GetHead(n).line;
        const std::vector<TLineLink> links =
            store ? LinksOf(*store, note, n) : std::vector<TLineLink>{};
        const int target = before + stepChange;
        for (int i = 0; i < limit; ++i) {
            const THeadRec head = note.GetHead(n);
            // Testing for at or beyond the target, rather than for equality, also ends the loop
            // when a step carries the head past it.
            if (up ? head.line >= target : head.line <= target)
                break;
            if (head.pitch == (up ? 127 : 0))
                break;
            if (!StepHead(drag, note, n, sounds) || note.GetHead(n).pitch == head.pitch)
                break;
        }
        // The ties and glissandi on the head stay anchored on its line.
        const int16_t line = note.GetHead(n).line;
        // The links were collected while the head still stood on its old line. Their ends are
        // rewritten once, after the last step, and not at all when the head did not change line.
        if (line != before)
            for (const TLineLink& link : links) {
                TTieTypeRec& curve = link.item->As<CTieType>().Rec();
                (link.start ? curve.startLine : curve.endLine) = line;
            }
    }
    if (store)
        store->MakeCurrent();
    note.SetStemDirection(3, true);
}

// The bits in the head's ties say which of the finders in kHeadLinks to call. A finder reports the
// track-bar of its item through gFoundTrkBar, and null there is read as the note's own track-bar.
// The global is therefore cleared before each call, and the caller's value is put back at the end.
std::vector<CDragGroup::TLineLink> CDragGroup::LinksOf(CTrkBar& store, CRawNote& note, int n)
{
    std::vector<TLineLink> links;
    const uint8_t ties = note.GetHead(n).ties;
    CTrkBar* const savedFound = gFoundTrkBar;
    auto take = [&](CBarItem* item, bool start) {
        if (!item)
            return;
        // A tie or glissando from the bar before the block is kept for undo there.
        CTrkBar* holder = gFoundTrkBar ? gFoundTrkBar : &store;
        if (holder != &store)
            SaveTrackBar(int16_t(holder->GetTrackIndex()), int16_t(holder->GetBarIndex()));
        links.push_back(TLineLink{item, start});
    };
    store.MakeCurrent();
    for (const THeadLink& link : kHeadLinks) {
        gFoundTrkBar = nullptr;
        if (ties & link.bit)
            take((store.*link.find)(note, n), link.start);
    }
    gFoundTrkBar = savedFound;
    store.MakeCurrent();
    return links;
}

bool CDragGroup::IsListed(const CBarItem* item) const
{
    return std::any_of(m_list.begin(), m_list.end(),
                       [item](const TItemRef& entry) { return entry.item == item; });
}

// Must run before the item is moved, because it compares the head's present position with the new
// one. Grace notes, unbeamed heads and heads that stay in place are left alone.
void CDragGroup::LeaveBeamWhenPassing(const TItemRef& entry, int position)
{
    auto& head = entry.item->As<CRawHead>();
    CTrkBar& store = *entry.trkBar;
    const int old = head.GetPosition();
    if (!head.IsBeamed() || head.IsGrace() || position == old)
        return;
    gFoundTrkBar = nullptr;
    CBeam* beam = store.FindBeamOf(head);
    // The beam may be held by another track-bar than the note, so Covers is given both.
    CTrkBar* beamStore = gFoundTrkBar ? gFoundTrkBar : &store;
    store.MakeCurrent();
    if (!beam)
        return;
    const int low = std::min(old, position);
    const int high = std::max(old, position);
    bool passes = false;
    for (CBarItem* other = store.GetItems(); other && !other->IsEnd() && !passes;
         other = other->GetNext()) {
        // Listed items do not count as passed, since they move in the same drag. Grace notes and
        // other voices do not count either.
        if (other == entry.item || other->IsDeleted() || !IsHeadItem(*other) ||
            other->GetVoice() != head.GetVoice() || other->As<CRawHead>().IsGrace() ||
            IsListed(other))
            continue;
        // Passed, or met: a note standing at the new place would be under the beam too.
        const int at = other->GetPosition();
        // The old place is left out and the new one included. Moving from 256 to 512 counts a note
        // at 512 but not one at 256, and moving from 512 to 256 counts one at 256 but not one at
        // 512.
        const bool between = position > old ? at > low && at <= high : at >= low && at < high;
        // A note already under the same beam may be passed freely, as the beam reaches over it
        // anyway.
        passes = between && !beam->Covers(*other, *beamStore, &store);
    }
    if (!passes)
        return;
    head.SetBeamed(false);
    head.Rec().rhythm &= uint8_t(~kRhythmBeamCarry);
    beam->Rec().item.workFlags |= kWorkRelayout;
}

// Walks the list from the side the notes move towards: from its end when they go right, from its
// start when they go left. A note that reaches its limit is held there and ends the walk, so the
// entries not yet visited keep their places and do not pile up against the barline.
void CDragGroup::MoveSideways(TDragInfo& drag, bool stretch)
{
    const int delta = drag.positionDelta;
    if (delta == 0)
        return;
    // With Ctrl the spacing stretches from the first note, or from the last when that is held.
    const bool fromLast =
        m_hitIndex >= 0 && m_list[std::size_t(m_hitIndex)].item->IsNoteOrRawNote() &&
        GlobalPosition(m_list[std::size_t(m_hitIndex)]) == m_lastNote && m_lastNote != m_firstNote;
    const int span = m_lastNote - m_firstNote;
    const int anchor = fromLast ? m_lastNote : m_firstNote;
    bool blocked = false;
    const bool rightwards = delta > 0;
    const int count = int(m_list.size());
    for (int k = 0; k < count && !blocked; ++k) {
        const TItemRef& entry = m_list[std::size_t(rightwards ? count - 1 - k : k)];
        CBarItem& item = *entry.item;
        if (!IsHeadItem(item))
            continue;
        entry.trkBar->MakeCurrent();
        // The start of the entry's bar in global positions. Subtracting it turns the stretched
        // result back into a position within the bar.
        const int barOffset = GlobalPosition(entry) - item.GetPosition();
        int position = item.GetPosition() + delta;
        if (stretch && span > 0) {
            // Scales the distance from the anchor by (span + delta) / span. With the first note at
            // 0, the last at 512 and a delta of 64, a note at 256 goes to 256 * 576 / 512 = 288
            // and the last one to 576. The product is formed in 64 bits.
            const int64_t from = GlobalPosition(entry) - anchor;
            position = int(anchor + from * (span + delta) / span) - barOffset;
        }
        // A grace note may also stand in the bar's prefix, before the first note; no note goes
        // past the bar's end.
        const bool grace = item.As<CRawHead>().IsGrace();
        // For an ordinary note the test is one unit tighter than the clamp below: 0 and 1024 can
        // be reached, but arriving there already counts as blocked. A note worked out at 1030 is
        // set to 1024 and stops the walk.
        const int lowest = grace ? PrefixStart(*entry.trkBar) : kLowestPosition + 1;
        const int highest = grace ? kHighestPosition : kHighestPosition - 1;
        if (position < lowest || position > highest)
            blocked = true;
        position = std::clamp(position, grace ? lowest : kLowestPosition, kHighestPosition);
        LeaveBeamWhenPassing(entry, position);
        item.MoveToPosition(int16_t(position));
    }
    // The ends are measured again because the next stretch scales from the places the notes have
    // now, not from those of the press.
    MeasureNotes();
}

void CDragGroup::DragItem(TDragInfo& drag)
{
    // An unset m_listed here means that the press gave up on saving a track-bar, so nothing may be
    // changed.
    if (!m_listed)
        RaiseMemoryError();
    // Notes and rests need the change since the previous move, not the pointer's step itself:
    // going from step 3 to step 5 gives 2.
    const int stepChange = drag.step - m_lastStep;
    m_lastStep = drag.step;
    // A stretch needs two different note positions. With one note, or one chord, Ctrl moves it
    // like a plain drag.
    const bool stretch = gCtrlDown && m_lastNote - m_firstNote >= 1;
    if (drag.horizontal)
        MoveSideways(drag, stretch);
    const int count = int(m_list.size());
    const bool rightwards = drag.horizontal && drag.positionDelta > 0;
    for (int k = 0; k < count; ++k) {
        const TItemRef& entry = m_list[std::size_t(rightwards ? count - 1 - k : k)];
        CBarItem& item = *entry.item;
        entry.trkBar->MakeCurrent();
        // In a horizontal drag MoveSideways has already placed the notes and rests, so this loop
        // passes over them and leaves the other items to follow.
        if (item.IsNoteOrRawNote()) {
            if (!drag.horizontal)
                StepHeads(drag, item.As<CRawNote>(), stepChange);
            continue;
        }
        if (item.IsRest()) {
            if (!drag.horizontal && stepChange != 0)
                item.Nudge(0, stepChange);
            continue;
        }
        if (item.IsBeam() || item.IsTieType()) {
            // A beam or tie between selected notes follows them.
            const bool startHeld = SelectedHeadAt(*entry.trkBar, item.GetPosition());
            // SelectedHeadAt searches a single track-bar, so the far end of an item that reaches
            // into another bar is taken as held without looking.
            const bool endHeld =
                item.GetBarSpan() != 0 || SelectedHeadAt(*entry.trkBar, item.GetEndPosition());
            if (startHeld && endHeld)
                continue;
        }
        if (item.IsLyric() && SelectedHeadAt(*entry.trkBar, item.GetPosition()))
            continue;
        AsWholeItem([&] { item.DragBy(&drag); });
    }
    if (m_trkBar)
        m_trkBar->MakeCurrent();
}

void CDragGroup::Finish()
{
    SoundHeldNote(false);
}

void CDragGroup::DrawFeedback(TDragInfo&)
{
    BeginDrawingFeedback();
    CArtist* artist = gCurrentArtist;
    if (artist) {
        artist->PushColor();
        artist->SetMusicFont(kGroupFeedbackFontSize);
        // Once the old image is erased the items are drawn by inverting the screen, so drawing
        // them again at the same place removes them. Before that, they are painted white to take
        // the original image away.
        if (gFeedbackErased) {
            artist->SetDrawMode(R2_NOT);
        } else {
            artist->SetTextColorIndex(kGroupPaperColour);
            artist->SetDrawMode(R2_WHITE);
        }
    }
    for (const TItemRef& entry : m_list) {
        entry.trkBar->MakeCurrent();
        entry.item->SetStaffContext();
        entry.item->Draw();
    }
    if (artist) {
        artist->SetDrawMode(R2_COPYPEN);
        artist->SetBackgroundMode(TRANSPARENT);
        artist->PopColor();
    }
    EndDrawingFeedback();
    // The loop leaves the last entry's track-bar current, so the task's own context is set again.
    MakeContextCurrent();
}

// ---- drop --------------------------------------------------------------------------------------

void CDragGroup::DragItemEnd(TDragInfo& drag)
{
    CSelect& selection = m_document->GetSelect();
    // Takes back the selection lent at the press, even when nothing moved. After a real movement
    // the head is then selected through the selection object, which sees more than the head's own
    // flag.
    if (m_heldNote && !m_heldWasSelected) {
        THeadRec head = m_heldNote->GetHead(m_heldHead);
        head.shape &= uint8_t(~kHeadSelected);
        m_heldNote->SetHead(m_heldHead, head);
        if (drag.moved && m_trkBar)
            selection.Add(m_heldNote, int16_t(m_heldHead), m_trkBar);
    }
    if (!drag.moved || !m_listed)
        return;
    // The pending mark is the "new" flag, which means nothing between two changes: it is cleared
    // first in every track-bar the list touches.
    std::vector<CTrkBar*> trkBars;
    for (const TItemRef& entry : m_list)
        trkBars.push_back(entry.trkBar);
    // Many entries share a track-bar. Sorting by address brings equal pointers together so that
    // unique leaves one of each; the resulting order says nothing about bars or tracks.
    std::sort(trkBars.begin(), trkBars.end());
    trkBars.erase(std::unique(trkBars.begin(), trkBars.end()), trkBars.end());
    for (CTrkBar* trkBar : trkBars)
        for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
            item->Rec().flags &= uint8_t(~kItemNew);
    for (const TItemRef& entry : m_list) {
        CBarItem& item = *entry.item;
        entry.trkBar->MakeCurrent();
        if (item.IsBeam()) {
            item.Rec().workFlags |= kWorkRelayout;
        } else if (item.IsNoteOrRawNote()) {
            auto& note = item.As<CRawNote>();
            if (note.IsBeamed())
                if (CBeam* beam = entry.trkBar->FindBeamOf(note))
                    beam->Rec().item.workFlags |= kWorkRelayout;
            // Pitches change in a vertical drag only, so accidentals and the layout of the heads
            // are renewed here just for that case.
            if (!drag.horizontal) {
                entry.trkBar->SetAccidentals();
                note.LayoutHeads();
            }
        }
        item.Invalidate();
        // The items not bound to notes settle by their own drop, below.
        if (!item.IsNoteBound())
            item.Rec().flags |= kItemNew;
    }
    // A drop may move an item into another track-bar, which moves records: each track-bar is
    // searched again from its start after every drop.
    for (CTrkBar* trkBar : trkBars) {
        for (bool again = true; again;) {
            again = false;
            for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd();
                 item = item->GetNext()) {
                if (item->IsDeleted() || (item->Rec().flags & kItemNew) == 0 ||
                    item->IsNoteBound() || !MovesInGroup(*item))
                    continue;
                // Cleared before the drop: if the mark stayed set, the restarted search would find
                // the same item again and never end.
                item->Rec().flags &= uint8_t(~kItemNew);
                trkBar->MakeCurrent();
                gFoundTrkBar = trkBar;
                AsWholeItem([&] { item->EndDrag(&drag); });
                again = true;
                break;
            }
        }
    }
    // Runs after all the drops, when the items have their final places. Within a track-bar the
    // beams come last, so that they are rebuilt on the corrected times and ties.
    for (CTrkBar* trkBar : trkBars) {
        trkBar->MakeCurrent();
        // Notes moved sideways past others of their voice take the times of their new places,
        // as a single note's drop gives it.
        if (drag.horizontal) {
            trkBar->Retime();
            DropTiesOutOfOrder(*this, *m_score, *trkBar);
        } else {
            DropTiesJoiningTwoPitches(*this, *m_score, *trkBar);
        }
        trkBar->RebeamMarked(0);
    }
    if (m_trkBar)
        m_trkBar->MakeCurrent();
    // The drops may have moved records, so the item pointers in the list can no longer be relied
    // on.
    m_list.clear();
}
