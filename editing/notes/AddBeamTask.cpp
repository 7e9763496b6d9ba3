#include "editing/notes/AddBeamTask.h"

#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/LiveItems.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/Beamer.h"
#include "notation/RawHead.h"
#include "notation/RawNote.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

constexpr int kAddBeamVoices = 8;

} // namespace

bool SharesPositions(CTrkBar& trkBar)
{
    trkBar.MakeCurrent();
    std::map<std::pair<int, int>, int> timeAt; // (voice, position) -> time
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNoteOrRest() || item->As<CRawHead>().IsGrace())
            continue;
        const int position = item->Rec().position;
        const int time = item->Rec().time;
        const auto [at, added] = timeAt.emplace(std::make_pair(item->GetVoice(), position), time);
        if (!added && at->second != time)
            return true;
    }
    return false;
}

namespace {

constexpr int kMaxBeamReach = 255; // a beam's end bar offset is one byte

// The beam of the head's voice and kind (grace notes have beams of their own) whose span, from
// the head's bar or an earlier one, reaches over the head's place though the head is not beamed:
// a tremolo pair or a beam by hand over a bar where the voice had nothing when it was made. Null
// when there is none.
CBeam* BeamOver(const CScore& score, CTrkBar& trkBar, const CRawHead& head)
{
    const int bar = trkBar.GetBarIndex();
    const int position = head.Rec().item.position;
    for (int b = bar; b >= 0 && b >= bar - kMaxBeamReach; --b) {
        CTrkBar* at = b == bar ? &trkBar : score.GetTrkBar(trkBar.GetTrackIndex(), int16_t(b));
        if (!at)
            break;
        CLiveItems items(*at);
        while (CBarItem* item = items.Next()) {
            if (!item->IsBeam() || item->GetVoice() != head.GetVoice() ||
                item->As<CBeam>().IsGraceBeam() != head.IsGrace())
                continue;
            const TBeamSegment& primary = item->As<CBeam>().Rec().primary;
            const bool startsBefore = b < bar || primary.startPos <= position;
            const int endBar = b + primary.endBar;
            if (startsBefore && (endBar > bar || (endBar == bar && primary.endPos >= position)))
                return &item->As<CBeam>();
        }
    }
    return nullptr;
}

} // namespace

CAddBeamTask* CAddBeamTask::Create(CZinDoc& document, int command)
{
    if (command < kCmdBeamByMeter || command > kCmdTremoloSixtyFourths)
        return nullptr;
    auto* task = new CAddBeamTask;
    task->Init(&document, command >= kCmdTremoloEighths ? kCmdTremoloEighths : kCmdBeamManually,
               command);
    return task;
}

void CAddBeamTask::Init(CZinDoc* document, int32_t nameId, int32_t value)
{
    CCruise::Init(document, nameId, value);
    // Beams marked deleted stay in their stores while the engine holds notes beside them.
    SetCompactBars(0);
    gBeamer.Begin(m_trkBar, value == kCmdBeamByMeter,
                  value <= kCmdBeamManually ? 0 : value - kCmdBeamManually);
}

void CAddBeamTask::ForEachTrack()
{
    SpaceCrowdedBars();
    if (m_value == kCmdBeamByMeter) {
        CCruise::ForEachTrack();
        return;
    }
    // One run for each track and voice: a beam lies in one track-bar and belongs to one voice,
    // so notes of other tracks or voices in its run would be marked beamed under no beam of
    // their own.
    TScorePos& cursor = m_document->GetCursor();
    const int16_t voice = cursor.voice;
    const uint8_t allVoices = cursor.allVoices;
    cursor.allVoices = 0;
    const int firstTrack = std::max<int>(m_range.firstTrack, 0);
    const int lastTrack = std::min<int>(m_range.lastTrack, m_score->GetTrackCount() - 1);
    const int16_t firstBar = std::max<int16_t>(m_range.firstBar, 0);
    for (int track = firstTrack; track <= lastTrack; ++track)
        for (int v = std::clamp<int>(voice, 0, kAddBeamVoices - 1); v < kAddBeamVoices; ++v) {
            CTrkBar* first = m_score->GetTrkBar(int16_t(track), firstBar);
            if (!first)
                break;
            gBeamer.Begin(first, false, m_value - kCmdBeamManually);
            cursor.voice = int16_t(v);
            m_trackIndex = int16_t(track);
            ForEachBar();
            m_trkBar = first;
            m_trkBar->MakeCurrent();
            gBeamer.BeamCollected(true);
            if (!allVoices)
                break;
        }
    cursor.voice = voice;
    cursor.allVoices = allVoices;
}

