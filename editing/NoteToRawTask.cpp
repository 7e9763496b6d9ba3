#include "editing/NoteToRawTask.h"

#include "editing/Select.h"
#include "editing/TranscribeTasks.h"
#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/ItemRecord.h"
#include "model/ItemRefList.h"
#include "model/KindRegistry.h"
#include "model/LiveItems.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/RawNote.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr uint8_t kNoteToRawKindRaw = 112;
constexpr uint8_t kConversionMark = kItemNew; // the note waits for its conversion
constexpr int kNoteToRawMaxChain = 1024;      // tie chains longer than this are cut

bool NoteToRawIsMarked(const CBarItem& item, int voice)
{
    return !item.IsDeleted() && item.IsNoteOrRawNote() && item.GetVoice() == voice &&
           (item.Rec().flags & kConversionMark) && (item.Rec().flags & kItemSelected);
}

// The latest start of a note or rest of the voice (-1 when it has none).
int32_t LatestStart(CTrkBar& trkBar, int voice)
{
    int32_t latest = -1;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (!item->IsDeleted() && item->IsNoteOrRest() && item->GetVoice() == voice)
            latest = std::max<int32_t>(latest, item->Rec().time);
        if (item->Header().length <= 0)
            break;
    }
    return latest;
}

// Where the next note or rest of the voice follows on from this one: a rest sounds no further
// than its bar's end.
double FollowOnTime(const CBarItem& item, int barLength)
{
    const double played = item.As<CRawHead>().GetDuration();
    return item.Rec().time + (item.IsRest() ? std::min<double>(played, barLength) : played);
}

// Whether a note, rest or grace note of the voice past the bar's end (the tail of a voice fuller
// than its meter) no longer follows on from the note or rest before it, as the items of that tail
// must.
bool TailStandsAlone(CTrkBar& trkBar, int voice)
{
    const int barLength = trkBar.GetBarDuration();
    bool any = false;
    double previousEnd = 0;
    CLiveItems items(trkBar);
    while (CBarItem* item = items.Next()) {
        if (!item->IsNoteOrRest() || item->GetVoice() != voice)
            continue;
        const int time = item->Rec().time;
        if (time >= barLength && (!any || std::abs(previousEnd - time) > 1))
            return true;
        if (item->As<CRawHead>().IsGrace())
            continue;
        any = true;
        previousEnd = FollowOnTime(*item, barLength);
    }
    return false;
}

// Lists what goes with a deleted rest: the beam it is beamed under (the beam's other members are
// beamed no more), the tuplets it belongs to (their other members are tuplet members no longer)
// and the slurs and lines that start or end on it.
void CollectRestAttached(CTrkBar& trkBar, CRawHead& rest, TItemRefList& attached)
{
    if (rest.IsBeamed())
        if (CBeam* beam = trkBar.FindBeamOf(rest))
            attached.Add(0, beam, gFoundTrkBar);
    attached.CollectSpans(trkBar, rest);
}

} // namespace

CNoteToRawTask* CNoteToRawTask::Create(CZinDoc& document, int command)
{
    CNoteToRawTask* task = nullptr;
    if (command == kNotesToRaw)
        task = new CNoteToRawTask;
    else if (command == kTranscribe && GetTranscribeTasks())
        task = GetTranscribeTasks()->CreateTranscribeTask();
    if (task)
        task->Init(&document, command, 0);
    return task;
}

void CNoteToRawTask::Do()
{
    std::fill(std::begin(m_voiceMask), std::end(m_voiceMask), false);
    // The raw notes made stay selected, for the raw-note commands and for Transcribe.
    SetDeselectItems(0);
    CSelect& selection = m_document->GetSelect();
    selection.SetRawNoteCount(0);
    CCruise::Do();
    selection.SetNoteCount(0);
}

int CNoteToRawTask::LastBarReached(CTrkBar& trkBar, CRawNote& note)
{
    int last = trkBar.GetBarIndex();
    // The played length past the bar's end.
    int32_t end = 0;
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        const THeadRec head = note.GetHead(h);
        end = std::max<int32_t>(end, note.Rec().head.item.time + head.startOffset + head.duration);
    }
    for (int b = last; b < m_score->GetBarCount(); ++b) {
        const CBar* bar = m_score->GetBar(int16_t(b));
        if (end <= bar->GetLength())
            break;
        end -= bar->GetLength();
        last = b + 1;
    }
    // The bars the ties reach.
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        const CRawNote* at = &note;
        CTrkBar* holder = &trkBar;
        int head = h;
        for (int n = 0; n < kNoteToRawMaxChain && (at->GetHead(head).ties & kHeadTieStart); ++n) {
            holder->MakeCurrent();
            CRawNote* next = holder->GetTiedNext(*at, head);
            if (!next || next == at || !gFoundTrkBar)
                break;
            holder = gFoundTrkBar;
            at = next;
            last = std::max(last, holder->GetBarIndex());
        }
    }
    trkBar.MakeCurrent();
    return std::min<int>(last, m_score->GetBarCount() - 1);
}

