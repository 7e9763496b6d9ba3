/*
 * Drags one note by its head. The press copies the note's record and marks the live one deleted;
 * the moves change the live record, which the feedback draws by lifting that mark for a moment.
 * The drop reads the result, puts the copy back and applies the move anew. Sideways, a time is
 * derived from the new position; up and down, the hit head's pitch and line change. Attached items
 * are settled first, then the note and its beam, and retiming comes after them because it sorts
 * the records and leaves the note pointer unreliable.
 */
#include "editing/mouse/DragNote.h"

#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/EntrySwitches.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/RawNote.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxSlurReach = 16; // bars searched back for slurs spanning over the note
constexpr uint8_t kKindSlur = 27;
// These flags belong to the whole record, and kTieBits is their counterpart in each head. A copied
// note drops both sets, because the items they refer to stay with the original.
constexpr uint8_t kLinkBits = kLinkSlurEnd | kLinkSlurStart | kLinkLineEnd | kLinkLineStart;
constexpr uint8_t kTieBits = kHeadTieEnd | kHeadTieStart | kHeadGlissEnd | kHeadGlissStart;

// The live notes and rests of the voice in run order (grace notes left out).
template <class TVisit> void ForEachVoiceItem(CTrkBar& trkBar, int voice, TVisit visit)
{
    // The walk ends at a null or an end item, and a visitor that returns false stops it early.
    // Deleted records can still be in the list, so they are skipped here.
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNoteOrRest() && item->GetVoice() == voice &&
            !item->As<CRawHead>().IsGrace())
            if (!visit(*item))
                return;
}

// Counts how often the distance can be halved before it reaches 1, plus one, so a fast move gets
// more steps but far fewer than its length. For 8 the halvings give 4, 2, 1 and the result is 4;
// for 0 or 1 it is 1. The sign does not matter.
int Log2Steps(int halfSpaces)
{
    int limit = 1;
    for (int n = std::abs(halfSpaces); n > 1; n >>= 1)
        ++limit;
    return limit;
}

} // namespace

// ---- press -------------------------------------------------------------------------------------

void CDragNote::CollectAttached(int head)
{
    // The list is made once and emptied on each call, because both the press and the drop fill it.
    // Emptying comes before the early return, so a call without a note leaves no old entries
    // behind.
    if (!m_attached)
        m_attached = std::make_unique<TItemRefList>();
    m_attached->Init();
    if (!m_note || !m_trkBar)
        return;
    m_trkBar->MakeCurrent();
    m_note->CollectAttached(*m_attached, head);
    // Head 0 alone decides whether the note counts as hidden, whichever head was hit.
    const bool hidden = CRawNote::IsHeadHidden(m_note->GetHead(0));
    if ((m_note->Rec().head.item.flags & kItemSelected) != 0 || hidden || m_ctrl)
        return;
    // The slurs of the track that span over the note: in its bar those starting before it and
    // ending at or after it, then back through the earlier bars to the first that has one.
    const int position = m_note->GetPosition();
    for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsSlur() && item->GetPosition() < position &&
            (item->GetBarSpan() > 0 || item->GetEndPosition() >= position))
            m_attached->Add(0, item, m_trkBar);
    for (int back = 1; back <= kMaxSlurReach && m_barIndex - back >= 0; ++back) {
        CTrkBar* earlier = m_score->GetTrkBar(m_trackIndex, int16_t(m_barIndex - back));
        if (!earlier)
            break;
        bool found = false;
        for (CBarItem* item = earlier->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->IsDeleted() || !item->IsSlur())
                continue;
            // The span counts bars from the slur's own bar. With back at 2, a slur of span 3 runs
            // past this bar and is taken, one of span 2 ends in this bar and must end after the
            // note's position, and one of span 1 ended a bar too early.
            const int span = item->GetBarSpan();
            if (span > back || (span == back && item->GetEndPosition() > position)) {
                m_attached->Add(0, item, earlier);
                found = true;
            }
        }
        if (found)
            break;
    }
}

