#include "editing/VoiceTask.h"

#include "editing/CommandIds.h"
#include "editing/Select.h"
#include "editing/TieOrder.h"
#include "model/LiveItems.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/Beamer.h"
#include "notation/Note.h"
#include "notation/RawNote.h"
#include "notation/TieType.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kVoiceMaxBeams = 5;
constexpr uint8_t kVoiceHeadLinks = kHeadTieStart | kHeadTieEnd | kHeadGlissStart | kHeadGlissEnd;

CRawNote& VoiceCopyAt(unsigned char* at)
{
    return *reinterpret_cast<CRawNote*>(at);
}

// The copy of a tremolo's note leaves the tremolo as its beam's deletion takes the note out: it
// gets its whole value back, trills at no rate and sounds again. The copy is taken before the
// note leaves its beam, so it would keep them otherwise.
void LeaveTremolo(CRawNote& copy)
{
    if (!copy.IsHalved())
        return;
    copy.Rec().head.value &= uint8_t(~kValueHalved);
    copy.SetRate(0);
    copy.Rec().head.item.workFlags &= uint8_t(~kWorkNoPlayback);
}

// How long the note lasts in the voice it goes to: a tremolo's note leaves the tremolo and gets its
// whole value back.
int MovedDuration(const CRawNote& note)
{
    const int duration = int(note.GetDuration());
    return note.IsHalved() ? 2 * duration : duration;
}

// Whether a note or rest of the voice (grace notes aside; with membersOnly, a member of one of
// its tuplets) sounds between the two times.
bool VoiceSoundsIn(const CTrkBar& trkBar, int voice, double start, double end, bool membersOnly)
{
    CLiveItems items(trkBar);
    while (const CBarItem* item = items.Next()) {
        if (!item->IsNoteOrRest() || item->GetVoice() != voice)
            continue;
        const auto& other = item->As<CRawHead>();
        if (other.IsGrace() || (membersOnly && !other.IsInTuplet()))
            continue;
        const double otherStart = other.Rec().item.time;
        if (otherStart < end && otherStart + other.GetDuration() > start)
            return true;
    }
    return false;
}

// Whether no note or rest of the voice sounds in the rest's span: a rest goes only to a place its
// new voice leaves empty, where it stands for no other item's time.
bool HasRoomForRest(const CTrkBar& trkBar, int voice, const CRawHead& rest)
{
    const double start = rest.Rec().item.time;
    return !VoiceSoundsIn(trkBar, voice, start, start + rest.GetDuration(), false);
}

// Whether a member of a tuplet of the voice sounds in the span: a note that goes to the voice
// there would stand under the tuplet without belonging to it (a tuplet's rests are not refilled).
bool TupletOfVoiceOverlaps(const CTrkBar& trkBar, int voice, int time, int length)
{
    return VoiceSoundsIn(trkBar, voice, time, double(time) + length, true);
}

// The chord of the voice that the moved note's heads join: a live note at its time, a grace note
// for a grace note and a main note for a main note (a grace note before the beat stands at the
// beat's time, and a tie or a beam of the main note never joins it); null when none is there.
CBarItem* FindChordToJoin(CTrkBar& trkBar, int voice, const CRawNote& moved)
{
    CLiveItems items(trkBar);
    while (CBarItem* item = items.Next())
        if (item->IsNote() && item->GetVoice() == voice &&
            item->Rec().time == moved.Rec().head.item.time &&
            item->As<CRawHead>().IsGrace() == moved.IsGrace())
            return item;
    return nullptr;
}

} // namespace

CVoiceTask* CVoiceTask::Create(CZinDoc& document, int command)
{
    if (command < kCmdVoiceFirst || command > kCmdVoiceLast)
        return nullptr;
    if (document.GetSelect().GetItemCount() == 0)
        return nullptr;
    auto* task = new CVoiceTask;
    task->Init(&document, command, command - kCmdVoiceFirst);
    return task;
}

