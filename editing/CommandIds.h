#pragma once
// The command ids (resources/CommandIds.h) with what the document's command routing adds: the
// tool-window kinds its notifications go to, and which commands it gives an action.
#include "resources/CommandIds.h"

// Tool-window kinds of CZinDoc::BroadcastUpdate.
constexpr int kWindowChordPalette = 0;
constexpr int kWindowLyrics = 3;
constexpr int kWindowTrackList = 4;
constexpr int kWindowTransport = 5;

// True when the document's routing gives the command an action (the tasks and windows of other
// commands are not part of the program yet: those are routed nowhere and shown disabled).
bool IsCommandRouted(int id);
// The zoom in percent a command of the zoom range sets (0 for Fit In Window), -1 for the others.
int ZoomOfCommand(int id);
