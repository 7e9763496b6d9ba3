/*
 * Inserts one to three tracks at the cursor or deletes the current one, then lays the whole score
 * out again. Prepare settles the track type, the place and whether the task inserts; Do reads
 * these from m_type, m_trackIndex and m_value, checks the limits, copies the old state and hands
 * over to Insert or Delete before it respaces the pages. SetUpNewTracks then gives inserted tracks
 * their presets, channels and programs. Undo relies on the copies made in Do and in Insert or
 * Delete, so they must come before the first change.
 */
#include "editing/TrackTask.h"

#include "editing/CommandIds.h"
#include "editing/TaskDialogs.h"
#include "editing/ToolState.h"
#include "foundation/Errors.h"
#include "foundation/Messages.h"
#include "foundation/Ticks.h"
#include "libraries/InstLib.h"
#include "libraries/Libraries.h"
#include "model/InstrumentHost.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/ZinDoc.h"
#include "platform/MessageBox.h"
#include "editing/Preferences.h"

#include <cstring>

namespace {

constexpr int kDrumChannel = 9; // MIDI channel 10
constexpr int kChannels = 16;
constexpr int kTextStaffLimit = 10012;
// Built-in presets (strings 5300 + n).
constexpr int kPresetPercussion = 39;
constexpr int kPresetPiano = 40;
constexpr int kPresetTablature = 47;
// General MIDI programs of the new tracks.
constexpr int kProgramPiano = 0;
constexpr int kProgramGuitar = 26;
constexpr int kProgramVoice = 53;
// Page units between groups, systems and staves after the change.
constexpr int16_t kGroupSpacing = 840;
constexpr int16_t kSystemSpacing = 1080;
constexpr int16_t kStaffSpacing = 720;

// Types not named here count as one staff; a piano needs two free places under the track limit, a
// voice with piano three.
int StavesOf(int type)
{
    return type == CTrackTask::kPiano ? 2 : type == CTrackTask::kVoiceAndPiano ? 3 : 1;
}

// When no channel is found the track keeps the one it has; -1 is not stored.
void SetChannelIfFree(CScore& score, int16_t track)
{
    const int channel = FindFreeChannel(score, track);
    if (channel >= 0)
        score.GetTrack(track)->SetChannel(-1, channel);
}

} // namespace

int FindFreeChannel(CScore& score, int16_t index)
{
    if (index < 0 || index >= score.GetTrackCount())
        return -1;
    const CTrack& track = *score.GetTrack(index);
    const bool percussion = track.IsPercussion();
    const int program = track.Rec().programByte;
    // Sharing comes first: a track whose first voice plays the same program lends its channel. A
    // match on the drum channel is passed over for a track that is not percussion, and the search
    // goes on.
    for (int16_t t = 0; t < score.GetTrackCount(); ++t) {
        if (t == index)
            continue;
        const CTrack& other = *score.GetTrack(t);
        const int channel = other.GetChannel(0);
        if (other.GetProgram(0) == program && channel >= 0 && channel < kChannels &&
            (percussion || channel != kDrumChannel))
            return channel;
    }
    for (int channel = 0; channel < kChannels; ++channel) {
        if (channel == kDrumChannel && !percussion)
            continue;
        bool used = false;
        for (int16_t t = 0; t < score.GetTrackCount() && !used; ++t) {
            if (t == index)
                continue;
            const CTrack& other = *score.GetTrack(t);
            // Every voice counts here, not just the first. The drum channel never counts as used,
            // so a percussion track with channels 0-8 taken gets 9 even if others play there, and
            // cannot end at -1.
            for (int voice = 0; voice < kTrackVoices && !used; ++voice)
                used = channel != kDrumChannel && other.GetChannel(voice) == channel;
        }
        if (!used)
            return channel;
    }
    return -1;
}

CTrackTask* CTrackTask::Create(CZinDoc& document, int command)
{
    auto* task = new CTrackTask;
    // The command also becomes m_value, which Prepare switches on and Do tests.
    task->Init(&document, command, command);
    task->SetRedrawAll(true);
    return task;
}

