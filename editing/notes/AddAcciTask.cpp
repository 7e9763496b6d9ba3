#include "editing/notes/AddAcciTask.h"

#include "editing/ToolState.h"
#include "foundation/Errors.h"
#include "foundation/Input.h"
#include "model/Bar.h"
#include "model/BarItem.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "editing/TrkBarWalk.h"
#include "model/ZinDoc.h"
#include "notation/Note.h"
#include "notation/RawNote.h"
#include "notation/TieType.h"
#include "editing/Preferences.h"
#include "resources/CommandIds.h"

#include <algorithm>

namespace {

// The note or rest of the note's voice that comes after it (grace notes apart): the next one in
// its track-bar, else the first of the voice in the next bar, whose track-bar goes to `in`.
CBarItem* NextOfVoice(CScore& score, CTrkBar& store, CRawNote& note, CTrkBar*& in)
{
    const int voice = note.GetVoice();
    const auto follows = [&](const CBarItem& item) {
        return !item.IsDeleted() && item.IsNoteOrRest() && item.GetVoice() == voice &&
               !item.As<CRawHead>().IsGrace();
    };
    in = &store;
    for (CBarItem* item = NextInRun(store, note); item && !item->IsEnd();
         item = NextInRun(store, *item))
        if (follows(*item))
            return item;
    in = score.GetTrkBar(int16_t(store.GetTrackIndex()), int16_t(store.GetBarIndex() + 1));
    if (!in)
        return nullptr;
    for (CBarItem* item = in->GetItems(); item && !item->IsEnd(); item = NextInRun(*in, *item))
        if (follows(*item))
            return item;
    return nullptr;
}

} // namespace

CAddAcciTask* CAddAcciTask::Create(CZinDoc& document, int command)
{
    int value = 0;
    if (command == kCmdAddAccidental)
        value = gToolButton;
    else if (command >= kCmdSharp && command <= kCmdNatural)
        value = command - kCmdSharp + 1;
    else if (command == kCmdDeleteAccidental)
        value = -1;
    else
        return nullptr;
    // A palette code outside the accidentals changes nothing.
    if (value == 0 || value > 5)
        return nullptr;
    auto* task = new CAddAcciTask;
    task->Init(&document, command, value);
    task->m_ctrl = gCtrlDown;
    task->m_alt = gAltDown;
    return task;
}

void CAddAcciTask::SetOn(CTrkBar& store, CRawNote& note, int n, bool cautionary)
{
    const int track = store.GetTrackIndex() + CRawNote::GetStaffOffset(note.GetHead(n));
    int clef = 0;
    int key = 0;
    const CStaff* staff = m_line && track >= 0 && track < m_line->GetStaffCount()
                              ? m_line->GetStaff(int16_t(track))
                              : nullptr;
    // A clef or key signature may change the staff's within the system, before the note.
    if (CTrkBar* shown = track >= 0 && track < m_score->GetTrackCount()
                             ? m_score->GetTrkBar(int16_t(track), int16_t(store.GetBarIndex()))
                             : nullptr) {
        shown->GetClefAndKeyAt(m_score, note.Rec().head.item.position, clef, key);
    } else if (staff) {
        clef = staff->GetClef();
        key = staff->GetKey();
    } else if (const CTrack* own = m_score->GetTrack(
                   int16_t(std::clamp<int>(track, 0, m_score->GetTrackCount() - 1)))) {
        clef = own->GetClef();
        key = own->GetKey();
    }
    note.SetAccidental(n, m_value, cautionary, clef, key);
    // A head a tie comes into sounds the accidental of the note before it: as in the bar's
    // accidental pass, it shows none unless it is cautionary.
    THeadRec head = note.GetHead(n);
    if ((head.ties & kHeadTieEnd) != 0 && (head.accidental & kAccCautionary) == 0) {
        head.accidental &= uint8_t(~kAccShown);
        note.SetHead(n, head);
    }
}

void CAddAcciTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (!item.IsNoteOrRawNote())
        return;
    auto& note = item.As<CRawNote>();
    int first = m_barIndex;
    int last = m_barIndex;
    item.GetBarRange(first, last, *m_trkBar);
    // A tie into the note lies in an earlier bar, and the note's layout reaches it.
    for (int h = 0; h < note.GetHeadCount(); ++h)
        if (note.GetHead(h).ties & kHeadTieEnd)
            first = std::max(0, std::min(first, m_barIndex - 1));
    const bool saved = gPreferences.autoPosition ? SaveLine(m_lineIndex)
                                                 : SaveTrackBarRange(m_trackIndex, int16_t(first),
                                                                     m_trackIndex, int16_t(last));
    if (!saved)
        RaiseError(kErrOutOfMemory);
    const bool mouse = IsMouseButtonDown();
    const bool cautionary = gCautionary && mouse;
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        const THeadRec before = note.GetHead(h);
        if (!CRawNote::IsHeadSelected(before))
            continue;
        SetOn(*m_trkBar, note, h, cautionary);
        if (m_alt || cautionary) {
            THeadRec shown = note.GetHead(h);
            shown.accidental |= kAccShown;
            note.SetHead(h, shown);
        }
        // Alt forces only the first head the command reaches.
        m_alt = false;
        gAltDown = false;
        const THeadRec after = note.GetHead(h);
        if (gPreferences.playWhileEditing && m_value != 0 && mouse && m_track)
            m_track->PlayNote(after.pitch, after.velocity, VoiceOf(note), true);
        AddTrkBarUpdateRect(*m_trkBar);
        // Taking an accidental off that was never there still gives the head the pitch of its
        // line: the notes tied to it follow that too, or the tie would join two pitches.
        if (CRawNote::GetAccidental(after) == CRawNote::GetAccidental(before) &&
            after.pitch == before.pitch)
            continue;
        if (m_ctrl && mouse)
            CarryAlongBar(note, after);
        FollowTies(note, h);
    }
    m_trkBar->MakeCurrent();
}

