#include "editing/notes/GraceTask.h"

#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/EntrySwitches.h"
#include "model/HoldTiming.h"
#include "model/ItemRecord.h"
#include "model/LiveItems.h"
#include "model/TrkBarItems.h"
#include "editing/TrkBarWalk.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/Durations.h"
#include "notation/EngraverSettings.h"
#include "notation/Note.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kGraceHeadSize = 6; // head byte 6: the head's own size percentage
constexpr int kGraceGap = 6;          // page units between a grace note and its note

} // namespace

CGraceTask* CGraceTask::Create(CZinDoc& document, int command)
{
    if (command != kCmdGraceNote && command != kMenuCommand)
        return nullptr;
    auto* task = new CGraceTask;
    task->Init(&document, command, 0);
    return task;
}

void CGraceTask::DoItem()
{
    auto& item = m_item->As<CBarItem>();
    if (!item.IsNote())
        return;
    auto& note = item.As<CRawNote>();
    int selected = 0;
    for (int h = 0; h < note.GetHeadCount(); ++h)
        selected += CRawNote::IsHeadSelected(note.GetHead(h)) ? 1 : 0;
    // A note none of whose heads is chosen gives no grace note.
    if (selected == 0)
        return;
    if (CBeam* beam = m_trkBar->FindBeamOf(note)) {
        CTrkBar& holder = *gFoundTrkBar;
        KeepBeamBars(*beam, holder);
        beam->CBarItem::Rec().workFlags |= kWorkRelayout;
        // A beam held by an earlier bar is fitted again to the notes it keeps when the voice
        // ends: the note may give up every head and go.
        if (&holder != m_trkBar) {
            KeepEarlierBeam(*beam, holder);
            m_trkBar->MakeCurrent();
        }
    }

    std::vector<uint8_t> bytes(std::size_t(CRawNote::kFixedLength + selected * CRawNote::kHeadSize),
                               0);
    std::memcpy(bytes.data(), note.Bytes(), std::size_t(CRawNote::kFixedLength));
    auto& grace = reinterpret_cast<CBarItem*>(bytes.data())->As<CRawNote>();
    grace.Rec().headCount = 0;
    grace.Header().length = CRawNote::kFixedLength;
    grace.SetMarkCount(0);
    grace.SetDots(0);
    grace.Rec().head.rhythm |= kRhythmGrace;
    // The slurs and lines of the note stay the note's (or go with it): the grace note is new.
    grace.SetSlurStart(false);
    grace.SetSlurEnd(false);
    grace.SetLineStart(false);
    grace.SetLineEnd(false);
    grace.Header().sizePercent = uint8_t(m_document->GetEngraver().m_graceSize & 0xFF);
    for (int h = note.GetHeadCount() - 1; h >= 0; --h) {
        THeadRec head = note.GetHead(h);
        if (!CRawNote::IsHeadSelected(head))
            continue;
        head.shape &= uint8_t(~kHeadSelected);
        reinterpret_cast<uint8_t*>(&head)[kGraceHeadSize] = 0;
        const int n = grace.Rec().headCount;
        std::memcpy(bytes.data() + CRawNote::kFixedLength + n * CRawNote::kHeadSize, &head,
                    sizeof head);
        grace.Rec().headCount = uint8_t(n + 1);
        grace.Rec().head.item.flags &= uint8_t(~kItemSelected);
        grace.Header().length = int16_t(grace.Header().length + CRawNote::kHeadSize);
        note.DeleteHead(h);
    }
    int16_t code = kValueQuarter;
    bool dotted = false;
    CDurations::ValueOfTicks(int16_t(grace.GetHead(0).duration & 0xFFFF), code, dotted);
    grace.SetValueCode(std::clamp<int>(code, 0, 8));
    const int steal = int(std::min(grace.GetDuration(), note.GetDuration() / 2));

    auto shiftGraceHeads = [&](bool onlyAtZero) {
        for (int h = 0; h < grace.GetHeadCount(); ++h) {
            THeadRec head = grace.GetHead(h);
            if (onlyAtZero && head.startOffset != 0)
                continue;
            head.startOffset = int16_t(head.startOffset - steal);
            grace.SetHead(h, head);
        }
    };
    if (note.IsDeleted()) {
        m_replaced = 1;
        if (!gHoldTiming)
            shiftGraceHeads(false);
        const int time = note.Rec().head.item.time;
        for (CBarItem* later = note.GetNext(); later && !later->IsEnd(); later = later->GetNext()) {
            if (later->IsDeleted() || !later->IsNoteOrRest() || VoiceOf(*later) != m_voice ||
                later->Rec().time < time)
                continue;
            later->Invalidate();
            if ((later->Rec().flags & kItemSelected) || !gHoldTiming)
                continue;
            later->Rec().time = int16_t(later->Rec().time - steal);
            if (later->IsNote()) {
                auto& chord = later->As<CRawNote>();
                for (int h = 0; h < chord.GetHeadCount(); ++h) {
                    THeadRec head = chord.GetHead(h);
                    head.startOffset = int16_t(head.startOffset + steal);
                    chord.SetHead(h, head);
                }
            }
        }
    } else {
        m_replaced = 0;
        CBarItem* shrunk = m_trkBar->ResizeItem(&note, -selected * CRawNote::kHeadSize);
        if (!shrunk)
            RaiseError(kErrOutOfMemory);
        m_item = shrunk;
        shiftGraceHeads(true);
    }
    if (!m_graceNotes.Append(bytes.data(), bytes.size()))
        RaiseError(kErrOutOfMemory);
    SetChanged(true);
}