void CDragNote::BeginItemDrag(TDragInfo& drag)
{
    if (!m_item || !m_item->IsNoteOrRawNote() || !m_trkBar)
        return;
    m_note = &m_item->As<CRawNote>();
    m_ctrl = gCtrlDown;
    m_trkBar->MakeCurrent();
    m_note->Invalidate();
    // The copy is taken before the deleted flag is set below, so putting it back also brings back
    // the flags the note had at the press. The length comes from the record's header because the
    // number of heads varies.
    m_copy.assign(m_note->Bytes(), m_note->Bytes() + m_note->Header().length);
    // CutTiesOverNote may delete a tie stored in the bar before, so that bar is saved here whether
    // or not anything attached reaches into it.
    SaveTrackBar(m_trackIndex, int16_t(m_barIndex - 1));
    // The hit part may lie outside the heads, so it is brought into range before it serves as a
    // head index.
    m_head = std::clamp<int>(gHitPart, 0, m_note->GetHeadCount() - 1);
    // The bars of everything attached to the note (a tie into the next bar, a slur from an
    // earlier one) may change at the drop.
    int firstBar = m_barIndex;
    int lastBar = m_barIndex;
    m_note->GetBarRange(firstBar, lastBar, *m_trkBar);
    for (int b = firstBar; b <= lastBar; ++b)
        SaveTrackBar(m_trackIndex, int16_t(b));
    CollectAttached(kAllHeads);
    for (int i = 0; i < m_attached->GetCount(); ++i) {
        const TItemRef& entry = (*m_attached)[i];
        if (!entry.trkBar)
            continue;
        // Each bar from the item's own up to the note's is saved: a slur stored in bar 3 over a
        // note in bar 5 saves bars 3, 4 and 5 of the item's track.
        for (int b = entry.trkBar->GetBarIndex(); b <= m_barIndex; ++b)
            SaveTrackBar(int16_t(entry.trkBar->GetTrackIndex()), int16_t(b));
    }
    const THeadRec head = m_note->GetHead(m_head);
    // A head can stand on another staff than the first one of its track. The offset picks the
    // staff used for measuring the drag, and also the clef and key taken below.
    const auto staffIndex = int16_t(m_trackIndex + CRawNote::GetStaffOffset(head));
    if (m_bar)
        if (CStaff* staff = m_bar->GetStaff(staffIndex))
            m_staff = staff;
    m_beam = nullptr;
    if (m_note->IsBeamed()) {
        // The search reports the track-bar that holds the beam in gFoundTrkBar, which can be an
        // earlier bar than the note's. The beam's end bar is relative to it: found in bar 4 with
        // endBar 1, the range is bars 4 to 5.
        if (CBeam* beam = m_trkBar->FindBeamOf(*m_note); beam && gFoundTrkBar) {
            m_beam = beam;
            m_beamFirstBar = gFoundTrkBar->GetBarIndex();
            m_beamLastBar = m_beamFirstBar + beam->Rec().primary.endBar;
        }
    }
    drag.lastStep = head.line;
    // From here until the drop the live record counts as deleted, so walks that skip deleted items
    // pass over it. DrawItemFeedback and DragItemEnd lift the flag.
    m_note->Rec().head.item.flags |= kItemDeleted;
    if (CTrkBar* staffTrkBar = m_score->GetTrkBar(staffIndex, m_barIndex)) {
        int clef = 0;
        int key = 0;
        staffTrkBar->GetClefAndKeyAt(m_document->GetCursor().position, clef, key);
        drag.clef = int16_t(clef);
        drag.key = int16_t(key);
    }
    m_trkBar->MakeCurrent();
    PlayPitch(head.pitch, head.velocity, m_note->GetVoice());
}

// ---- moves -------------------------------------------------------------------------------------

void CDragNote::DrawItemFeedback(TDragInfo&)
{
    if (!m_note)
        return;
    // The flags are saved whole and put back after drawing, so the note shows in the feedback but
    // still counts as deleted between two draws.
    TRawHeadRec& rec = m_note->Rec().head;
    const uint8_t flags = rec.item.flags;
    rec.item.flags &= uint8_t(~kItemDeleted);
    m_note->SetStaffContext();
    m_note->Draw();
    rec.item.flags = flags;
}

