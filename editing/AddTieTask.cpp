#include "editing/AddTieTask.h"

#include "editing/Select.h"
#include "editing/TrkBarWalk.h"
#include "foundation/Errors.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Note.h"
#include "notation/Tie.h"

#include <cstdlib>
#include <new>

namespace {

constexpr int kTieWholeShift = 30;  // layout units a tie end keeps further from a whole note
constexpr int kTieInFromLeft = 256; // 1/1024 of the bar: the reach of a tie into a bar's start

// The 2-bit column of a head as a signed value: 1 right of the stem, -1 left of it.
int TieSideOf(const THeadRec& head)
{
    const int column = CRawNote::GetColumn(head);
    return column >= 2 ? column - 4 : column;
}

// Whether the note opens its voice in the track-bar: no note or rest of the voice stands before
// it. Only a main note can: a tie that comes in from the left ends on the voice's first main
// note, never on the grace notes before it.
bool OpensItsVoice(CTrkBar& trkBar, const CBarItem& note)
{
    if (note.As<CRawHead>().IsGrace())
        return false;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item == &note || item->Header().length <= 0)
            break;
        if (!item->IsDeleted() && item->IsNoteOrRest() && item->GetVoice() == note.GetVoice() &&
            !item->As<CRawHead>().IsGrace())
            return false;
    }
    return true;
}

// Whether a note of the voice at the start of the track-bar has a head on the line that ends a
// tie: a tie that leaves the bar before would be read as ending there.
bool OpensWithTieEndOn(CTrkBar& trkBar, int voice, int line, int staffOffset)
{
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted() || !item->IsNote() || item->GetVoice() != voice ||
            item->Rec().position != 0)
            continue;
        const auto& note = item->As<CRawNote>();
        for (int n = 0; n < note.GetHeadCount(); ++n) {
            const THeadRec head = note.GetHead(n);
            if (head.line == line && CRawNote::GetStaffOffset(head) == staffOffset &&
                (head.ties & kHeadTieEnd) != 0)
                return true;
        }
    }
    return false;
}

// The head of the partner note that takes a tie from a head of the pitch: one of the same pitch
// and staff, on the same line where it has one (a clef change, or another spelling, puts the
// pitch on another line). -1 when it has none.
int PartnerHead(const CRawNote& partner, int pitch, int line, int staffOffset)
{
    int found = -1;
    for (int n = 0; n < partner.GetHeadCount(); ++n) {
        const THeadRec head = partner.GetHead(n);
        if (head.pitch != pitch || CRawNote::GetStaffOffset(head) != staffOffset)
            continue;
        if (head.line == line)
            return n;
        if (found < 0)
            found = n;
    }
    return found;
}

} // namespace

CAddTieTask* CAddTieTask::Create(CZinDoc& document, int command)
{
    if (command != kTie && command != kDottedTie)
        return nullptr;
    if (document.GetSelect().GetItemCount() == 0)
        return nullptr;
    auto* task = new CAddTieTask;
    task->Init(&document, command, command == kDottedTie ? 1 : 0);
    return task;
}

void CAddTieTask::TieRange(CZinDoc& document, const TSelectRange& range, CScoreTask* owner)
{
    CScoreTask* current = document.GetCurrentTask();
    auto* task = new (std::nothrow) CAddTieTask;
    if (!task)
        RaiseError(kErrOutOfMemory);
    task->Init(&document, kTieRangeName, 0);
    // The owner stays the task that hears of every change, so that whatever the ties reach is
    // kept in the owner's copies and undone with it.
    task->m_owner = owner;
    document.SetCurrentTask(owner ? owner : current);
    task->SetRange(range);
    task->ResetCandidates();
    try {
        task->ForEachTrack();
    } catch (...) {
        delete task;
        document.SetCurrentTask(owner ? owner : current);
        throw;
    }
    delete task;
    document.SetCurrentTask(owner ? owner : current);
}

bool CAddTieTask::SaveTrackBar(int16_t track, int16_t bar)
{
    if (m_owner)
        return m_owner->SaveTrackBar(track, bar);
    return CCruise::SaveTrackBar(track, bar);
}

void CAddTieTask::ResetCandidates()
{
    m_candidates.clear();
    m_candidates.reserve(kMaxCandidates);
    m_notesVisited = 0;
    m_recorded = 0;
}

void CAddTieTask::ForEachBar()
{
    ResetCandidates();
    CCruise::ForEachBar();
    if (m_notesVisited == 1)
        LookAhead();
    MatchCandidates();
}