void CVoiceTask::Do()
{
    m_writePos = 0;
    m_count = 0;
    m_restMoved = false;
    Execute();
}

void CVoiceTask::ForEachTrack()
{
    SelectTieChains();
    // Each round may reach notes whose hidden heads go too; a chain never runs longer than the
    // score, so the rounds end.
    for (int round = 0; round < 8 * m_score->GetBarCount() + 8 && SelectHeadsThatGoAlong(); ++round)
        SelectTieChains();
    HoldBackBlockedChains();
    CCruise::ForEachTrack();
}

bool CVoiceTask::CanMove(const CTrkBar& trkBar, const CRawNote& note) const
{
    if (note.IsInTuplet())
        return false;
    const int time = note.Rec().head.item.time;
    const int length = MovedDuration(note);
    if (!trkBar.IsRangeFree(m_value, time, length) ||
        TupletOfVoiceOverlaps(trkBar, m_value, time, length))
        return false;
    // The notes of other voices that go to the voice too take the room they overlap.
    CLiveItems items(trkBar);
    while (const CBarItem* item = items.Next()) {
        if (!item->IsNote() || !(item->Rec().flags & kItemSelected) ||
            item->GetVoice() == note.GetVoice() || item->GetVoice() == m_value)
            continue;
        const auto& other = item->As<CRawNote>();
        if (other.IsGrace() || other.IsInTuplet())
            continue;
        const int otherTime = other.Rec().head.item.time;
        if (otherTime < time + length && otherTime + MovedDuration(other) > time)
            return false;
    }
    return true;
}

void CVoiceTask::ForEachMovingNote(
    const std::function<void(CTrkBar& trkBar, CRawNote& note, int track, int bar)>& visit)
{
    const int firstTrack = std::max<int>(m_range.firstTrack, 0);
    const int lastTrack = std::min<int>(m_range.lastTrack, m_score->GetTrackCount() - 1);
    const int firstBar = std::max<int>(m_range.firstBar, 0);
    const int lastBar = std::min<int>(m_range.lastBar, m_score->GetBarCount() - 1);
    for (int t = firstTrack; t <= lastTrack; ++t)
        for (int b = firstBar; b <= lastBar; ++b) {
            CTrkBar* trkBar = m_score->GetTrkBar(int16_t(t), int16_t(b));
            if (!trkBar)
                continue;
            trkBar->MakeCurrent();
            CLiveItems items(*trkBar);
            while (CBarItem* item = items.Next())
                if (item->IsNote() && (item->Rec().flags & kItemSelected) &&
                    item->GetVoice() != m_value)
                    visit(*trkBar, item->As<CRawNote>(), t, b);
        }
}

bool CVoiceTask::SelectHeadsThatGoAlong()
{
    CSelect& selection = m_document->GetSelect();
    bool added = false;
    ForEachMovingNote([&](CTrkBar& trkBar, CRawNote& note, int t, int b) {
        const int count = note.GetHeadCount();
        bool moves = false;
        bool staysVisible = false;
        bool staysHidden = false;
        for (int h = 0; h < count; ++h) {
            const THeadRec head = note.GetHead(h);
            if (CRawNote::IsHeadSelected(head))
                moves = true;
            else if (CRawNote::IsHeadHidden(head))
                staysHidden = true;
            else
                staysVisible = true;
        }
        if (!moves)
            return;
        // Tied heads of one pitch on one line (a chord rolled over repeated notes)
        // share one tie: they move together.
        auto sharesTie = [&](int h) {
            const THeadRec head = note.GetHead(h);
            const uint8_t ties = head.ties & (kHeadTieStart | kHeadTieEnd);
            for (int k = 0; k < count && ties; ++k) {
                const THeadRec other = note.GetHead(k);
                if (k != h && CRawNote::IsHeadSelected(other) && (other.ties & ties) &&
                    other.line == head.line && other.pitch == head.pitch &&
                    CRawNote::GetStaffOffset(other) == CRawNote::GetStaffOffset(head))
                    return true;
            }
            return false;
        };
        const bool wholeChord = !staysVisible && staysHidden;
        for (int h = 0; h < count; ++h) {
            if (CRawNote::IsHeadSelected(note.GetHead(h)) || !(wholeChord || sharesTie(h)))
                continue;
            SaveTrackBar(int16_t(t), int16_t(b));
            selection.SelectItem(&note, int16_t(h), &trkBar, true);
            added = true;
        }
    });
    return added;
}

