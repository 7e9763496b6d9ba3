/*
 * Turns the selected notes and rests of a voice into a tuplet with the ratio held in the shared
 * gTupletSpec, or, with Alt held, flips the number-hiding bit of their beams instead. DoItem
 * gathers items and takes their beams out of play; EndVoice then trims and fills the list, checks
 * that it adds up, and either builds the tuplet or puts the beams back. Between these steps the
 * state lives partly in the items themselves, as covered and selected marks, so it survives the
 * retiming that makes the listed addresses unusable. Rebeam reads those marks last and clears
 * them.
 */
#include "editing/AddTupletTask.h"

#include "editing/Select.h"
#include "editing/TupletSpec.h"
#include "foundation/Input.h"
#include "model/EntrySwitches.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/Beamer.h"
#include "notation/Durations.h"
#include "notation/RawNote.h"
#include "notation/Tuplet.h"
#include "editing/TaskDialogs.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <cstdint>

namespace {

// A note's mark while the task works: a beam of the selection covered it (the notation byte's
// low bit, which nothing else uses outside a transcription).
constexpr uint8_t kTupletCovered = 0x01;
// Style bits of a new tuplet beyond its bracket: the group's value is given, Ctrl was held.
constexpr uint8_t kTupletValueGiven = 0x20;
constexpr uint8_t kTupletCtrlHeld = 0x10;
constexpr int16_t kTupletHook = 120; // layout units: the bracket above the notes

// Items other than notes are skipped, so a rest never carries the mark and TupletIsCovered answers
// false for it.
void TupletSetCovered(CBarItem& item, bool covered)
{
    if (!item.IsNote())
        return;
    uint8_t& notation = item.As<CRawNote>().Rec().notation;
    notation = covered ? uint8_t(notation | kTupletCovered) : uint8_t(notation & ~kTupletCovered);
}

// Only notes are grace notes (a rest's flag bits of that place mean something else).
bool TupletIsGrace(const CBarItem& item)
{
    return item.IsNote() && item.As<CRawHead>().IsGrace();
}

bool TupletIsCovered(const CBarItem& item)
{
    return item.IsNote() && (item.As<CRawNote>().Rec().notation & kTupletCovered) != 0;
}

} // namespace

// The value passed to Init is 1 for the dialog command and 0 otherwise; Prepare opens the dialog
// by it.
CAddTupletTask* CAddTupletTask::Create(CZinDoc& document, int command)
{
    if (command != kCmdTuplet && command != kTupletDialog)
        return nullptr;
    if (document.GetSelect().GetItemCount() == 0)
        return nullptr;
    auto* task = new CAddTupletTask;
    task->Init(&document, command, command == kTupletDialog ? 1 : 0);
    // The keys are sampled once here, so pressing or releasing them later, for instance while the
    // dialog is open, does not change what the task does.
    task->m_alt = gAltDown;
    task->m_ctrl = gCtrlDown;
    return task;
}

// The dialog edits gTupletSpec in place, so a copy taken beforehand is put back when it is
// cancelled, and the next tuplet starts from the old settings. Alt needs no ratio and skips the
// dialog.
bool CAddTupletTask::Prepare()
{
    m_count = 0;
    m_lastBeam = nullptr;
    if (m_value == 1 && !m_alt) {
        const TTupletSpec kept = gTupletSpec;
        if (!GetTaskDialogs().RunTuplet(gTupletSpec)) {
            gTupletSpec = kept;
            return false;
        }
    }
    return true;
}

