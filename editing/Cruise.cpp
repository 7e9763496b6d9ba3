/*
 * Runs an edit over the selected items through nested loops, each of which sets its part of the
 * task's place before calling the next, down to DoItem. Execute frames them: it reads the block,
 * saves it, walks it, then clears the selection and drops an incomplete undo copy. Beside the walk
 * stand helpers for subclasses that widen the selection along ties, empty it, or keep and refit
 * beams reaching in from earlier bars. They share m_range and the current track-bar, so the order
 * of calls matters.
 */
#include "editing/Cruise.h"

#include "editing/Select.h"
#include "editing/TrkBarWalk.h"
#include "foundation/Errors.h"
#include "foundation/Messages.h"
#include "foundation/Ticks.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/RawNote.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kTextNoMemoryForUndo = 10020;
constexpr uint8_t kStaffSelectedMark = 0x01; // in the array-item flags of a staff
// Must match the size of m_voicesSeen, which is indexed up to this limit.
constexpr int kVoices = 8;

} // namespace

void CCruise::Init(CZinDoc* document, int32_t nameId, int32_t value)
{
    CScoreTask::Init(document, nameId);
    m_value = value;
    m_range = document->GetSelect().GetRange();
    m_erase = 1;
    m_deselect = 1;
    m_compact = 1;
}

void CCruise::Do()
{
    Execute();
}

// The partial copy is freed before the question, so none of it is left whichever answer is given.
void CCruise::AskContinueWithoutUndo()
{
    FreeSaved();
    if (ShowMessageId(kSeverityCaution, kTextNoMemoryForUndo, MB_YESNO) != IDYES)
        RaiseError(kErrCancelled);
}

void CCruise::Execute()
{
    // The block is read afresh, so a range given through SetRange or read by Init has no effect on
    // this walk.
    m_range = m_document->GetSelect().GetRange();
    m_range.lastBar = std::min<int16_t>(m_range.lastBar, int16_t(m_score->GetBarCount() - 1));
    m_range.lastTrack = std::min<int16_t>(m_range.lastTrack, int16_t(m_score->GetTrackCount() - 1));
    // A bar is spaced across all its staves: an edit of one track that spaces its bar again
    // moves the other tracks' items too, so the undo copy holds every track of the block's bars.
    if (!SaveRange(0, m_range.firstBar, int16_t(m_score->GetTrackCount() - 1), m_range.lastBar))
        AskContinueWithoutUndo();
    BeginBusyCursor(true);
    ForEachTrack();
    // Clearing has to wait for the end of the walk, which finds its items by their selected flags.
    if (m_deselect)
        m_document->GetSelect().Clear();
    BeginBusyCursor(false);
    // Asked again after the walk because a copy made by an action can also run out of memory.
    if (!IsSaved())
        FreeSaved();
    else
        DeselectSaved();
}

void CCruise::ForEachTrack()
{
    const int first = std::max<int>(m_range.firstTrack, 0);
    // This limit is only the fixed track maximum; ForEachBar turns away indexes beyond the score's
    // own tracks.
    const int last = std::min<int>(m_range.lastTrack, CScore::kMaxTracks - 1);
    for (int track = first; track <= last; ++track) {
        m_trackIndex = int16_t(track);
        ForEachBar();
    }
}

void CCruise::ForEachBar()
{
    if (m_trackIndex < 0 || m_trackIndex >= m_score->GetTrackCount() || m_range.firstBar < 0)
        return;
    m_track = m_score->GetTrack(m_trackIndex);
    // Both limits are read again on each turn, so an action that changes the block's last bar or
    // the number of bars moves the end of the walk.
    for (m_barIndex = m_range.firstBar;
         m_barIndex <= m_range.lastBar && m_barIndex < m_score->GetBarCount(); ++m_barIndex) {
        StepBusyCursor();
        m_bar = m_score->GetBar(m_barIndex);
        m_trkBar = m_score->GetTrkBar(m_trackIndex, m_barIndex);
        m_trkBar->MakeCurrent();
        m_line = m_bar->GetLine();
        m_lineIndex = int16_t(m_bar->GetLineIndex());
        m_page = m_bar->GetPage();
        m_pageIndex = m_bar->GetPageIndex();
        ForEachVoice();
    }
}