void CDragNote::DragItem(TDragInfo& drag)
{
    if (!m_note)
        return;
    if (drag.horizontal) {
        int position = m_note->GetPosition() + drag.positionDelta;
        // The note keeps inside its bar's note area: a place left of it, in the bar's prefix,
        // would be carried past the barline when the bar is widened. So does a grace note, which
        // the drop leaves in this bar wherever the pointer went. A Ctrl drag's copy goes where
        // the pointer is: its image follows freely.
        if (!m_ctrl)
            position = std::clamp(position, 0, 1024);
        m_note->SetPosition(int16_t(std::clamp(position, -32768, 32767)));
        return;
    }
    if (drag.pixelDeltaY == 0 || m_note->IsRhythmSlash())
        return;
    // The target step is held to the range -127 to 127 before the head's line is compared with it.
    drag.step = int16_t(std::clamp<int>(drag.step, -127, 127));
    const bool up = drag.pixelDeltaY < 0;
    // The pointer's travel since the last move sets how many steps this move may take: 8 half
    // spaces allow up to 4. Without a staff to measure by, one half space is assumed, which allows
    // a single step.
    const int halfSpaces = m_staff ? m_staff->HalfSpaces(std::abs(drag.pixelDeltaY)) : 1;
    const int limit = Log2Steps(halfSpaces);
    for (int i = 0; i < limit; ++i) {
        const THeadRec head = m_note->GetHead(m_head);
        // Lines grow upwards, so an upward drag is done once the head is at or above the target,
        // and a downward one once it is at or below. The test comes before each step, so a head
        // already there does not move.
        if (up ? head.line >= drag.step : head.line <= drag.step) {
            drag.lastStep = drag.step;
            return;
        }
        // Pitches end at 0 and 127; a head at the limit in the drag's direction stays there.
        if (head.pitch == (up ? 127 : 0))
            return;
        if (!StepHead(drag, *m_note, m_head, true))
            return;
        // A step that left the pitch as it was ends the move, since repeating it from the same
        // pitch would only use up the remaining steps.
        if (m_note->GetHead(m_head).pitch == head.pitch)
            return;
    }
    // When the step limit ran out before the target was reached, lastStep keeps its old value.
    if (m_note->GetHead(m_head).line == drag.step)
        drag.lastStep = drag.step;
}

void CDragNote::Finish()
{
    if (m_note)
        PlayPitch(m_note->GetHead(m_head).pitch, 0, m_note->GetVoice());
}

// ---- drop --------------------------------------------------------------------------------------

int16_t CDragNote::TimeForPosition(int16_t position) const
{
    const int voice = m_note->GetVoice();
    CBarItem* right = nullptr;
    CBarItem* beforeRight = nullptr;
    CBarItem* previous = nullptr;
    CBarItem* lastAtOrBefore = nullptr;
    // Runs while the note still has its old position, so the note itself is among the items
    // visited. It finds the first item to the right of the new position and the one just before
    // that in run order.
    ForEachVoiceItem(*m_trkBar, voice, [&](CBarItem& item) {
        if (!right && item.GetPosition() > position) {
            right = &item;
            beforeRight = previous;
        }
        if (item.GetPosition() <= position)
            lastAtOrBefore = &item;
        previous = &item;
        return true;
    });
    if (right) {
        // If the item to the right is the note itself or the one that followed it, the order has
        // not changed and the time stays. With notes at 0, 256, 512 and 768, moving the one at 256
        // to 300 keeps its time, while moving it to 600 gives it the time of the one at 768.
        if (right == m_note || beforeRight == m_note)
            return m_note->GetTime();
        return right->GetTime();
    }
    // Nothing lies to the right, so the note joins the last item at or before the position; with
    // no such item it keeps its own time.
    return lastAtOrBefore ? lastAtOrBefore->GetTime() : m_note->GetTime();
}

