/*
 * Runs a track setup dialog on the live track records, then brings staves, clefs and notes into
 * line with what it left there. Prepare first copies the records; on cancel it writes the copy
 * back, and on OK the copy stays as the old state that Do compares with, so Prepare has to come
 * before Do. Do first decides what changed and saves the music if notes or clefs may alter, then
 * updates clefs, left margins and staff attributes in that order. If transposed parts need new
 * pitches, the clef pass runs between two transposition toggles.
 */
#include "editing/SetupTrackTask.h"

#include "editing/CommandIds.h"
#include "foundation/Errors.h"
#include "foundation/Ticks.h"
#include "model/DocumentShell.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "editing/TaskDialogs.h"

#include <algorithm>
#include <cstring>

namespace {

// Drops the starting key signature from systems after the first; the top three bits of the same
// byte hold the track kind.
constexpr uint8_t kHideKeysBit = 0x01; // of the kind byte

} // namespace

CSetupTrackTask* CSetupTrackTask::Create(CZinDoc& document, int command)
{
    auto* task = new CSetupTrackTask;
    task->Init(&document, command, 0);
    return task;
}

bool CSetupTrackTask::Prepare()
{
    // The dialog fills these marks through a plain pointer, so they must start at 0; a leftover
    // mark would make Do apply a drum map again.
    m_kindChanged.fill(0);
    if (!SaveAll())
        RaiseMemoryError();
    const int16_t tracks = m_score->GetTrackCount();
    m_before.resize(std::size_t(tracks));
    for (int16_t t = 0; t < tracks; ++t)
        m_before[std::size_t(t)] = m_score->GetTrack(t)->Rec();
    if (GetTaskDialogs().RunTrackSetup(*m_score, m_document->GetCursor().trackIndex,
                                       m_kindChanged.data()))
        return true;
    for (int16_t t = 0; t < tracks; ++t)
        m_score->GetTrack(t)->Rec() = m_before[std::size_t(t)];
    GetDocumentShell().SetActiveDoc(m_document);
    return false;
}

bool CSetupTrackTask::MustRetranspose() const
{
    if (!m_score->Switches().transposedDisplay)
        return false;
    for (int16_t t = 0; t < m_score->GetTrackCount(); ++t) {
        const TTrackRec& now = m_score->GetTrack(t)->Rec();
        const TTrackRec& before = m_before[std::size_t(t)];
        if (now.transposition != before.transposition || now.clef != before.clef)
            return true;
    }
    return false;
}

// Whether the clef pass will respell a track's notes: its first staff shows a clef other than
// the track's (an imported score may leave them apart even when the dialog changed neither).
bool CSetupTrackTask::MustRespellAStaff() const
{
    // With transposed display on, UpdateClefs leaves before its respelling step, so there is
    // nothing to announce here.
    if (m_score->Switches().transposedDisplay || m_score->GetLineCount() == 0)
        return false;
    // The first system is enough, because the clef pass compares and respells from that staff
    // alone.
    const CLine& first = *m_score->GetLine(0);
    for (int16_t t = 0; t < m_score->GetTrackCount(); ++t) {
        const CStaff* staff = first.GetStaff(t);
        if (staff && staff->Rec().clef != m_score->GetTrack(t)->GetDisplayClef())
            return true;
    }
    return false;
}

// Its own inverse: a second call puts the new records back in the score and the old ones in
// m_before.
void CSetupTrackTask::SwapTrackRecords()
{
    for (int16_t t = 0; t < m_score->GetTrackCount(); ++t)
        std::swap(m_score->GetTrack(t)->Rec(), m_before[std::size_t(t)]);
}

void CSetupTrackTask::Do()
{
    CScore& score = *m_score;
    const int16_t tracks = std::min<int16_t>(score.GetTrackCount(), int16_t(m_before.size()));
    // Both tests compare live records and staves with the old state, so they must run before
    // anything below changes either.
    const bool retranspose = MustRetranspose();
    bool wholeScore = retranspose || MustRespellAStaff();
    for (int16_t t = 0; t < tracks; ++t) {
        const CTrack& track = *score.GetTrack(t);
        const TTrackRec& before = m_before[std::size_t(t)];
        // The shift leaves only the kind: an old byte of 0x41 gives 2, and its hide-keys bit plays
        // no part.
        wholeScore = wholeScore || (track.IsPercussion() && m_kindChanged[std::size_t(t)]) ||
                     track.GetKind() != (before.kindByte >> 5) || track.Rec().clef != before.clef;
    }
    // Without the copy of the music the edits could not be undone: that is the memory error,
    // not a silent end.
    if (wholeScore &&
        !SaveRange(0, 0, int16_t(score.GetTrackCount() - 1), int16_t(score.GetBarCount() - 1)))
        RaiseMemoryError();
    if (retranspose) {
        // Back to concert pitch under the old settings; the new settings then say so too, so
        // that the second toggle moves every note again.
        SwapTrackRecords();
        score.ToggleTransposed();
        SwapTrackRecords();
        // After the second swap m_before holds the old records as the toggle left them. Only the
        // transposed bit comes from there; the other flags stay as the dialog set them.
        for (int16_t t = 0; t < tracks; ++t) {
            uint8_t& flags = score.GetTrack(t)->Rec().trackFlags;
            flags = uint8_t((flags & ~kTrackTransposed) |
                            (m_before[std::size_t(t)].trackFlags & kTrackTransposed));
        }
    }
    UpdateClefs();
    for (int16_t l = 0; l < score.GetLineCount(); ++l) {
        StepBusyCursor();
        score.GetLine(l)->CalcLeftMargin();
    }
    if (retranspose)
        score.ToggleTransposed();
    // Needs the old records in m_before to see which line masks and sizes changed, which is why
    // the swaps above come in a pair.
    UpdateStaffAttributes();
    m_kindChanged.fill(0);
    SetRedrawAll(true);
    m_document->BroadcastUpdate(kWindowTrackList, kCmdScoreChanged);
}

