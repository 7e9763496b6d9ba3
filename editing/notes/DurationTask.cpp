#include "editing/notes/DurationTask.h"

#include "editing/notes/AddBeamTask.h"

#include "editing/Select.h"
#include "editing/TieOrder.h"
#include "foundation/Errors.h"
#include "foundation/Messages.h"
#include "model/Bar.h"
#include "model/EntrySwitches.h"
#include "model/ItemRecord.h"
#include "model/ItemRefList.h"
#include "model/KindRegistry.h"
#include "model/LiveItems.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/Durations.h"
#include "notation/Note.h"
#include "notation/Rest.h"
#include "editing/Preferences.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr uint8_t kDurationDisplaced = 0x20; // rhythm bit 5: heads out of their column
constexpr uint8_t kDurationDotShift = 0x03;  // head accidental byte bits 0-1
constexpr uint8_t kDurationNoteFlag = 0x01;  // value byte bit 0
// The rest's staff step for each value code.
constexpr int8_t kDurationRestLines[] = {0, 0, 0, 0, 1, -1, -1, -3, -4};

bool DurationIsKind(const CBarItem& item, uint8_t kind)
{
    return item.Header().kind == kind;
}

} // namespace

CDurationTask* CDurationTask::Create(CZinDoc& document, int command)
{
    auto* task = new CDurationTask;
    if (command >= kCmdDurationFirst && command <= kCmdDurationLast) {
        task->Init(&document, kCmdSetNoteHead, command - kCmdDurationFirst);
        task->SetDeselectItems(0);
        task->SetDuration(command - kCmdDurationFirst, 0, 0);
    } else if (command == kCmdNotesToRests) {
        task->Init(&document, kCmdNotesToRests, kToRest);
    } else if (command == kCmdNotesToTuplet) {
        task->Init(&document, kCmdNotesToTuplet, kToTuplet);
        task->SetDuration(-1, 0, 0x0302);
    } else {
        delete task;
        return nullptr;
    }
    return task;
}

void CDurationTask::SetDuration(int index, int dots, int ratio)
{
    m_index = int16_t(std::clamp(index, -1, 8));
    m_dots = uint8_t(std::clamp(dots, 0, 3));
    m_ratio = uint16_t(ratio);
    if (m_index < 0) {
        m_playedTicks = 1;
        return;
    }
    int ticks = CDurations::GetTicks(m_index);
    if (m_dots == 1)
        ticks += ticks / 2;
    else if (m_dots >= 2)
        ticks += ticks / 2 + ticks / 4;
    const int first = m_ratio >> 8;
    if (m_ratio != 0 && first != 0)
        ticks = ticks * (m_ratio & 0xFF) / first;
    m_playedTicks = int16_t(ticks);
}

void CDurationTask::DoItem()
{
    CCruise::DoItem();
    auto& item = m_item->As<CBarItem>();
    if (m_value == kToRest) {
        if (DurationIsKind(item, CNote::kKind))
            NoteToRest();
        return;
    }
    if (item.IsNoteOrRawNote()) {
        SetNoteValue(item.As<CRawNote>());
    } else if (item.IsRest()) {
        auto& rest = item.As<CRest>();
        if (m_index >= 0)
            rest.SetValueCode(m_index);
        rest.Rec().tupletDivisor = uint8_t(m_ratio >> 8);
        rest.Rec().tupletMultiplier = uint8_t(m_ratio & 0xFF);
        rest.SetDots(m_dots);
    }
}