void CAddTupletTask::DoItem()
{
    CCruise::DoItem();
    CBarItem* item = static_cast<CBarItem*>(m_item);
    CBeam* beam = nullptr;
    // A beam reached as an item adds nothing to the list. If fewer than two notes or rests end up
    // listed, EndVoice restores it through KeepBeams.
    if (item->Header().kind == CBeam::kKind) {
        beam = &item->As<CBeam>();
    } else if (item->IsNoteOrRest()) {
        auto& head = item->As<CRawHead>();
        // The first listed item decides whether the group is made of grace notes or of main notes
        // and rests. An item of the other sort is deselected and dropped before its beam is looked
        // up, so that beam stays untouched.
        if (m_count > 0 && TupletIsGrace(head) != TupletIsGrace(*m_items[0])) {
            item->Deselect();
            return;
        }
        if (head.IsBeamed())
            beam = m_trkBar->FindBeamOf(head);
        // With Alt the list stays empty, since only the beams matter. Items beyond kMaxItems are
        // not listed.
        if (!m_alt && m_count < kMaxItems)
            m_items[m_count++] = &head;
    }
    // A tremolo's beam is no rhythm beam: its notes stay under it, in the tuplet too.
    if (beam && beam->IsTremolo() && !m_alt)
        m_tremolo = true;
    else if (beam && beam != m_lastBeam)
        HandleBeam(*beam);
    item->Deselect();
}

// Without Alt the beam is only flagged deleted, not removed: its pointer and former work flags go
// into m_voiceBeams so that KeepBeams can bring it back. With Alt the bit is toggled, so a second
// call for the same beam would undo the first; m_lastBeam prevents that while successive notes
// share one beam.
void CAddTupletTask::HandleBeam(CBeam& beam)
{
    // Read before kWorkRelayout is set, because KeepBeams must restore the flags as they were.
    const uint8_t workFlags = beam.CBarItem::Rec().workFlags;
    beam.CBarItem::Rec().workFlags |= kWorkRelayout;
    if (m_alt) {
        beam.Invalidate();
        beam.Rec().staffOffsets ^= kBeamHideNumber;
    } else {
        for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted())
                TupletSetCovered(*item, beam.Covers(*item, *m_trkBar));
        // A beam that runs on into later bars also has members outside this track-bar. They are
        // remembered now, while the beam can still list them, and lose their beam marks in
        // ReleaseLaterMembers if a tuplet is made.
        if (beam.Rec().primary.endBar > 0 && beam.FindOwner() == m_trkBar) {
            TCoveredItem covered[CBeamer::kMaxNotes];
            const int count = beam.CollectCovered(*m_trkBar, covered, CBeamer::kMaxNotes);
            for (int i = 0; i < count; ++i)
                if (covered[i].barOffset > 0)
                    m_laterMembers.emplace_back(covered[i].trkBar, covered[i].item);
            m_trkBar->MakeCurrent();
        }
        // Built again with the tuplet at the end of the voice.
        beam.CBarItem::Rec().flags |= kItemDeleted;
        m_voiceBeams.push_back({&beam, workFlags});
    }
    beam.Invalidate();
    m_lastBeam = &beam;
}

// The order matters: the grace run is cut first, so that filling the gaps cannot reach past a main
// note, and the sum is tested on the final list. The count test also guards FillsWholeNotes, which
// reads the first item unconditionally. The per-voice state is emptied whatever the outcome, so
// nothing leaks into the next voice.
void CAddTupletTask::EndVoice()
{
    if (!m_alt) {
        KeepOneGraceRun();
        TakeInItemsBetween();
        if (m_count > 1 && FillsWholeNotes())
            MakeTuplet();
        else
            KeepBeams();
    }
    m_count = 0;
    m_voiceBeams.clear();
    m_laterMembers.clear();
    m_tremolo = false;
}

// Grace notes on either side of a main note cannot share a tuplet. With listed grace notes at
// positions 100, 120 and 300 and a main note at 200, stop becomes 200 and the count drops to 2.
// Without a later main note or rest the list is kept whole.
void CAddTupletTask::KeepOneGraceRun()
{
    if (m_count == 0 || !TupletIsGrace(*m_items[0]))
        return;
    // The first normal note or rest of the voice after the first listed grace note.
    const int voice = m_items[0]->GetVoice();
    const int from = m_items[0]->Rec().item.position;
    int stop = -1;
    for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNoteOrRest() && item->GetVoice() == voice &&
            !TupletIsGrace(*item) && item->Rec().position > from &&
            (stop < 0 || item->Rec().position < stop))
            stop = item->Rec().position;
    if (stop < 0)
        return;
    int16_t kept = 0;
    while (kept < m_count && m_items[kept]->Rec().item.position < stop)
        ++kept;
    m_count = kept;
}

