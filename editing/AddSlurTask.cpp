/*
 * Walks the selected items of a track, gathers the first and last notes of one voice with their
 * height range and stem counts, and turns these into one curved mark. Do builds the mark in
 * m_buffer and starts the walk. ForEachBar resets the figures, lets DoItem feed Collect, then runs
 * SetStart, SetEnd, Finish and InsertItem in that order, since later steps read fields that
 * earlier ones set. Derived tasks replace single steps and share the buffer and the figures.
 */
#include "editing/AddSlurTask.h"

#include "editing/Select.h"
#include "foundation/Input.h"
#include "model/KindRegistry.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/RawNote.h"
#include "notation/Slur.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kSlurEndInset = 60;      // layout units between a note and a slur's end
constexpr int16_t kSlurLoneSpan = 256;     // 1/1024 of the bar: a slur over one note
constexpr int16_t kSlurControlFirst = 256; // 1/1024 of the slur's width
constexpr int16_t kSlurControlSecond = 768;
constexpr int kSlurStepUnits = 60; // layout units of a staff step

// Whether a note of another voice stands on the first note's staff from the first note to the
// last: then the slur keeps to its own voice's stem side, clear of the other voice.
bool OtherVoiceBetween(CScore& score, const CRawHead& first, const CTrkBar& firstBar,
                       const CRawHead* last, const CTrkBar* lastBar)
{
    const int staff = first.GetHeadStaffOffset(0);
    const int fromBar = firstBar.GetBarIndex();
    // Without a last note the range shrinks to the first note's own position in its bar.
    const int toBar = last && lastBar ? lastBar->GetBarIndex() : fromBar;
    const int fromPosition = first.Rec().item.position;
    const int toPosition = last ? last->Rec().item.position : fromPosition;
    for (int b = fromBar; b <= toBar; ++b) {
        CTrkBar* trkBar = score.GetTrkBar(int16_t(firstBar.GetTrackIndex()), int16_t(b));
        if (!trkBar)
            break;
        for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
            if (item->Header().length <= 0)
                break;
            if (item->IsDeleted() || !item->IsNote() || item->GetVoice() == first.GetVoice() ||
                item->GetHeadStaffOffset(0) != staff)
                continue;
            const int position = item->Rec().position;
            // Positions limit only the two end bars. From position 512 of bar 3 to 256 of bar 5,
            // bar 3 counts from 512 on, bar 4 counts whole and bar 5 counts up to 256.
            if ((b == fromBar && position < fromPosition) || (b == toBar && position > toPosition))
                continue;
            return true;
        }
    }
    return false;
}

// Ctrl of the group tool's click that sends the slur command, false for the menu and its shortcut.
bool gToolClickCtrl = false;

} // namespace

// Keeps the previous value for the destructor to put back, so nested clicks restore the outer
// one's Ctrl.
CAddSlurTask::TToolClick::TToolClick(bool ctrl) : m_saved(gToolClickCtrl)
{
    gToolClickCtrl = ctrl;
}

CAddSlurTask::TToolClick::~TToolClick()
{
    gToolClickCtrl = m_saved;
}

CAddSlurTask* CAddSlurTask::Create(CZinDoc& document, int command)
{
    if (command != kSlur && command != kDottedSlur)
        return nullptr;
    if (document.GetSelect().GetItemCount() == 0)
        return nullptr;
    auto* task = new CAddSlurTask;
    task->Init(&document, command, command == kDottedSlur ? 1 : 0);
    task->SetKeys(gToolClickCtrl, gAltDown);
    return task;
}

CTieType& CAddSlurTask::Item()
{
    // Valid only once CreateItem has constructed an item in the buffer.
    return *reinterpret_cast<CTieType*>(m_buffer);
}

void CAddSlurTask::Do()
{
    std::memset(m_buffer, 0, sizeof m_buffer);
    // The mark must exist before Execute, because the walk's later steps edit it through Item().
    CreateItem();
    SetCompactBars(0);
    SetDeselectItems(1);
    Execute();
}

void CAddSlurTask::CreateItem()
{
    CScoreItem* item = ConstructItemOfKind(CSlur::kKind, m_buffer);
    item->Header().length = CSlur::kLength;
    auto& slur = item->As<CSlur>();
    slur.InitFromEntry(m_document->GetCursor());
    slur.SetDotted(m_value != 0);
}

int CAddSlurTask::AnchorLine(CRawHead& note, CTrkBar& trkBar, bool above, bool grace)
{
    // The note's track-bar is made current before measuring, and it stays current afterwards;
    // callers that need another one must set it again.
    trkBar.MakeCurrent();
    return note.GetMarkAnchorLine(above, grace);
}

