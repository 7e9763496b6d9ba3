#pragma once
// The lines of a test script that act on the score itself, the same in the editor and in
// `zintool edit`: the caret placed as a click places it, whole bars of tracks selected, a track
// moved to another index, the current tool chosen, and the place on a page a spot names. Each
// answers false with why when the line cannot be carried out; when the program refuses it (a
// disabled command, a refused track move), why says so first (ScriptRefusal).
#include "platform/gdi/GdiTypes.h"
#include "shell/ScriptLine.h"

#include <cstdint>
#include <string>

class CZinDoc;

// The reason a step that the program refused fails with, and whether a reason is one.
std::string ScriptRefusal(const std::string& reason);
bool IsScriptRefusal(const std::string& why);

class CScriptScoreSteps
{
public:
    // cursor T:B:TIME: the caret stands at that time of the bar on the track's staff, nothing is
    // selected.
    static bool PlaceCursor(CZinDoc& document, const TScriptLine& line, std::string& why);
    // select T1-T2:B1-B2: everything the tracks hold in those bars, and nothing else.
    static bool Select(CZinDoc& document, const TScriptLine& line, std::string& why);
    // select T1-T2:B1-B2:TIME1-TIME2 narrows it to the items from TIME1 of the first bar to before
    // TIME2 of the last.
    // fill T B: ITEMS: the items added to the track-bar, which is then spaced and placed again.
    static bool Fill(CZinDoc& document, const TScriptLine& line, std::string& why);
    // swap-tracks FROM:TO: the document's own track move, refused as it refuses it.
    static bool SwapTracks(CZinDoc& document, const TScriptLine& line, std::string& why);
    // tool ID:CODE[:MODE]: the tool, its button and (for the Notes palette) the note value and
    // entry mode.
    static bool SetTool(const TScriptLine& line, std::string& why);
    // The page the spot lies on and its point there, in the page pane's pixels at the
    // document's zoom.
    static bool LocateSpot(CZinDoc& document, const TScriptSpot& spot, int16_t& page, POINT& point,
                           std::string& why);
};