void CVoiceTask::HoldBackBlockedChains()
{
    struct TPlace
    {
        CTrkBar* trkBar;
        CRawNote* note;
    };
    std::vector<TPlace> held;
    ForEachMovingNote([&](CTrkBar& trkBar, CRawNote& note, int, int) {
        bool tied = false;
        for (int h = 0; h < note.GetHeadCount(); ++h)
            tied = tied || (note.GetHead(h).ties & (kHeadTieStart | kHeadTieEnd));
        if (tied && !CanMove(trkBar, note))
            held.push_back({&trkBar, &note});
    });
    // Each held note keeps its chains where they are: their notes are no longer selected.
    const std::size_t limit = std::size_t(8 * m_score->GetBarCount() + 8) * 8;
    for (std::size_t n = 0; n < held.size() && n < limit; ++n) {
        CRawNote& note = *held[n].note;
        note.Rec().head.item.flags &= uint8_t(~kItemSelected);
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            THeadRec head = note.GetHead(h);
            const uint8_t ties = head.ties;
            head.shape &= uint8_t(~kHeadSelected);
            note.SetHead(h, head);
            for (const bool forwards : {false, true}) {
                if (!(ties & (forwards ? kHeadTieStart : kHeadTieEnd)))
                    continue;
                held[n].trkBar->MakeCurrent();
                gFoundTrkBar = nullptr;
                int linked = h;
                CRawNote* next = forwards ? held[n].trkBar->GetTiedNext(note, linked)
                                          : held[n].trkBar->GetTiedPrevious(note, linked);
                if (next && gFoundTrkBar && (next->Rec().head.item.flags & kItemSelected))
                    held.push_back({gFoundTrkBar, next});
            }
        }
    }
}

void CVoiceTask::Detach(CRawHead& item, bool beams)
{
    // Each linked item goes from its own bar, kept for undo there: a beam, slur or line may
    // start bars before the item.
    CTrkBar* const savedFound = gFoundTrkBar;
    auto takeDown = [&](auto find) {
        for (int n = 0; n < kVoiceMaxBeams; ++n) {
            gFoundTrkBar = nullptr;
            CBarItem* link = find();
            if (!link)
                break;
            CTrkBar* holder = gFoundTrkBar ? gFoundTrkBar : m_trkBar;
            const int16_t track = int16_t(holder->GetTrackIndex());
            const int16_t bar = int16_t(holder->GetBarIndex());
            SaveTrackBar(track, bar);
            holder->MakeCurrent();
            link->Invalidate();
            link->MarkDeleted();
            if (link->Header().kind != CBeam::kKind) {
                // The note or rest at its other end, in this bar or the one it reaches, no
                // longer carries its start or end.
                const int voice = link->GetVoice();
                const int16_t endBar = int16_t(bar + link->GetBarSpan());
                holder->ClearLostLineMarks(voice);
                if (endBar != bar && endBar < m_score->GetBarCount())
                    if (CTrkBar* end = m_score->GetTrkBar(track, endBar)) {
                        SaveTrackBar(track, endBar);
                        end->MakeCurrent();
                        end->ClearLostLineMarks(voice);
                    }
            }
            m_trkBar->MakeCurrent();
        }
    };
    if (beams && item.IsBeamed()) {
        takeDown([&]() -> CBarItem* { return m_trkBar->FindBeamOf(item); });
        item.SetBeamed(false);
    }
    if (item.HasSlurEnd() || item.HasLineEnd())
        takeDown([&] { return m_trkBar->FindItemEndingAt(item, -1); });
    if (item.HasSlurStart() || item.HasLineStart())
        takeDown([&] { return m_trkBar->FindItemStartingAt(item, -1); });
    m_trkBar->CheckNoteLinks(item);
    gFoundTrkBar = savedFound;
}

