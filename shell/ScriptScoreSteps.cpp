/*
 * Carries out script lines on a document's score. The steps that take a document check the tracks,
 * bars or times they need against the score before they change anything, and answer false with the
 * reason in why. Those that measure or lay out music then make the score, and the bar or track-bar
 * at hand, current in the global gScoreContext at the document's zoom. SetTool needs no document:
 * it writes the global tool state.
 */
#include "shell/ScriptScoreSteps.h"

#include "editing/BarFill.h"
#include "editing/Select.h"
#include "editing/ToolState.h"
#include "editing/TrkBarWalk.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"

namespace {

constexpr const char* kRefused = "refused: ";
constexpr int kFirstTool = 900;
constexpr int kLastTool = 920;
// The Notes palette's buttons: notes 0-8, rests 11-19.
constexpr int kLastNoteButton = 8;
constexpr int kFirstRestButton = 11;
constexpr int kLastRestButton = 19;

// Tracks count from 0, so of 3 tracks number 2 passes and number 3 fails. why is written only on
// failure.
bool CheckTrack(const CScore& score, int track, std::string& why)
{
    if (track < score.GetTrackCount())
        return true;
    why = "the score has " + std::to_string(score.GetTrackCount()) + " track(s): no track " +
          std::to_string(track);
    return false;
}

bool CheckBar(const CScore& score, int bar, std::string& why)
{
    if (bar < score.GetBarCount())
        return true;
    why = "the score has " + std::to_string(score.GetBarCount()) + " bar(s): no bar " +
          std::to_string(bar);
    return false;
}

// The time lies within the bar (its end included).
bool CheckTime(CBar& bar, int time, std::string& why)
{
    if (time <= bar.GetLength())
        return true;
    why = "bar " + std::to_string(bar.GetIndex()) + " lasts " + std::to_string(bar.GetLength()) +
          " ticks: no time " + std::to_string(time);
    return false;
}

// The live note or rest of the voice at the time, or null.
CBarItem* ItemAt(CTrkBar& trkBar, int voice, int time)
{
    CBarItem* found = nullptr;
    ForEachRecord(trkBar, [&](CBarItem& item) {
        // The walk goes on after a match, so the test of found keeps the first match rather than
        // the last.
        if (!found && !item.IsEnd() && !item.IsDeleted() && item.IsRawHead() &&
            VoiceOf(item) == voice && item.Rec().time == time)
            found = &item;
    });
    return found;
}

} // namespace

std::string ScriptRefusal(const std::string& reason)
{
    return kRefused + reason;
}

bool IsScriptRefusal(const std::string& why)
{
    // Searching backwards from position 0 can match only at the very start, so the same words
    // later in a reason do not count.
    return why.rfind(kRefused, 0) == 0;
}

bool CScriptScoreSteps::PlaceCursor(CZinDoc& document, const TScriptLine& line, std::string& why)
{
    CScore& score = document.GetScore();
    if (!CheckTrack(score, line.track, why) || !CheckBar(score, line.bar, why))
        return false;
    CBar& bar = *score.GetBar(int16_t(line.bar));
    if (!CheckTime(bar, line.time, why))
        return false;
    // Made before the lines below change gScoreContext, while it still holds the caller's state.
    CScoreContextSaver saver;
    score.MakeCurrent();
    gScoreContext.zoom = document.GetZoom();
    document.ClearSelection();
    document.SetCurrentBar(line.bar, false);
    document.SetCurrentTrack(int16_t(line.track));
    TScorePos& cursor = document.GetCursor();
    bar.MakeCurrent();
    cursor.time = line.time;
    cursor.position = int16_t(bar.TimeToPos(line.time));
    cursor.hitObject = nullptr;
    cursor.pastePlace = 1; // a place in the score, as a click leaves it
    // Copied last, so the slot gets the time, position and cleared hit object set above. The voice
    // is not set in this method.
    document.GetPosition(CZinDoc::kLastClickSlot) = cursor;
    return true;
}

bool CScriptScoreSteps::Select(CZinDoc& document, const TScriptLine& line, std::string& why)
{
    CScore& score = document.GetScore();
    if (!CheckTrack(score, line.toTrack, why) || !CheckBar(score, line.toBar, why))
        return false;
    document.ClearSelection();
    // A negative end time means no limit within the last bar: INT16_MAX is the largest value the
    // int16_t argument can carry.
    const int toTime = line.toTime < 0 ? INT16_MAX : line.toTime;
    document.GetSelect().SelectSpan(int16_t(line.track), int16_t(line.bar), int16_t(line.time),
                                    int16_t(line.toTrack), int16_t(line.toBar), int16_t(toTime));
    return true;
}