// The cursor's voice is marked from the start, so it gets a pass and an EndVoice call even in an
// empty bar. Each pass also marks the voices of the live items it meets, and later voices are
// walked only if marked. With all voices shown, the cursor in voice 1 and items in voices 0, 1 and
// 3, the passes are 1 and 3.
void CCruise::ForEachVoice()
{
    std::memset(m_voicesSeen, 0, sizeof m_voicesSeen);
    const TScorePos& cursor = m_document->GetCursor();
    m_voice = int16_t(std::clamp<int>(cursor.voice, 0, kVoices - 1));
    m_voicesSeen[m_voice] = 1;
    bool deletedSeen = false;
    for (;;) {
        if (m_voicesSeen[m_voice]) {
            CBarItem* item = m_trkBar->GetItems();
            while (item && !item->IsEnd()) {
                if (!item->IsDeleted()) {
                    // Every live item met loses its new mark, whether or not it is selected or of
                    // this voice.
                    item->Rec().flags &= uint8_t(~kItemNew);
                    gHitPart = 0;
                    m_voicesSeen[VoiceOf(*item)] = 1;
                    if ((item->Rec().flags & kItemSelected) && VoiceOf(*item) == m_voice) {
                        m_staff = m_line ? m_line->GetStaff(m_trackIndex) : nullptr;
                        // Invalidated before the action, while the item still has its old place
                        // and shape.
                        if ((m_erase || m_deselect) && !item->IsData())
                            item->Invalidate();
                        m_item = item;
                        DoItem();
                        // Read back because the action may have replaced the item; null ends this
                        // pass, though EndVoice still runs.
                        item = static_cast<CBarItem*>(m_item);
                        if (!item)
                            break;
                        if (m_deselect)
                            item->Deselect();
                    }
                }
                // Tested after the action, so a record that DoItem has just deleted counts too.
                if (item->IsDeleted())
                    deletedSeen = true;
                if (item->Header().length <= 0)
                    break;
                item = item->GetNext();
            }
            EndVoice();
        }
        // The step comes before both tests, so m_voice is already one too high when EndBar runs:
        // after a single pass over voice 2 it is 3.
        if (++m_voice >= kVoices || !cursor.allVoices)
            break;
    }
    // Compacting waits until the last voice is done, since the passes hold pointers into the
    // track-bar's records.
    if (deletedSeen && m_compact)
        EndBar();
}

// Only m_line, m_staff and m_item are set for DoItem here; the track, bar and track-bar members
// keep their earlier values.
void CCruise::ForEachSelectedStaff()
{
    if (!SaveAll())
        AskContinueWithoutUndo();
    CPage* page = m_document->GetCursor().page;
    if (page) {
        for (int n = 0; n < page->GetLineCount(); ++n) {
            CLine* line = page->GetLine(n);
            if (!line)
                continue;
            m_line = line;
            for (int16_t s = 0; s < line->GetStaffCount(); ++s) {
                CStaff* staff = line->GetStaff(s);
                if (!staff || (staff->CArrayItem::Rec().flags & kStaffSelectedMark) == 0)
                    continue;
                m_staff = staff;
                m_item = staff;
                // The mark goes before the action, so DoItem can't test it, but may set it again
                // to leave the staff marked.
                staff->CArrayItem::Rec().flags &= uint8_t(~kStaffSelectedMark);
                DoItem();
            }
        }
    }
    if (!IsSaved())
        FreeSaved();
}

void CCruise::DoItem()
{
    SetChanged(true);
}

void CCruise::EndVoice() {}

void CCruise::EndBar()
{
    if (m_trkBar)
        m_trkBar->Compact();
}

void CCruise::SelectTieChains()
{
    // These bounds are copies: follow widens m_range while the loops run, yet the scan stays
    // within the block as it was at the call.
    const int firstTrack = std::max<int>(m_range.firstTrack, 0);
    const int lastTrack = std::min<int>(m_range.lastTrack, m_score->GetTrackCount() - 1);
    const int firstBar = std::max<int>(m_range.firstBar, 0);
    const int lastBar = std::min<int>(m_range.lastBar, m_score->GetBarCount() - 1);
    CSelect& selection = m_document->GetSelect();
    // Follows one head's chain in one direction; a chain never runs longer than the score, so a
    // damaged one that loops ends there.
    auto follow = [&](CTrkBar* trkBar, CRawNote* note, int head, bool forwards) {
        // A score of 10 bars allows 88 steps.
        const int limit = 8 * m_score->GetBarCount() + 8;
        for (int step = 0; step < limit; ++step) {
            trkBar->MakeCurrent();
            // The search reports the track-bar of the note it finds through this global; resetting
            // it keeps a holder from an earlier search from being taken for the new one.
            gFoundTrkBar = nullptr;
            CRawNote* next =
                forwards ? trkBar->GetTiedNext(*note, head) : trkBar->GetTiedPrevious(*note, head);
            CTrkBar* holder = gFoundTrkBar;
            // The same head index is used in the next note, so it must lie within that note's
            // heads before GetHead is called.
            if (!next || next == note || !holder || head < 0 || head >= next->GetHeadCount())
                return;
            const auto bar = int16_t(holder->GetBarIndex());
            // Saved before SelectItem changes the head, so undo gets the unselected state.
            SaveTrackBar(int16_t(holder->GetTrackIndex()), bar);
            selection.SelectItem(next, int16_t(head), holder, true);
            // With a block of bars 4 to 6, a tie into bar 7 makes the last bar 7. The block's
            // tracks are not widened.
            if (forwards)
                m_range.lastBar = std::max(m_range.lastBar, bar);
            else
                m_range.firstBar = std::min(m_range.firstBar, bar);
            const uint8_t ties = next->GetHead(head).ties;
            if (!(ties & (forwards ? kHeadTieStart : kHeadTieEnd)))
                return;
            trkBar = holder;
            note = next;
        }
    };
    for (int t = firstTrack; t <= lastTrack; ++t) {
        for (int b = firstBar; b <= lastBar; ++b) {
            CTrkBar* trkBar = m_score->GetTrkBar(int16_t(t), int16_t(b));
            if (!trkBar)
                continue;
            for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd();
                 item = item->GetNext()) {
                if (item->IsDeleted() || !item->IsNote() || !(item->Rec().flags & kItemSelected))
                    continue;
                auto& note = item->As<CRawNote>();
                for (int h = 0; h < note.GetHeadCount(); ++h) {
                    const THeadRec head = note.GetHead(h);
                    if (!CRawNote::IsHeadSelected(head))
                        continue;
                    // Both directions are tried, so a selected head in the middle of a chain
                    // brings in the notes before and after it.
                    if (head.ties & kHeadTieEnd)
                        follow(trkBar, &note, h, false);
                    if (head.ties & kHeadTieStart)
                        follow(trkBar, &note, h, true);
                }
            }
        }
    }
}