void CDragNote::CutTiesOverNote()
{
    // The neighbours in the voice's order, which the positions give (the records keep their
    // places in the store).
    CBarItem* before = nullptr;
    CBarItem* after = nullptr;
    const int16_t position = m_note->GetPosition();
    ForEachVoiceItem(*m_trkBar, m_note->GetVoice(), [&](CBarItem& item) {
        const int16_t at = item.GetPosition();
        if (&item == m_note)
            return true;
        // Of several items at one position, the later in run order wins on the left and the
        // earlier on the right. Items at the note's own position are neither.
        if (at < position && (!before || at >= before->GetPosition()))
            before = &item;
        else if (at > position && (!after || at < after->GetPosition()))
            after = &item;
        return true;
    });
    // The ties from the note before (into this bar's next note or the next bar) and into the
    // note after (from this bar or, for a note that became the bar's first, the bar before).
    struct TCut
    {
        CBarItem* tie;
        CTrkBar* store;
    };
    std::vector<TCut> cuts;
    auto collect = [&](CBarItem* neighbour, uint8_t tieBit) {
        if (!neighbour || !neighbour->IsNote())
            return;
        const auto& note = neighbour->As<CRawNote>();
        for (int n = 0; n < note.GetHeadCount(); ++n) {
            if (!(note.GetHead(n).ties & tieBit))
                continue;
            m_trkBar->MakeCurrent();
            CBarItem* tie = tieBit == kHeadTieStart ? m_trkBar->FindTieFrom(note, n)
                                                    : m_trkBar->FindTieTo(note, n);
            // The tie may be stored in another bar than the neighbour, so its track-bar is kept
            // with it for the deletion below.
            if (tie)
                cuts.push_back(TCut{tie, gFoundTrkBar ? gFoundTrkBar : m_trkBar});
        }
    };
    collect(before, kHeadTieStart);
    collect(after, kHeadTieEnd);
    for (const TCut& cut : cuts) {
        // A tie that joins the two neighbours is found from both ends and listed twice; the second
        // entry is skipped here.
        if (cut.tie->IsDeleted())
            continue;
        // A tie into the next bar clears the tie end of the note there (the bar before was
        // saved at the press).
        const int end = cut.store->GetBarIndex() + cut.tie->GetBarSpan();
        // A tie stored in the bar before with span 1 ends in the note's own bar and needs no
        // further save; one stored here with span 1 ends in the next bar, which is saved before
        // the tie goes.
        if (end != m_barIndex && end < m_score->GetBarCount())
            SaveTrackBar(m_trackIndex, int16_t(end));
        cut.store->MakeCurrent();
        cut.tie->Invalidate();
        cut.tie->MarkDeleted();
    }
    m_trkBar->MakeCurrent();
}

void CDragNote::DropCopy(const THeadRec& dragged, bool vertical, int16_t draggedPosition)
{
    TScorePos entry = m_document->GetCursor();
    entry.pageIndex = m_pageIndex;
    entry.voice = int16_t(m_note->GetVoice());
    // The hit test turns the drop point into a track-bar, position and time. Without a track-bar
    // there is nowhere to put the copy, and the drop ends before anything is saved or changed.
    m_score->HitTest(m_drag.current.x, m_drag.current.y, entry);
    CTrkBar* target = entry.trkBar;
    if (!target)
        return;
    entry.noteValue = int16_t(m_note->GetValueCode());
    entry.dots = int16_t(m_note->GetDots());
    entry.tupletDivisor = m_note->Rec().head.tupletDivisor;
    entry.tupletMultiplier = m_note->Rec().head.tupletMultiplier;
    entry.playedDuration = int16_t(std::clamp<int32_t>(dragged.duration, 0, 32767));
    entry.velocity = dragged.velocity;
    entry.pitch = dragged.pitch;
    entry.accidental = int16_t(CRawNote::GetAccidental(dragged));
    entry.entryByPitch = 1;
    SaveBar(int16_t(target->GetBarIndex()));
    SaveTrackBar(int16_t(target->GetTrackIndex()), int16_t(target->GetBarIndex()));
    const int voice = m_note->GetVoice();
    if (vertical) {
        target->AddNoteAtCursor(entry, true, 0);
        return;
    }
    // The dragged position belongs to the note's own bar (inside its note area); in another
    // track-bar the copy stands where the pointer is.
    const int16_t position =
        target == m_trkBar ? int16_t(std::clamp<int>(draggedPosition, 0, 1024)) : entry.position;
    const bool wasBeamed = m_note->IsBeamed();
    const auto length = int32_t(m_copy.size());
    CBarItem* copy = target->InsertSpace(int16_t(entry.time), length);
    if (!copy)
        return;
    // The inserted space has the size of the copy taken at the press, and the whole record goes
    // into it. That brings the original's time, position and links along, so they are replaced or
    // cleared below.
    std::memcpy(copy->Bytes(), m_copy.data(), m_copy.size());
    auto& note = copy->As<CRawNote>();
    TRawNoteRec& rec = note.Rec();
    // The copy starts free of the original's links: its ties, slurs, beam and tuplets stay.
    rec.head.item.flags &= uint8_t(~(kItemDeleted | kItemSelected));
    rec.head.item.time = int16_t(entry.time);
    rec.head.rhythm &= uint8_t(~kRhythmBeamed);
    rec.links &= uint8_t(~kLinkBits);
    for (int n = 0; n < note.GetHeadCount(); ++n) {
        THeadRec head = note.GetHead(n);
        head.ties &= uint8_t(~kTieBits);
        head.shape &= uint8_t(~kHeadSelected);
        note.SetHead(n, head);
    }
    note.SetPosition(position);
    target->Retime();
    target->SetAccidentals();
    if (gAutoPosition)
        target->PlaceItems(voice);
    if (gAutoBeam || wasBeamed)
        target->AutoBeam(voice, 0);
    else
        target->RebeamMarked(0);
}