void CSetupTrackTask::UpdateClefs()
{
    CScore& score = *m_score;
    const bool transposed = score.Switches().transposedDisplay != 0;
    for (int16_t t = 0; t < score.GetTrackCount(); ++t) {
        StepBusyCursor();
        CTrack& track = *score.GetTrack(t);
        // Only tracks marked as changed are remapped; a track that was percussion all along keeps
        // its notes as they are.
        if (track.IsPercussion() && t < int16_t(m_kindChanged.size()) &&
            m_kindChanged[std::size_t(t)])
            if (CTrkBarArray* bars = score.GetTrkBarArray(t))
                track.ApplyDrumMap(*bars);
        // Unpitched tracks get their clef on every system at once, with no respelling in this
        // loop.
        for (int16_t l = 0; l < score.GetLineCount(); ++l) {
            CStaff* staff = score.GetLine(l)->GetStaff(t);
            if (staff && !track.IsPitched())
                staff->SetClef(track.GetClef());
        }
        if (transposed || score.GetLineCount() == 0)
            continue;
        CLine& first = *score.GetLine(0);
        CStaff* staff = first.GetStaff(t);
        if (!staff || staff->Rec().clef == track.GetDisplayClef())
            continue;
        // Read before SetClef overwrites it, since RespellNotes needs the clef the notes were
        // written under.
        const int oldClef = staff->Rec().clef;
        staff->SetClef(track.GetDisplayClef());
        if (CTrkBar* trkBar = score.GetTrkBar(t, first.Rec().firstBar)) {
            trkBar->MakeCurrent();
            if (trkBar->RespellNotes(0, oldClef) < 0)
                RaiseMemoryError();
        }
    }
}

void CSetupTrackTask::UpdateStaffAttributes()
{
    CScore& score = *m_score;
    bool sizeChanged = false;
    for (int16_t t = 0; t < score.GetTrackCount(); ++t) {
        CTrack& track = *score.GetTrack(t);
        const TTrackRec& rec = track.Rec();
        // A track without an old record counts as unchanged in tuning and size, but its staves
        // still take the other attributes.
        const bool known = t < int16_t(m_before.size());
        // The tuning is reset only when the set of lines changed, so other edits leave it alone.
        if (known && track.IsTablature() && rec.lineMask != m_before[std::size_t(t)].lineMask)
            track.SetDefaultTuning();
        const bool resized = known && rec.staffSize != m_before[std::size_t(t)].staffSize;
        sizeChanged = sizeChanged || resized;
        const bool keys = (rec.staffFlags & kStaffKeySignature) != 0;
        for (int16_t l = 0; l < score.GetLineCount(); ++l) {
            CStaff* staff = score.GetLine(l)->GetStaff(t);
            if (!staff)
                continue;
            staff->Rec().lineMask = int16_t(rec.lineMask);
            staff->SetFlagA(kStaffABarlines, (rec.staffFlags & kStaffBarlines) != 0);
            staff->SetFlagB(kStaffBLedgers, (rec.staffFlags & kStaffLedgerLines) != 0);
            // The sense flips here: the track record says what to show, while these staff flags
            // say what to hide.
            staff->SetFlagB(kStaffBNoClef, (rec.staffFlags & kStaffClef) == 0);
            staff->SetFlagB(kStaffBNoMeter, (rec.staffFlags & kStaffTimeSignature) == 0);
            staff->SetFlagB(kStaffBKeys, keys);
            // With keys on and the hide bit set, system 0 gets false and keeps its starting key,
            // and system 1 gets true. With keys off it is true everywhere.
            staff->SetFlagB(kStaffBNoStartKey,
                            !keys || (l > 0 && (rec.kindByte & kHideKeysBit) != 0));
            if (resized)
                staff->SetSizePercent(rec.staffSize);
        }
    }
    if (sizeChanged)
        m_document->SetZoom(m_document->GetZoom(), false);
    // Runs after the track loop because a system's layout takes in the staves of several tracks,
    // whose sizes must all be final.
    for (int16_t l = 0; l < score.GetLineCount(); ++l)
        score.GetLine(l)->LayoutStaves();
    score.PropagateAttributes();
}