void CAddTieTask::DoItem()
{
    CCruise::DoItem();
    if (!m_item || !m_item->IsNote() || int(m_candidates.size()) >= kMaxCandidates)
        return;
    ++m_notesVisited;
    auto& note = m_item->As<CRawNote>();
    const int voice = note.GetVoice();
    const int stemSetting = m_track ? m_track->GetStemDirection(voice) : 0;
    const int heads = note.GetHeadCount();
    const int valueCode = note.GetValueCode();
    // Inner heads of a chord: once one has been turned, the later ones follow it.
    enum
    {
        kInnerFree,
        kInnerAllDown,
        kInnerAllUp
    } inner = kInnerFree;
    // With the stem up head 0 is the bottom head, with the stem down the top one.
    const int top = note.IsStemUp() ? heads - 1 : 0;
    const int bottom = note.IsStemUp() ? 0 : heads - 1;
    for (int n = 0; n < heads; ++n) {
        const THeadRec head = note.GetHead(n);
        if (!CRawNote::IsHeadSelected(head))
            continue;
        if (int(m_candidates.size()) >= kMaxCandidates)
            break;
        const int side = TieSideOf(head);
        bool up;
        if (heads == 1) {
            if (stemSetting == 1)
                up = true;
            else if (stemSetting == 2)
                up = false;
            else
                up = !note.IsStemUp();
        } else if (n == top) {
            up = true;
        } else if (n == bottom) {
            up = false;
        } else if (inner == kInnerAllDown) {
            up = false;
        } else if (inner == kInnerAllUp) {
            up = true;
        } else {
            up = head.line > 0;
            if (up && side < 0) {
                up = false;
                inner = kInnerAllDown;
            } else if (!up && side > 0) {
                up = true;
                inner = kInnerAllUp;
            }
        }
        TTieCandidate c{};
        c.track = m_trackIndex;
        c.staffOffset = int16_t(CRawNote::GetStaffOffset(head));
        c.time = note.Rec().head.item.time;
        c.endTime = int16_t(note.GetEndTimeExact());
        c.position = note.Rec().head.item.position;
        c.head = int16_t(n);
        c.pitch = head.pitch;
        c.valueCode = int16_t(valueCode);
        // The head's own step: the tie searches find a tie by it. A slash note's tie is drawn on
        // the slash line by its own flag.
        c.line = head.line;
        c.slash = note.IsRhythmSlash() ? 1 : 0;
        c.grace = note.IsGrace() ? 1 : 0;
        c.voice = uint8_t(voice);
        c.startOffset = int16_t(120 * side + (side > 0 && valueCode <= kValueWhole ? 120 : 0) + 20);
        c.endOffset = int16_t((side < 0 ? 120 * side : 0) - 40);
        c.isShort = valueCode > kValueQuarter ? 1 : 0;
        c.curveUp = up ? 1 : 0;
        c.trkBar = m_trkBar;
        m_candidates.push_back(c);
        ++m_recorded;
    }
}

void CAddTieTask::LookAhead()
{
    if (m_candidates.empty())
        return;
    const TTieCandidate c = m_candidates.front();
    CRawNote* note = FindCandidateNote(c);
    if (!note || (c.time == 0 && OpensItsVoice(*c.trkBar, *note)))
        return;
    // The partner is the next note of the voice when it holds the pitch on the line: in the
    // note's own bar, or at the start of the next one when the note ends its voice there. A rest
    // or another pitch next leaves the note a tie that runs off its bar.
    CTrkBar* in = c.trkBar;
    auto inBar = int16_t(c.trkBar->GetBarIndex());
    CBarItem* found = FollowingInVoice(*c.trkBar, *note);
    if (found && !found->IsNote())
        return;
    if (!found) {
        if (c.trkBar->IsLastBar())
            return;
        ++inBar;
        in = m_score->GetTrkBar(c.track, inBar);
        if (!in)
            return;
        for (CBarItem* item = in->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (!item->IsDeleted() && item->IsNote() && item->GetVoice() == c.voice &&
                item->Rec().time == 0) {
                found = item;
                break;
            }
        }
        if (!found)
            return;
    }
    auto& partner = found->As<CRawNote>();
    const int n = PartnerHead(partner, c.pitch, c.line, c.staffOffset);
    if (n >= 0) {
        THeadRec head = partner.GetHead(n);
        SaveTrackBar(c.track, inBar);
        const std::ptrdiff_t offset = found->Bytes() - in->GetItems()->Bytes();
        head.shape |= kHeadSelected;
        partner.SetHead(n, head);
        // Recorded as the walk would record it, in its own bar.
        CTrkBar* const walkedTrkBar = m_trkBar;
        const int16_t walkedBar = m_barIndex;
        m_trkBar = in;
        m_barIndex = inBar;
        m_item = found;
        DoItem();
        m_trkBar = walkedTrkBar;
        m_barIndex = walkedBar;
        auto& again =
            reinterpret_cast<CBarItem*>(in->GetItems()->Bytes() + offset)->As<CRawNote>();
        head = again.GetHead(n);
        head.shape &= uint8_t(~kHeadSelected);
        again.SetHead(n, head);
        return;
    }
}

