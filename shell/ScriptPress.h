#pragma once
// A test script's press of the current tool on a page pane, as the pane meets a user's: the
// pointer comes to the press point (the pane's hover test runs there), the left button goes down
// and the pane's own click code runs; while it waits for the button, the pointer it reads walks
// to the end point in even steps and the button comes up there. The pointer and the buttons the
// program reads come from the press, not from the window system, so that a press gives the same
// score in the editor and in `zintool edit`; the keys are held in the program's key state.
//
// The button itself reaches the pane through the pane's window, as the window system delivers it
// (a popup or a mouse grab takes it first, Qt's modifier state follows the keys), where the window
// is shown and the caller runs the window system's input; `zintool edit`, which has none, hands it
// to the pane straight.
//
// What holds: each place on the way is read at least kReadsPerPlace times before the pointer
// moves on, so that a drag that samples the pointer meets every place; the pointer and keys are
// the window system's again when Run returns, and no modifier of the press stays held.
#include "shell/ScriptTarget.h"

class CPagePane;

class CScriptPress
{
public:
    static constexpr int kPlaces = 8;        // places on the way from the press to the release
    static constexpr int kReadsPerPlace = 3; // reads of the pointer at each

    // How the button comes to the pane.
    enum class ERoute
    {
        kWindow, // through its window when the window is shown, else straight
        kPane,   // straight to the pane, past Qt's input state (no window system)
    };
    static void Run(CPagePane& pane, const TScriptPress& press, ERoute route = ERoute::kWindow);
};
