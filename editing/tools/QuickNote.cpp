#include "editing/tools/QuickNote.h"

#include "editing/NoteEntryDefaults.h"
#include "editing/TieOrder.h"
#include "foundation/Input.h"
#include "foundation/Messages.h"
#include "platform/Exception.h"
#include "model/Bar.h"
#include "model/EntrySwitches.h"
#include "model/KindRegistry.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/Note.h"
#include "editing/Preferences.h"

#include <algorithm>
#include <memory>

namespace {

// The whole-bar rest's value code.
constexpr int kWholeBarValue = 0;
// How far the repainted rectangle reaches beyond the bar: points across, line spacings up and
// down.
constexpr int kRedrawMarginX = 8;
constexpr int kRedrawSpacings = 6;
// Bytes of the place the note is built in (a one-head note).
constexpr int kNoteSpace = 128;

// The track a Ctrl or Alt click enters into: Alt the track above, Ctrl the track below (Alt
// wins); the clicked track when that one does not exist.
int QuickNoteTargetTrack(const CScore& score, int clicked)
{
    int target = clicked;
    if (gAltDown)
        target = clicked - 1;
    else if (gCtrlDown)
        target = clicked + 1;
    return target >= 0 && target < score.GetTrackCount() ? target : clicked;
}

} // namespace

void CQuickNote::Enter(CZinDoc& document)
{
    // Insert hands the task to the document's undo list, unless the note was refused.
    auto task = std::make_unique<CQuickNote>();
    if (task->LoadEntryRecord(document))
        task.release();
}

bool CQuickNote::LoadEntryRecord(CZinDoc& document)
{
    TScorePos& entry = document.GetCursor();
    LoadPaletteEntry(entry, true);
    return Insert(document, entry);
}

bool CQuickNote::Insert(CZinDoc& document, TScorePos& entry)
{
    Init(&document, kNameNote);
    CScore& score = *m_score;
    const int clicked = entry.trackIndex;
    const int targetTrack = QuickNoteTargetTrack(score, clicked);
    CTrkBar* target = score.GetTrkBar(int16_t(targetTrack), entry.barIndex);
    // The system spaced again is the one that holds the bar: the entry's system may still be
    // that of a place on another page.
    const int16_t system = entry.bar ? int16_t(entry.bar->GetLineIndex()) : entry.lineIndex;
    CLine* systemLine = entry.bar ? score.GetLine(system) : entry.line;
    if (gAutoPosition) {
        // The whole system is spaced again, and the bar's own items (its beat chart) change.
        SaveLine(system);
        SaveBar(entry.barIndex);
    } else {
        SaveTrackBar(int16_t(clicked), entry.barIndex);
        // A note entered into a neighbouring track changes that track's bar.
        SaveTrackBar(int16_t(targetTrack), entry.barIndex);
    }
    // The bars are kept through the current task while the note goes in; the undo list takes the
    // task once the note stands. A failure part-way puts back what was kept.
    CScoreTask* const previous = document.GetCurrentTask();
    document.SetCurrentTask(this);
    const TScorePos before = entry;
    bool stands = false;
    try {
        stands = PutNote(entry, target, systemLine, targetTrack);
    } catch (const CException&) {
        Undo();
        entry = before;
        document.SetCurrentTask(previous);
        document.RedrawPages();
        throw;
    }
    if (!stands) {
        Undo();
        entry = before;
        document.SetCurrentTask(previous);
        document.RedrawPages();
        Beep();
        return false;
    }
    document.AddUndoTask(this);
    Redraw();
    return true;
}