void CAddTieTask::MatchCandidates()
{
    if (m_notesVisited == 1) {
        if (!m_candidates.empty())
            TieSingle(m_candidates.front());
        return;
    }
    const auto samePitch = [](const TTieCandidate& a, const TTieCandidate& b) {
        return a.track == b.track && a.voice == b.voice && a.staffOffset == b.staffOffset &&
               a.pitch == b.pitch;
    };
    const auto sameNote = [](const TTieCandidate& a, const TTieCandidate& b) {
        return a.trkBar == b.trkBar && a.voice == b.voice && a.time == b.time &&
               a.position == b.position;
    };
    const std::size_t count = m_candidates.size();
    for (std::size_t i = 0; i < count; ++i) {
        const TTieCandidate& from = m_candidates[i];
        for (std::size_t j = i + 1; j < count; ++j) {
            // Two heads of one chord may hold one pitch on two lines: neither ties to the other.
            if (!samePitch(from, m_candidates[j]) || sameNote(from, m_candidates[j]))
                continue;
            // The pitch may stand on another line in the next note (a clef change): the note's
            // head of the pitch on the first one's line, where it has one, takes the tie.
            for (std::size_t k = j + 1; m_candidates[j].line != from.line && k < count &&
                                        sameNote(m_candidates[j], m_candidates[k]);
                 ++k)
                if (samePitch(from, m_candidates[k]) && m_candidates[k].line == from.line)
                    j = k;
            const TTieCandidate& to = m_candidates[j];
            // The next note of a main note's voice is the next main note: the grace notes
            // before it are no partners.
            if (to.grace && !from.grace)
                continue;
            // A tie joins a note to the very next one of its voice: the second starts where the
            // first ends, in its bar or at the start of the next when the first ends the bar.
            const bool sameBar = to.trkBar == from.trkBar &&
                                 std::abs(to.time - from.endTime) <= 1 && FollowsInVoice(from, to);
            const bool nextBarStart = to.trkBar && from.trkBar && to.time == 0 &&
                                      to.trkBar->GetTrackIndex() == from.trkBar->GetTrackIndex() &&
                                      to.trkBar->GetBarIndex() == from.trkBar->GetBarIndex() + 1 &&
                                      from.endTime >= from.trkBar->GetBarDuration() - 1 &&
                                      EndsItsVoice(from);
            if (sameBar || nextBarStart)
                TiePair(from, to);
            break;
        }
    }
}

bool CAddTieTask::EndsItsVoice(const TTieCandidate& c)
{
    // Only then is the next note of the voice the first of the next bar: a voice fuller than its
    // meter goes on past the bar's end in its own bar, and a rest may stand after a note of its
    // time.
    CRawNote* note = FindCandidateNote(c);
    return note && !FollowingInVoice(*c.trkBar, *note);
}

bool CAddTieTask::FollowsInVoice(const TTieCandidate& from, const TTieCandidate& to)
{
    // A rest of the voice may stand between them at the first note's own time (a note of no
    // length, or a voice fuller than its meter, leaves the times alike).
    CRawNote* first = FindCandidateNote(from);
    return first && FollowingInVoice(*from.trkBar, *first) == FindCandidateNote(to);
}

CRawNote* CAddTieTask::FindCandidateNote(const TTieCandidate& c)
{
    if (!c.trkBar)
        return nullptr;
    for (CBarItem* item = c.trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        // Notes of a voice a few ticks apart may share a position: the time tells them apart.
        if (item->IsDeleted() || !item->IsNote() || item->GetVoice() != c.voice ||
            item->Rec().position != c.position || item->Rec().time != c.time)
            continue;
        auto& note = item->As<CRawNote>();
        if (c.head >= note.GetHeadCount())
            continue;
        const THeadRec head = note.GetHead(c.head);
        if (CRawNote::GetStaffOffset(head) == c.staffOffset && head.line == c.line &&
            head.pitch == c.pitch)
            return &note;
    }
    return nullptr;
}

void CAddTieTask::MarkHead(const TTieCandidate& c, bool start)
{
    CRawNote* note = FindCandidateNote(c);
    if (!note)
        return;
    c.trkBar->MakeCurrent();
    if (start) {
        if (note->IsNote())
            note->As<CNote>().RemoveOutgoingTie(c.head);
        note = FindCandidateNote(c);
        if (!note)
            return;
        THeadRec head = note->GetHead(c.head);
        head.ties |= kHeadTieStart;
        note->SetHead(c.head, head);
    } else {
        // A head ends one tie: the new one replaces a tie that came in before (from the note
        // before, or from the left). Two ties would share the head's one bit, and deleting
        // either would leave the other without its end.
        if (note->IsNote() && (note->GetHead(c.head).ties & kHeadTieEnd) != 0) {
            note->As<CNote>().RemoveIncomingTie(c.head);
            note = FindCandidateNote(c);
            if (!note)
                return;
        }
        THeadRec head = note->GetHead(c.head);
        head.ties |= kHeadTieEnd;
        head.accidental &= uint8_t(~kAccShown);
        note->SetHead(c.head, head);
    }
}

