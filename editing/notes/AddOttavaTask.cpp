/*
 * Inserts an octave line over the selection or the cursor's bar, or changes the settings of the
 * line opened at the cursor. Create picks the command, Prepare fills m_settings from the opened
 * line or from defaults, and Do then takes the edit or the insert path. Editing rewrites the flags
 * of the line's pieces, bar by bar, while inserting works out bars and times and leaves the
 * building to InsertOttava. Both paths save the bar range first and raise an error if that fails.
 */
#include "editing/notes/AddOttavaTask.h"

#include "editing/Select.h"
#include "foundation/Errors.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Ottava.h"
#include "notation/RawHead.h"
#include "editing/TaskDialogs.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint8_t kOttavaDashedBit = 0x01;
constexpr uint8_t kOttavaSuffixBit = 0x02;
constexpr uint8_t kOttavaBracketsBit = 0x04;
constexpr uint8_t kOttavaCourtesiesBit = 0x08;
constexpr uint8_t kOttavaSettingBits = 0xCF; // the type and the four settings
constexpr uint8_t kOttavaLastStore = 0x04;   // a track's last store (its byte 10)

// Gives null unless the cursor's hit object is an ottava at least kLength bytes long, so callers
// can read the whole record. Create, Prepare and EditLine each look it up anew instead of keeping
// the pointer.
const COttava* OpenedOttava(CZinDoc& document)
{
    const CScoreItem* item = document.GetCursor().hitObject;
    if (!item || !item->IsOttava() || item->Header().length < COttava::kLength)
        return nullptr;
    return &item->As<COttava>();
}

} // namespace

CAddOttavaTask* CAddOttavaTask::Create(CZinDoc& document, int command)
{
    if (command != kInsert && command != kAdd8va && command != kAdd8vb && command != kCmdOttava)
        return nullptr;
    // Without an opened line there is nothing to edit, so no task is made.
    if (command == kCmdOttava && !OpenedOttava(document))
        return nullptr;
    auto* task = new CAddOttavaTask;
    task->Init(&document, command, command);
    return task;
}

bool CAddOttavaTask::Prepare()
{
    if (m_value == kCmdOttava) {
        const COttava* ottava = OpenedOttava(*m_document);
        if (!ottava)
            return false;
        const uint8_t flags = ottava->Rec().flags;
        // The type sits in the top bits of the flags, above the four settings. A stored 3 is read
        // as 2, the highest type passed on.
        m_settings.type = int16_t(std::min(flags >> kOttavaKindShift, 2));
        m_settings.dashed = (flags & kOttavaDashedBit) ? 1 : 0;
        m_settings.suffix = (flags & kOttavaSuffixBit) ? 1 : 0;
        m_settings.brackets = (flags & kOttavaBracketsBit) ? 1 : 0;
        m_settings.courtesies = (flags & kOttavaCourtesiesBit) ? 1 : 0;
    } else {
        m_settings = TOttavaSettings{};
        m_settings.type = m_value == kAdd8vb ? 1 : 0;
    }
    // The two direct commands, kAdd8va and kAdd8vb, skip the dialog and go on with the default
    // settings and their type.
    if (m_value == kInsert || m_value == kCmdOttava)
        return GetTaskDialogs().RunOttava(m_settings);
    return true;
}

void CAddOttavaTask::Do()
{
    if (m_value == kCmdOttava)
        EditLine();
    else
        InsertLine();
    SetRedrawAll(true);
}