bool CNoteToRawTask::SaveRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                               int16_t lastBar)
{
    int reached = lastBar;
    for (int t = std::max<int>(firstTrack, 0); t <= lastTrack && t < m_score->GetTrackCount();
         ++t) {
        for (int b = std::max<int>(firstBar, 0); b <= lastBar && b < m_score->GetBarCount(); ++b) {
            CTrkBar& trkBar = *m_score->GetTrkBar(int16_t(t), int16_t(b));
            trkBar.MakeCurrent();
            for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd();
                 item = item->GetNext()) {
                if (!item->IsDeleted() && item->IsNoteOrRawNote() &&
                    (item->Rec().flags & kItemSelected))
                    reached = std::max(reached, LastBarReached(trkBar, item->As<CRawNote>()));
                if (item->Header().length <= 0)
                    break;
            }
        }
    }
    // A note played before its bar moves to the bar before: keep that one too.
    const int16_t from = int16_t(std::max(firstBar - 1, 0));
    return CCruise::SaveRange(firstTrack, from, lastTrack, int16_t(reached));
}

void CNoteToRawTask::DoItem()
{
    CCruise::DoItem();
    if (m_track && m_track->IsTablature())
        return;
    auto& item = m_item->As<CBarItem>();
    // The tail of a voice fuller than its meter that runs past the score's last bar has no bar
    // to sound in as raw notes: that voice stays notation there, rests and all.
    // The bars after this one are counted only as far as the voice's latest start reaches.
    const int32_t latest = LatestStart(*m_trkBar, item.GetVoice());
    int64_t remaining = 0;
    for (int b = m_barIndex; b < m_score->GetBarCount() && remaining <= latest; ++b)
        remaining += m_score->GetTrkBar(m_trackIndex, int16_t(b))->GetBarDuration();
    if (latest >= remaining)
        return;
    if (item.IsNote() && !item.As<CRawNote>().IsFretChord()) {
        item.Rec().flags |= kConversionMark;
        m_marked = true;
    } else if (item.IsRest()) {
        TItemRefList attached;
        CollectRestAttached(*m_trkBar, item.As<CRawHead>(), attached);
        DeleteAttached(attached, *m_trkBar);
        item.Invalidate();
        item.MarkDeleted();
    }
    // Every selected item counts for its voice: a selection of raw notes alone (a manual import,
    // a recorded take) is what Transcribe is mostly used on.
    m_voiceMask[item.GetVoice() & 7] = true;
}

void CNoteToRawTask::EndVoice()
{
    ConvertMarked();
    // The tail of a voice fuller than its meter keeps its times only while it follows on from
    // what stands before it: the notes made raw and the rests deleted before it leave rests, up
    // to its notes and up to grace notes that end the voice.
    if (m_voiceMask[m_voice & 7])
        MendTail(*m_trkBar, m_voice);
}

void CNoteToRawTask::MendTail(CTrkBar& trkBar, int voice)
{
    if (!TailStandsAlone(trkBar, voice))
        return;
    DropLoneTailRests(trkBar, voice);
    trkBar.MakeCurrent();
    if (!trkBar.FillWithRests(voice, false))
        RaiseMemoryError();
    m_trkBar->MakeCurrent();
}

void CNoteToRawTask::DropLoneTailRests(CTrkBar& trkBar, int voice)
{
    // A rest sounds no further than its bar's end, so past the end a rest only carries on the
    // tail of a note that runs over; one left after the note it followed was made raw stands
    // outside the bar.
    // The rests filled in afterwards take what stands in the bar on to the barline: a rest
    // there follows on from them.
    trkBar.MakeCurrent();
    const int barLength = trkBar.GetBarDuration();
    double previousEnd = barLength;
    std::vector<CBarItem*> lone;
    CLiveItems items(trkBar);
    while (CBarItem* item = items.Next()) {
        if (!item->IsNoteOrRest() || item->GetVoice() != voice)
            continue;
        const auto& head = item->As<CRawHead>();
        if (head.IsGrace())
            continue;
        const int time = item->Rec().time;
        if (item->IsRest() && time >= barLength && std::abs(previousEnd - time) > 1) {
            lone.push_back(item);
            continue;
        }
        const double end = FollowOnTime(*item, barLength);
        previousEnd = time < barLength ? std::max<double>(end, barLength) : end;
    }
    for (CBarItem* rest : lone) {
        TItemRefList attached;
        CollectRestAttached(trkBar, rest->As<CRawHead>(), attached);
        DeleteAttached(attached, trkBar);
        rest->Invalidate();
        rest->MarkDeleted();
    }
}