bool CScriptScoreSteps::Fill(CZinDoc& document, const TScriptLine& line, std::string& why)
{
    CScore& score = document.GetScore();
    if (!CheckTrack(score, line.track, why) || !CheckBar(score, line.bar, why))
        return false;
    CScoreContextSaver saver;
    score.MakeCurrent();
    gScoreContext.zoom = document.GetZoom();
    CTrkBar& trkBar = *score.GetTrkBar(int16_t(line.track), int16_t(line.bar));
    // The answer is kept for the end: the steps below run even when it is false, so the bar is
    // laid out for whatever the track-bar now holds.
    const bool filled = FillTrkBar(trkBar, line.items, why);
    // The bar spaced again and its items placed, as entry leaves them.
    trkBar.Retime();
    CBar& bar = *score.GetBar(int16_t(line.bar));
    bar.MakeCurrent();
    bar.MeasureContent();
    // All tracks share the bar, so all are spaced: 0 to 2 in a score of 3.
    bar.Respace(0, score.GetTrackCount() - 1);
    trkBar.MakeCurrent();
    trkBar.PlaceItems(-1);
    document.MarkModified(true);
    return filled;
}

bool CScriptScoreSteps::SwapTracks(CZinDoc& document, const TScriptLine& line, std::string& why)
{
    CScore& score = document.GetScore();
    if (!CheckTrack(score, line.track, why) || !CheckTrack(score, line.toTrack, why))
        return false;
    // A mistake in the line itself, so the reason goes without the refusal prefix; only the
    // document's own no, below, gets it.
    if (line.track == line.toTrack) {
        why = "track " + std::to_string(line.track) + " would move onto itself";
        return false;
    }
    if (!document.SwapTracks(int16_t(line.track), int16_t(line.toTrack))) {
        why = ScriptRefusal("track " + std::to_string(line.track) + " cannot move to " +
                            std::to_string(line.toTrack));
        return false;
    }
    return true;
}

bool CScriptScoreSteps::SetTool(const TScriptLine& line, std::string& why)
{
    if (line.tool < kFirstTool || line.tool > kLastTool) {
        why = "no tool " + std::to_string(line.tool) + " (the tools are " +
              std::to_string(kFirstTool) + "-" + std::to_string(kLastTool) + ")";
        return false;
    }
    // A mode given in the line is taken as it is. Without one, other tools get 0 and the Notes
    // palette derives it from the button: 4 gives a note, 13 a rest, and 10, between the two
    // groups, fails.
    int mode = line.mode >= 0 ? line.mode : 0;
    if (line.tool == kToolIdNotes && line.mode < 0) {
        if (line.code <= kLastNoteButton)
            mode = kEntryModeNote;
        else if (line.code >= kFirstRestButton && line.code <= kLastRestButton)
            mode = kEntryModeRest;
        else {
            why = "the Notes palette's button " + std::to_string(line.code) + " needs its mode";
            return false;
        }
    }
    // Nothing global is touched before this point, so a failed line leaves the current tool as it
    // was.
    gToolId = int16_t(line.tool);
    gToolButton = int16_t(line.code);
    gEntryMode = int16_t(mode);
    if (line.tool == kToolIdNotes)
        gNoteValue = int16_t(line.code);
    return true;
}

bool CScriptScoreSteps::LocateSpot(CZinDoc& document, const TScriptSpot& spot, int16_t& page,
                                   POINT& point, std::string& why)
{
    CScore& score = document.GetScore();
    if (!CheckTrack(score, spot.track, why) || !CheckBar(score, spot.bar, why))
        return false;
    CBar& bar = *score.GetBar(int16_t(spot.bar));
    if (!CheckTime(bar, spot.time, why))
        return false;
    CScoreContextSaver saver;
    score.MakeCurrent();
    gScoreContext.zoom = document.GetZoom();
    bar.MakeCurrent();
    CStaff* staff = bar.GetStaff(int16_t(spot.track));
    if (!staff || !staff->IsVisible()) {
        why = "track " + std::to_string(spot.track) + " has no staff shown in bar " +
              std::to_string(spot.bar);
        return false;
    }
    gScoreContext.staff = staff;
    CTrkBar& trkBar = *score.GetTrkBar(int16_t(spot.track), int16_t(spot.bar));
    trkBar.MakeCurrent();
    const CBarItem* item = ItemAt(trkBar, document.GetCursor().voice, spot.time);
    // An item that starts at this time gives its own stored position; only where the cursor's
    // voice has none is the position worked out from the time.
    const int position = item ? item->Rec().position : bar.TimeToPos(spot.time);
    page = bar.GetPageIndex();
    point = POINT{bar.PosToX(position), staff->StepToY(spot.step)};
    return true;
}
