// The document's search for the next place that needs the user's attention: a bar whose content
// does not fill its meter, or a note that the track's instrument cannot play.
#include "foundation/Messages.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/RawNote.h"

#include <algorithm>

namespace {

constexpr int16_t kBarMiddle = 512; // 1/1024 of the bar

// The first live note or performed note of the run with a head outside the track's range, each
// bound lowered by the transposition of the note's voice.
bool HasNoteOutOfRange(CTrkBar& trkBar, const CTrack& track)
{
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !item->IsNoteOrRawNote())
            continue;
        const auto& note = item->As<CRawNote>();
        const int transpose = track.GetTranspose(note.GetVoice());
        const int high = track.GetHighNote() - transpose;
        const int low = track.GetLowNote() - transpose;
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            const int pitch = note.GetHead(h).pitch;
            if (pitch > high || pitch < low)
                return true;
        }
    }
    return false;
}

} // namespace

bool CZinDoc::FindNextProblem(bool rangeCheck)
{
    CScore& score = *m_score;
    const int16_t barCount = score.GetBarCount();
    const int16_t trackCount = score.GetTrackCount();
    const int16_t first = std::max<int16_t>(m_cursor.barIndex, 0);
    if (!rangeCheck) {
        for (int16_t b = first; b < barCount; ++b) {
            for (int16_t t = 0; t < trackCount; ++t) {
                CTrkBar* trkBar = score.GetTrkBar(t, b);
                if (!trkBar)
                    continue;
                trkBar->MakeCurrent();
                int track = t;
                int voice = 0;
                if (trkBar->Retime(&track, &voice) == 0)
                    continue;
                // The track reported becomes the cursor's, which the bar keeps when it is shown.
                if (track >= 0 && track < trackCount)
                    m_cursor.trackIndex = int16_t(track);
                m_cursor.position = kBarMiddle;
                ShowBar(b, true);
                Beep();
                return true;
            }
        }
        return false;
    }
    const int16_t t = m_cursor.trackIndex;
    const CTrack* track = t >= 0 && t < trackCount ? score.GetTrack(t) : nullptr;
    if (!track)
        return false;
    for (int16_t b = first; b < barCount; ++b) {
        CTrkBar* trkBar = score.GetTrkBar(t, b);
        if (!trkBar || !HasNoteOutOfRange(*trkBar, *track))
            continue;
        ShowBar(b, true);
        Beep();
        return true;
    }
    return false;
}