void CAddSlurTask::Collect(CRawHead& item)
{
    // A mark joins notes of one voice, that of the first note: the walk meets the bar's other
    // voices between the first and the last notes of that one.
    if (m_firstNote && item.GetVoice() != m_firstNote->GetVoice())
        return;
    // With a single note m_lastNote stays null, and SetEnd and Finish use that to recognise a lone
    // note. m_lastTrkBar is set even then.
    if (!m_firstNote) {
        m_firstNote = &item;
        m_firstTrkBar = m_trkBar;
    } else {
        m_lastNote = &item;
    }
    m_lastTrkBar = m_trkBar;
    // The first note decides for the whole mark: if it is a grace note, every collected note is
    // measured with the grace setting.
    const bool grace = m_firstNote->IsNote() && m_firstNote->IsGrace();
    if (item.IsNote()) {
        if (item.IsStemUp())
            ++m_stemsUp;
        else
            ++m_stemsDown;
        m_highest = int16_t(std::max<int>(m_highest, AnchorLine(item, *m_trkBar, true, grace)));
        m_lowest = int16_t(std::min<int>(m_lowest, AnchorLine(item, *m_trkBar, false, grace)));
    } else {
        m_highest = std::max<int16_t>(m_highest, item.GetLine());
        m_lowest = std::min<int16_t>(m_lowest, item.GetLine());
    }
    m_lastLine = item.GetLine();
    ++m_noteCount;
}

void CAddSlurTask::DoItem()
{
    CCruise::DoItem();
    auto* item = static_cast<CBarItem*>(m_item);
    if (item->IsNote())
        Collect(item->As<CRawHead>());
}

void CAddSlurTask::ForEachBar()
{
    // The height limits start at opposite extremes, so the first collected item replaces both.
    m_firstNote = m_lastNote = nullptr;
    m_firstTrkBar = m_lastTrkBar = nullptr;
    m_highest = -32767;
    m_lowest = 32767;
    m_stemsDown = m_stemsUp = m_noteCount = 0;
    CCruise::ForEachBar();
    if (!m_firstNote)
        return;
    m_firstTrkBar->MakeCurrent();
    SetStart();
    SetEnd();
    Finish();
    // Measuring the last note may have left another track-bar current, so the first one is
    // restored before the insertion.
    m_firstTrkBar->MakeCurrent();
    InsertItem();
}

void CAddSlurTask::InsertItem()
{
    CBarItem* inserted = m_firstTrkBar->InsertItemCopy(Item());
    // Only the inserted copy is adjusted, not the buffer, and marks of other kinds skip this step.
    if (inserted && inserted->Header().kind == CSlur::kKind)
        KeepSlurClearOfNotes(inserted->As<CSlur>(), *m_firstTrkBar);
    if (inserted)
        InvalidateItem(inserted, m_firstTrkBar);
}

void CAddSlurTask::SetStart()
{
    CRawHead& first = *m_firstNote;
    const bool firstStemUp = first.IsNote() && first.IsStemUp();
    // The first matching case decides the side. For a grace note Ctrl forces the curve down;
    // without it a down stem puts the curve up, and an up stem leaves the choice to Alt.
    if (first.IsNote() && first.IsGrace()) {
        if (m_ctrl)
            m_curveUp = false;
        else if (!firstStemUp)
            m_curveUp = true;
        else
            m_curveUp = m_alt;
    } else if (m_stemsUp > 0 && m_stemsDown > 0 && !m_ctrl) {
        // Stems in both directions put the curve above unless Ctrl is held.
        m_curveUp = true;
    } else if (m_alt) {
        m_curveUp = true;
    } else if (!m_ctrl && Item().Header().kind == CSlur::kKind &&
               OtherVoiceBetween(m_document->GetScore(), first, *m_firstTrkBar, m_lastNote,
                                 m_lastTrkBar)) {
        // Under notes whose stems point up another voice stands below them, and over notes
        // whose stems point down another stands above: the slur goes to the stems' side.
        m_curveUp = m_stemsUp >= m_stemsDown;
    } else if (m_noteCount == 1) {
        m_curveUp = true;
    } else if (firstStemUp && m_lastNote && m_lastNote->IsNote() && m_lastNote->IsStemUp()) {
        // Up stems at both ends put the curve below, on the side of the heads.
        m_curveUp = false;
    } else {
        m_curveUp = !m_ctrl;
    }
    CTieType& item = Item();
    TTieTypeRec& rec = item.Rec();
    if (m_curveUp)
        rec.linkFlags |= kCurveUp;
    else
        rec.linkFlags &= uint8_t(~kCurveUp);
    // The length CreateItem chose for this kind is carried across InitAt, so it holds whatever
    // InitAt writes to the header.
    const int16_t length = item.Header().length;
    item.InitAt(first.GetVoice(), first.Rec().item.time, first.Rec().item.position);
    item.Header().length = length;
    int pitch = 0;
    if (first.IsNote()) {
        pitch = first.As<CRawNote>().GetHead(0).pitch;
        item.SetStartStaffField(first.GetHeadStaffOffset(0));
        m_firstTrkBar->MakeCurrent();
        rec.startLine = int16_t(first.GetMarkPosition(m_curveUp));
    } else {
        item.SetStartStaffField(0);
        rec.startLine = first.GetLine();
    }
    // The pitch of the first note's head 0 goes into bits 1 to 7 beside the kept flag: pitch 60
    // adds 120. A rest stores 0.
    rec.anchorFlags = uint8_t((rec.anchorFlags & kAnchorFollowsNotes) | ((pitch & 0x7F) << 1));
    rec.startX = kSlurEndInset;
    item.SetStartOn(&first, true, 0);
}