void CNoteToRawTask::ConvertMarked()
{
    if (!m_marked)
        return;
    m_marked = false;
    CSelect& selection = m_document->GetSelect();
    for (int guard = 0; guard < 4096; ++guard) {
        m_trkBar->MakeCurrent();
        CRawNote* found = nullptr;
        for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd();
             item = item->GetNext()) {
            if (NoteToRawIsMarked(*item, m_voice)) {
                found = &item->As<CRawNote>();
                break;
            }
            if (item->Header().length <= 0)
                break;
        }
        if (!found)
            break;
        found->Rec().head.item.flags &= uint8_t(~kConversionMark);
        // A note played so far past its bar's end that no bar of the score holds its time stays
        // notation.
        if (PlayedPastScore(*found))
            continue;
        int clef = 0;
        int key = 0;
        m_trkBar->GetClefAndKeyAt(found->Rec().head.item.position, clef, key);
        selection.SetRawNoteCount(selection.GetRawNoteCount() + Convert(*found, clef, key));
    }
    m_trkBar->Compact();
}

bool CNoteToRawTask::PlayedPastScore(const CRawNote& note) const
{
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        int32_t at = note.Rec().head.item.time + note.GetHead(h).startOffset;
        int bar = m_barIndex;
        for (;;) {
            const int32_t length = m_score->GetTrkBar(m_trackIndex, int16_t(bar))->GetBarDuration();
            if (at < length)
                break;
            if (bar + 1 >= m_score->GetBarCount())
                return true;
            at -= length;
            ++bar;
        }
    }
    return false;
}

void CNoteToRawTask::DeleteAttached(TItemRefList& attached, CTrkBar& noteBar)
{
    for (int i = 0; i < attached.GetCount(); ++i) {
        // Each item goes from its own bar, which finds the notes at its ends and takes their
        // marks away (a slur or line from an earlier bar leaves no start there).
        CTrkBar& holder = attached[i].trkBar ? *attached[i].trkBar : noteBar;
        if (&holder != m_trkBar)
            SaveTrackBar(int16_t(holder.GetTrackIndex()), int16_t(holder.GetBarIndex()));
        holder.MakeCurrent();
        attached[i].item->Invalidate();
        attached[i].item->MarkDeleted();
    }
    noteBar.MakeCurrent();
}

int32_t CNoteToRawTask::FoldTieChain(CRawNote& note, int head)
{
    const THeadRec first = note.GetHead(head);
    int64_t end = note.Rec().head.item.time + first.startOffset + first.duration;
    // The chain first, while its ties still lead on.
    struct TLink
    {
        CTrkBar* holder;
        CRawNote* note;
        int head;
    };
    std::vector<TLink> chain;
    int64_t barStart = 0; // ticks from this bar's start to the holder's
    CTrkBar* holder = m_trkBar;
    const CRawNote* at = &note;
    int h = head;
    while (int(chain.size()) < kNoteToRawMaxChain && (at->GetHead(h).ties & kHeadTieStart)) {
        holder->MakeCurrent();
        int nextHead = h;
        CRawNote* next = holder->GetTiedNext(*at, nextHead);
        CTrkBar* nextHolder = gFoundTrkBar;
        if (!next || next == at || next == &note || !nextHolder || nextHead < 0 ||
            nextHead >= next->GetHeadCount())
            break;
        for (int b = holder->GetBarIndex(); b < nextHolder->GetBarIndex(); ++b)
            barStart += m_score->GetTrkBar(m_trackIndex, int16_t(b))->GetBarDuration();
        const THeadRec tied = next->GetHead(nextHead);
        end = barStart + next->Rec().head.item.time + tied.startOffset + tied.duration;
        chain.push_back({nextHolder, next, nextHead});
        holder = nextHolder;
        at = next;
        h = nextHead;
    }
    // Then the tied notes go, with their ties, beams and marks.
    std::vector<std::pair<CTrkBar*, int>> later; // the later bars' track-bars and voices
    for (const TLink& link : chain) {
        if (link.holder != m_trkBar)
            later.emplace_back(link.holder, link.note->GetVoice());
        if (link.holder != m_trkBar)
            SaveTrackBar(int16_t(link.holder->GetTrackIndex()),
                         int16_t(link.holder->GetBarIndex()));
        link.holder->MakeCurrent();
        TItemRefList attached;
        link.note->CollectAttached(attached, link.head);
        DeleteAttached(attached, *link.holder);
        link.note->Invalidate();
        if (link.note->GetHeadCount() <= 1)
            link.note->MarkDeleted();
        else
            link.note->DeleteHead(link.head);
    }
    // A later bar whose tied note went may hold the tail of a voice fuller than its meter that
    // followed that note.
    for (const auto& [trkBar, voice] : later)
        MendTail(*trkBar, voice);
    m_trkBar->MakeCurrent();
    return int32_t(std::min<int64_t>(end, INT32_MAX));
}