void CVoiceTask::DetachReplacedRests(int voice)
{
    // Beams stay: the voice is beamed again after the refill, and one that beaming keeps (a
    // tremolo's) is fitted to what it still holds.
    CLiveItems items(*m_trkBar);
    while (CBarItem* item = items.Next()) {
        if (!item->IsRest() || item->GetVoice() != voice)
            continue;
        auto& rest = item->As<CRawHead>();
        if (!rest.IsInTuplet() &&
            (rest.HasSlurStart() || rest.HasSlurEnd() || rest.HasLineStart() || rest.HasLineEnd()))
            Detach(rest, false);
    }
}

void CVoiceTask::DoItem()
{
    CCruise::DoItem();
    auto* item = static_cast<CBarItem*>(m_item);
    if (item->GetVoice() == m_value)
        return;
    // A tuplet's member stays with its tuplet in its voice.
    if (item->IsNoteOrRest() && item->As<CRawHead>().IsInTuplet())
        return;
    if (item->IsRest()) {
        if (!HasRoomForRest(*m_trkBar, m_value, item->As<CRawHead>()))
            return;
        // Its links are found in the voice it leaves.
        Detach(item->As<CRawHead>());
        item->SetVoice(m_value);
        m_restMoved = true;
        return;
    }
    if (item->IsNoteOrRawNote())
        MoveNote(item->As<CRawHead>());
}

bool CVoiceTask::TakeGlissando(CBarItem& glissando, CTrkBar* holder, bool endMoves)
{
    if (!holder)
        holder = m_trkBar;
    int head = 0;
    CRawHead* other = holder->FindTieTarget(glissando, head, endMoves);
    CTrkBar* otherBar = gFoundTrkBar ? gFoundTrkBar : holder;
    bool goes = false;
    // It goes along when the note at its other end moves too: selected, not held in its voice
    // by a tuplet, with room in the new voice.
    if (other && other->IsNote()) {
        const auto& note = other->As<CRawNote>();
        goes = (note.Rec().head.item.flags & kItemSelected) != 0 && !note.IsInTuplet() &&
               CRawNote::IsHeadSelected(note.GetHead(head)) &&
               otherBar->IsRangeFree(m_value, note.Rec().head.item.time, int(note.GetDuration())) &&
               !TupletOfVoiceOverlaps(*otherBar, m_value, note.Rec().head.item.time,
                                      MovedDuration(note));
    }
    if (goes) {
        glissando.SetVoice(m_value);
    } else {
        SaveTrackBar(int16_t(holder->GetTrackIndex()), int16_t(holder->GetBarIndex()));
        SaveTrackBar(int16_t(otherBar->GetTrackIndex()), int16_t(otherBar->GetBarIndex()));
        holder->MakeCurrent();
        glissando.Invalidate();
        glissando.MarkDeleted();
    }
    m_trkBar->MakeCurrent();
    return goes;
}