void CDurationTask::SetNoteValue(CRawNote& source)
{
    CRawNote* note = &source;
    if (note->Rec().head.tupletDivisor != 0) {
        if (CBarItem* tuplet = m_trkBar->FindTupletAt(*note, false)) {
            tuplet->Invalidate();
            tuplet->Rec().workFlags |= kWorkRelayout;
        }
    }
    const bool keepsTiming = (note->Rec().notation & kNotationPerformed) != 0;
    if (m_index < 0) {
        if (m_ratio != 0) {
            note->Rec().head.tupletDivisor = uint8_t(m_ratio >> 8);
            note->Rec().head.tupletMultiplier = uint8_t(m_ratio & 0xFF);
        }
        if (!keepsTiming) {
            for (int h = 0; h < note->GetHeadCount(); ++h) {
                THeadRec head = note->GetHead(h);
                if (!CRawNote::IsHeadSelected(head))
                    continue;
                head.startOffset = 0;
                note->SetHead(h, head);
            }
        }
    } else {
        // A performed chord becomes a notated one and keeps its content.
        note = &ConstructItemOfKind(CNote::kKind, note)->As<CRawNote>();
        m_item = note;
        note->Rec().head.tupletDivisor = uint8_t(m_ratio >> 8);
        note->Rec().head.tupletMultiplier = uint8_t(m_ratio & 0xFF);
        note->SetValueCode(m_index);
        note->SetDots(m_dots);
        note->Rec().head.rhythm &= uint8_t(~kDurationDisplaced);
        for (int h = 0; h < note->GetHeadCount(); ++h) {
            THeadRec head = note->GetHead(h);
            if (!CRawNote::IsHeadSelected(head))
                continue;
            if (!keepsTiming)
                head.duration = int32_t(m_playedTicks) * 8 / 10;
            head.accidental &= uint8_t(~kDurationDotShift);
            note->SetHead(h, head);
        }
        note->LayoutHeads();
    }
    if (note->IsBeamed())
        if (CBeam* beam = m_trkBar->FindBeamOf(*note))
            beam->MarkDeleted();
    note->Invalidate();
    CSelect& selection = m_document->GetSelect();
    selection.SetNoteCount(int16_t(selection.GetNoteCount() + 1));
}

void CDurationTask::NoteToRest()
{
    auto& note = m_item->As<CRawNote>();
    TItemRefList attached;
    attached.Init();
    note.CollectAttached(attached, kAllHeads);
    for (int n = 0; n < attached.GetCount(); ++n) {
        const TItemRef& ref = attached[n];
        if (!ref.item || !ref.trkBar)
            continue;
        ref.trkBar->MakeCurrent();
        SaveTrackBar(int16_t(ref.trkBar->GetTrackIndex()), int16_t(ref.trkBar->GetBarIndex()));
        ref.item->Invalidate();
        if (ref.item->IsTuplet() || ref.item->IsBeam()) {
            // Built again, a beam takes its mark off the notes it no longer joins, also those
            // in the later bars it reaches: those bars are kept for undo too.
            const int lastBar = std::min(ref.trkBar->GetBarIndex() + ref.item->GetBarSpan(),
                                         m_score->GetBarCount() - 1);
            for (int b = ref.trkBar->GetBarIndex() + 1; b <= lastBar; ++b)
                SaveTrackBar(int16_t(ref.trkBar->GetTrackIndex()), int16_t(b));
            ref.trkBar->MakeCurrent();
            ref.item->Rec().workFlags |= kWorkRelayout;
        } else if (ref.item->IsTie() || ref.item->IsGlissando() || ref.item->IsBend()) {
            // Deleting it takes its mark off the note it ends on, which can stand in a later
            // bar: that bar is kept for undo too.
            const int endBar = ref.trkBar->GetBarIndex() + ref.item->GetBarSpan();
            if (endBar != ref.trkBar->GetBarIndex() && endBar < m_score->GetBarCount()) {
                SaveTrackBar(int16_t(ref.trkBar->GetTrackIndex()), int16_t(endBar));
                ref.trkBar->MakeCurrent();
            }
            ref.item->MarkDeleted();
        }
    }
    m_trkBar->MakeCurrent();
    const THeadRec first = note.GetHead(0);
    const int keptLine = first.line;
    const int keptOffset = CRawNote::GetStaffOffset(first);
    // Slurs and lines stay on the item: the rest keeps their ends.
    const uint8_t links = note.Rec().links & kRestLinkMask;
    CBarItem* shrunk = m_trkBar->ResizeItem(&note, CRest::kLength - note.Header().length);
    if (!shrunk)
        RaiseError(kErrOutOfMemory);
    auto& rest = ConstructItemOfKind(CRest::kKind, shrunk)->As<CRest>();
    rest.SetMarkCount(0);
    rest.Rec().value &= uint8_t(~kDurationNoteFlag);
    rest.Rec().rhythm &= uint8_t(~(kRhythmGrace | kRhythmSlash));
    rest.Rec().linkStaff = uint8_t(links | ((keptOffset & 7) << kRestStaffShift));
    const int code = std::clamp(rest.GetValueCode(), 0, 8);
    int line = kDurationRestLines[code];
    if (keptLine >= 3)
        line += 8;
    else if (keptLine < -3)
        line -= 8;
    rest.Rec().line = int8_t(line);
    rest.Invalidate();
    m_item = &rest;
}

