#include "editing/notes/MoveTrackTask.h"

#include "editing/Select.h"
#include "editing/TrkBarWalk.h"
#include "foundation/Errors.h"
#include "model/ItemRecord.h"
#include "model/LiveItems.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/Note.h"
#include "notation/Tie.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t kMoveFirstDataKind = 170; // raw MIDI data and later kinds
constexpr uint8_t kMoveStaffBits = 0xE0;    // head byte 2 bits 5-7: the staff offset

int MoveClefOf(CScore& score, CLine* line, int track)
{
    if (line && track >= 0 && track < line->GetStaffCount())
        if (const CStaff* staff = line->GetStaff(int16_t(track)))
            return staff->GetClef();
    const CTrack* own = score.GetTrack(int16_t(std::clamp(track, 0, score.GetTrackCount() - 1)));
    return own ? own->GetClef() : 0;
}

// Whether a moved note may go into the voice of the target bar at its time: no note of the voice
// sounds there over any of its own span, unless one starts at its very time to take its heads as
// a chord (one of its length - a dot or a tuplet makes another one - or one lasting the whole
// length moved).
bool MoveVoiceTakes(CTrkBar& store, int voice, const CRawNote& moving, int32_t length)
{
    const double start = moving.Rec().head.item.time;
    const double end = start + moving.GetDuration();
    bool takes = true;
    ForEachLiveItem(&store, [&](CBarItem& item) {
        if (!item.IsNote() || item.GetVoice() != voice)
            return false;
        const auto& other = item.As<CRawNote>();
        const double otherStart = item.Rec().time;
        const double otherEnd = other.GetEndTimeExact();
        if (otherStart >= end || otherEnd <= start)
            return false;
        const bool chord =
            otherStart == start && (otherEnd == end || otherEnd >= start + length);
        takes = chord;
        return !takes;
    });
    return takes;
}

} // namespace

CMoveTrackTask* CMoveTrackTask::Create(CZinDoc& document, int command)
{
    if (command != kPrevTrack && command != kNextTrack)
        return nullptr;
    auto* task = new CMoveTrackTask;
    task->Init(&document, command, command == kNextTrack ? 1 : -1);
    return task;
}

void CMoveTrackTask::ForEachTrack()
{
    m_direction = m_value < 0 ? -1 : 1;
    CSelect& selection = m_document->GetSelect();
    selection.SetItemCount(0);
    selection.SetNoteCount(0);
    selection.SetRawNoteCount(0);
    std::memset(m_mergeHints, 0, sizeof m_mergeHints);
    m_reties.clear();
    CCruise::ForEachTrack();
    CloseBars();
}

void CMoveTrackTask::ForEachVoice()
{
    const int target = m_trackIndex + m_direction;
    const bool inside = target >= 0 && target < m_score->GetTrackCount();
    std::memset(m_barFlags, 0, sizeof m_barFlags);
    if (inside)
        SaveTrackBar(int16_t(target), m_barIndex);
    for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd();) {
        if (item->IsDeleted() || item->Header().kind >= kMoveFirstDataKind) {
            item = NextInRun(*m_trkBar, *item);
            continue;
        }
        item->Rec().flags &= uint8_t(~kItemNew);
        if (!(item->Rec().flags & kItemSelected)) {
            item = NextInRun(*m_trkBar, *item);
            continue;
        }
        if (item->IsNoteOrRawNote() && inside) {
            auto& note = item->As<CRawNote>();
            for (int h = 0; h < note.GetHeadCount(); ++h) {
                const THeadRec head = note.GetHead(h);
                const int offset = CRawNote::GetStaffOffset(head);
                if (CRawNote::IsHeadSelected(head) && offset != 0)
                    note.MoveHeadToStaff(h, -offset,
                                         MoveClefOf(*m_score, m_line, m_trackIndex + offset),
                                         MoveClefOf(*m_score, m_line, m_trackIndex));
            }
            m_item = item;
            m_voice = int16_t(VoiceOf(*item));
            DoItem();
            item = static_cast<CBarItem*>(m_item);
        } else {
            item->Deselect();
        }
        item->Invalidate();
        item = NextInRun(*m_trkBar, *item);
    }
    for (int t = 0; t < m_score->GetTrackCount(); ++t) {
        CTrkBar* store = m_score->GetTrkBar(int16_t(t), m_barIndex);
        if (!store)
            continue;
        store->MakeCurrent();
        bool any = false;
        for (int v = 0; v < kVoices; ++v) {
            const uint8_t flags = m_barFlags[t][v];
            if (flags & kFill)
                store->FillWithRests(v, true);
            if (flags & kBeam)
                store->AutoBeam(v, 0);
            any = any || flags != 0;
        }
        if (any)
            store->InvalidateItems();
        store->RebeamMarked(0);
        store->Retime();
    }
    m_trkBar->MakeCurrent();
    m_trkBar->RebeamMarked(0);
    m_trkBar->Retime();
    RefitEarlierBeams();
}

void CMoveTrackTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (!item.IsNoteOrRawNote())
        return;
    auto* note = &item.As<CRawNote>();
    const int voice = VoiceOf(*note);
    const int target = m_trackIndex + m_direction;
    note->Invalidate();
    m_barFlags[m_trackIndex][voice] |= kFill;
    // A note with no track that way stays; so does a tuplet's member, which the tuplet holds in
    // its own voice and track (without it the tuplet would no longer add up, nor the moved note
    // find a tuplet there).
    if (target < 0 || target >= m_score->GetTrackCount() || note->IsInTuplet()) {
        note->Deselect();
        return;
    }
    // A chord of hidden heads alone is no note: the hidden heads (the notes a turn or a trill
    // plays) go with the last of its visible heads.
    bool visibleStays = false;
    bool anyMoves = false;
    for (int h = 0; h < note->GetHeadCount(); ++h) {
        const THeadRec head = note->GetHead(h);
        anyMoves = anyMoves || CRawNote::IsHeadSelected(head);
        visibleStays =
            visibleStays || (!CRawNote::IsHeadSelected(head) && !CRawNote::IsHeadHidden(head));
    }
    if (anyMoves && !visibleStays)
        for (int h = 0; h < note->GetHeadCount(); ++h) {
            THeadRec head = note->GetHead(h);
            head.shape |= kHeadSelected;
            note->SetHead(h, head);
        }
    std::vector<unsigned char> work(note->Bytes(), note->Bytes() + note->Header().length);
    const bool beamed = note->IsBeamed();
    if (beamed)
        if (CBeam* beam = m_trkBar->FindBeamOf(*note)) {
            CTrkBar* holder = gFoundTrkBar ? gFoundTrkBar : m_trkBar;
            if (holder != m_trkBar) {
                KeepEarlierBeam(*beam, *holder);
                m_trkBar->MakeCurrent();
            }
            beam->Rec().item.workFlags |= kWorkRelayout;
            beam->Invalidate();
        }
    int32_t length = int32_t(note->GetDuration());
    int firstBar = m_barIndex;
    int lastBar = m_barIndex;
    bool anyTie = false;
    for (int h = 0; h < note->GetHeadCount(); ++h)
        anyTie = anyTie || (note->GetHead(h).ties & (kHeadTieStart | kHeadTieEnd)) != 0;
    std::vector<TRetie> reties;
    auto& workNote = reinterpret_cast<CBarItem*>(work.data())->As<CRawNote>();
    // The slurs, lines and glissandi stay in the track the note leaves: it arrives without their
    // marks.
    workNote.Rec().links &=
        uint8_t(~(kLinkSlurEnd | kLinkSlurStart | kLinkLineEnd | kLinkLineStart));
    for (int h = 0; h < workNote.GetHeadCount(); ++h) {
        THeadRec head = workNote.GetHead(h);
        head.ties &= uint8_t(~(kHeadGlissStart | kHeadGlissEnd));
        workNote.SetHead(h, head);
    }
    if (note->GetHeadCount() == 1 && !anyTie) {
        // Moves whole.
        workNote.Rec().head.item.flags &= uint8_t(~kItemSelected);
        note->MarkDeleted();
    } else {
        work.resize(std::size_t(CRawNote::kFixedLength));
        auto& header = reinterpret_cast<CBarItem*>(work.data())->As<CRawNote>();
        header.Header().length = CRawNote::kFixedLength;
        header.Rec().headCount = 0;
        header.SetMarkCount(0);
        header.SetVoice(0);
        header.Rec().head.item.flags &= uint8_t(~kItemSelected);
        int moved = 0;
        for (int h = note->GetHeadCount() - 1; h >= 0; --h) {
            if (!CRawNote::IsHeadSelected(note->GetHead(h)))
                continue;
            // The tie in goes; the head is tied again in the target only when the note before
            // moves too, and that tie gives it its end then.
            if (note->GetHead(h).ties & kHeadTieEnd) {
                SaveTrackBar(m_trackIndex, int16_t(std::max(0, m_barIndex - 1)));
                if (note->IsNote())
                    note->As<CNote>().RemoveIncomingTie(h);
            }
            THeadRec head = note->GetHead(h);
            const bool tiedOn = (head.ties & kHeadTieStart) != 0;
            if (tiedOn) {
                TTieChainEnd start;
                TTieChainEnd end;
                const int32_t chain = m_trkBar->FollowTieChain(*note, h, start, end);
                length = std::max(length, chain);
                firstBar = std::min(firstBar, start.barIndex);
                lastBar = std::max(lastBar, end.barIndex);
            }
            head.trill &= uint8_t(~kMoveStaffBits);
            head.ties &= uint8_t(~(kHeadTieStart | kHeadGlissStart | kHeadGlissEnd));
            const std::size_t at = work.size();
            work.resize(at + std::size_t(CRawNote::kHeadSize));
            std::memcpy(work.data() + at, &head, sizeof head);
            auto& grown = reinterpret_cast<CBarItem*>(work.data())->As<CRawNote>();
            grown.Rec().headCount = uint8_t(grown.Rec().headCount + 1);
            grown.Header().length = int16_t(grown.Header().length + CRawNote::kHeadSize);
            if (tiedOn)
                reties.push_back(TRetie{int16_t(target), m_barIndex, 0, head.pitch, head.line});
            note->DeleteHead(h);
            ++moved;
        }
        for (int b = firstBar; b <= lastBar; ++b)
            SaveTrackBar(m_trackIndex, int16_t(b));
        if (!note->IsDeleted() && moved > 0) {
            CBarItem* shrunk = m_trkBar->ResizeItem(note, -moved * CRawNote::kHeadSize);
            if (!shrunk)
                RaiseError(kErrOutOfMemory);
            m_item = shrunk;
        }
    }
    auto& moving = reinterpret_cast<CBarItem*>(work.data())->As<CRawNote>();
    if (moving.Rec().headCount == 0)
        return;
    CTrkBar* store = m_score->GetTrkBar(int16_t(target), m_barIndex);
    if (!store)
        return;
    // The hint sends the rest of a chain of tied notes to the voice its start went to. It is
    // kept under the voice the notes come from (the heads moved out of a chord all travel in
    // voice 0, whatever their voice): the notes of two voices moved together keep apart. A note
    // that the hinted voice has no room for at its time goes to a free voice instead (it would
    // stand over the notes there, and the voice's retiming would push it between a tie's notes).
    int hint = m_mergeHints[target][voice] - 1;
    store->MakeCurrent();
    if (hint >= 0 && !MoveVoiceTakes(*store, hint, moving, length))
        hint = -1;
    CBarItem* merged = store->MergeNote(moving, length, hint);
    m_trkBar->MakeCurrent();
    if (!merged)
        RaiseError(kErrOutOfMemory);
    merged->Deselect();
    const int mergedVoice = VoiceOf(*merged);
    m_barFlags[target][mergedVoice] |= kFill;
    if (beamed || merged->As<CRawHead>().IsBeamed())
        m_barFlags[target][mergedVoice] |= kBeam;
    m_mergeHints[target][voice] =
        uint8_t(std::lround(merged->As<CRawHead>().GetDuration()) != length ? mergedVoice + 1 : 0);
    // The heads arrive spelled for the target's clef and key: the tie is made again from the
    // line the head stands on there.
    const auto& arrived = merged->As<CRawNote>();
    for (TRetie& retie : reties) {
        retie.time = merged->Rec().time;
        for (int h = 0; h < arrived.GetHeadCount(); ++h)
            if (arrived.GetHead(h).pitch == retie.pitch) {
                retie.line = arrived.GetHead(h).line;
                break;
            }
        m_reties.push_back(retie);
    }
}