void CAddAcciTask::CarryAlongBar(CRawNote& note, const THeadRec& head)
{
    const int voice = VoiceOf(note);
    const int time = note.Rec().head.item.time;
    for (CBarItem* later = m_trkBar->GetItems(); later && !later->IsEnd();
         later = later->GetNext()) {
        if (later->IsDeleted() || !later->IsNoteOrRawNote() || VoiceOf(*later) != voice ||
            later->Rec().time <= time)
            continue;
        auto& chord = later->As<CRawNote>();
        bool changed = false;
        for (int h = 0; h < chord.GetHeadCount(); ++h) {
            const THeadRec other = chord.GetHead(h);
            if (other.line != head.line ||
                CRawNote::GetStaffOffset(other) != CRawNote::GetStaffOffset(head))
                continue;
            SetOn(*m_trkBar, chord, h, false);
            changed = true;
        }
        if (changed)
            chord.Invalidate();
    }
}

void CAddAcciTask::FollowTies(CRawNote& note, int head)
{
    // A chain never runs longer than the score: a damaged one that loops ends there.
    const int limit = 8 * m_score->GetBarCount() + 8;
    for (int forwards = 0; forwards < 2; ++forwards) {
        CTrkBar* trkBar = m_trkBar;
        CRawNote* from = &note;
        int index = head;
        for (int step = 0; step < limit; ++step) {
            const int fromIndex = index;
            trkBar->MakeCurrent();
            gFoundTrkBar = nullptr;
            CRawNote* next = forwards ? trkBar->GetTiedNext(*from, index)
                                      : trkBar->GetTiedPrevious(*from, index);
            CTrkBar* holder = gFoundTrkBar ? gFoundTrkBar : trkBar;
            if (!next && forwards) {
                JoinOpenTie(*trkBar, *from, fromIndex);
                break;
            }
            if (!next || next == from || index < 0 || index >= next->GetHeadCount())
                break;
            holder->MakeCurrent();
            const auto bar = int16_t(holder->GetBarIndex());
            if (!SaveBar(bar) || !SaveTrackBar(int16_t(holder->GetTrackIndex()), bar))
                RaiseError(kErrOutOfMemory);
            CLine* savedLine = m_line;
            if (CBar* bar = m_score->GetBar(int16_t(holder->GetBarIndex())))
                m_line = bar->GetLine();
            const THeadRec kept = next->GetHead(index);
            SetOn(*holder, *next, index, false);
            m_line = savedLine;
            if (next->GetHead(index).pitch != from->GetHead(fromIndex).pitch) {
                // A tie between two spellings of one pitch (C double sharp to D): the accidental
                // on the other line gives another pitch, and the tie cannot join the two; it goes.
                next->SetHead(index, kept);
                CRawNote& start = forwards ? *from : *next;
                CRawNote& end = forwards ? *next : *from;
                const int startHead = forwards ? fromIndex : index;
                const int endHead = forwards ? index : fromIndex;
                if (end.IsNote())
                    end.As<CNote>().RemoveIncomingTie(endHead);
                if (start.IsNote())
                    start.As<CNote>().RemoveOutgoingTie(startHead);
                holder->InvalidateItems();
                break;
            }
            holder->InvalidateItems();
            trkBar = holder;
            from = next;
        }
    }
    m_trkBar->MakeCurrent();
}

void CAddAcciTask::JoinOpenTie(CTrkBar& store, CRawNote& note, int head)
{
    const THeadRec tied = note.GetHead(head);
    if (!(tied.ties & kHeadTieStart))
        return;
    store.MakeCurrent();
    CBarItem* tie = store.FindTieFrom(note, head);
    if (!tie || gFoundTrkBar != &store)
        return;
    CTrkBar* in = nullptr;
    CBarItem* next = NextOfVoice(*m_score, store, note, in);
    if (!next || !next->IsNote())
        return;
    // The next note's head of the pitch (on the tie's line where it has two), if it has one that
    // no tie ends on yet.
    auto& partner = next->As<CRawNote>();
    int end = -1;
    for (int k = 0; k < partner.GetHeadCount(); ++k) {
        const THeadRec other = partner.GetHead(k);
        if (other.pitch != tied.pitch ||
            CRawNote::GetStaffOffset(other) != CRawNote::GetStaffOffset(tied))
            continue;
        if (end < 0 || other.line == tied.line)
            end = k;
    }
    if (end < 0 || (partner.GetHead(end).ties & kHeadTieEnd))
        return;
    if (!SaveTrackBar(int16_t(in->GetTrackIndex()), int16_t(in->GetBarIndex())))
        RaiseError(kErrOutOfMemory);
    THeadRec joined = partner.GetHead(end);
    joined.ties |= kHeadTieEnd;
    partner.SetHead(end, joined);
    TTieTypeRec& curve = tie->As<CTieType>().Rec();
    curve.endBarOffset = int16_t(in->GetBarIndex() - store.GetBarIndex());
    curve.endPosition = next->Rec().position;
    curve.endLine = joined.line;
    tie->Invalidate();
    partner.Invalidate();
    in->InvalidateItems();
    store.MakeCurrent();
}

void CAddAcciTask::EndVoice()
{
    if (!gPreferences.autoPosition)
        return;
    if (!m_bar->Respace(0, int16_t(m_score->GetTrackCount() - 1)))
        RaiseError(kErrOutOfMemory);
    if (m_line)
        m_line->ResetBarWidths(true);
}