// A tuplet spans a stretch of its voice without gaps, so unselected items between the outermost
// listed positions join it. If positions 0 and 512 are selected, a note of the same voice and sort
// at 256 is taken in as well.
void CAddTupletTask::TakeInItemsBetween()
{
    if (m_count < 2)
        return;
    const int voice = m_items[0]->GetVoice();
    const bool grace = TupletIsGrace(*m_items[0]);
    int from = m_items[0]->Rec().item.position;
    int to = from;
    for (int n = 1; n < m_count; ++n) {
        from = std::min<int>(from, m_items[n]->Rec().item.position);
        to = std::max<int>(to, m_items[n]->Rec().item.position);
    }
    CRawHead* items[kMaxItems] = {};
    int16_t count = 0;
    for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNoteOrRest() || item->GetVoice() != voice ||
            TupletIsGrace(*item) != grace || item->Rec().position < from ||
            item->Rec().position > to)
            continue;
        // Returning before the copy leaves m_items and m_count as the selection made them.
        if (count == kMaxItems)
            return;
        auto& head = item->As<CRawHead>();
        const bool listed = std::find(m_items, m_items + m_count, &head) != m_items + m_count;
        if (!listed && head.IsBeamed()) {
            // Its beam goes and is built again with the tuplet, as a listed note's.
            if (CBeam* beam = m_trkBar->FindBeamOf(head)) {
                // A beam already flagged deleted has been through HandleBeam. A second pass would
                // record its work flags with kWorkRelayout already set, and KeepBeams would then
                // restore that value last.
                if (beam->IsTremolo())
                    m_tremolo = true;
                else if (!(beam->CBarItem::Rec().flags & kItemDeleted))
                    HandleBeam(*beam);
            }
        }
        items[count++] = &head;
    }
    std::copy(items, items + count, m_items);
    m_count = count;
}

// The written lengths must add up to first equal note values. With first 3, items of 480 and 240
// ticks give 720, and 720 / 3 = 240 is then tested as a note value; a sum of 700 leaves a
// remainder and fails. Grace notes are exempt.
bool CAddTupletTask::FillsWholeNotes() const
{
    if (TupletIsGrace(*m_items[0]))
        return true;
    // The clamp also keeps the divisor from being zero.
    const int first = std::clamp<int>(gTupletSpec.first, 1, 99);
    const int barLength = m_trkBar->GetBarDuration();
    int written = 0;
    for (int n = 0; n < m_count; ++n)
        written += m_items[n]->GetWrittenTicks(barLength);
    return written % first == 0 && CDurations::IsNoteValue(written / first);
}

// Reverses HandleBeam when no tuplet is made: the beams become live again with their earlier work
// flags, and the covered marks are wiped from the whole track-bar so that they cannot influence a
// later voice.
void CAddTupletTask::KeepBeams()
{
    for (const TTakenBeam& taken : m_voiceBeams) {
        taken.beam->CBarItem::Rec().flags &= uint8_t(~kItemDeleted);
        taken.beam->CBarItem::Rec().workFlags = taken.workFlags;
    }
    for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
        TupletSetCovered(*item, false);
}

