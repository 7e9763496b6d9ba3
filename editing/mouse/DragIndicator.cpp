/*
 * Moves one of a staff's handles by writing straight into the staff's record while the pointer
 * moves, and copies the result to the same staff of the following systems at the drop. SaveRange
 * fixes which handle was hit and saves what an undo needs, and the later methods branch on that
 * m_handle. A release without movement copies nothing and marks the task as not undoable.
 */
#include "editing/mouse/DragIndicator.h"

#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"

#include <algorithm>

namespace {

constexpr int kChordHandle = 0;
constexpr int kStepHandle = 1;
constexpr int kFirstVerseHandle = 2;
constexpr int kVerseLines = 8;
constexpr int kStepLimit = 32; // staff steps either side of the middle line

int16_t Moved(int16_t value, int delta)
{
    return int16_t(std::clamp(value + delta, -32768, 32767));
}

} // namespace

bool CDragIndicator::SaveRange(int16_t firstTrack, int16_t firstBar, int16_t lastTrack,
                               int16_t lastBar)
{
    // The last handle is 2 + 8 - 1 = 9, so a hit part of 12 is taken as 9 and a negative one as 0.
    m_handle = std::clamp<int>(gHitPart, 0, kFirstVerseHandle + kVerseLines - 1);
    if (m_handle == kStepHandle) {
        if (m_staff)
            m_savedStep = m_staff->Rec().handleStep;
        // The step handle alone needs whole tracks saved, because its drop also re-links ties
        // inside the bars.
        if (!SaveWholeTracks(firstTrack, lastTrack))
            return false;
    }
    return SaveLineArray();
}

// Nothing is erased first: the handle's image stays until the drop redraws the staff.
void CDragIndicator::ShowFeedback()
{
    gFeedbackErased = true;
    DrawFeedback(m_drag);
}

void CDragIndicator::DragItem(TDragInfo& drag)
{
    if (!m_staff)
        return;
    TStaffRec& rec = m_staff->Rec();
    if (m_handle == kChordHandle) {
        rec.chordLine = Moved(rec.chordLine, drag.unitDeltaY);
    } else if (m_handle == kStepHandle) {
        // The step follows the pointer's own step instead of adding up changes. The field is
        // unsigned, so a negative step is kept as its 8-bit pattern: -5 is stored as 251.
        if (drag.unitDeltaY != 0)
            rec.handleStep = uint8_t(int8_t(std::clamp<int>(drag.step, -kStepLimit, kStepLimit)));
    } else {
        for (int n = m_handle - kFirstVerseHandle; n < kVerseLines; ++n)
            rec.verseLines[n] = Moved(rec.verseLines[n], drag.unitDeltaY);
    }
}

void CDragIndicator::DrawItemFeedback(TDragInfo&)
{
    if (!m_staff)
        return;
    const int verses = m_document ? m_document->GetVerseCount() : 0;
    if (m_handle == kChordHandle || m_handle == kStepHandle)
        m_staff->DrawHandles(false, m_handle, 0);
    else
        m_staff->DrawHandles(false, -1, std::min(verses, kVerseLines));
}

void CDragIndicator::DragItemEnd(TDragInfo& drag)
{
    SetRedrawAll(false);
    if (!drag.moved || !m_line || !m_staff) {
        SetUndoable(false);
        return;
    }
    const int16_t staffIndex = m_staff->GetIndex();
    // A copy of the dragged staff's record, from which the loop takes just the fields that belong
    // to the held handle; other settings of the later systems stay as they are.
    const TStaffRec changed = m_staff->Rec();
    const int last = LastLineForKeys();
    for (int n = m_line->GetIndex(); n <= last; ++n) {
        CLine* line = m_score->GetLine(int16_t(n));
        CStaff* staff = line ? line->GetStaff(staffIndex) : nullptr;
        if (!staff)
            continue;
        TStaffRec& rec = staff->Rec();
        if (m_handle == kChordHandle) {
            rec.chordLine = changed.chordLine;
        } else if (m_handle == kStepHandle) {
            rec.handleStep = changed.handleStep;
            for (int b = 0; b < line->Rec().barCount; ++b) {
                CBar* bar = line->GetBar(b);
                CTrkBar* trkBar = bar ? m_score->GetTrkBar(staffIndex, bar->GetIndex()) : nullptr;
                if (!trkBar)
                    continue;
                SaveTrackBar(staffIndex, bar->GetIndex());
                trkBar->MakeCurrent();
                trkBar->RelinkTies();
                trkBar->InvalidateItems();
            }
        } else {
            for (int v = m_handle - kFirstVerseHandle; v < kVerseLines; ++v)
                rec.verseLines[v] = changed.verseLines[v];
        }
        line->Invalidate();
    }
    if (m_bar)
        m_bar->MakeCurrent();
}