void CMoveTrackTask::CloseBars()
{
    const int firstTrack = std::max(0, m_range.firstTrack - 1);
    const int lastTrack = std::min(m_score->GetTrackCount() - 1, m_range.lastTrack + 1);
    const int firstBar = std::max<int>(0, m_range.firstBar);
    const int lastBar = std::min<int>(m_score->GetBarCount() - 1, m_range.lastBar);
    for (int t = firstTrack; t <= lastTrack; ++t) {
        for (int b = firstBar; b <= lastBar; ++b) {
            CTrkBar* store = m_score->GetTrkBar(int16_t(t), int16_t(b));
            if (!store)
                continue;
            store->MakeCurrent();
            store->Compact();
            for (int v = 0; v < kVoices; ++v)
                RetieVoice(*store, t, b, v);
            store->Retime();
        }
    }
}

void CMoveTrackTask::RetieVoice(CTrkBar& store, int track, int bar, int voice)
{
    bool inserted = true;
    // Each insertion moves the records after it: the voice is walked again from the start.
    for (int pass = 0; inserted && pass < 64; ++pass) {
        inserted = false;
        for (CBarItem* item = store.GetItems(); item && !item->IsEnd(); item = NextInRun(store, *item)) {
            if (item->IsDeleted() || !item->IsNote() || VoiceOf(*item) != voice)
                continue;
            auto& note = item->As<CRawNote>();
            note.Deselect();
            int count = 0;
            int nextBar = bar;
            CBarItem* next = nullptr;
            for (int h = 0; h < note.GetHeadCount(); ++h) {
                THeadRec head = note.GetHead(h);
                const auto found =
                    std::find_if(m_reties.begin(), m_reties.end(), [&](const TRetie& r) {
                        return r.track == track && r.bar == bar &&
                               r.time == note.Rec().head.item.time && r.pitch == head.pitch &&
                               r.line == head.line;
                    });
                if (found == m_reties.end())
                    continue;
                m_reties.erase(found);
                if (store.FindTieFrom(note, h))
                    continue;
                head.ties &= uint8_t(~kHeadTieStart);
                note.SetHead(h, head);
                nextBar = bar;
                next = store.FindNextSameKind(note, nextBar);
                if (!next || !(nextBar == bar || (nextBar == bar + 1 && next->Rec().time == 0)))
                    continue;
                // A rest between them leaves the head untied: the tie joins a note to the next
                // one of its voice only.
                if (FollowingInVoice(store, *item) != (nextBar == bar ? next : nullptr))
                    continue;
                auto& to = next->As<CRawNote>();
                for (int k = 0; k < to.GetHeadCount(); ++k) {
                    THeadRec other = to.GetHead(k);
                    if (other.line != head.line || other.pitch != head.pitch)
                        continue;
                    head.shape |= kHeadSelected;
                    head.ties |= kHeadTieStart;
                    note.SetHead(h, head);
                    other.ties |= kHeadTieEnd;
                    to.SetHead(k, other);
                    ++count;
                    break;
                }
            }
            if (count > 0 && next) {
                // One tie record per head of the note at most.
                std::vector<unsigned char> ties(std::size_t(note.GetHeadCount()) * CTie::kLength,
                                                0);
                int made = 0;
                CTie::CreateTies(note, nextBar == bar, next->Rec().position, 0, ties.data(), true,
                                 made);
                made = std::clamp(made, 0, note.GetHeadCount());
                if (made > 0) {
                    const int16_t time = note.Rec().head.item.time;
                    CBarItem* room = store.InsertSpace(time, made * CTie::kLength);
                    if (!room)
                        RaiseError(kErrOutOfMemory);
                    std::memcpy(room->Bytes(), ties.data(), std::size_t(made) * CTie::kLength);
                    inserted = true;
                    break;
                }
            }
        }
    }
    for (CBarItem* item = store.GetItems(); item && !item->IsEnd(); item = NextInRun(store, *item)) {
        if (item->IsDeleted() || !item->IsNote() || VoiceOf(*item) != voice)
            continue;
        auto& note = item->As<CNote>();
        for (int h = 0; h < note.GetHeadCount(); ++h)
            if (note.GetHead(h).ties & kHeadTieStart) {
                note.SetTieDirections();
                break;
            }
    }
}