// Everything needed from the listed items is read or written before the first Retime; afterwards
// the tuplet is found by voice and start time. Rebeam must come after that, since it depends on
// the selected and covered marks left on the items.
void CAddTupletTask::MakeTuplet()
{
    const int voice = m_items[0]->GetVoice();
    const int16_t startTime = m_items[0]->Rec().item.time;
    const int16_t firstPosition = m_items[0]->Rec().item.position;
    const int16_t lastPosition = m_items[m_count - 1]->Rec().item.position;
    const int first = std::clamp<int>(gTupletSpec.first, 1, 99);
    const int second = std::clamp<int>(gTupletSpec.second, 1, 99);
    bool rebuild = false;
    bool slashNotes = false;
    for (int n = 0; n < m_count; ++n) {
        CRawHead& item = *m_items[n];
        TRawHeadRec& rec = item.Rec();
        // The listed items are marked selected until the voice is beamed again.
        rec.item.flags |= kItemSelected;
        // A changed ratio asks for the voice to be beamed afresh; the beat and tremolo tests
        // further down can withdraw that.
        if (rec.tupletDivisor != first || rec.tupletMultiplier != second)
            rebuild = true;
        if (rec.rhythm & kRhythmInTuplet) {
            // A tuplet over these items, or over some of them only, goes: its members are the
            // new tuplet's now.
            for (CBarItem* other = m_trkBar->GetItems(); other && !other->IsEnd();
                 other = other->GetNext())
                if (!other->IsDeleted() && other->Header().kind == CTuplet::kKind &&
                    other->GetVoice() == voice && other->Rec().position >= firstPosition &&
                    other->GetEndPosition() <= lastPosition)
                    other->Rec().flags |= kItemDeleted;
        }
        if (gTupletSpec.changeDurations && item.IsNote()) {
            // The played duration of the plain value, scaled by the new ratio (in 32 bits: a
            // whole note by 20 does not fit 16).
            rec.tupletDivisor = 0;
            const auto plain = int32_t(int16_t(int32_t(item.GetDuration())));
            // Multiplying before dividing keeps precision: a plain 480 at 3 in the time of 2
            // becomes 960 / 3 = 320.
            const int32_t played = plain * second / first;
            auto& note = item.As<CRawNote>();
            for (int h = 0; h < note.GetHeadCount(); ++h) {
                THeadRec head = note.GetHead(h);
                head.duration = played;
                note.SetHead(h, head);
            }
        }
        rec.rhythm |= kRhythmInTuplet;
        rec.tupletDivisor = uint8_t(first);
        rec.tupletMultiplier = uint8_t(second);
        if (item.IsNote() && item.As<CRawNote>().IsRhythmSlash())
            slashNotes = true;
    }
    // Items that begin and end on beats keep their beams as they are.
    const int beat = m_trkBar->GetBarMeter().pulseLength;
    const auto endTime = int32_t(m_items[m_count - 1]->GetEndTimeExact());
    // The first test keeps a zero pulse length out of the remainders. With a beat of 480, a group
    // from 480 to 960 cancels the rebuild, while one ending at 720 leaves it as decided above.
    if (beat > 0 && startTime % beat == 0 && endTime % beat == 0)
        rebuild = false;
    // Beaming the voice by the meter again would take the tremolos apart.
    if (m_tremolo)
        rebuild = false;

    TTupletSetup setup;
    setup.first = first;
    setup.second = second;
    CTuplet::InitFromNotes(reinterpret_cast<CBarItem* const*>(m_items), m_count, setup);
    gTupletSpec.bracketSide = setup.stemUp ? 1 : 0;
    gTupletSpec.voice = int16_t(setup.voice);
    gTupletSpec.time = setup.time;
    gTupletSpec.position = setup.position;
    gTupletSpec.startLine = int16_t(setup.startMark);
    gTupletSpec.startStaffOffset = int16_t(setup.startStaffOffset);
    gTupletSpec.endPosition = setup.endPosition;
    gTupletSpec.endLine = int16_t(setup.endMark);
    gTupletSpec.endStaffOffset = int16_t(setup.endStaffOffset);
    gTupletSpec.filled = 120;
    // The list's addresses are not used after this: retiming may reorder the records.
    m_count = 0;
    m_trkBar->Retime();

    TTupletPlacement placement = PlacementOfSetup(setup, kTupletHook);
    placement.bracket = gTupletSpec.bracketStyle;
    placement.ratio = gTupletSpec.showSecond != 0;
    if (m_trkBar->AddTuplet(placement)) {
        m_trkBar->Retime();
        // The search uses the start time taken before retiming, and the style bits are set only if
        // the new tuplet is found there.
        if (CBarItem* tuplet = m_trkBar->FindItem(voice, startTime, CTuplet::kKind)) {
            TVoiceStats stats{};
            m_trkBar->MakeCurrent();
            if (gTupletSpec.bracketSide == 0 && m_trkBar->GetVoiceStats(stats) > 1)
                tuplet->Flip(0);
            tuplet->Invalidate();
            auto& style = tuplet->As<CTuplet>().Rec().style;
            if (gTupletSpec.valueIndex != 0)
                style |= kTupletValueGiven;
            if (m_ctrl)
                style |= kTupletCtrlHeld;
        }
    }
    Rebeam(voice, startTime, rebuild);
    ReleaseLaterMembers();
    // The rests of a beam taken apart above that no new beam covers are beamed no more.
    m_trkBar->ClearLostBeamMarks();
    if (slashNotes)
        m_trkBar->RelinkTies();
}