void CAddBeamTask::SpaceCrowdedBars()
{
    const int16_t lastTrack = std::min<int16_t>(m_range.lastTrack, m_score->GetTrackCount() - 1);
    for (int16_t b = std::max<int16_t>(m_range.firstBar, 0);
         b <= m_range.lastBar && b < m_score->GetBarCount(); ++b) {
        bool crowded = false;
        for (int16_t t = std::max<int16_t>(m_range.firstTrack, 0); t <= lastTrack && !crowded; ++t)
            crowded = SharesPositions(*m_score->GetTrkBar(t, b));
        if (!crowded)
            continue;
        CBar& bar = *m_score->GetBar(b);
        bar.MakeCurrent();
        if (!bar.Respace(0, m_score->GetTrackCount() - 1))
            RaiseMemoryError();
    }
}

void CAddBeamTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (!item.IsNoteOrRest())
        return;
    auto& head = item.As<CRawHead>();
    // A tremolo pairs neighbouring notes: a note it leaves out ends the run collected before it,
    // or the pair of the notes either side would reach over it and it would lie under two beams.
    const auto leaveOut = [this] {
        if (m_value < kCmdTremoloEighths)
            return;
        gBeamer.BeamCollected(true);
        gBeamer.Begin(m_trkBar, false, m_value - kCmdBeamManually);
        m_trkBar->MakeCurrent();
    };
    // A tremolo halves its notes: a tuplet's member halved would leave the tuplet short of its
    // notes, so the members keep their values and whatever beams them.
    if (m_value >= kCmdTremoloEighths && head.IsInTuplet()) {
        leaveOut();
        return;
    }
    if (head.IsBeamed()) {
        if (CBeam* beam = m_trkBar->FindBeamOf(head)) {
            // A tremolo pair that begins at an earlier note keeps this note, its second: taking
            // it into the new run too would put it under two beams.
            const bool fixed = (beam->Rec().beamFlags & kBeamTremolo) != 0;
            const bool startsHere = gFoundTrkBar == m_trkBar &&
                                    head.Rec().item.position == beam->Rec().primary.startPos;
            if (fixed && !startsHere) {
                leaveOut();
                return;
            }
            beam->MarkDeleted();
        }
    } else if (CBeam* over = BeamOver(*m_score, *m_trkBar, head)) {
        // The note stands between the notes of another beam, which reaches over it: that beam
        // goes (its notes get back what it took from them), or the note would lie under two.
        CTrkBar* owner = over->FindOwner();
        over->TakeApart(m_trkBar);
        if (owner && owner != m_trkBar) {
            owner->MakeCurrent();
            owner->Retime();
        }
        m_trkBar->MakeCurrent();
    }
    // A beam joins stems: a note beamed by hand shows its stem again (a tremolo's strokes stand
    // between stemless notes, and the meter's groups leave stemless notes out).
    if (m_value == kCmdBeamManually && head.IsNoteOrRawNote() && head.As<CRawNote>().HasNoStem()) {
        head.As<CRawNote>().Rec().notation &= uint8_t(~kNotationNoStem);
        head.Invalidate();
    }
    gBeamer.AddNote(&head, m_trkBar);
}

void CAddBeamTask::EndVoice()
{
    if (m_value == kCmdBeamByMeter)
        gBeamer.BeamCollected(true);
}