void CAddOttavaTask::EditLine()
{
    const TScorePos& cursor = m_document->GetCursor();
    const COttava* opened = OpenedOttava(*m_document);
    if (!opened || !cursor.trkBar)
        return;
    // The opened piece's bytes: the stores move as they are saved.
    std::vector<unsigned char> patternBytes(opened->Bytes(),
                                            opened->Bytes() + opened->Header().length);
    const COttava& pattern = reinterpret_cast<CBarItem*>(patternBytes.data())->As<COttava>();
    const int16_t track = int16_t(cursor.trkBar->GetTrackIndex());
    int first = cursor.trkBar->GetBarIndex();
    int last = first;
    const_cast<COttava*>(opened)->GetBarRange(first, last, *cursor.trkBar);
    if (!SaveTrackBarRange(track, int16_t(first), track, int16_t(last)))
        RaiseError(kErrOutOfMemory);
    // Packs the settings the way Prepare unpacks them: dashed and courtesies alone give 0x01 |
    // 0x08 = 0x09, with the type shifted in above.
    const uint8_t settings =
        uint8_t((m_settings.type << kOttavaKindShift) | (m_settings.dashed ? kOttavaDashedBit : 0) |
                (m_settings.suffix ? kOttavaSuffixBit : 0) |
                (m_settings.brackets ? kOttavaBracketsBit : 0) |
                (m_settings.courtesies ? kOttavaCourtesiesBit : 0));
    // Goes forward from the cursor's bar, one store at a time, and finds each piece by comparing
    // with the copied pattern. It ends after the piece flagged last or the track's last store, or
    // earlier at a bar with no matching piece.
    for (int b = cursor.trkBar->GetBarIndex(); b < m_score->GetBarCount(); ++b) {
        CTrkBar* store = m_score->GetTrkBar(track, int16_t(b));
        if (!store)
            break;
        store->MakeCurrent();
        SaveTrackBar(track, int16_t(b));
        COttava* piece = store->FindOttava(pattern);
        if (!piece)
            break;
        // Only the bits in 0xCF are replaced; the two others, 0x30, stay as they were in each
        // piece.
        piece->Rec().flags = uint8_t((piece->Rec().flags & ~kOttavaSettingBits) | settings);
        piece->Invalidate();
        if ((piece->Rec().flags & kOttavaLast) ||
            (store->CArrayItem::Rec().flags & kOttavaLastStore))
            break;
    }
}

void CAddOttavaTask::InsertLine()
{
    CSelect& selection = m_document->GetSelect();
    const TSelectRange range = selection.GetRange();
    int16_t firstBar = 0;
    int16_t lastBar = 0;
    int16_t startTime = 0;
    int16_t endTime = 0;
    int16_t track = range.firstTrack;
    // With no notes selected the line runs from time 0 to one unit before the bar's end: a
    // duration of 960 gives 959. A track outside the score is replaced by the cursor's.
    if (selection.GetNoteCount() <= 0) {
        // The whole cursor bar.
        const TScorePos& cursor = m_document->GetCursor();
        firstBar = lastBar = cursor.barIndex;
        if (track < 0 || track >= m_score->GetTrackCount())
            track = cursor.trackIndex;
        const CTrkBar* store = m_score->GetTrkBar(track, firstBar);
        endTime = store ? int16_t(store->GetBarDuration() - 1) : 0;
    } else {
        firstBar = range.firstBar;
        lastBar = range.lastBar;
        // The selected notes and rests give the times the line runs between.
        int16_t earliest = 32767;
        int16_t latest = 0;
        for (int16_t t = range.firstTrack; t <= range.lastTrack; ++t) {
            for (int16_t b = firstBar; b <= lastBar; ++b) {
                CTrkBar* store = m_score->GetTrkBar(t, b);
                for (CBarItem* item = store ? store->GetItems() : nullptr; item && !item->IsEnd();
                     item = item->GetNext()) {
                    if (item->IsDeleted() || !(item->Rec().flags & kItemSelected) ||
                        !item->IsNoteOrRest())
                        continue;
                    // Only notes in the first bar set the start and only those in the last bar set
                    // the end; in a one-bar selection each note counts for both. Notes of all
                    // selected tracks count, though the line goes on the first track alone. An end
                    // past the bar is cut back: 1000 in a bar of 960 gives 960.
                    if (b == firstBar)
                        earliest = std::min(earliest, item->Rec().time);
                    // The line reaches over the last note: to where it ends.
                    if (b == lastBar)
                        latest = int16_t(std::clamp<double>(
                            std::max<double>(latest, item->As<CRawHead>().GetEndTimeExact()), 0,
                            store->GetBarDuration()));
                }
            }
        }
        // 32767 still standing means that no selected note or rest was found in the first bar, so
        // the line starts at time 0.
        startTime = earliest == 32767 ? 0 : earliest;
        endTime = latest;
        Execute();
    }
    // Checked before anything is saved, so a range or track outside the score leaves the score
    // without a new line.
    if (firstBar < 0 || lastBar >= m_score->GetBarCount() || track < 0 ||
        track >= m_score->GetTrackCount())
        return;
    if (!SaveTrackBarRange(track, firstBar, track, lastBar))
        RaiseError(kErrOutOfMemory);
    // Type 1 takes the offset with the opposite sign to types 0 and 2.
    const int16_t offset = m_settings.type == 1 ? kOffset : int16_t(-kOffset);
    m_score->InsertOttava(firstBar, startTime, lastBar, endTime, track, offset, m_settings.type,
                          m_settings.suffix != 0, m_settings.brackets != 0, m_settings.dashed != 0,
                          m_settings.courtesies != 0, 0);
}
