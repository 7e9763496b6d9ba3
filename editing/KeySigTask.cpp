/*
 * Sets a key signature from the choices in gKeySigSettings. Prepare finds the key and cancel mode
 * to offer and runs the dialog, which leaves its choice in the settings. Do turns that choice into
 * the concert key, derives the direction of transposing and calls SetKeySignature on the pitched
 * tracks chosen. PropagateAttributes comes last, once the tracks have their new key.
 */
#include "editing/KeySigTask.h"

#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/KeySig.h"
#include "notation/PitchSpeller.h"
#include "editing/Preferences.h"
#include "editing/KeySigSettings.h"
#include "editing/TaskDialogs.h"
#include "resources/CommandIds.h"

#include <algorithm>

TKeySigSettings gKeySigSettings;

namespace {

constexpr int16_t kBarEnd = 1024; // the end of a bar, in 1/1024 of it

// The key as written on the track's staff: transposed back when the staff shows it transposed.
int WrittenToConcert(const CTrack& track, int key)
{
    // A negative key stands for none found and passes through unchanged. Otherwise the track's
    // transposition is undone: a track transposed by 2 has its key moved by -2.
    if (!track.IsTransposedDisplay() || key < 0)
        return key;
    return CPitchSpeller::TransposeKey(int16_t(key), int16_t(-track.GetTransposition()));
}

} // namespace

CKeySigTask* CKeySigTask::Create(CZinDoc& document)
{
    auto* task = new CKeySigTask;
    task->Init(&document, kCmdSetKey, 1);
    task->SetRedrawAll(true);
    return task;
}

bool CKeySigTask::Prepare()
{
    CTrkBar* trkBar = m_score->GetTrkBar(m_trackIndex, m_barIndex);
    if (!trkBar)
        return false;
    trkBar->MakeCurrent();
    int clef = 0, key = 0;
    const int16_t position = std::max<int16_t>(0, m_document->GetCursor().position);
    trkBar->GetClefAndKeyAt(position, clef, key);
    int cancel = -1;
    // The first live key signature in the bar replaces the key found at the cursor, wherever in
    // the bar it stands. Without one, cancel stays -1 and the dialog gets the key in force at the
    // cursor.
    for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->Header().kind == CKeySig::kKind) {
            key = item->As<CKeySig>().GetKey();
            cancel = item->As<CKeySig>().GetCancelMode();
            break;
        }
    return GetTaskDialogs().RunKeySignature(int16_t(key), int16_t(cancel));
}

void CKeySigTask::Do()
{
    SetWholeScore(true);
    const int16_t tracks = m_score->GetTrackCount();
    const int16_t lastBar = int16_t(m_score->GetBarCount() - 1);
    if (!SaveRange(0, m_barIndex, int16_t(tracks - 1), lastBar))
        RaiseMemoryError();
    // A key at the score's start is also each track's own key: undo gives that back too.
    if (m_barIndex == 0 && !SaveTrackArray())
        RaiseMemoryError();
    TKeySigSettings& s = gKeySigSettings;
    const int16_t position = std::max<int16_t>(0, m_document->GetCursor().position);
    // The cursor track's transposition is used even when all staves are set, since the key was
    // chosen as written on that staff. From here on s.key is a concert key, which the loop below
    // both compares and stores.
    if (const CTrack* track = m_score->GetTrack(m_trackIndex);
        track && track->IsTransposedDisplay())
        s.key = int16_t(WrittenToConcert(*track, s.key));
    // With transpose set and transposeUp 0 the direction is -1; with transpose 0 it is 0 whatever
    // transposeUp holds.
    s.direction = int16_t(s.transpose ? (s.transposeUp ? 1 : -1) : 0);

    const bool doubleBars = m_barIndex > 0 && gPreferences.doubleBarForKeys;
    CBar* previous = m_barIndex > 0 ? m_score->GetBar(int16_t(m_barIndex - 1)) : nullptr;
    // The barline is reset before the keys are compared, so the double one returns at the end only
    // if a track's key really differs.
    if (doubleBars && previous && previous->GetEndBarline() == kBarlineDouble)
        previous->SetEndBarline(kBarlineStandard);

    bool changed = false;
    const int16_t firstTrack = s.allStaves ? int16_t(0) : m_trackIndex;
    const int16_t lastTrack = s.allStaves ? int16_t(tracks - 1) : m_trackIndex;
    for (int16_t t = firstTrack; t <= lastTrack; ++t) {
        const CTrack* track = m_score->GetTrack(t);
        if (!track || !track->IsPitched())
            continue;
        // Stays -1 in the first bar, which has no key before it. That counts as a change, but
        // doubleBars is false there, so no barline follows from it.
        int oldKey = -1;
        if (m_barIndex > 0) {
            CTrkBar& before = *m_score->GetTrkBar(t, int16_t(m_barIndex - 1));
            before.MakeCurrent();
            int clef = 0;
            // Asking at the bar's end takes in a key change made in the middle of the previous
            // bar.
            before.GetClefAndKeyAt(kBarEnd, clef, oldKey);
            // Both sides of the comparison must be concert keys, or a staff shown transposed would
            // report a change where there is none.
            oldKey = WrittenToConcert(*track, oldKey);
        }
        CTrkBar& trkBar = *m_score->GetTrkBar(t, m_barIndex);
        trkBar.MakeCurrent();
        if (!trkBar.SetKeySignature(position, s.key, s.direction, s.beforeBarline != 0, s.cancel,
                                    s.warning != 0))
            RaiseMemoryError();
        // One track whose key differs is enough for the double barline, even if the others keep
        // theirs.
        changed = changed || oldKey != s.key;
    }
    if (changed && doubleBars && previous && previous->GetEndBarline() == kBarlineStandard)
        previous->SetEndBarline(kBarlineDouble);
    m_score->PropagateAttributes();
}