// Works on the task's m_range, not the selection's block, so bars added by SelectTieChains are
// covered. m_range itself is left as it was for later steps.
void CCruise::DeselectRange()
{
    const int16_t firstTrack = std::max<int16_t>(m_range.firstTrack, 0);
    const int16_t lastTrack =
        std::min<int16_t>(m_range.lastTrack, int16_t(m_score->GetTrackCount() - 1));
    const int16_t firstBar = std::max<int16_t>(m_range.firstBar, 0);
    const int16_t lastBar = std::min<int16_t>(m_range.lastBar, int16_t(m_score->GetBarCount() - 1));
    for (int16_t t = firstTrack; t <= lastTrack; ++t)
        for (int16_t b = firstBar; b <= lastBar; ++b)
            ForEachRecord(*m_score->GetTrkBar(t, b), [](CBarItem& item) {
                if (!item.IsEnd() && IsLiveSelected(item))
                    item.Deselect();
            });
    CSelect& selection = m_document->GetSelect();
    selection.SetItemCount(0);
    selection.SetNoteCount(0);
    selection.SetRawNoteCount(0);
    selection.SetTabNoteCount(0);
    selection.SetChordSymbolCount(0);
    selection.SetBeamCount(0);
    // Nothing is selected now, so the block is the empty one too: a block left over would widen
    // the next selection to the tracks and bars of this one.
    selection.Range() = TSelectRange::Empty();
}

// Each beam is marked, but its bar is saved and listed once, even when it holds several such
// beams. Only the bar number is remembered, so RefitEarlierBeams must run before m_trackIndex
// moves to another track.
void CCruise::KeepEarlierBeam(CBarItem& beam, CTrkBar& holder)
{
    beam.Rec().workFlags |= kWorkRelayout;
    const int16_t bar = int16_t(holder.GetBarIndex());
    if (std::find(m_beamHolders.begin(), m_beamHolders.end(), bar) != m_beamHolders.end())
        return;
    SaveTrackBar(m_trackIndex, bar);
    m_beamHolders.push_back(bar);
}

void CCruise::KeepBeamBars(const CBarItem& beam, CTrkBar& holder)
{
    const int track = holder.GetTrackIndex();
    const int first = holder.GetBarIndex();
    // A beam held in bar 5 with a span of 2 keeps bars 5, 6 and 7, or only 5 and 6 when the score
    // has 7 bars.
    const int last = std::min(first + beam.GetBarSpan(), m_score->GetBarCount() - 1);
    for (int bar = first; bar <= last; ++bar)
        SaveTrackBar(int16_t(track), int16_t(bar)); // out of memory: the task ends without undo
    if (m_trkBar)
        m_trkBar->MakeCurrent();
}

void CCruise::RefitEarlierBeams()
{
    for (const int16_t bar : m_beamHolders)
        if (CTrkBar* holder = m_score->GetTrkBar(m_trackIndex, bar))
            holder->RebeamMarked(0);
    // Emptied so that the bars of this track are not refitted, or taken as already saved, on the
    // next one.
    m_beamHolders.clear();
    if (m_trkBar)
        m_trkBar->MakeCurrent();
}