void CGraceTask::EndVoice()
{
    if (!IsChanged())
        return;
    std::vector<uint8_t> made(std::size_t(m_graceNotes.GetSize()));
    if (!made.empty())
        std::memcpy(made.data(), m_graceNotes.GetData(), made.size());
    m_graceNotes.Free();
    m_graceNotes.Init();
    for (std::size_t at = 0; at + CRawNote::kFixedLength <= made.size();) {
        auto& record = reinterpret_cast<CBarItem*>(made.data() + at)->As<CRawNote>();
        const int length = record.Header().length;
        if (length < CRawNote::kFixedLength || at + std::size_t(length) > made.size())
            break;
        at += std::size_t(length);
        const int time = record.Rec().head.item.time + record.GetHead(0).startOffset;
        CBarItem* place = m_trkBar->InsertSpace(int16_t(std::max(time, 0)), length);
        if (!place)
            RaiseError(kErrOutOfMemory);
        std::memcpy(place->Bytes(), &record, std::size_t(length));
        auto& grace = place->As<CRawNote>();
        if (!m_replaced)
            grace.Rec().head.item.position =
                int16_t(grace.Rec().head.item.position - m_bar->WidthToPos(kGraceGap));
        if (m_voice == 0)
            grace.SetStemUp(true);
        grace.LayoutHeads();
        grace.Invalidate();
    }
    const int lastTrack = m_score->GetTrackCount() - 1;
    // Slurs, lines and hairpins of earlier bars that end in this bar follow its notes when it is
    // spaced again: their bars are kept for undo.
    for (int16_t t = 0; t <= lastTrack; ++t)
        for (int16_t b = 0; b < m_barIndex; ++b) {
            CTrkBar* holder = m_score->GetTrkBar(t, b);
            for (CBarItem* item = holder ? holder->GetItems() : nullptr; item && !item->IsEnd();
                 item = item->GetNext())
                if (!item->IsDeleted() && (item->IsTieType() || item->IsCresc()) &&
                    b + item->GetBarSpan() >= m_barIndex) {
                    if (!SaveTrackBar(t, b))
                        RaiseError(kErrOutOfMemory);
                    break;
                }
        }
    m_trkBar->MakeCurrent();
    // A tuplet whose member gave up every head goes when those left no longer fill it (they keep
    // their values), as erasing the member would take it.
    m_trkBar->DropUnfilledTuplets(m_voice);
    m_trkBar->Retime();
    m_trkBar->RebeamMarked(3);
    RefitEarlierBeams();
    m_bar->Respace(0, lastTrack);
    gKeepStemDirections = 1;
    m_trkBar->AutoBeam(m_voice, 0);
    gKeepStemDirections = 0;
    m_bar->Respace(0, lastTrack);
    m_trkBar->MakeCurrent();
    // A grace note made from a tuplet member keeps its ratio, but it is a member only while a
    // tuplet lies over its place: the tuplet goes when every note under it gave up its heads,
    // and the tuplet cleared its members then, before the grace notes were in the bar.
    CLiveItems items(*m_trkBar);
    while (CBarItem* item = items.Next()) {
        if (!trkbar::IsGraceNote(*item) || VoiceOf(*item) != m_voice)
            continue;
        auto& grace = item->As<CRawHead>();
        if (grace.IsInTuplet() && !grace.IsBeamed() && !m_trkBar->FindTupletAt(grace, false))
            grace.Rec().rhythm &= uint8_t(~kRhythmInTuplet);
    }
    SetChanged(false);
}
