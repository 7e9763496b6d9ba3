#include "editing/notes/GlissTask.h"

#include "foundation/Errors.h"
#include "model/KindRegistry.h"
#include "model/TrkBar.h"
#include "notation/Glissando.h"
#include "notation/RawNote.h"

#include <cstring>
#include <vector>

namespace {

constexpr int16_t kGlissStartX = 180;
constexpr int16_t kGlissEndX = -60;
constexpr int16_t kGlissEndY = 60;
constexpr uint8_t kGlissPitchShift = 1; // byte 15 bits 1-7: the first head's pitch

// The first chosen head (its mark cleared), or the first head.
int GlissHead(CRawNote& note)
{
    for (int h = 0; h < note.GetHeadCount(); ++h) {
        THeadRec head = note.GetHead(h);
        if (CRawNote::IsHeadSelected(head)) {
            head.shape &= uint8_t(~kHeadSelected);
            note.SetHead(h, head);
            return h;
        }
    }
    return 0;
}

} // namespace

CGlissTask* CGlissTask::Create(CZinDoc& document, int command)
{
    if (command != kStraight && command != kWavy)
        return nullptr;
    auto* task = new CGlissTask;
    task->Init(&document, kStraight, command == kWavy ? 1 : 0);
    return task;
}

void CGlissTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (!item.IsNote())
        return;
    if (!m_first) {
        m_first = &item.As<CRawNote>();
        m_firstStore = m_trkBar;
        m_firstBar = m_barIndex;
        m_firstTrack = m_trackIndex;
    } else if (m_trackIndex == m_firstTrack && item.GetVoice() == m_first->GetVoice()) {
        // The line runs within the first note's staff and voice: a note of another track or
        // voice would carry an end that no line of its own reaches.
        m_last = &item.As<CRawNote>();
        m_lastStore = m_trkBar;
        m_lastBar = m_barIndex;
    }
}

void CGlissTask::TakeAwayGlissando(CBarItem* glissando)
{
    CTrkBar* holder = gFoundTrkBar;
    if (!glissando || !holder)
        return;
    const int16_t bar = int16_t(holder->GetBarIndex());
    if (!SaveBar(bar) || !SaveTrackBar(int16_t(holder->GetTrackIndex()), bar))
        RaiseMemoryError();
    holder->MakeCurrent();
    glissando->Invalidate();
    glissando->MarkDeleted();
}

void CGlissTask::Do()
{
    m_first = m_last = nullptr;
    SetEraseItems(0);
    SetCompactBars(0);
    SetDeselectItems(0);
    Execute();
    if (m_first && m_last) {
        m_firstStore->MakeCurrent();
        const int firstHead = GlissHead(*m_first);
        const int lastHead = GlissHead(*m_last);
        // A head starts one glissando and ends one at most: the new line takes the place of one
        // that leaves its first head or arrives at its last.
        TakeAwayGlissando(m_firstStore->FindGlissandoFrom(*m_first, firstHead));
        TakeAwayGlissando(m_lastStore->FindGlissandoTo(*m_last, lastHead));
        m_firstStore->MakeCurrent();
        THeadRec start = m_first->GetHead(firstHead);
        THeadRec end = m_last->GetHead(lastHead);
        start.ties |= kHeadGlissStart;
        end.ties |= kHeadGlissEnd;
        m_first->SetHead(firstHead, start);
        m_last->SetHead(lastHead, end);

        std::vector<unsigned char> bytes(64, 0);
        auto& gliss = ConstructItemOfKind(CGlissando::kKind, bytes.data())->As<CGlissando>();
        gliss.Clear();
        // Its time keeps the voice's order at the first note's place: another note or rest of
        // the voice may share that place with an earlier time.
        const int voice = m_first->GetVoice();
        const int position = m_first->GetPosition();
        gliss.InitAt(voice,
                     int16_t(m_firstStore->TimeInVoiceOrder(m_first, voice, position,
                                                            m_first->GetTime())),
                     int16_t(position));
        TTieTypeRec& rec = gliss.Rec();
        rec.linkFlags = uint8_t((m_value ? kGlissandoWavy : 0) |
                                ((CRawNote::GetStaffOffset(start) & 7) << kStartStaffShift) |
                                ((CRawNote::GetStaffOffset(end) & 7) << kEndStaffShift));
        rec.anchorFlags =
            uint8_t((rec.anchorFlags & 1) | ((start.pitch & 0x7F) << kGlissPitchShift));
        rec.startLine = start.line;
        rec.endLine = end.line;
        // However many bars lie between the two notes.
        rec.endBarOffset = int16_t(m_lastBar - m_firstBar);
        rec.endPosition = m_last->GetPosition();
        rec.startX = kGlissStartX;
        rec.startY = 0;
        rec.endX = kGlissEndX;
        rec.endY = kGlissEndY;
        if (CBarItem* inserted = m_firstStore->InsertItemCopy(gliss))
            inserted->Invalidate();
    }
    DeselectRange();
}