void CAddTieTask::TieSingle(const TTieCandidate& c)
{
    if (!c.trkBar)
        return;
    c.trkBar->MakeCurrent();
    // At the very start of its voice the note takes a tie that comes in from the left; anywhere
    // else (a grace note before the first main note too) one that leaves the bar.
    const CRawNote* note = FindCandidateNote(c);
    const bool fromLeft = c.time == 0 && note && OpensItsVoice(*c.trkBar, *note);
    // A tie leaving the bar must not land on a head that already ends a tie (one coming in from
    // the left, or one from an earlier note of the voice): the note keeps no tie then.
    if (!fromLeft && !c.trkBar->IsLastBar()) {
        CTrkBar* next = m_score->GetTrkBar(c.track, int16_t(c.trkBar->GetBarIndex() + 1));
        if (next && OpensWithTieEndOn(*next, c.voice, c.line, c.staffOffset))
            return;
        c.trkBar->MakeCurrent();
    }
    CBarItem* item = c.trkBar->InsertNewItem(CTie::kKind, c.time);
    if (!item)
        return;
    item->InitAt(c.voice, c.time, c.position);
    const std::ptrdiff_t offset = item->Bytes() - c.trkBar->GetItems()->Bytes();
    auto& tie = item->As<CTie>();
    tie.Setup(c.staffOffset, c.time, int16_t(fromLeft ? c.position - kTieInFromLeft : c.position),
              int16_t(fromLeft ? c.position : 0), c.line, c.voice, !fromLeft, c.curveUp != 0,
              c.isShort != 0);
    tie.CBarItem::Rec().flags |= kItemDeleted;
    MarkHead(c, !fromLeft);
    FinishTie(*c.trkBar, offset, c, c.startOffset, c.endOffset, nullptr);
}

void CAddTieTask::TiePair(const TTieCandidate& from, const TTieCandidate& to)
{
    if (!from.trkBar || !to.trkBar)
        return;
    from.trkBar->MakeCurrent();
    CBarItem* item = from.trkBar->InsertNewItem(CTie::kKind, from.time);
    if (!item)
        return;
    item->InitAt(from.voice, from.time, from.position);
    const std::ptrdiff_t offset = item->Bytes() - from.trkBar->GetItems()->Bytes();
    const bool nextBar = to.trkBar != from.trkBar;
    item->As<CTie>().Setup(from.staffOffset, from.time, from.position, to.position, from.line,
                           from.voice, nextBar, from.curveUp != 0, from.isShort != 0);
    item->As<CTie>().Rec().curve.endLine = to.line;
    item->Rec().flags |= kItemDeleted;
    MarkHead(from, true);
    MarkHead(to, false);
    int startX = from.startOffset;
    int endX = to.endOffset;
    if (from.valueCode <= kValueWhole)
        startX += kTieWholeShift;
    if (to.valueCode <= kValueWhole)
        endX -= kTieWholeShift;
    FinishTie(*from.trkBar, offset, from, int16_t(startX), int16_t(endX),
              nextBar ? to.trkBar : nullptr);
}

void CAddTieTask::FinishTie(CTrkBar& trkBar, std::ptrdiff_t offset, const TTieCandidate& from,
                            int16_t startX, int16_t endX, CTrkBar* endTrkBar)
{
    auto& tie = reinterpret_cast<CBarItem*>(trkBar.GetItems()->Bytes() + offset)->As<CTie>();
    tie.CBarItem::Rec().flags &= uint8_t(~kItemDeleted);
    TTieRec& rec = tie.Rec();
    rec.curve.startX = startX;
    rec.curve.endX = endX;
    rec.curve.anchorFlags =
        uint8_t((from.slash ? kTieSlashNote : 0) | ((from.pitch & 0x7F) << kTieKeyShift));
    tie.SetDotted(m_value != 0);
    if (m_value == 0)
        SelectNewItem(&tie, &trkBar);
    else
        InvalidateItem(&tie, &trkBar);
    tie.CBarItem::Rec().flags &= uint8_t(~kItemSelected);
    trkBar.MakeCurrent();
    trkBar.SetAccidentals();
    trkBar.RelinkTies();
    if (endTrkBar) {
        endTrkBar->MakeCurrent();
        endTrkBar->SetAccidentals();
        endTrkBar->RelinkTies();
        AddTrkBarUpdateRect(*endTrkBar);
    }
}