bool CTrackTask::Prepare()
{
    m_type = gToolButton;
    m_instrument = -1;
    m_trackIndex = m_document->GetCursor().trackIndex;
    switch (m_value) {
    case kCmdInsertTrack: {
        m_type = kSingleStaff;
        // From here the dialog's command counts as the plain insertion request: Do compares
        // m_value with that id alone and would delete a track for any other value.
        m_nameId = m_value = kCmdInsertTrackRequest;
        TAddTrackChoice choice;
        if (!GetTaskDialogs().RunAddTrack(choice))
            return false;
        m_type = choice.type;
        m_instrument = choice.listChoice;
        if (choice.after)
            ++m_trackIndex;
        return true;
    }
    case kCmdInsertTrackRequest:
        // A negative staff offset puts the new track after the cursor's track; otherwise it takes
        // that track's place.
        if (m_document->GetCursor().staffOffset < 0)
            ++m_trackIndex;
        return true;
    default:
        return true;
    }
}

void CTrackTask::Do()
{
    const bool inserting = m_value == kCmdInsertTrackRequest;
    // Both refusals come before any copy or change, so the score is untouched and nothing is left
    // to undo.
    if (inserting && m_score->GetTrackCount() + StavesOf(m_type) > CScore::kMaxTracks) {
        ShowMessageId(kSeverityCaution, kTextStaffLimit, MB_OK);
        SetUndoable(false);
        return;
    }
    if (!inserting && m_score->GetTrackCount() <= 1) {
        SetUndoable(false); // the only track stays
        return;
    }
    SetRedrawAll(true);
    m_saved = 0;
    SavePageSetup();
    if (!SaveTrackArray() || !SavePageArray() || !SaveLineArray())
        RaiseMemoryError();
    if (inserting)
        Insert();
    else
        Delete();
    m_saved = 1;
    if (!gPreferences.autoWrapSystems)
        m_score->FitPaperHeight(true);
    for (int16_t l = 0; l < m_score->GetLineCount(); ++l) {
        StepBusyCursor();
        m_score->GetLine(l)->CalcLeftMargin();
    }
    // Each page takes the same three spacings, whatever it had before; they are stored before its
    // staves are laid out.
    for (int16_t p = 0; p < m_score->GetPageCount(); ++p) {
        CPage& page = *m_score->GetPage(p);
        page.Rec().groupSpacing = kGroupSpacing;
        page.Rec().systemSpacing = kSystemSpacing;
        page.Rec().staffSpacing = kStaffSpacing;
        page.RespaceStaves(false);
        page.CalcStaffDistances();
        page.FillPage();
    }
    // The track array has moved: the cursor's places are found again.
    RelinkCursor(*m_document);
    m_document->BroadcastUpdate(kWindowTrackList, kCmdScoreChanged);
}

void CTrackTask::Insert()
{
    // The last index as it will be after the insertion: four tracks and a piano give 4 + 2 - 1 =
    // 5, so the copies cover tracks 0 to 5.
    const auto lastTrack = int16_t(m_score->GetTrackCount() + StavesOf(m_type) - 1);
    const auto lastBar = int16_t(m_score->GetBarCount() - 1);
    if (!SaveTrackBarArrays(0, lastTrack) || !SaveTrackBarRange(0, 0, lastTrack, lastBar))
        RaiseMemoryError();
    // An index equal to the track count is valid and appends; one outside the score is turned into
    // that.
    if (m_trackIndex < 0 || m_trackIndex > m_score->GetTrackCount())
        m_trackIndex = m_score->GetTrackCount();
    // A negative type is inserted with set-up 0, but m_type stays negative, so SetUpNewTracks adds
    // nothing to it.
    const int setup = m_type < 0 ? 0 : m_type;
    if (!m_score->InsertTrack(m_trackIndex, setup))
        RaiseMemoryError();
    SetUpNewTracks();
    // The new tracks' set-up (a tablature or percussion preset shows no key or meter) decides
    // what their staves show at each system's start.
    m_score->PropagateAttributes();
}