void CVoiceTask::MoveNote(CRawHead& head)
{
    auto& note = head.As<CRawNote>();
    const int16_t time = note.Rec().head.item.time;
    if (!m_trkBar->IsRangeFree(m_value, time, MovedDuration(note)) ||
        TupletOfVoiceOverlaps(*m_trkBar, m_value, time, MovedDuration(note)))
        return;
    const int heads = note.GetHeadCount();
    int selected = 0;
    for (int n = 0; n < heads; ++n)
        selected += CRawNote::IsHeadSelected(note.GetHead(n)) ? 1 : 0;
    if (selected == 0)
        return;
    // The copy: the note without heads (a chord leaves its marks behind), then the heads moved.
    const int marksLength = heads == 1 ? note.GetMarksLength() : 0;
    const int copyLength = CRawNote::kFixedLength + marksLength + CRawNote::kHeadSize * selected;
    if (m_writePos + copyLength > kBufferSize)
        return;
    note.SetStemHeight(0);
    note.Rec().head.item.workFlags |= kWorkRelayout;
    unsigned char* at = m_buffer + m_writePos;
    std::memcpy(at, note.Bytes(), CRawNote::kFixedLength);
    if (marksLength > 0)
        std::memcpy(at + CRawNote::kFixedLength, note.Bytes() + note.GetMarksOffset(),
                    std::size_t(marksLength));
    CRawNote& copy = VoiceCopyAt(at);
    copy.Header().length = int16_t(CRawNote::kFixedLength + marksLength);
    copy.Rec().headCount = 0;
    copy.SetVoice(m_value);
    // Slurs and lines stay behind: a note that leaves whole takes them down with it.
    copy.Rec().links &= uint8_t(~(kLinkSlurStart | kLinkSlurEnd | kLinkLineStart | kLinkLineEnd));
    copy.Rec().head.rhythm &= uint8_t(~kRhythmBeamed);
    LeaveTremolo(copy);
    if (heads > 1)
        copy.SetMarkCount(0);
    if (heads > 1 && selected == heads)
        Detach(note);

    for (int n = heads - 1; n >= 0; --n) {
        THeadRec moved = note.GetHead(n);
        if (!CRawNote::IsHeadSelected(moved))
            continue;
        // Its ties and glissandi go to the new voice with it; a glissando to a note that stays
        // behind is taken away.
        if (moved.ties & kHeadGlissEnd)
            if (CBarItem* glissando = m_trkBar->FindGlissandoTo(note, n))
                if (!TakeGlissando(*glissando, gFoundTrkBar, true))
                    moved.ties &= uint8_t(~kHeadGlissEnd);
        if (moved.ties & kHeadGlissStart)
            if (CBarItem* glissando = m_trkBar->FindGlissandoFrom(note, n))
                if (!TakeGlissando(*glissando, gFoundTrkBar, false))
                    moved.ties &= uint8_t(~kHeadGlissStart);
        if (moved.ties & kHeadTieEnd)
            if (CBarItem* tie = m_trkBar->FindTieTo(note, n))
                tie->SetVoice(m_value);
        if (moved.ties & kHeadTieStart)
            if (CBarItem* tie = m_trkBar->FindTieFrom(note, n))
                tie->SetVoice(m_value);
        m_trkBar->MakeCurrent();
        if (heads == 1)
            Detach(note);
        moved.shape &= uint8_t(~kHeadSelected);
        // The heads are met from the last: each goes before the ones copied already, so that
        // they keep their order; the marks stay after them.
        const int headCount = copy.Rec().headCount;
        unsigned char* first = at + CRawNote::kFixedLength;
        std::memmove(first + CRawNote::kHeadSize, first,
                     std::size_t(CRawNote::kHeadSize * headCount + marksLength));
        std::memcpy(first, &moved, sizeof moved);
        copy.Rec().headCount = uint8_t(headCount + 1);
        copy.Header().length = int16_t(copy.Header().length + CRawNote::kHeadSize);
        // The source keeps no links for the head: they went with it.
        THeadRec left = note.GetHead(n);
        left.ties &= uint8_t(~kVoiceHeadLinks);
        note.SetHead(n, left);
        note.DeleteHead(n);
    }
    m_writePos += copy.Header().length;
    ++m_count;
}

