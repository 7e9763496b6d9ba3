#pragma once
// A test script's press of the current tool on a page pane, as the pane meets a user's: the
// pointer comes to the press point (the pane's hover test runs there), the left button goes down
// and the pane's own click code runs; while it waits for the button, the pointer it reads walks
// to the end point in even steps and the button comes up there. The pointer and the buttons the
// program reads come from the press, not from the window system, so that a press gives the same
// score in the editor and in `zintool edit`; the keys are held in the program's key state.
//
// What holds: each place on the way is read at least kReadsPerPlace times before the pointer
// moves on, so that a drag that samples the pointer meets every place; the pointer and keys are
// the window system's again when Run returns.
#include "shell/ScriptTarget.h"

class CPagePane;

class CScriptPress
{
public:
    static constexpr int kPlaces = 8;        // places on the way from the press to the release
    static constexpr int kReadsPerPlace = 3; // reads of the pointer at each

    static void Run(CPagePane& pane, const TScriptPress& press);
};