void CDurationTask::EndVoice()
{
    if (m_value != kToRest)
        m_trkBar->DropUnfilledTuplets(m_voice);
    gKeepStemDirections = 1;
    AddTrkBarUpdateRect(*m_trkBar);
    // Performed notes made notes keep the places they had, several at one, and take times one
    // after another from them: the bar is spaced before the voice is beamed, as a beam cannot
    // tell notes at one place apart.
    if (m_value != kToRest) {
        m_trkBar->Retime();
        if (SharesPositions(*m_trkBar)) {
            m_bar->MakeCurrent();
            if (!m_bar->Respace(0, m_score->GetTrackCount() - 1))
                RaiseMemoryError();
            m_trkBar->MakeCurrent();
        }
    }
    // Beaming links the voice's tuplets again, and a performed chord made a note under a tuplet
    // becomes one of its members: a tuplet its members then no longer fill goes too, and the
    // voice is beamed once more without it.
    for (bool again = true; again;) {
        KeepBarsOfMarkedBeams();
        m_bar->RebeamTracks(0);
        if (gPreferences.autoBeam && m_value != kToRest) {
            // The voice is beamed on the times its new values give, with its records in their
            // order: on the old times the meter's groups would part notes that now share a beat,
            // and a performed note made notated, standing out of order, would turn a beam back
            // to front.
            m_trkBar->Retime();
            m_trkBar->AutoBeam(m_voice, 0);
        }
        m_trkBar->Retime();
        again = m_value != kToRest && m_trkBar->DropUnfilledTuplets(m_voice);
    }
    gKeepStemDirections = 0;
    // Longer values can run a voice on past the latest time a bar holds: the change is refused
    // and the runner puts back what it saved.
    if (m_trkBar->RunsPastLatestTime()) {
        Beep();
        RaiseError(kErrCancelled);
    }
    // Performed notes made notated join the voice where their times put them, and new values
    // reorder notes that shared a time: a tie passed over by them goes.
    DropTiesOutOfOrder(*this, *m_score, *m_trkBar);
    DropTiesOverSilence();
}

void CDurationTask::KeepBarsOfMarkedBeams()
{
    std::vector<std::pair<int16_t, int16_t>> reached; // a track and the last bar its beam reaches
    const int16_t bar = m_bar->GetIndex();
    for (int16_t t = 0; t < m_score->GetTrackCount(); ++t)
        ForEachLiveItem(m_score->GetTrkBar(t, bar), [&](CBarItem& item) {
            if (item.IsBeam() && (item.Rec().workFlags & kWorkRelayout) != 0 &&
                item.GetBarSpan() > 0)
                reached.emplace_back(
                    t, int16_t(std::min(bar + item.GetBarSpan(), m_score->GetBarCount() - 1)));
            return false;
        });
    for (const auto& [track, last] : reached)
        for (int16_t b = int16_t(bar + 1); b <= last; ++b)
            SaveTrackBar(track, b); // out of memory: the task ends without undo
    m_trkBar->MakeCurrent();
}

void CDurationTask::DropTiesOverSilence()
{
    // A shorter value ends the voice before the barline: its last note, tied over the barline,
    // would be joined to the next bar's note across silence (and rests filled in there later
    // would stand between the tie's two notes).
    CRawHead* last = nullptr;
    for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNoteOrRest() && item->GetVoice() == m_voice &&
            !item->As<CRawHead>().IsGrace() && (!last || item->Rec().time >= last->Rec().item.time))
            last = &item->As<CRawHead>();
    if (!last || !last->IsNote() ||
        std::lround(last->GetEndTimeExact()) >= m_trkBar->GetBarDuration())
        return;
    auto& note = last->As<CRawNote>();
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        if ((note.GetHead(h).ties & kHeadTieStart) == 0)
            continue;
        CBarItem* tie = m_trkBar->FindTieFrom(note, h);
        if (!tie || tie->GetBarSpan() == 0)
            continue;
        const int endBar = m_trkBar->GetBarIndex() + tie->GetBarSpan();
        if (endBar < m_score->GetBarCount() &&
            !SaveTrackBar(int16_t(m_trkBar->GetTrackIndex()), int16_t(endBar)))
            RaiseError(kErrOutOfMemory);
        m_trkBar->MakeCurrent();
        tie->Invalidate();
        tie->MarkDeleted();
        m_trkBar->MakeCurrent();
    }
}