void CVoiceTask::MoveLinksToChord(const CRawNote& copy, const CBarItem& chord)
{
    const int16_t position = chord.Rec().position;
    if (copy.Rec().head.item.position == position)
        return;
    // A link that ends here may start in an earlier bar: that bar is kept for undo.
    const auto moveEnd = [&](CBarItem* link) {
        CTrkBar* holder = gFoundTrkBar ? gFoundTrkBar : m_trkBar;
        if (!link)
            return;
        SaveTrackBar(int16_t(holder->GetTrackIndex()), int16_t(holder->GetBarIndex()));
        link->As<CTieType>().Rec().endPosition = position;
    };
    const auto moveStart = [&](CBarItem* link) {
        if (!link)
            return;
        link->Rec().position = position;
        link->Rec().time = chord.Rec().time;
    };
    for (int n = 0; n < copy.GetHeadCount(); ++n) {
        const uint8_t ties = copy.GetHead(n).ties;
        m_trkBar->MakeCurrent();
        if (ties & kHeadTieStart)
            moveStart(m_trkBar->FindTieFrom(copy, n));
        if (ties & kHeadGlissStart)
            moveStart(m_trkBar->FindGlissandoFrom(copy, n));
        gFoundTrkBar = nullptr;
        if (ties & kHeadTieEnd)
            moveEnd(m_trkBar->FindTieTo(copy, n));
        gFoundTrkBar = nullptr;
        if (ties & kHeadGlissEnd)
            moveEnd(m_trkBar->FindGlissandoTo(copy, n));
    }
    m_trkBar->MakeCurrent();
}

void CVoiceTask::EndVoice()
{
    if (m_count == 0 && !m_restMoved)
        return;
    m_trkBar->Compact();
    bool notated = false;
    int32_t at = 0;
    for (int16_t n = 0; n < m_count; ++n) {
        CRawNote& copy = VoiceCopyAt(m_buffer + at);
        const int16_t length = copy.Header().length;
        at += length;
        notated = notated || copy.IsNote();
        const int16_t time = copy.Rec().head.item.time;
        CBarItem* result = nullptr;
        if (CBarItem* chord = FindChordToJoin(*m_trkBar, m_value, copy)) {
            MoveLinksToChord(copy, *chord);
            THeadRec heads[256];
            const int count = copy.Rec().headCount;
            std::memcpy(heads, copy.Bytes() + CRawNote::kFixedLength,
                        std::size_t(CRawNote::kHeadSize * count));
            result = m_trkBar->InsertHeads(chord, heads, count);
        } else if (CBarItem* space = m_trkBar->InsertSpace(time, length)) {
            // The copy keeps the class word of the note it came from.
            std::memcpy(space->Bytes(), copy.Bytes(), std::size_t(length));
            result = space;
        }
        if (!result)
            break;
        m_trkBar->MakeCurrent();
        auto& placed = result->As<CRawNote>();
        placed.SetStemDirection(3, false);
        placed.Deselect();
    }
    // A rest that left its voice leaves a gap there: without rests in its place the notes after
    // it would move up on the next retiming (and a rest at the end of a voice fuller than its
    // meter would stand past the bar on its own). Rests moved alone stay in the voice they went
    // to, with rests filled around them.
    if (notated || m_restMoved) {
        const int walked = m_voice;
        DetachReplacedRests(walked);
        m_trkBar->FillWithRests(walked, true);
        if (notated)
            DetachReplacedRests(m_value);
        m_trkBar->FillWithRests(m_value, notated);
        m_trkBar->Retime();
        gBeamer.Begin(m_trkBar, true, 0);
        gBeamer.BeamRange(m_trkBar->GetTrackIndex(), walked, 0, CBeamer::kToBarEnd);
        gBeamer.BeamRange(m_trkBar->GetTrackIndex(), m_value, 0, CBeamer::kToBarEnd);
        // A rest the refill replaced may have stood under a beam that beaming keeps (a
        // tremolo's): the beam, marked when its rest went, is fitted to what it still holds.
        m_trkBar->RebeamMarked(0);
        // Notes that came in after a note of the voice tied on into the next bar stand between
        // the tie's notes now: that tie goes (a tie joins a note to the next one of its voice).
        DropTiesOutOfOrder(*this, *m_score, *m_trkBar);
    }
    m_trkBar->InvalidateItems();
    AddTrkBarUpdateRect(*m_trkBar);
    m_writePos = 0;
    m_count = 0;
    m_restMoved = false;
}