void CDragNote::DragItemEnd(TDragInfo& drag)
{
    if (!m_note)
        return;
    CRawNote& note = *m_note;
    note.Rec().head.item.flags &= uint8_t(~kItemDeleted);
    const bool vertical = !drag.horizontal;
    // The original head is read out of the copied bytes, because the live record still holds the
    // dragged state.
    const THeadRec original = reinterpret_cast<const CRawNote*>(m_copy.data())->GetHead(m_head);
    THeadRec dragged = note.GetHead(m_head);
    const int16_t newPosition = note.GetPosition();
    // The drag changed the record only for the feedback. A click that did not move the note
    // selected it (or one of its heads) at the release: that selection stays.
    const uint8_t itemSelected = note.Rec().head.item.flags & kItemSelected;
    // The selection bits are set aside before the copy overwrites them, and go back only if the
    // note did not move.
    std::vector<uint8_t> headSelected(std::size_t(note.GetHeadCount()));
    for (int n = 0; n < note.GetHeadCount(); ++n)
        headSelected[std::size_t(n)] = note.GetHead(n).shape & kHeadSelected;
    std::memcpy(note.Bytes(), m_copy.data(), m_copy.size());
    if (!drag.moved) {
        note.Rec().head.item.flags =
            uint8_t((note.Rec().head.item.flags & ~kItemSelected) | itemSelected);
        for (int n = 0; n < note.GetHeadCount() && n < int(headSelected.size()); ++n) {
            THeadRec head = note.GetHead(n);
            head.shape = uint8_t((head.shape & ~kHeadSelected) | headSelected[std::size_t(n)]);
            note.SetHead(n, head);
        }
        return;
    }
    if (vertical && note.IsRhythmSlash())
        return;
    // On a percussion track the head's form depends on its pitch, so it is looked up for the new
    // pitch. Only the two lowest bits of the old shape are kept.
    if (vertical && m_track && m_track->IsPercussion())
        dragged.shape = uint8_t((dragged.shape & 3) |
                                (m_track->GetHeadForPitch(dragged.pitch, 0) << kHeadTypeShift));

    if (m_ctrl) {
        DropCopy(dragged, vertical, newPosition);
        m_item = nullptr;
        return;
    }

    const int16_t oldPosition = note.GetPosition();
    const int16_t oldTime = note.GetTime();
    int16_t newTime = oldTime;
    int stepChange = 0;
    if (!vertical) {
        if (newPosition == oldPosition)
            return;
        newTime = TimeForPosition(newPosition);
    } else {
        stepChange = dragged.line - original.line;
    }
    const bool timeChanged = newTime != oldTime;

    // What hangs on the note follows it, or is dropped.
    CollectAttached(vertical ? m_head : kAllHeads);
    // Starts with the note's own track-bar, so that one is rebeamed even when nothing attached
    // asks for it.
    std::vector<CTrkBar*> rebeam{m_trkBar};
    for (int i = 0; i < m_attached->GetCount(); ++i) {
        const TItemRef& entry = (*m_attached)[i];
        CBarItem* item = entry.item;
        CTrkBar* store = entry.trkBar ? entry.trkBar : m_trkBar;
        store->MakeCurrent();
        item->Invalidate();
        if (item->IsLyric() || item->IsDynamic()) {
            item->SetPosition(newPosition);
        } else if (item->IsTieType() || item->IsCresc()) {
            // A new pitch deletes the head's ties, while the other curves and hairpins are only
            // laid out again. A new time deletes items of the tie type but spares hairpins.
            if (vertical) {
                if (item->IsTie())
                    item->MarkDeleted();
                else {
                    item->Rec().workFlags |= kWorkRelayout;
                    rebeam.push_back(store);
                }
            } else if (timeChanged && !item->IsCresc()) {
                item->MarkDeleted();
            } else if (store == m_trkBar) {
                // The end that stood at the note's old position moves with it. For a slur from 256
                // to 512, a note moved from 512 to 560 takes the end along and leaves the start.
                if (item->GetPosition() == oldPosition)
                    item->SetPosition(newPosition);
                else if (item->GetBarSpan() == 0 && item->GetEndPosition() == oldPosition)
                    item->SetEndPosition(newPosition);
            } else {
                item->SetEndPosition(newPosition);
            }
        } else if (item->IsBeam()) {
            item->Rec().workFlags |= kWorkRelayout;
            rebeam.push_back(store);
        }
    }
    m_trkBar->MakeCurrent();

    if (vertical) {
        // Only shape, pitch and accidental come from the dragged head; the rest stays as at the
        // press. The tie bits are cleared to match the ties deleted above.
        THeadRec head = note.GetHead(m_head);
        head.shape = dragged.shape;
        head.pitch = dragged.pitch;
        head.accidental = uint8_t((dragged.accidental & ~kAccCautionary));
        if (head.ties & (kHeadTieStart | kHeadTieEnd))
            head.ties &= uint8_t(~(kHeadTieStart | kHeadTieEnd));
        note.SetHead(m_head, head);
        note.ShiftHeadLine(m_head, stepChange);
        note.SetStemDirection(3, true);
    } else {
        note.SetPosition(newPosition);
        note.SetTime(newTime);
    }

    // The beam: kept and widened, left when the note moved out of it, or found anew.
    const int barIndex = m_barIndex;
    if (m_beam) {
        const TBeamSegment& primary = m_beam->Rec().primary;
        // The two tests compare positions only in the beam's first and last bar. For a beam within
        // one bar from 256 to 768, a note dropped at 800 fails the second test and loses its beam
        // flag.
        const bool inside = barIndex > m_beamFirstBar || newPosition >= m_beam->GetPosition();
        const bool before = barIndex < m_beamLastBar || newPosition <= primary.endPos;
        m_beam->Rec().item.workFlags |= kWorkRelayout;
        if (!inside || !before)
            note.SetBeamed(false);
        else if (barIndex == m_beamFirstBar && newPosition < m_beam->GetPosition())
            m_beam->SetPosition(newPosition);
    } else if (CBeam* beam = note.IsBeamed() ? nullptr : m_trkBar->FindBeamOf(note)) {
        // The note lies under a beam without being flagged as beamed. Such a beam is kept and laid
        // out again if the value code is above the quarter's or the beam is a tremolo; otherwise
        // it is deleted.
        if (note.GetValueCode() > kValueQuarter)
            beam->Rec().item.workFlags |= kWorkRelayout;
        else if (beam->IsTremolo())
            beam->Rec().item.workFlags |= kWorkRelayout;
        else
            beam->MarkDeleted();
    }

    note.Invalidate();
    if (m_bar)
        m_bar->Invalidate();
    // Before the retiming, which sorts the records (the note's pointer then names another).
    if (timeChanged && !vertical)
        CutTiesOverNote();
    // Voice and position are read out now, because the note must not be read through its pointer
    // once the retiming has sorted the records.
    const int voice = note.GetVoice();
    const int16_t placed = note.GetPosition();
    m_trkBar->Retime();
    // A sideways move that keeps the time changes neither pitch nor order, so accidentals and head
    // layout are left alone.
    if (timeChanged || vertical) {
        m_trkBar->SetAccidentals();
        m_trkBar->LayoutHeadsFrom(voice, placed);
    }
    // Several attached items can name the same track-bar; sorting brings equal pointers together
    // so that each one is rebeamed once.
    std::sort(rebeam.begin(), rebeam.end());
    rebeam.erase(std::unique(rebeam.begin(), rebeam.end()), rebeam.end());
    for (CTrkBar* store : rebeam) {
        store->MakeCurrent();
        store->RebeamMarked(0);
    }
    m_trkBar->MakeCurrent();
    m_copy.clear();
}
