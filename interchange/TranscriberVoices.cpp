// The transcriber's voices: with several voices, performed notes that overlap are dealt out over
// voices so that no voice holds two notes sounding at once. Each voice remembers where its last
// note started and (rounded to the grid) ended, across the bar line.
#include "interchange/Transcriber.h"

#include "foundation/Messages.h"
#include "interchange/TranscriberNotes.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/TrkBarItems.h"
#include "notation/RawNote.h"

#include <cstdlib>
#include <vector>

using trkbar::kKindNote;

void CTranscriber::AssignVoices(int16_t bar, int firstVoice)
{
    CTrkBar& trkBar = *m_score->GetTrkBar(m_track, bar);
    trkBar.MakeCurrent();
    // Notes already written hold their voices.
    std::vector<long> performed;
    unsigned char* runStart = trkBar.GetItems()->Bytes();
    for (CBarItem* item = trkBar.GetItems(); !item->IsEnd(); item = item->GetNext()) {
        if (item->Header().length <= 0)
            break;
        if (item->IsDeleted())
            continue;
        if (item->Header().kind == kKindNote) {
            const auto& note = item->As<CRawNote>();
            const int32_t start = m_barStart + note.Rec().head.item.time;
            TVoiceSlot& slot = m_voiceSlots[trkbar::VoiceOf(*item)];
            slot.used = true;
            slot.start = start;
            slot.end = start + int32_t(note.GetDuration());
            slot.line = note.GetHead(0).line;
        } else if (TakesPartInAnyVoice(*item)) {
            performed.push_back(long(item->Bytes() - runStart));
        }
    }
    for (long offset : performed) {
        CRawNote& note = TranscriberNoteAt(trkBar, offset);
        const THeadRec first = note.GetHead(0);
        const int32_t time = note.Rec().head.item.time;
        const int32_t start = m_barStart + time;
        const int32_t end = m_barStart + RoundToGrid(time + first.startOffset + first.duration);
        int chosen = -1;
        for (int v = firstVoice; v < kVoices && chosen < 0; ++v) {
            const TVoiceSlot& slot = m_voiceSlots[v];
            // A voice whose last note started here or still sounds is passed over.
            if (slot.used && (slot.start == start || start < slot.end))
                continue;
            chosen = v;
            if (!slot.used)
                break;
            // Of the voices whose last notes end just here, the one nearest in pitch.
            int nearest = std::abs(slot.line - first.line);
            for (int w = v + 1; w < kVoices; ++w) {
                const TVoiceSlot& other = m_voiceSlots[w];
                if (!other.used)
                    break;
                const int distance = std::abs(other.line - first.line);
                if (other.end == start && other.start != start && distance < nearest) {
                    nearest = distance;
                    chosen = w;
                }
            }
        }
        if (chosen < 0) {
            Trace("Help no voices");
            chosen = kVoices - 1;
        }
        m_voiceSlots[chosen] = TVoiceSlot{true, start, end, first.line};
        note.SetVoice(chosen);
    }
    trkBar.SortItems();
    int inUse = 0;
    for (int v = firstVoice; v < kVoices; ++v)
        if (m_voiceSlots[v].used && m_voiceSlots[v].end > m_barStart)
            ++inUse;
    SetVoiceCount(trkBar, inUse);
}
