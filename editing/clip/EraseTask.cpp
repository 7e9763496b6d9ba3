#include "editing/clip/EraseTask.h"

#include "editing/clip/EraseBarTask.h"
#include "editing/clip/EraseBracketTask.h"
#include "editing/clip/ErasePageTextTask.h"
#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/Ottava.h"
#include "notation/Pedal.h"
#include "notation/RawNote.h"
#include "editing/Preferences.h"
#include "resources/CommandIds.h"

#include <algorithm>

namespace {

constexpr int16_t kEraseMarkHit = 906; // gHitPartCode of a note mark
constexpr uint8_t kEraseKindSlur = 27;
constexpr uint8_t kEraseKindTempo = 28;
constexpr uint8_t kEraseOttavaKeepsLayout = 0x10; // in the ottava's byte 14

} // namespace

CCruise* CEraseTask::Create(CZinDoc& document, int command)
{
    CCruise* task = nullptr;
    switch (command) {
    case kCmdEraseItem:
        task = new CEraseTask;
        break;
    case kCmdDeleteMeasurePart:
    case kCmdDeleteEnding:
        task = new CEraseBarTask;
        break;
    case kCmdDeletePageText:
        task = new CErasePageTextTask;
        break;
    case kCmdDeleteBracket:
        task = new CEraseBracketTask;
        break;
    default:
        return nullptr;
    }
    task->Init(&document, command, 0);
    return task;
}

void CEraseTask::EraseNoteOrRest(CBarItem& item)
{
    if (gHitPartCode == kEraseMarkHit) {
        if (!item.As<CRawHead>().RemoveMark(gHitPart))
            RaiseMemoryError();
        return;
    }
    // A tuplet that loses a member goes when those left no longer fill it (they keep their values).
    const int voice = item.GetVoice();
    const bool tupletMember = item.As<CRawHead>().IsInTuplet();
    if (item.IsRest()) {
        item.MarkDeleted();
        if (tupletMember)
            m_trkBar->DropUnfilledTuplets(voice);
        m_trkBar->Retime();
        m_trkBar->RebeamMarked(1);
        return;
    }
    auto& note = item.As<CRawNote>();
    note.InvalidateAttached();
    if (note.GetHeadCount() > 1) {
        // The slurs at a chord are laid out again for the heads that stay.
        for (CBarItem* slur : {m_trkBar->FindItemEndingAt(note, kEraseKindSlur),
                               m_trkBar->FindItemStartingAt(note, kEraseKindSlur)}) {
            if (slur)
                slur->Rec().workFlags |= kWorkRelayout;
        }
        m_trkBar->MakeCurrent();
    }
    note.DeleteHead(gHitPart);
    if (tupletMember)
        m_trkBar->DropUnfilledTuplets(voice);
    m_trkBar->Retime();
    m_trkBar->SetAccidentals();
    m_trkBar->RebeamMarked(1);
}

void CEraseTask::Do()
{
    if (!gHitItem || !m_trkBar)
        return;
    auto& item = gHitItem->As<CBarItem>();
    m_trkBar->MakeCurrent();
    int first = m_barIndex;
    int last = m_barIndex;
    // Retiming the track-bar measures the bar's content again, whatever the item: the bar is
    // kept for undo in every case.
    if (!SaveBarRange(m_barIndex, m_barIndex))
        RaiseMemoryError();
    if (item.IsDraggable()) {
        item.GetBarRange(first, last, *m_trkBar);
        m_trkBar->MakeCurrent();
    }
    first = std::max(first, 0);
    last = std::min<int>(std::max(last, first), m_score->GetBarCount() - 1);
    if (gPreferences.autoPosition) {
        const int lastLine = m_score->GetBar(int16_t(last))->GetLineIndex();
        for (int line = m_lineIndex; line <= lastLine; ++line)
            if (!SaveLine(int16_t(line)))
                RaiseMemoryError();
    } else if (!SaveTrackBarRange(m_trackIndex, int16_t(first), m_trackIndex, int16_t(last))) {
        RaiseMemoryError();
    }
    if (gCurrentArtist && m_staff)
        gCurrentArtist->SetMusicFont(m_staff->GetStaffHeight());
    item.Invalidate();

    if (item.IsKeySig() || item.IsClef()) {
        item.MarkDeleted();
        SetWholeScore(true);
        SetRedrawAll(true);
        m_score->PropagateAttributes();
    } else if (item.IsOttava()) {
        item.MarkDeleted();
        if (!(item.Bytes()[kSubtypeOffset] & kEraseOttavaKeepsLayout))
            SetRedrawAll(true);
    } else if (item.IsNoteOrRest()) {
        EraseNoteOrRest(item);
    } else if (item.IsPedal()) {
        item.As<CPedal>().RemovePoint(gHitPart);
        if (item.IsDeleted()) {
            // The whole pedal went: the notes at its ends lose their marks as it is taken away.
            item.Rec().flags &= uint8_t(~kItemDeleted);
            m_trkBar->MakeCurrent();
            item.MarkDeleted();
        }
    } else if (item.IsMultiRest()) {
        // A multi-bar rest is undone by splitting the bars, not by the eraser.
    } else if (item.IsDraggable()) {
        item.MarkDeleted();
        if (item.Header().kind == kEraseKindTempo) {
            SetWholeScore(true);
            m_score->PropagateAttributes();
        }
    }
    m_item = nullptr;
    m_trkBar->MakeCurrent();
    m_trkBar->Compact();
    m_trkBar->Retime();
    if (gPreferences.autoPosition) {
        if (!m_bar->Respace(0, m_score->GetTrackCount() - 1))
            RaiseMemoryError();
        if (m_line)
            m_line->ResetBarWidths(true);
    }
}
