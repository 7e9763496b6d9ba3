/*
 * Reads the main frame's status bar, its other control bars and the global tool state, and joins
 * them into one block of newline-ended text. The status line comes first when there is a status
 * bar, then a line for each other bar, then the tool line.
 */
#include "shell/BarReport.h"

#include "editing/ToolState.h"
#include "platform/ui/ControlBar.h"
#include "shell/Desktop.h"
#include "shell/ZinApp.h"
#include "editing/Preferences.h"
#include "shell/panes/StatBar.h"

#include <cstdio>

std::string CollectBarFacts()
{
    CZinApp* app = CZinApp::GetApp();
    CDesktop* frame = app ? app->GetDesktop() : nullptr;
    // Without a frame even the tool line is left out, though it reads only globals, so an empty
    // result means there was no frame.
    if (!frame)
        return {};
    std::string out;
    char line[512];
    if (CStatBar* bar = frame->GetStatBar()) {
        std::snprintf(line, sizeof line,
                      "status view=\"%s\" track=\"%s\" voice=\"%s\" bar=%d page=%d prev=%d "
                      "next=%d midi=%d\n",
                      bar->GetViewLabel().c_str(), bar->GetTrackLabel().c_str(),
                      bar->GetVoiceLabel().c_str(), bar->GetBarNumber(), bar->GetPageNumber(),
                      bar->IsPrevPageEnabled() ? 1 : 0, bar->IsNextPageEnabled() ? 1 : 0,
                      bar->IsMidiButtonShown() ? 1 : 0);
        out += line;
    }
    for (const CControlBar* bar : frame->GetControlBars()) {
        // The status bar already has its own line above, so it gets no dock line if the list holds
        // it.
        if (dynamic_cast<const CStatBar*>(bar))
            continue;
        out += "dock " + bar->GetTitle() + " " + CControlBar::PlaceName(bar->GetPlace()) + "\n";
    }
    // The casts make each argument the int that %d expects.
    std::snprintf(line, sizeof line,
                  "tool %d quantize=%d button=%d mode=%d value=%d dots=%d tuplet=%d:%d grace=%d "
                  "cautionary=%d\n",
                  int(gToolId), int(gPreferences.quantizeGrid), int(gToolButton), int(gEntryMode),
                  int(gNoteValue), int(gDotCount), int(gTupletRatio.numerator),
                  int(gTupletRatio.denominator), int(gGraceNote), int(gCautionary));
    out += line;
    return out;
}