// Members of the removed beams that stand in later bars would otherwise still be marked as beamed.
// Each track-bar is saved before its notes are changed, and the task's own track-bar is made
// current again at the end.
void CAddTupletTask::ReleaseLaterMembers()
{
    CTrkBar* kept = nullptr;
    for (const auto& [trkBar, head] : m_laterMembers) {
        // Only the previous track-bar is compared, so a run of members from one bar is saved once.
        if (trkBar != kept) {
            SaveTrackBar(int16_t(trkBar->GetTrackIndex()), int16_t(trkBar->GetBarIndex()));
            trkBar->MakeCurrent();
            kept = trkBar;
        }
        head->SetBeamed(false);
        head->Rec().rhythm &= static_cast<uint8_t>(~kRhythmBeamCarry);
        head->Invalidate();
    }
    m_laterMembers.clear();
    m_trkBar->MakeCurrent();
}

// With rebuild, the voice is beamed automatically from startTime. Without it, only the listed
// notes and those a removed beam had covered are collected and beamed together. Both paths clear
// the two marks, and gKeepStemDirections stays set until the end, so an early return added here
// would leave it on.
void CAddTupletTask::Rebeam(int voice, int16_t startTime, bool rebuild)
{
    gKeepStemDirections = 1;
    if (rebuild) {
        for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (!item->IsDeleted() && item->IsNoteOrRest() && item->GetVoice() == voice) {
                TupletSetCovered(*item, false);
                item->Rec().flags &= uint8_t(~kItemSelected);
            }
        m_trkBar->AutoBeam(voice, startTime);
        m_trkBar->InvalidateItems();
    } else {
        gBeamer.Begin(m_trkBar, true, 0);
        for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd();
             item = item->GetNext()) {
            if (item->IsDeleted() || !item->IsNoteOrRest() || item->GetVoice() != voice)
                continue;
            // Both marks are read before they are cleared, since the choice of notes below rests
            // on them.
            const bool listed = (item->Rec().flags & kItemSelected) != 0;
            const bool covered = TupletIsCovered(*item);
            TupletSetCovered(*item, false);
            item->Rec().flags &= uint8_t(~kItemSelected);
            auto& head = item->As<CRawHead>();
            const CBeam* kept = head.IsBeamed() ? m_trkBar->FindBeamOf(head) : nullptr;
            // Rests are not handed to the beamer, and a note under a tremolo beam is left out so
            // that it keeps that beam.
            if (item->IsNote() && (listed || covered) && !(kept && kept->IsTremolo()))
                gBeamer.AddNote(&head, m_trkBar);
        }
        gBeamer.BeamCollected(true);
    }
    gKeepStemDirections = 0;
}