int CNoteToRawTask::Convert(CRawNote& note, int clef, int key)
{
    note.Invalidate();
    // The played ends of the tie chains, before the ties are taken away.
    std::vector<int32_t> ends;
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        const THeadRec head = note.GetHead(h);
        ends.push_back((head.ties & kHeadTieStart)
                           ? FoldTieChain(note, h)
                           : note.Rec().head.item.time + head.startOffset + head.duration);
    }
    TItemRefList attached;
    note.CollectAttached(attached, kAllHeads);
    DeleteAttached(attached, *m_trkBar);
    m_trkBar->MakeCurrent();
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        THeadRec head = note.GetHead(h);
        head.shape &= uint8_t(~kHeadHidden);
        head.trill &= uint8_t(~0x1F);
        head.sizePercent = 0;
        head.ties = 0;
        const int32_t played = note.Rec().head.item.time + head.startOffset;
        head.duration = std::max<int32_t>(ends[std::size_t(h)] - played, 1);
        note.SetHead(h, head);
    }
    note.SetBeamed(false);
    note.SetMarkCount(0);
    note.Rec().head.tupletDivisor = 0;
    note.Rec().head.tupletMultiplier = 0;
    note.Rec().head.rhythm = 0;
    note.Rec().head.value = 0;
    note.Rec().notation = 0;
    note.Rec().links = 0;
    ConstructItemOfKind(kNoteToRawKindRaw, &note);

    // One raw note per head, each at the time its head was played.
    const int heads = note.GetHeadCount();
    std::vector<unsigned char> chord(note.Bytes(), note.Bytes() + note.Header().length);
    const auto& copy = *reinterpret_cast<const CRawNote*>(chord.data());
    std::vector<std::vector<unsigned char>> made;
    for (int h = 0; h < heads; ++h) {
        std::vector<unsigned char> bytes(chord.begin(), chord.begin() + CRawNote::kFixedLength +
                                                            CRawNote::kHeadSize);
        auto& single = *reinterpret_cast<CRawNote*>(bytes.data());
        single.Header().length = int16_t(bytes.size());
        single.Rec().headCount = 1;
        THeadRec head = copy.GetHead(h);
        const int32_t played = copy.Rec().head.item.time + head.startOffset;
        head.startOffset = 0;
        single.SetHead(0, head);
        single.Rec().head.item.time = int16_t(std::clamp<int32_t>(played, -32768, 32767));
        single.SpellHead(0, clef, key);
        made.push_back(std::move(bytes));
    }
    note.MarkDeleted();
    int count = 0;
    for (std::vector<unsigned char>& bytes : made) {
        auto& single = *reinterpret_cast<CRawNote*>(bytes.data());
        const int32_t time = single.Rec().head.item.time;
        CTrkBar* target = m_trkBar;
        if (time < 0) {
            // Played before the bar (a grace note's lead-in may reach back over several bars):
            // it belongs in the bar where it sounds, and one played before the score's start
            // begins the first bar.
            int32_t at = time;
            int16_t bar = m_barIndex;
            while (at < 0 && bar > 0) {
                --bar;
                target = m_score->GetTrkBar(m_trackIndex, bar);
                SaveTrackBar(m_trackIndex, bar);
                m_range.firstBar = std::min(m_range.firstBar, bar);
                at += target->GetBarDuration();
            }
            single.Rec().head.item.time = int16_t(std::max<int32_t>(at, 0));
        } else {
            // Played past the bar's end (the tail of a voice fuller than its meter): it belongs
            // in the bar where it sounds, as far as the score reaches.
            int32_t at = time;
            int16_t bar = m_barIndex;
            while (at >= target->GetBarDuration() && bar + 1 < m_score->GetBarCount()) {
                at -= target->GetBarDuration();
                ++bar;
                target = m_score->GetTrkBar(m_trackIndex, bar);
                SaveTrackBar(m_trackIndex, bar);
                m_range.lastBar = std::max(m_range.lastBar, bar);
            }
            single.Rec().head.item.time = int16_t(at);
        }
        target->MakeCurrent();
        single.Rec().head.item.position =
            int16_t(target->TimeToBarFraction(single.Rec().head.item.time));
        single.Rec().head.item.flags |= kItemSelected;
        single.Rec().head.item.flags &= uint8_t(~kConversionMark);
        if (CBarItem* inserted = target->InsertItemCopy(single)) {
            inserted->Invalidate();
            ++count;
        }
    }
    m_trkBar->MakeCurrent();
    return count;
}
