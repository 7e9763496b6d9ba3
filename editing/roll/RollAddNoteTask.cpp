/*
 * Puts one note, given by its absolute time, into a track. Prepare refuses unusable values, then
 * Do adds up bar lengths until it reaches the bar holding the time, appending bars where the score
 * is too short. What remains of the time becomes the note's offset in that bar. The undo copy is
 * made before the first change, whether that is an appended bar or the note.
 */
#include "editing/roll/RollAddNoteTask.h"

#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/PerformedNote.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"

CRollAddNoteTask* CRollAddNoteTask::Create(CZinDoc& document, int16_t track, const TNoteSpec& spec)
{
    auto* task = new CRollAddNoteTask;
    task->Init(&document, kNameNote);
    task->m_noteTrack = track;
    task->m_spec = spec;
    return task;
}

bool CRollAddNoteTask::Prepare()
{
    return m_noteTrack >= 0 && m_noteTrack < m_score->GetTrackCount() &&
           m_score->GetBarCount() > 0 && m_spec.time >= 0 && m_spec.length > 0 &&
           m_spec.pitch <= 127;
}

void CRollAddNoteTask::Do()
{
    SetRedrawAll(true);
    // The bar holding the time; past the end, bars are appended one by one, and undoing the task
    // takes them out of every track again.
    int64_t barStart = 0;
    int16_t bar = 0;
    bool appended = false;
    for (;;) {
        const int length = m_score->GetBar(bar)->GetLength();
        if (length <= 0)
            RaiseError(kErrCancelled); // a bar without length holds no time
        // With bars of 1920 ticks, time 4000 passes two bars and lands in bar 2 at offset 160. A
        // time of exactly 1920 belongs to bar 1, at offset 0.
        if (m_spec.time < barStart + length)
            break;
        if (bar == m_score->GetBarCount() - 1) {
            // The range is saved once, before the first append. The flag also stops the save after
            // the loop from running a second time.
            if (!appended && !SaveRange(m_noteTrack, bar, m_noteTrack, bar))
                RaiseMemoryError();
            appended = true;
            if (!m_score->AppendBar(false))
                RaiseMemoryError();
        }
        barStart += length;
        ++bar;
    }
    if (!appended && !SaveRange(m_noteTrack, bar, m_noteTrack, bar))
        RaiseMemoryError();
    m_noteBar = bar;

    const TScorePos& cursor = m_document->GetCursor();
    TPerformedNote played;
    played.playedDuration = m_spec.length;
    played.time = int16_t(m_spec.time - barStart);
    played.pitch = m_spec.pitch;
    played.velocity = m_spec.velocity;
    played.releaseVelocity = uint8_t(cursor.releaseVelocity);
    played.voice = cursor.voice;
    CTrkBar* trkBar = m_score->GetTrkBar(m_noteTrack, bar);
    if (!trkBar || !trkBar->AddRawNote(played))
        RaiseMemoryError();
}