bool CQuickNote::PutNote(TScorePos& entry, CTrkBar* target, CLine* systemLine, int targetTrack)
{
    CScore& score = *m_score;
    const int clicked = entry.trackIndex;
    CTrkBar* trkBar = entry.trkBar;
    CStaff* staff = entry.staff;
    CBar* bar = entry.bar;
    if (!trkBar || !staff || !bar || !target)
        return true;
    trkBar->MakeCurrent();
    const int spacing = staff->GetLineSpacing();
    RECT redraw{bar->GetLeft() - kRedrawMarginX, staff->GetTop() - kRedrawSpacings * spacing,
                bar->GetRight() + kRedrawMarginX, staff->GetBottom() + kRedrawSpacings * spacing};

    // The note as the entry describes it, with the clef and key in force where it goes.
    alignas(8) unsigned char bytes[kNoteSpace] = {};
    CBarItem& item = *reinterpret_cast<CBarItem*>(bytes);
    item.Header().length = CRawNote::kFixedLength + CRawNote::kHeadSize;
    ConstructItemOfKind(CNote::kKind, &item);
    item.InitFromEntry(entry);
    auto& note = item.As<CRawNote>();
    int clef = 0;
    int key = 0;
    trkBar->GetClefAndKeyAt(entry.position, clef, key);
    THeadRec head = note.GetHead(0);

    const CTrack* track = entry.track;
    if (track && !track->IsTablature()) {
        head.pitch = uint8_t(std::clamp(track->StepToPitch(head.line, clef, key), 0, 127));
        // The voice's last note left of the click on the clicked staff, and the last rest of the
        // voice in the bar the note goes into.
        CRawNote* before = nullptr;
        CBarItem* rest = nullptr;
        for (CBarItem* other = trkBar->GetItems(); other && !other->IsEnd();
             other = other->GetNext()) {
            if (other->Header().length <= 0)
                break;
            if (other->IsDeleted() || other->GetVoice() != entry.voice)
                continue;
            if (other->IsNote() && other->GetPosition() < entry.position)
                before = &other->As<CRawNote>();
        }
        for (CBarItem* other = target->GetItems(); other && !other->IsEnd();
             other = other->GetNext()) {
            if (other->Header().length <= 0)
                break;
            if (!other->IsDeleted() && other->GetVoice() == entry.voice && other->IsRest())
                rest = other;
        }
        // The first note of an empty bar takes the place of its bar rest. A beam that ended on
        // the rest is fitted to the notes it keeps once the rest has gone (its track-bar is kept
        // for undo first: it may lie in an earlier bar).
        CTrkBar* beamHolder = nullptr;
        if (rest && rest->Rec().time == 0 &&
            rest->As<CRawHead>().GetValueCode() == kWholeBarValue) {
            if (rest->As<CRawHead>().IsBeamed())
                if (CBeam* beam = target->FindBeamOf(rest->As<CRawHead>()))
                    if (gFoundTrkBar &&
                        SaveTrackBar(int16_t(targetTrack), int16_t(gFoundTrkBar->GetBarIndex()))) {
                        beamHolder = gFoundTrkBar;
                        beam->Rec().item.workFlags |= kWorkRelayout;
                    }
            rest->Rec().flags |= kItemDeleted;
        }
        // An accidental earlier in the bar carries over to the same line.
        if (gPreferences.dragChromatic && before) {
            for (int n = 0; n < before->GetHeadCount(); ++n) {
                const THeadRec earlier = before->GetHead(n);
                if (earlier.line != head.line)
                    continue;
                CRawNote::SetAccidentalCode(head, CRawNote::GetAccidental(earlier));
                head.pitch = earlier.pitch;
                break;
            }
        }
        if (gPreferences.playWhileEditing)
            track->PlayNote(head.pitch, head.velocity, entry.voice, true);
        if (beamHolder) {
            beamHolder->RebeamMarked(0);
            trkBar->MakeCurrent();
        }
    }
    entry.pitch = head.pitch;
    entry.accidental = int16_t(CRawNote::GetAccidental(head));
    const int stepY = staff->StepToY(head.line);
    redraw.top = std::min<int32_t>(redraw.top, stepY);
    redraw.bottom = std::max<int32_t>(redraw.bottom, stepY);

    // A note of a neighbouring track is shown on the clicked staff; it follows the music of its
    // own track's voice.
    if (target != trkBar)
        entry.time = bar->GetPrevNoteEnd(int16_t(targetTrack), entry.voice, entry.position);
    target->AddNoteAtCursor(entry, true, clicked - targetTrack);
    // A voice holds times up to the latest a bar holds: a note that pushes the voice's last notes
    // past it is refused.
    if (target->RunsPastLatestTime())
        return false;
    // The note may go in between the notes of a tie (a grace note it joins becomes a main note):
    // that tie goes.
    DropTiesOutOfOrder(*this, score, *target);

    if (gAutoPosition) {
        RespaceEnteredBar(score, *bar, systemLine);
    } else {
        AddUpdateRect(redraw, entry.pageIndex);
    }
    return true;
}