void CAddSlurTask::SetEnd()
{
    if (!m_lastNote)
        return;
    CRawHead& last = *m_lastNote;
    CTieType& item = Item();
    TTieTypeRec& rec = item.Rec();
    m_lastTrkBar->MakeCurrent();
    if (last.IsNote()) {
        item.SetEndStaffField(last.GetHeadStaffOffset(0));
        rec.endLine = int16_t(last.GetMarkPosition(m_curveUp));
    } else {
        item.SetEndStaffField(0);
        rec.endLine = last.GetLine();
    }
    // The end is stored relative to the start: a mark from bar 3 to bar 5 gets a bar offset of 2.
    item.SetSpanEnd(int16_t(m_lastTrkBar->GetBarIndex() - m_firstTrkBar->GetBarIndex()),
                    last.Rec().item.position);
    rec.endX = kSlurEndInset;
    item.SetEndOn(&last, true, 0);
}

void CAddSlurTask::Finish()
{
    auto& slur = Item().As<CSlur>();
    TSlurRec& rec = slur.Rec();
    int h;
    if (!m_lastNote) {
        // A lone note has no end to join, so the slur spans a quarter of the bar: from position
        // 512 it ends at 768.
        slur.SetSpanEnd(0, int16_t(rec.curve.item.position + kSlurLoneSpan));
        rec.curve.endLine = rec.curve.startLine;
        slur.SetEndStaffField(0);
        rec.curve.endX = 0;
        rec.curve.endY = 0;
        h = rec.curve.startLine - 4;
    } else {
        CRawHead& first = *m_firstNote;
        CRawHead& last = *m_lastNote;
        rec.curve.startX = kSlurEndInset;
        SetEnd();
        rec.curve.endY = 0;
        if (last.IsNote() && last.IsBeamed() && last.IsStemUp() != m_curveUp) {
            // The end goes to the beam's side of the stem.
            if (CBeam* beam = m_lastTrkBar->FindBeamOf(last))
                slur.SetEndStaffField(beam->GetEndStaff());
        }
        // The width in 1/1024 of a bar, counting each bar crossed as 1024: from 768 in one bar to
        // 256 in the next it is 256 - 768 + 1024 = 512.
        const int w =
            rec.curve.endPosition - rec.curve.item.position + 1024 * rec.curve.endBarOffset;
        const bool grace = first.IsNote() && first.IsGrace();
        rec.curve.startLine = int16_t(AnchorLine(first, *m_firstTrkBar, m_curveUp, grace));
        rec.curve.endLine = int16_t(AnchorLine(last, *m_lastTrkBar, m_curveUp, grace));
        if (!grace) {
            // The height is measured from the start line to four steps beyond the extreme note,
            // and is negative upwards. Start 6, highest 8 and width 512 give 6 - 12 + 2 = -4
            // steps, or -240 units; slurs of a full bar or more go without the 2 steps of relief.
            if (m_curveUp)
                h = rec.curve.startLine - (m_highest + 4) + (w < 1024 ? 2 : 0);
            else
                h = rec.curve.startLine - (m_lowest - 4) - (w < 1024 ? 2 : 0);
            h *= kSlurStepUnits;
        } else if (m_curveUp) {
            // With the highest line equal to the start line this gives -60 + 30 = -30 units.
            h = -(m_highest - rec.curve.startLine + 1) * kSlurStepUnits + 30;
            rec.curve.startY = int16_t(rec.curve.startY + 30);
            rec.curve.endY = int16_t(rec.curve.endY + 30);
        } else {
            if (first.IsStemUp()) {
                // With the curve below an up-stemmed grace note, both ends sit one step under head
                // 0 of their notes, replacing the anchor lines set above.
                rec.curve.startLine = int16_t(first.GetHeadLine(0) - 1);
                rec.curve.endLine = int16_t(last.GetHeadLine(0) - 1);
                rec.curve.endY = 30;
                if (last.IsStemUp())
                    rec.curve.endX =
                        last.GetHeadLine(0) > first.GetHeadLine(0) ? 30 : kSlurEndInset;
                else
                    rec.curve.endX = -30;
            }
            h = 30;
        }
    }
    // The height is worked out as an int and limited here, because a large step count times 60
    // could overflow the 16-bit field. Both control points share it, at a quarter and three
    // quarters of the width.
    rec.controlHeight[0] = rec.controlHeight[1] = int16_t(std::clamp(h, -32768, 32767));
    rec.controlPosition[0] = kSlurControlFirst;
    rec.controlPosition[1] = kSlurControlSecond;
}