void CTrackTask::SetUpNewTracks()
{
    CScore& score = *m_score;
    CTrack& track = *score.GetTrack(m_trackIndex);
    switch (m_type) {
    case kSingleStaff:
        // Choices from kFirstInstrument on are library entries, counted from zero after the
        // subtraction; a lower one gets only a channel.
        if (m_instrument >= TAddTrackChoice::kFirstInstrument) {
            SetTrackInstrument(m_instrument - TAddTrackChoice::kFirstInstrument, track, false);
            // The clef is set just on the cursor's system, and only when that system has a staff
            // for the new track.
            const int16_t line = m_document->GetCursor().lineIndex;
            if (line >= 0 && line < score.GetLineCount())
                if (CStaff* staff = score.GetLine(line)->GetStaff(m_trackIndex))
                    staff->SetClef(score.Switches().transposedDisplay ? track.GetTransposedClef()
                                                                      : track.GetClef());
            // The channel search and SetProgram both read the track's program byte, so the
            // instrument goes in before them.
            SetChannelIfFree(score, m_trackIndex);
            track.SetProgram(-1, track.Rec().programByte, true);
        } else {
            SetChannelIfFree(score, m_trackIndex);
        }
        break;
    case kPercussion:
        SetTrackInstrument(kPresetPercussion, track, true);
        track.SetChannel(-1, kDrumChannel);
        track.SetPatch(-1, -1, false);
        break;
    case kTablature:
        SetTrackInstrument(kPresetTablature, track, true);
        SetChannelIfFree(score, m_trackIndex);
        track.SetProgram(-1, kProgramGuitar, true);
        break;
    case kPiano:
    case kVoiceAndPiano: {
        auto first = m_trackIndex;
        if (m_type == kVoiceAndPiano) {
            track.SetName("Voice");
            track.SetAbbreviation("V.");
            SetChannelIfFree(score, m_trackIndex);
            track.SetProgram(-1, kProgramVoice, false);
            // With the voice at index 3, the piano's staves are 4 and 5.
            ++first;
        }
        CTrack& upper = *score.GetTrack(first);
        CTrack& lower = *score.GetTrack(int16_t(first + 1));
        SetTrackInstrument(kPresetPiano, upper, true);
        // One search serves both staves, so they share a channel; on -1 both keep theirs.
        const int channel = FindFreeChannel(score, first);
        for (CTrack* staff : {&upper, &lower}) {
            if (channel >= 0)
                staff->SetChannel(-1, channel);
            staff->SetProgram(-1, kProgramPiano, true);
        }
        break;
    }
    default:
        break;
    }
}

void CTrackTask::SetTrackInstrument(int entry, CTrack& track, bool preset)
{
    if (!preset) {
        GetInstrumentHost().SetTrackInstrument(entry, track, 0);
        return;
    }
    // Without the libraries the preset is skipped, and the caller still sets channel and program.
    CLibraries* libraries = CLibraries::Get();
    if (!libraries)
        return;
    TInstrument instrument;
    libraries->Inst().MakeEntry(instrument, entry);
    CInstLib::ApplyToTrack(instrument, track);
}

void CTrackTask::Delete()
{
    const auto lastTrack = int16_t(m_score->GetTrackCount() - 1);
    const auto lastBar = int16_t(m_score->GetBarCount() - 1);
    if (!SaveTrackBarArrays(0, lastTrack) || !SaveTrackBarRange(0, 0, lastTrack, lastBar))
        RaiseMemoryError();
    // An index outside the score deletes nothing, though Do still lays the pages out again.
    if (m_trackIndex < 0 || m_trackIndex >= m_score->GetTrackCount())
        return;
    if (!m_score->DeleteTrack(m_trackIndex))
        RaiseMemoryError();
    // The signatures the track held go with it: the systems' starts and the courtesy marks
    // before them are worked out again from the tracks left.
    m_score->PropagateAttributes();
}

void CTrackTask::Undo()
{
    // The copies go back first, so that the attributes are worked out from the restored tracks.
    CCruise::Undo();
    m_score->PropagateAttributes();
    m_document->BroadcastUpdate(kWindowTrackList, kCmdScoreChanged);
}
